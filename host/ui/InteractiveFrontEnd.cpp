#include "host/ui/InteractiveFrontEnd.h"

#include "host/ui/LeakDetector.h"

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
    juce::AlertWindow window(Text(request.title), Text(request.message), IconType(request.icon));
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
    const int result = window.runModalLoop();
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
    return options.runModal();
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
