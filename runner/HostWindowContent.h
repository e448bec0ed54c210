#pragma once
// What the runner's main window shows: the menu bar (the host's File menu, the actions by
// their menu paths and the Window menu of palettes), the front document's view and the dock
// for palettes on the right. Headless runs keep it off-screen, so scripts can still drive and
// snapshot it.

#include "host/ui/HostMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace host
{
class Session;
}

class HostWindowContent : public juce::Component, private juce::MenuBarModel, private juce::Timer
{
public:
    HostWindowContent(host::Session& session, std::function<void()> onQuit);
    ~HostWindowContent() override;

    void resized() override;

private:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int item, int) override;
    void timerCallback() override;
    void RunFileItem(int item);

    class Dock;
    host::Session& session_;
    std::function<void()> onQuit_;
    host::HostMenus menus_;
    juce::MenuBarComponent menuBar_;
    std::unique_ptr<juce::Component> toolBar_;
    std::unique_ptr<juce::Component> view_;
    std::unique_ptr<Dock> dock_;
    std::map<int, std::wstring> pathsByItem_;
};
