#pragma once
// Key events before the layout view: handlers installed by plug-ins (the newest first, or last
// when installed behind) see each key and may take it. Also the held-key state that trackers
// ask for: Shift, Alt (the Option key) and Space, from the keyboard or held by a script.

#include "host/kernel/HostObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace host
{
inline constexpr int kVirtualBackspaceKey = 0x08;

struct KeyEvent
{
    juce::KeyPress press;
    // The host's virtual key: Backspace is kVirtualBackspaceKey, other keys their key code.
    int GetVirtualKey() const
    {
        return press.getKeyCode() == juce::KeyPress::backspaceKey ? kVirtualBackspaceKey : press.getKeyCode();
    }
};

class TARVO_HOST_API CEventHandler : public IPMUnknown
{
public:
    ~CEventHandler() override;
    virtual bool KeyDown(const KeyEvent&) { return false; }
    virtual bool KeyCmd(const KeyEvent&) { return false; }
    virtual bool KeyUp(const KeyEvent&) { return false; }
};

class TARVO_HOST_API EventDispatcher
{
public:
    // Not owned; a handler already installed is not installed twice.
    void Install(CEventHandler* handler, bool inFront);
    void Remove(CEventHandler* handler);
    bool IsInstalled(const CEventHandler* handler) const;
    // True when a handler took the key.
    bool DispatchKeyDown(const KeyEvent& event);

private:
    std::vector<CEventHandler*> handlers_;
};

enum class HeldKey
{
    Shift,
    Alt,
    Space,
};

// Keys a script holds down across its mouse commands.
TARVO_HOST_API void SetKeyHeld(HeldKey key, bool held);
TARVO_HOST_API bool IsShiftKeyPressed();
TARVO_HOST_API bool IsOptionAltKeyPressed();
TARVO_HOST_API bool IsSpaceKeyPressed();
} // namespace host
