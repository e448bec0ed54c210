#include "host/ui/InteractiveFrontEnd.h"

#include "host/ui/AlertIcons.h"
#include "host/ui/LeakDetector.h"
#include "host/ui/MessageLoop.h"

#include <cmath>

namespace host
{
namespace
{
juce::MessageBoxIconType IconType(AlertIcon icon)
{
    switch (icon)
    {
    case AlertIcon::Question:
        return juce::MessageBoxIconType::QuestionIcon;
    case AlertIcon::Warning:
    case AlertIcon::Error:
        return juce::MessageBoxIconType::WarningIcon;
    case AlertIcon::Information:
        return juce::MessageBoxIconType::InfoIcon;
    case AlertIcon::None:
        break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

juce::String Text(const std::wstring& text)
{
    return juce::String(text.c_str());
}

// Windows of the front end take the background of the look-and-feel's current scheme.
juce::Colour WindowBackground()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
}

// An alert as JUCE lays it out (its size, its text left of a column kept for the icon, its
// buttons), painted as JUCE's look paints one, except for the icon: the look draws it 130 pixels
// wide from outside the window's corner, under the title, the text and the first button. Here it
// fills the column beside the text, above the buttons.
class AlertBox final : public juce::AlertWindow
{
public:
    explicit AlertBox(const AlertRequest& request)
        : juce::AlertWindow(Text(request.title), Text(request.message), IconType(request.icon)),
          icon_(request.icon), message_(Text(request.message))
    {
    }

    // Where the icon goes: the column's width less a gap on each side, from the title's top, and
    // no lower than a gap above the buttons.
    juce::Rectangle<int> GetIconBounds() const
    {
        if (icon_ == AlertIcon::None)
            return {};
        int bottom = getHeight() - kGap;
        for (auto* child : getChildren())
            if (dynamic_cast<juce::Button*>(child) != nullptr)
                bottom = std::min(bottom, child->getY() - kGap);
        const int side = std::max(std::min(kAlertIconColumn - 2 * kGap, bottom - kTextTop), 0);
        return {kGap, kTextTop, side, side};
    }

    void paint(juce::Graphics& g) override
    {
        const auto outline = getLocalBounds().toFloat();
        g.setColour(findColour(outlineColourId));
        g.drawRoundedRectangle(outline, kCorner, 2.0f);
        const auto inside = getLocalBounds().reduced(1);
        g.reduceClipRegion(inside);
        g.setColour(findColour(backgroundColourId));
        g.fillRoundedRectangle(inside.toFloat(), kCorner);

        DrawAlertIcon(g, icon_, GetIconBounds().toFloat());
        const int left = icon_ == AlertIcon::None ? inside.getX() : inside.getX() + kAlertIconColumn;
        const int buttonHeight = getLookAndFeel().getAlertWindowButtonHeight();
        Layout().draw(g, juce::Rectangle<int>(left, kTextTop, inside.getRight() - left,
                                              inside.getHeight() - buttonHeight - 20)
                             .toFloat());
    }

private:
    static constexpr int kGap = 10;
    static constexpr int kTextTop = 30;
    static constexpr float kCorner = 4.0f;

    // The title and the message broken into lines as JUCE's layout of the window broke them, for
    // the width it gave the text.
    juce::TextLayout Layout() const
    {
        auto& look = getLookAndFeel();
        const juce::Font messageFont = look.getAlertWindowMessageFont();
        juce::AttributedString text;
        text.append(getName(), look.getAlertWindowTitleFont());
        if (message_.isNotEmpty())
            text.append("\n\n" + message_, messageFont);
        text.setColour(findColour(textColourId));
        text.setJustification(icon_ == AlertIcon::None ? juce::Justification::centredTop
                                                       : juce::Justification::topLeft);
        const int widest =
            std::max(messageFont.getStringWidth(message_), messageFont.getStringWidth(getName()));
        const int balance = static_cast<int>(std::sqrt(messageFont.getHeight() * static_cast<float>(widest)));
        const int width =
            std::min(300 + balance * 2, static_cast<int>(static_cast<float>(getParentWidth()) * 0.7f));
        juce::TextLayout layout;
        layout.createLayoutWithBalancedLineLengths(text, static_cast<float>(width));
        return layout;
    }

    AlertIcon icon_;
    juce::String message_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlertBox)
};
} // namespace

class InteractiveFrontEnd::ProgressWindow final : public juce::DocumentWindow
{
public:
    ProgressWindow(const std::wstring& title, double maximum)
        : juce::DocumentWindow(Text(title), WindowBackground(), 0), maximum_(maximum > 0 ? maximum : 1.0)
    {
        constexpr int kWidth = 360;
        constexpr int kHeight = 80;
        bar_.setSize(kWidth, kHeight);
        setContentNonOwned(&bar_, true);
        setUsingNativeTitleBar(true);
        centreWithSize(kWidth, kHeight);
        setVisible(true);
    }

