#include "host/ui/Palette.h"

#include "host/files/WholeFile.h"
#include "host/kernel/TextFromBytes.h"
#include "host/ui/LeakDetector.h"

#include <algorithm>
#include <cstdlib>

namespace host
{
namespace
{
constexpr int kPaletteGap = 8;
// How far each palette of a cascade is from the one before: about a title bar.
constexpr int kCascadeStep = 24;
// The strip along a window's top where its title bar is, which a user must reach to move it.
constexpr int kTitleBarHeight = 24;

// Whether the window's title bar is wholly on one screen, where a user can take it.
bool TitleBarOnAScreen(juce::Rectangle<int> bounds)
{
    const juce::Rectangle<int> titleBar = bounds.withHeight(std::min(kTitleBarHeight, bounds.getHeight()));
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.userArea.contains(titleBar))
            return true;
    return false;
}

// The component driver acts on an off-screen palette through a window lent for the moment of the
// act, and what it clicked keeps the keyboard focus after the window has gone, for the next act.
// When such a component is hidden (the palette hidden, or its panel's tabs hiding their pages as
// they go), JUCE hands the focus to its parent first, which is off the screen too: a failed
// assertion in JUCE's log. The palette gives the focus away first, with the focus-lost calls
// JUCE would make.
void ReleaseOffScreenFocus(juce::Component& content)
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || (focused != &content && !content.isParentOf(focused)) || content.isShowing())
        return;
    focused->giveAwayKeyboardFocus();
}
} // namespace

PaletteAttachment::~PaletteAttachment() = default;

class Palette::Window final : public juce::DocumentWindow
{
public:
    Window(const std::wstring& title, Palette& owner)
        : juce::DocumentWindow(juce::String(title.c_str()),
                               juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(
                                   juce::ResizableWindow::backgroundColourId),
                               juce::DocumentWindow::closeButton, false),
          owner_(owner)
    {
        // Off the desktop until the palette is shown: JUCE maps a window on the desktop
        // whenever its title bar or its resizing changes, hidden or not, at the screen's corner.
        setUsingNativeTitleBar(true);
        setResizable(true, false);
    }

    void closeButtonPressed() override { owner_.Hide(); }

private:
    Palette& owner_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};

Palette::Palette(std::wstring name, std::unique_ptr<juce::Component> content, bool withWindow,
                 PaletteManager* manager)
    : name_(std::move(name)), content_(std::move(content)), manager_(manager), withWindow_(withWindow)
{
    if (content_->getWidth() == 0 || content_->getHeight() == 0)
        content_->setSize(300, 400);
    Float();
}

Palette::~Palette()
{
    ReleaseOffScreenFocus(*content_);
    attachment_.reset();
    if (window_)
        window_->clearContentComponent();
    window_.reset();
    if (content_->getParentComponent() != nullptr)
        content_->getParentComponent()->removeChildComponent(content_.get());
}

void Palette::SetTitle(std::wstring title)
{
    title_ = std::move(title);
    if (window_)
        window_->setName(juce::String(GetTitle().c_str()));
}

void Palette::SetAttachment(std::unique_ptr<PaletteAttachment> attachment)
{
    attachment_ = std::move(attachment);
    Placed();
}

juce::DocumentWindow* Palette::GetWindow()
{
    return dock_ == nullptr ? window_.get() : nullptr;
}

juce::Component* Palette::GetHolder()
{
    if (dock_ != nullptr)
        return dock_->getTopLevelComponent();
    if (window_)
        return window_.get();
    return content_.get();
}

std::optional<juce::Rectangle<int>> Palette::GetWindowBounds() const
{
    if (!window_ || !placed_)
        return std::nullopt;
    return window_->getBounds();
}

void Palette::SetWindowBounds(juce::Rectangle<int> bounds)
{
    if (!window_)
        return;
    window_->setBounds(bounds);
    placed_ = true;
}

void Palette::Placed()
{
    if (attachment_)
        attachment_->PlacementChanged();
}

void Palette::Show()
{
    shown_ = true;
    content_->setVisible(true);
    if (auto* window = GetWindow())
        ShowWindow(*window);
    if (dock_ != nullptr)
        dock_->resized();
    Placed();
}

void Palette::ShowWindow(juce::DocumentWindow& window)
{
    // Without a window manager a new window would open at the screen's corner, under the others.
    if (!placed_ && manager_ != nullptr)
    {
        window.setBounds(manager_->FindPlaceFor(*this));
        placed_ = true;
    }
    if (!window.isOnDesktop())
        window.addToDesktop();
    window.setVisible(true);
    window.toFront(false);
}

