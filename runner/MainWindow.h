#pragma once
// The runner's main window when there is a display: the menus (the host's File menu and the
// actions by their menu paths) above a view of the front document's spreads.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace host
{
class Session;
}

class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow(host::Session& session, std::function<void()> onQuit);
    ~MainWindow() override;

    void closeButtonPressed() override;

private:
    class Content;
    std::function<void()> onQuit_;
};
