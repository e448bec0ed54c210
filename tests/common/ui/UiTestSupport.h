#pragma once
// Shared by the UI toolkit's tests: a host session current for the test, the look-and-feel
// installed as JUCE's default, and pixels of rendered components.

#include "common/ui/TarvoLookAndFeel.h"
#include "tests/common/ui/PendingWork.h"
#include "tests/support/Pump.h"

#include "host/kernel/Session.h"
#include "host/ui/XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A session of the substitute host, current while the object lives.
class CurrentSession
{
public:
    host::Session& Get() { return session_; }

private:
    host::Session session_;
    host::ScopedExecutionContext scope_{session_};
};

// Installs a fixed-scheme look-and-feel as JUCE's default for the lifetime of the object.
class InstalledLookAndFeel
{
public:
    InstalledLookAndFeel() : lookAndFeel_(std::make_unique<TarvoLookAndFeel>(true))
    {
        juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
        TarvoLookAndFeel::ResetHostBrightnessFollower();
    }
    ~InstalledLookAndFeel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        TarvoLookAndFeel::ResetHostBrightnessFollower();
    }
    TarvoLookAndFeel& Get() { return *lookAndFeel_; }

private:
    std::unique_ptr<TarvoLookAndFeel> lookAndFeel_;
};

// The component drawn into an ARGB image of its size.
inline juce::Image Render(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

// The server's input focus to the component's window, as a click on its title bar would give.
void FocusWindowThroughX(juce::Component& component);
// A key pressed and released through the X server (its test extension) into the component's
// window, which gets the X input focus first (a window closed just before may have left it
// nowhere), so JUCE's own key state (which button shortcuts read) sees a user's key.
// keySymbol is an X key symbol.
void SendKeyThroughX(juce::Component& component, unsigned long keySymbol);
// X key symbols of the keys the tests press.
inline constexpr unsigned long kXReturn = 0xff0d;
inline constexpr unsigned long kXEscape = 0xff1b;
inline constexpr unsigned long kXSpace = 0x0020;

// A left click at a point of the component, through its window's peer as the system reports it.
void ClickThroughPeer(juce::Component& component, juce::Point<int> where,
                      juce::ModifierKeys modifiers = juce::ModifierKeys());

// Runs the action on the message thread once the component is on screen.
void WhenShowing(juce::Component& component, std::function<void()> action);

// Popup menu windows on the desktop (JUCE names them "menu").
inline int OpenMenuWindows()
{
    int count = 0;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu")
            ++count;
    return count;
}
