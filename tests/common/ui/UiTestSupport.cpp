#include "UiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void SendKeyThroughX(juce::Component& component, unsigned long keySymbol)
{
    juce::ComponentPeer* peer = component.getPeer();
    if (peer == nullptr)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    // The server sends the keys to the window that has its input focus, as it does for a user.
    const auto window = static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    if (keySymbol != 0)
    {
        const KeyCode key = XKeysymToKeycode(display, static_cast<KeySym>(keySymbol));
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

void ClickThroughPeer(juce::Component& component, juce::Point<int> where, juce::ModifierKeys modifiers)
{
    juce::ComponentPeer* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const juce::Point<float> position =
        peer->getComponent().getLocalPoint(&component, where.toFloat());
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys down = modifiers.withFlags(juce::ModifierKeys::leftButtonModifier);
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
    juce::MessageManager::callAsync(
        [safe, action]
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
