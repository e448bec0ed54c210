#pragma once
// What plug-ins hook into the work of a session's host: the command processor with its
// interceptors, the draw-event dispatcher, the text adornments, the drag-and-drop bindings and the
// dialogs of the resource files. Made with the session the first time it is asked for and gone with it.

#include "host/kernel/Commands.h"
#include "host/output/DrawEvents.h"
#include "host/text/TextAdornments.h"
#include "host/ui/DragDrop.h"
#include "host/ui/HostDialogs.h"

namespace host
{
class Session;

struct TARVO_HOST_API SessionHooks
{
    CommandProcessor commands;
    DrawEventDispatcher drawEvents;
    TextAdornmentRegistry textAdornments;
    DragDropRegistry dragDrop;
    DialogManager dialogs;

    static SessionHooks& Of(Session& session);
    // The session's destructor lets them go.
    static void Release(Session& session);
};
} // namespace host
