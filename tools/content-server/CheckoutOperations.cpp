// What a check-out asks besides the check-out itself: which of the entities the client still
// holds the server no longer has.
#include "tools/content-server/OperationHandlers.h"

#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/TarvoObjectKind.h"
#include "tools/content-server/WireRecord.h"

namespace
{
bool Exists(ContentModel& content, int32_t kind, int32_t id)
{
    if (kind == kObjectKindEI && content.DocumentOfEntity(id) != nullptr)
        return true;
    return content.Store().Find(kind, id).has_value();
}

void CheckDeletedObjects(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> deleted;
    for (const WireItem& object : wire::Get(request.params, SCCheckDeletedObjects::Objects))
        if (!Exists(content, wire::Get(object, SDObject::ObjectKind), wire::Get(object, SDObject::ObjectId)))
            deleted.push_back(object);
    reply.data = WireItem::Array({WireItem::Array(std::move(deleted))});
}
} // namespace

void InstallCheckoutOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCCheckDeletedObjects::kCode, CheckDeletedObjects);
}
