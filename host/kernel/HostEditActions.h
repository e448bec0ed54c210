#pragma once
// The host's own Edit menu: Undo takes back the front document's last undo step (one command
// sequence: an edit of the user's or a change a plug-in made), and names it; it is disabled while
// the document has none.

#include "host/kernel/ActionRegistry.h"

namespace host
{
class Session;

inline constexpr ActionID kUndoAction = 0x101;

class TARVO_HOST_API HostEditActions
{
public:
    // Registers the actions with the session.
    static void Install(Session& session);
};
} // namespace host
