#pragma once
// The select tool's key handler: Backspace deletes the front document's selected annotations
// when the user may change all of them, and is taken either way; other keys go on.

#include "host/ui/EventDispatcher.h"

// The interface under which the select tool's host object carries it.
inline constexpr host::InterfaceID kNorlaAnnotSelectEventHandlerIID = 0x18621C;

class NorlaAnnotSelectEventHandler : public host::CEventHandler
{
public:
    explicit NorlaAnnotSelectEventHandler(host::HostObject* = nullptr) {}

    bool KeyDown(const host::KeyEvent& event) override;
};