void Palette::Hide()
{
    ReleaseOffScreenFocus(*content_);
    shown_ = false;
    if (auto* window = GetWindow())
        window->setVisible(false);
    content_->setVisible(false);
    if (dock_ != nullptr)
        dock_->resized();
    Placed();
}

void Palette::Dock(juce::Component& dock)
{
    if (window_)
    {
        window_->clearContentComponent();
        window_->setVisible(false);
    }
    dock_ = &dock;
    dock.addChildComponent(*content_);
    content_->setVisible(shown_);
    dock.resized();
    Placed();
}

void Palette::Float()
{
    if (auto* dock = dock_.getComponent())
    {
        dock->removeChildComponent(content_.get());
        dock->resized();
    }
    dock_ = nullptr;
    if (withWindow_)
    {
        if (!window_)
            window_ = std::make_unique<Window>(GetTitle(), *this);
        window_->setContentNonOwned(content_.get(), true);
        if (shown_)
            ShowWindow(*window_);
        else
            window_->setVisible(false);
    }
    content_->setVisible(shown_);
    Placed();
}

Palette& PaletteManager::Create(const std::wstring& name, std::unique_ptr<juce::Component> content)
{
    palettes_.erase(name);
    auto& slot = palettes_[name];
    slot = std::make_unique<Palette>(name, std::move(content), windowsAllowed_, this);
    return *slot;
}

Palette* PaletteManager::Find(const std::wstring& name)
{
    auto it = palettes_.find(name);
    return it == palettes_.end() ? nullptr : it->second.get();
}

void PaletteManager::Remove(const std::wstring& name)
{
    palettes_.erase(name);
}

std::vector<Palette*> PaletteManager::GetPalettes()
{
    std::vector<Palette*> result;
    for (auto& [name, palette] : palettes_)
        result.push_back(palette.get());
    return result;
}

void PaletteManager::SetWindowBars(std::vector<juce::Component*> bars)
{
    bars_.assign(bars.begin(), bars.end());
}

juce::Rectangle<int> PaletteManager::GetWindowBarsOnScreen() const
{
    juce::Rectangle<int> area;
    for (const auto& bar : bars_)
        if (bar != nullptr && bar->isShowing())
            area = area.isEmpty() ? bar->getScreenBounds() : area.getUnion(bar->getScreenBounds());
    return area;
}

juce::Rectangle<int> PaletteManager::FindPlaceFor(Palette& palette)
{
    const juce::Component* window = palette.GetWindow();
    const juce::Rectangle<int> size =
        window != nullptr ? window->getBounds() : palette.GetContent().getBounds();
    const int w = size.getWidth();
    const int h = size.getHeight();
    juce::Rectangle<int> main;
    if (dock_ != nullptr)
        if (const juce::Component* top = dock_->getTopLevelComponent(); top->isOnDesktop())
            main = top->getScreenBounds();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display =
        main.isEmpty() ? displays.getPrimaryDisplay() : displays.getDisplayForRect(main);
    const juce::Rectangle<int> area = display != nullptr ? display->userArea : juce::Rectangle<int>(w, h);
    const bool mainShown = !main.isEmpty();
    if (!mainShown)
        main = {area.getX() - kPaletteGap, area.getY(), 0, area.getHeight()};

    std::vector<juce::Rectangle<int>> taken;
    for (Palette* other : GetPalettes())
        if (const juce::Component* otherWindow = other->GetWindow();
            other != &palette && otherWindow != nullptr && otherWindow->isVisible())
            taken.push_back(otherWindow->getBounds());

    // The first place down a column, from the top given, that no other palette's window covers.
    const auto freeIn = [&](int x, int top) -> std::optional<juce::Rectangle<int>>
    {
        for (juce::Rectangle<int> place(x, top, w, h); place.getBottom() <= area.getBottom();)
        {
            const auto hit = std::find_if(taken.begin(), taken.end(),
                                          [&](const juce::Rectangle<int>& t) { return t.intersects(place); });
            if (hit == taken.end())
                return place;
            place.setY(hit->getBottom() + kPaletteGap);
        }
        return std::nullopt;
    };
    // Beside the main window: the columns to its right, then to its left, down from its top.
    for (int x = main.getRight() + kPaletteGap; x + w <= area.getRight(); x += w + kPaletteGap)
        if (const auto place = freeIn(x, main.getY()))
            return *place;
    for (int x = main.getX() - kPaletteGap - w; x >= area.getX(); x -= w + kPaletteGap)
        if (const auto place = freeIn(x, main.getY()))
            return *place;

    // No room beside it: a cascade inside the screen, over the main window from its left but below
    // its menu and tool bars (without a window manager to move it, a palette there would hide them
    // for good). A palette too large for the room is made smaller.
    const juce::Rectangle<int> bars = GetWindowBarsOnScreen();
    const int top =
        bars.isEmpty() ? area.getY() : juce::jlimit(area.getY(), area.getBottom(), bars.getBottom());
    const juce::Rectangle<int> room(area.getX(), top, area.getWidth(), area.getBottom() - top);
    const int fitW = std::min(w, room.getWidth());
    const int fitH = std::min(h, room.getHeight());
    const int left = juce::jlimit(room.getX(), room.getRight() - fitW,
                                  mainShown ? main.getX() + kPaletteGap : room.getX());
    const juce::Rectangle<int> first(left, top + kPaletteGap, fitW, fitH);
    for (juce::Rectangle<int> place = first.constrainedWithin(room); room.contains(place);
         place.translate(kCascadeStep, kCascadeStep))
    {
        const bool occupied = std::any_of(taken.begin(), taken.end(),
                                          [&](const juce::Rectangle<int>& t)
                                          {
                                              return std::abs(t.getX() - place.getX()) < kCascadeStep &&
                                                     std::abs(t.getY() - place.getY()) < kCascadeStep;
                                          });
        if (!occupied)
            return place;
    }
    // Every step of the cascade is taken: its first again.
    return first.constrainedWithin(room);
}

