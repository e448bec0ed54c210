#pragma once
// The runner's main window when there is a display: it shows the host window's content.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow(juce::Component& content, std::function<void()> onQuit);
    ~MainWindow() override;

    void closeButtonPressed() override;
    // The window's background follows the look-and-feel's current scheme.
    void lookAndFeelChanged() override;

private:
    std::function<void()> onQuit_;
};
