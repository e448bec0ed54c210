#pragma once
// The session plug-in's formula switch, carried by its session data (interface 0xC1A34): on
// while the plug-in places a formula image into a frame. Reached by a cast of that interface.

#include <cstdint>

class ITarvoFormulaSwitch
{
public:
    virtual ~ITarvoFormulaSwitch() = default;
    virtual bool IsFormulaSwitchOn() const = 0;
    virtual void SetFormulaSwitch(bool on) = 0;
};
