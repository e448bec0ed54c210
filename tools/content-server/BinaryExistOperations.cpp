// Which binaries the server still has: a document's bound frames are checked against it before
// their images are offered for sending.
#include "tools/content-server/OperationHandlers.h"

#include "soap/Commands/SCCheckBinaryExist.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

namespace
{
// The ids asked for that are binaries of the server, in the order asked.
void CheckBinaryExist(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> existing;
    for (int32_t id : wire::Get(request.params, SCCheckBinaryExist::BinaryIds))
        if (content.Store().Find(SOBinaries::kKind, id))
            existing.push_back(WireItem::Int(id));
    reply.data = WireItem::Array({WireItem::Array(std::move(existing))});
}
} // namespace

void InstallBinaryExistOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCCheckBinaryExist::kCode, CheckBinaryExist);
}
