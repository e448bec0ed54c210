/*
 * Answers a dragged binary over the layout in two stages. While the drag hovers, CouldAcceptTypes
 * checks only the flavour and the frame and reads no binary id. On the drop,
 * ProcessDragDropCommand brings the data over to the target's handler, reads the id from the scrap
 * data there and passes it to DropBinaryOnFrame.
 */
#include "plugin/views/NorlaDAMDragDrop.h"

#include "commonVrell/document/KivraBinaryDrop.h"
#include "plugin/NorlaFactoryList.h"

NORLA_REGISTER_IMPLEMENTATION(NorlaDAMScrapData, 0x18626D)
NORLA_REGISTER_IMPLEMENTATION(NorlaDAMDEHandler, 0x18626C)
NORLA_REGISTER_IMPLEMENTATION(NorlaDAMDNDFlavorHelper, 0x18626B)

host::DragDrop::TargetResponse NorlaDAMDNDFlavorHelper::CouldAcceptTypes(const host::UIDRef& target,
                                                                         const host::DragDataIterator* data,
                                                                         const host::IPMUnknown*,
                                                                         const host::DragDropController*)
{
    // The answer starts as a refusal, and a test that fails returns it unchanged.
    host::DragDrop::TargetResponse response = host::DragDrop::kWontAcceptTargetResponse;
    if (data == nullptr || !data->HasFlavor(kDAMFlavor) || target.IsNull())
        return response;
    if (!CanFrameTakeBinary(target))
        return response;
    response.exchange = data->GetExchangeResponse(kDAMFlavor);
    response.dropEffect = host::DragDrop::kCopyDropEffect;
    return response;
}

host::ErrorCode NorlaDAMDNDFlavorHelper::ProcessDragDropCommand(const host::UIDRef& target,
                                                                host::DragDropController* controller,
                                                                host::DragDrop::DragDropCommand command)
{
    if (command != host::DragDrop::kDropCommand || controller == nullptr)
        return host::kFailure;
    // This has to come before the handler is asked for its scrap data, since the id is read from
    // the target side.
    if (!controller->InternalizeDrag(0, kDAMFlavor))
        return host::kFailure;
    host::HostObject* handler = controller->GetTargetHandler();
    if (handler == nullptr)
        return host::kFailure;
    auto* scrap = handler->Query<INorlaDAMScrapData>(kINorlaDAMScrapDataIID);
    if (scrap == nullptr)
        return host::kFailure;
    // A refused or failed placement reaches the host as kFailure.
    return DropBinaryOnFrame(target, scrap->GetBinaryId()) ? host::kSuccess : host::kFailure;
}
