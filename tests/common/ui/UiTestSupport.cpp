/*
 * Drives JUCE windows from outside, as a user and the window system would: input focus and key
 * presses go through the X server, clicks go straight to the window's peer. Each X helper opens a
 * display connection of its own, addresses the peer's native window and closes the connection
 * again. Without a peer or a display they return silently, so a test notices only that nothing
 * happened. Actions that need a visible component are posted to the message loop and posted again
 * until it shows.
 */
#include "tests/common/ui/UiTestSupport.h"
#include "tests/common/ui/StalledXEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
::Window WindowOf(juce::ComponentPeer& peer)
{
    return static_cast<::Window>(reinterpret_cast<uintptr_t>(peer.getNativeHandle()));
}

} // namespace

void FocusWindowThroughX(juce::Component& component)
{
    juce::ComponentPeer* peer = component.getPeer();
    Display* display = peer != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        return;
    XSetInputFocus(display, WindowOf(*peer), RevertToParent, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

void SendKeyThroughX(juce::Component& component, unsigned long keySymbol)
{
    juce::ComponentPeer* peer = component.getPeer();
    Display* display = peer != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        return;
    XSetInputFocus(display, WindowOf(*peer), RevertToParent, CurrentTime);
    // XTest takes key codes, which depend on the server's keyboard map, so the symbol is
    // translated on the same connection.
    const KeyCode key = XKeysymToKeycode(display, static_cast<KeySym>(keySymbol));
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    ReadStalledXEventsUntilRead(peer->getComponent());
}

void ClickThroughPeer(juce::Component& component, juce::Point<int> where, juce::ModifierKeys modifiers)
{
    juce::ComponentPeer* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const juce::Point<float> position = peer->getComponent().getLocalPoint(&component, where.toFloat());
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys down = modifiers.withFlags(juce::ModifierKeys::leftButtonModifier);
    // A click is three events at one position: a move without buttons, the press and the release,
    // with times that rise by a millisecond.
    peer->handleMouseEvent(source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent(source, position, down, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time + 1);
    peer->handleMouseEvent(source, position, modifiers, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time + 2);
}

void WhenShowing(juce::Component& component, std::function<void()> action)
{
    juce::Component::SafePointer<juce::Component> safe(&component);
    // The PendingWork token lives as long as the callback, so the drain at the end of a test waits
    // for it. A retry creates its own token before the old one dies. If the component is deleted
    // meanwhile, the action is dropped.
    juce::MessageManager::callAsync(
        [safe, action, pending = PendingWork()]
        {
            if (safe == nullptr)
                return;
            if (!safe->isShowing() || safe->getPeer() == nullptr)
            {
                WhenShowing(*safe, action);
                return;
            }
            action();
        });
}
