#include "session/SessionSelectionSuite.h"

#include "session/SessionSelectionItemsSuite.h"

#include "host/kernel/Application.h"

namespace tarvo::session
{
host::UIDRef SessionSelectionSuite::GetCurrentTarget() const
{
    return SessionSelectionItemsSuite::TargetOf(application_);
}

host::UIDRef SessionSelectionSuite::GetTextSelectionFrame() const
{
    const host::UID frame = application_.GetTextSelection().frame;
    return frame == host::kInvalidUID ? host::UIDRef{} : host::UIDRef{application_.GetFrontDocument(), frame};
}
} // namespace tarvo::session
