// The layout view as the target of the host's drags: the page item under the mouse is offered
// to the plug-ins' drop-target helpers in turn; the first that could accept the drag's flavours
// there gets the drop command.
#include "host/ui/LayoutView.h"

#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/Document.h"
#include "host/ui/DragDrop.h"

namespace host
{
bool LayoutView::isInterestedInDragSource(const SourceDetails& details)
{
    return DragDropRegistry::IsHostDrag(details.description) &&
           SessionHooks::Of(session_).dragDrop.GetCurrentDrag() != nullptr;
}

void LayoutView::itemDropped(const SourceDetails& details)
{
    DragDropRegistry& dragDrop = SessionHooks::Of(session_).dragDrop;
    DragDropController* drag = dragDrop.GetCurrentDrag();
    Document* document = session_.GetApplication().GetFrontDocument();
    const UID item = GetItemAt(details.localPosition.toFloat());
    if (drag == nullptr || document == nullptr || item == kInvalidUID)
        return;
    const UIDRef target{document, item};
    const DragDataIterator data(*drag);
    ScopedExecutionContext context(session_);
    for (CDragDropTargetFlavorHelper* helper : dragDrop.GetTargetHelpers())
        if (helper->CouldAcceptTypes(target, &data, nullptr, drag).Accepts())
        {
            // The helper ends the drop; it shows nothing when the drop fails.
            helper->ProcessDragDropCommand(target, drag, DragDrop::kDropCommand);
            break;
        }
    repaint();
}
} // namespace host
