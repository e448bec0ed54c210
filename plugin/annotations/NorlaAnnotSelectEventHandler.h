#pragma once
// The select tool's key handler: Backspace deletes the front document's selected annotations
// when the user may change all of them, and is taken either way; other keys go on.

#include "host/ui/EventDispatcher.h"

class NorlaAnnotSelectEventHandler : public host::CEventHandler
{
public:
    bool KeyDown(const host::KeyEvent& event) override;
};
