/*
 * Looks up the front document at each Backspace and reaches its annotations through the interface
 * on the database's root object, keeping nothing between key presses.
 */
#include "plugin/annotations/NorlaAnnotSelectEventHandler.h"

#include "commonVrell/annotations/INorlaAnnotDoc.h"
#include "plugin/NorlaFactoryList.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaAnnotSelectEventHandler, 0x18625F)

bool NorlaAnnotSelectEventHandler::KeyDown(const host::KeyEvent& event)
{
    if (event.GetVirtualKey() != host::kVirtualBackspaceKey)
        return CEventHandler::KeyDown(event);
    host::Session* session = host::GetExecutionContextSession();
    host::Document* front = session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
    if (front == nullptr)
        return true;
    if (auto annotations =
            host::QueryObjectInterface<INorlaAnnotDoc>({front, host::Database::kRootUID}, kNorlaAnnotDocIID))
        if (annotations->CanEditSelection())
            annotations->DeleteSelected();
    // Also reached when the interface is absent or the selection may not be edited, so Backspace
    // does not go on to the base handler.
    return true;
}
