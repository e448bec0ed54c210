/*
 * Offers each key press to an ordered list of handlers until one takes it, and keeps one held flag
 * per HeldKey that all callers share. A key query is true when either that flag or JUCE's live
 * keyboard state says so, so clearing a flag does not hide a key the user is really pressing.
 */
#include "host/ui/EventDispatcher.h"

#include <algorithm>

namespace host
{
namespace
{
bool& Held(HeldKey key)
{
    static bool held[3] = {};
    return held[static_cast<int>(key)];
}
} // namespace

CEventHandler::~CEventHandler() = default;

void EventDispatcher::Install(CEventHandler* handler, bool inFront)
{
    if (handler == nullptr || IsInstalled(handler))
        return;
    if (inFront)
        handlers_.insert(handlers_.begin(), handler);
    else
        handlers_.push_back(handler);
}

void EventDispatcher::Remove(CEventHandler* handler)
{
    std::erase(handlers_, handler);
}

bool EventDispatcher::IsInstalled(const CEventHandler* handler) const
{
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

bool EventDispatcher::DispatchKeyDown(const KeyEvent& event)
{
    // A handler may remove itself while it handles the key.
    const auto handlers = handlers_;
    // The loop walks the copy but asks the live list before each call, so a handler removed by an
    // earlier one is skipped, and one installed meanwhile waits for the next key.
    for (CEventHandler* handler : handlers)
        if (IsInstalled(handler) && handler->KeyDown(event))
            return true;
    return false;
}

void SetKeyHeld(HeldKey key, bool held)
{
    Held(key) = held;
}

bool IsShiftKeyPressed()
{
    return Held(HeldKey::Shift) || juce::ModifierKeys::currentModifiers.isShiftDown();
}

bool IsOptionAltKeyPressed()
{
    return Held(HeldKey::Alt) || juce::ModifierKeys::currentModifiers.isAltDown();
}

bool IsSpaceKeyPressed()
{
    return Held(HeldKey::Space) || juce::KeyPress::isKeyCurrentlyDown(juce::KeyPress::spaceKey);
}
} // namespace host
