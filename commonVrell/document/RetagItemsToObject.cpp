/*
 * Overwrites type and id of the boxes' tags and leaves the tag index as it was; outside a session
 * the tags change without a view refresh.
 */
#include "commonVrell/document/RetagItemsToObject.h"

#include "session/api/ITarvoTagUtils.h"
#include "host/kernel/Session.h"
#include "session/api/SessionInterfaceIDs.h"

void RetagItemsToObject(const std::vector<KivraPageItem>& boxes, int32_t objectId, uint32_t objectKind)
{
    host::Session* session = host::GetExecutionContextSession();
    auto* tags = session == nullptr
                     ? nullptr
                     : session->GetWorkspace().Query<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    for (KivraPageItem box : boxes)
    {
        // A box is skipped only when both values are 0; one non-zero value is enough.
        if (box.GetTagObjectType() == 0 && box.GetTagObjectId() == 0)
            continue;
        box.SetTagObjectType(objectKind);
        box.SetTagObjectId(objectId);
        if (tags != nullptr)
            tags->RefreshTagView(box.GetUIDRef());
    }
}