    void lookAndFeelChanged() override
    {
        juce::DocumentWindow::lookAndFeelChanged();
        setBackgroundColour(WindowBackground());
    }

    void Set(double position, const std::wstring& text)
    {
        value_ = juce::jlimit(0.0, 1.0, position / maximum_);
        if (!text.empty())
            bar_.setTextToDisplay(Text(text));
        bar_.repaint();
    }

private:
    double value_ = 0.0;
    double maximum_;
    juce::ProgressBar bar_{value_};

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProgressWindow)
};

InteractiveFrontEnd::InteractiveFrontEnd() = default;
InteractiveFrontEnd::~InteractiveFrontEnd() = default;

int InteractiveFrontEnd::Alert(const AlertRequest& request)
{
    AlertBox window(request);
    const int count = static_cast<int>(request.buttons.size());
    for (int i = 0; i < count; ++i)
    {
        // The default button answers Return, the last one Escape.
        juce::KeyPress key;
        if (i + 1 == request.defaultButton)
            key = juce::KeyPress(juce::KeyPress::returnKey);
        else if (i == count - 1)
            key = juce::KeyPress(juce::KeyPress::escapeKey);
        window.addButton(Text(request.buttons[static_cast<std::size_t>(i)]), i + 1, key);
    }
    const int result = RunModalLoop(window);
    // Closed without a button: the last button, as Escape would have chosen.
    return result == 0 ? count : result;
}

int InteractiveFrontEnd::RunModal(juce::Component& content, const std::wstring& title)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned(&content);
    options.dialogTitle = Text(title);
    options.dialogBackgroundColour = WindowBackground();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // Deleted once dismissed, as LaunchOptions::runModal's window is.
    return RunModalLoop(*options.launchAsync());
}

std::optional<juce::File> InteractiveFrontEnd::ChooseFile(const FileRequest& request)
{
    juce::FileChooser chooser(Text(request.title), request.initial, Text(request.patterns), false);
    bool chosen = false;
    switch (request.mode)
    {
    case FileRequest::Mode::Open:
        chosen = chooser.browseForFileToOpen();
        break;
    case FileRequest::Mode::Save:
        chosen = chooser.browseForFileToSave(true);
        break;
    case FileRequest::Mode::Folder:
        chosen = chooser.browseForDirectory();
        break;
    }
    if (!chosen)
        return std::nullopt;
    return chooser.getResult();
}

std::vector<juce::File> InteractiveFrontEnd::ChooseFilesToOpen(const FileRequest& request)
{
    juce::FileChooser chooser(Text(request.title), request.initial, Text(request.patterns), false);
    if (!chooser.browseForMultipleFilesToOpen())
        return {};
    const juce::Array<juce::File> chosen = chooser.getResults();
    return {chosen.begin(), chosen.end()};
}

void InteractiveFrontEnd::ProgressBegan(int id, const std::wstring& title, double maximum)
{
    progress_[id] = std::make_unique<ProgressWindow>(title, maximum);
}

void InteractiveFrontEnd::ProgressChanged(int id, double position, const std::wstring& text)
{
    if (auto it = progress_.find(id); it != progress_.end())
        it->second->Set(position, text);
}

void InteractiveFrontEnd::ProgressEnded(int id)
{
    progress_.erase(id);
}
} // namespace host
