#include "runner/HostWindowContent.h"

#include "host/kernel/Session.h"

#include <algorithm>
#include <map>

namespace
{
constexpr int kMenuHeight = 24;
constexpr int kDockWidth = 260;
constexpr double kPasteboardMargin = 20.0;

// Draws the front document's spreads one under the other: pages as white sheets, frames as
// outlines, groups as dashed bounds.
class DocumentView : public juce::Component
{
public:
    explicit DocumentView(host::Session& session) : session_(session) { setComponentID("layoutview"); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).darker(0.3f));
        host::Document* document = session_.GetApplication().GetFrontDocument();
        if (document == nullptr)
        {
            g.setColour(findColour(juce::Label::textColourId));
            g.drawText("No document", getLocalBounds(), juce::Justification::centred);
            return;
        }
        double top = kPasteboardMargin;
        const float scale = 0.4f;
        for (host::UID spread : document->GetSpreads())
        {
            double height = 0;
            for (host::UID page : document->GetPages(spread))
            {
                const auto b = document->GetBounds(page);
                const auto r = Transform(b, top, scale);
                g.setColour(juce::Colours::white);
                g.fillRect(r);
                g.setColour(juce::Colours::black);
                g.drawRect(r);
                height = std::max(height, b.getBottom());
            }
            DrawItems(g, *document, spread, top, scale);
            top += height * scale + kPasteboardMargin;
        }
    }

private:
    static juce::Rectangle<float> Transform(const host::Bounds& b, double top, float scale)
    {
        return {static_cast<float>(kPasteboardMargin + b.getX() * scale),
                static_cast<float>(top + b.getY() * scale), static_cast<float>(b.getWidth() * scale),
                static_cast<float>(b.getHeight() * scale)};
    }

    void DrawItems(juce::Graphics& g, host::Document& document, host::UID parent, double top, float scale)
    {
        const auto& selection = session_.GetApplication().GetSelection().uids;
        for (host::UID item : document.GetPageItems(parent))
        {
            const auto r = Transform(document.GetBounds(item), top, scale);
            const bool selected = std::count(selection.begin(), selection.end(), item) != 0;
            g.setColour(selected ? juce::Colours::orange : juce::Colours::steelblue);
            if (document.GetType(item) == host::ObjectType::Group)
            {
                const float dashes[] = {4.0f, 3.0f};
                juce::Path outline;
                outline.addRectangle(r);
                juce::Path dashed;
                juce::PathStrokeType(1.0f).createDashedStroke(dashed, outline, dashes, 2);
                g.fillPath(dashed);
                DrawItems(g, document, item, top, scale);
            }
            else
                g.drawRect(r, 1.5f);
        }
    }

    host::Session& session_;
};
} // namespace

// Docked palettes one under the other, sharing the dock's height.
class HostWindowContent::Dock : public juce::Component
{
public:
    Dock() { setComponentID("dock"); }

    bool HasShown() const
    {
        for (auto* child : getChildren())
            if (child->isVisible())
                return true;
        return false;
    }

    void resized() override
    {
        std::vector<juce::Component*> shown;
        for (auto* child : getChildren())
            if (child->isVisible())
                shown.push_back(child);
        if (shown.empty())
            return;
        auto area = getLocalBounds();
        const int each = area.getHeight() / static_cast<int>(shown.size());
        for (auto* child : shown)
            child->setBounds(area.removeFromTop(each));
        if (auto* parent = getParentComponent())
            parent->resized();
    }
};

namespace
{
enum FileItem
{
    kNew = 1,
    kOpen,
    kSave,
    kSaveAs,
    kClose,
    kQuit,
    kSaveACopy,
    kFirstEntry = 1000,
};
} // namespace

HostWindowContent::HostWindowContent(host::Session& session, std::function<void()> onQuit)
    : session_(session), onQuit_(std::move(onQuit)), menus_(session.GetActions(), session.GetPalettes(), &session),
      view_(std::make_unique<DocumentView>(session)), dock_(std::make_unique<Dock>())
{
    menuBar_.setComponentID("menubar");
    menuBar_.setModel(this);
    addAndMakeVisible(menuBar_);
    addAndMakeVisible(*view_);
    addAndMakeVisible(*dock_);
    session_.GetPalettes().SetDock(dock_.get());
    setSize(900, 700);
    startTimerHz(4); // the view follows the front document
}

HostWindowContent::~HostWindowContent()
{
    // Docked palettes float again before the dock goes.
    for (host::Palette* palette : session_.GetPalettes().GetPalettes())
        if (palette->IsDocked())
            palette->Float();
    session_.GetPalettes().SetDock(nullptr);
    menuBar_.setModel(nullptr);
}

