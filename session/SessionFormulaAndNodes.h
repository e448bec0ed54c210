#pragma once
// The session data with the formula switch, and the tag utilities with operation 36, as the
// session substitute makes them; both keep what they were told for the runner's log and tests.

#include "session/SessionTagLinkNotices.h"
#include "session/TarvoSession.h"
#include "session/api/ITarvoFormulaSwitch.h"
#include "session/api/ITarvoNodeTextNotice.h"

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

// Over the link notices: the session's tag utilities hear both.
class SessionTagUtilsWithNodeNotices : public SessionTagLinkNotices, public ITarvoNodeTextNotice
{
public:
    struct ChangedNode
    {
        int32_t objectType = 0;
        int32_t objectId = 0;
        int32_t nodeId = 0;
        friend bool operator==(const ChangedNode&, const ChangedNode&) = default;
    };

    void NodeTextChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override
    {
        changed_.push_back({objectType, objectId, nodeId});
    }
    const std::vector<ChangedNode>& GetChangedNodes() const { return changed_; }

private:
    std::vector<ChangedNode> changed_;
};
} // namespace tarvo::session
