#pragma once
// The runner's main window when there is a display: it shows the host window's content. Its
// close button asks the content to quit, which may ask about unsaved documents first.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow(juce::Component& content, std::function<void()> onClose);
    ~MainWindow() override;

    void closeButtonPressed() override;
    // The window's background follows the look-and-feel's current scheme.
    void lookAndFeelChanged() override;

private:
    // The room kept on its right for palettes: the widest one and the gap beside it.
    static constexpr int kPaletteColumn = 400;
    std::function<void()> onClose_;
};
