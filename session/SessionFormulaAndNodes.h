#pragma once
// The session data with the formula switch, as the session substitute makes it; it keeps what it
// was told for the runner's log and tests.

#include "session/TarvoSession.h"
#include "session/api/ITarvoFormulaSwitch.h"

#include <vector>

namespace tarvo::session
{
class SessionDataWithFormulaSwitch : public SessionData, public ITarvoFormulaSwitch
{
public:
    bool IsFormulaSwitchOn() const override { return on_; }
    void SetFormulaSwitch(bool on) override
    {
        on_ = on;
        ++changes_;
    }
    int CountFormulaSwitchChanges() const { return changes_; }

private:
    bool on_ = false;
    int changes_ = 0;
};

} // namespace tarvo::session