void HostWindowContent::resized()
{
    auto area = getLocalBounds();
    menuBar_.setBounds(area.removeFromTop(kMenuHeight));
    const juce::Rectangle<int> dockArea = area.removeFromRight(dock_->HasShown() ? kDockWidth : 0);
    if (dock_->getBounds() != dockArea)
        dock_->setBounds(dockArea);
    view_->setBounds(area);
}

juce::StringArray HostWindowContent::getMenuBarNames()
{
    juce::StringArray names{"File"};
    for (const auto& name : menus_.GetMenuNames())
        names.addIfNotAlreadyThere(juce::String(name.c_str()));
    return names;
}

juce::PopupMenu HostWindowContent::getMenuForIndex(int index, const juce::String& name)
{
    juce::PopupMenu menu;
    pathsByItem_.clear();
    if (index == 0)
    {
        const bool open = session_.GetApplication().GetFrontDocument() != nullptr;
        menu.addItem(kNew, "New");
        menu.addItem(kOpen, "Open...");
        menu.addItem(kSave, "Save", open);
        menu.addItem(kSaveAs, "Save As...", open);
        menu.addItem(kSaveACopy, "Save a Copy...", open);
        menu.addItem(kClose, "Close", open);
        menu.addSeparator();
        menu.addItem(kQuit, "Quit");
        return menu;
    }
    // Items of a deeper level go into a submenu, placed where its first item comes; an item shows
    // the name its state gave it.
    struct Slot
    {
        juce::String submenu; // empty for an item of this level
        juce::PopupMenu::Item item;
        juce::PopupMenu items;
    };
    std::vector<Slot> slots;
    int item = kFirstEntry;
    for (const auto& entry : menus_.GetEntries())
    {
        const juce::String path(entry.path.c_str());
        if (path.upToFirstOccurrenceOf(":", false, false) != name)
            continue;
        const juce::String rest = path.fromFirstOccurrenceOf(":", false, false);
        juce::PopupMenu::Item made(entry.name.empty() ? rest.fromLastOccurrenceOf(":", false, false)
                                                      : juce::String(entry.name.c_str()));
        made.setID(item).setEnabled(entry.enabled).setTicked(entry.checked);
        pathsByItem_[item++] = entry.path;
        if (!rest.containsChar(':'))
        {
            slots.push_back({{}, std::move(made), {}});
            continue;
        }
        const juce::String sub = rest.upToFirstOccurrenceOf(":", false, false);
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.submenu == sub; });
        if (slot == slots.end())
            slot = slots.insert(slots.end(), Slot{sub, {}, {}});
        slot->items.addItem(std::move(made));
    }
    for (Slot& slot : slots)
        if (slot.submenu.isEmpty())
            menu.addItem(std::move(slot.item));
        else
            menu.addSubMenu(slot.submenu, slot.items);
    return menu;
}

void HostWindowContent::RunFileItem(int item)
{
    auto& app = session_.GetApplication();
    auto& ui = session_.GetUserInterface();
    switch (item)
    {
    case kNew:
        app.NewDocument(L"Untitled");
        break;
    case kOpen:
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Open, L"Open", {}, L"*.tdoc"}))
            app.OpenDocument(*file);
        break;
    case kSave:
        if (app.GetFrontDocument()->GetFile() != juce::File())
        {
            app.SaveDocument(*app.GetFrontDocument());
            break;
        }
        [[fallthrough]];
    case kSaveAs:
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Save, L"Save As", {}, L"*.tdoc"}))
            app.SaveDocumentAs(*app.GetFrontDocument(), *file);
        break;
    case kSaveACopy:
        if (auto file = ui.ChooseFile({host::FileRequest::Mode::Save, L"Save a Copy", {}, L"*.tdoc"}))
            app.SaveACopy(*app.GetFrontDocument(), *file);
        break;
    case kClose:
        app.CloseDocument(*app.GetFrontDocument());
        break;
    case kQuit:
        onQuit_();
        break;
    default:
        break;
    }
}

void HostWindowContent::menuItemSelected(int item, int)
{
    try
    {
        if (auto it = pathsByItem_.find(item); it != pathsByItem_.end())
            menus_.Invoke(it->second);
        else
            RunFileItem(item);
    }
    catch (const std::exception& e)
    {
        session_.GetUserInterface().Alert(
            {L"Tarvo host", juce::String(e.what()).toWideCharPointer(), {}, 1, host::AlertIcon::Error});
    }
    view_->repaint();
}

void HostWindowContent::timerCallback()
{
    view_->repaint();
}