void PaletteManager::SaveState(const std::filesystem::path& file)
{
    // Docked palettes first, in the dock's order, so they come back in it.
    std::vector<Palette*> order;
    if (dock_ != nullptr)
        for (const juce::Component* child : dock_->getChildren())
            for (Palette* palette : GetPalettes())
                if (palette->IsDocked() && &palette->GetContent() == child)
                    order.push_back(palette);
    for (Palette* palette : GetPalettes())
        if (std::find(order.begin(), order.end(), palette) == order.end())
            order.push_back(palette);

    juce::XmlElement root("PALETTES");
    for (Palette* palette : order)
    {
        auto* entry = root.createNewChildElement("PALETTE");
        entry->setAttribute("name", juce::String(palette->GetName().c_str()));
        entry->setAttribute("shown", palette->IsShown());
        entry->setAttribute("docked", palette->IsDocked());
        if (const auto bounds = palette->GetWindowBounds())
            entry->setAttribute("bounds", bounds->toString());
    }
    ReplaceWholeFile(file, root.toString().toStdString());
}

bool PaletteManager::KeepsPlace(juce::Rectangle<int> bounds) const
{
    // A place whose title bar is not wholly on a screen (another screen then, or a window left
    // mostly off it) could not be taken; one over the main window's bars (an earlier build's
    // place, or the main window's since it moved) would hide them for good.
    return !bounds.isEmpty() && TitleBarOnAScreen(bounds) && !bounds.intersects(GetWindowBarsOnScreen());
}

void PaletteManager::RestoreState(const std::filesystem::path& file)
{
    const juce::File stored(StringFromUtf8(file.string()));
    if (!stored.existsAsFile())
        return;
    const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(ReadTextFile(stored));
    if (root == nullptr || !root->hasTagName("PALETTES"))
        return;
    // Places found anew are found once the kept ones are taken: those of the palettes the file
    // shows without a place it keeps, and those of the palettes shown before the file's were.
    std::vector<Palette*> shownBefore;
    for (Palette* palette : GetPalettes())
        if (palette->IsShown() && palette->GetWindow() != nullptr)
            shownBefore.push_back(palette);
    std::vector<Palette*> named;
    std::vector<Palette*> keptPlace;
    std::vector<Palette*> newPlace;
    for (const juce::XmlElement* entry : root->getChildWithTagNameIterator("PALETTE"))
    {
        Palette* palette = Find(entry->getStringAttribute("name").toWideCharPointer());
        if (palette == nullptr)
            continue;
        named.push_back(palette);
        if (entry->getBoolAttribute("docked") && dock_ != nullptr)
            palette->Dock(*dock_);
        else if (palette->IsDocked())
            palette->Float();
        const auto bounds = juce::Rectangle<int>::fromString(entry->getStringAttribute("bounds"));
        const bool kept = KeepsPlace(bounds);
        if (kept)
            palette->SetWindowBounds(bounds);
        if (!entry->getBoolAttribute("shown"))
        {
            if (palette->IsShown())
                palette->Hide();
        }
        else if (kept || palette->IsDocked())
            keptPlace.push_back(palette);
        else
            newPlace.push_back(palette);
    }
    for (Palette* palette : shownBefore)
        if (std::find(named.begin(), named.end(), palette) == named.end())
            newPlace.push_back(palette);

    for (Palette* palette : keptPlace)
        palette->Show();
    for (Palette* palette : newPlace)
    {
        if (palette->GetWindowBounds())
            palette->SetWindowBounds(FindPlaceFor(*palette));
        palette->Show();
    }
}
} // namespace host
