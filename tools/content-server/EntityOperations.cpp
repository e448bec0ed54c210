// Information entities made by the client: a new entity on a page of a document, checked out to
// its creator, whose boxes store its id.
#include "tools/content-server/DocumentOperationsSupport.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCCreateEI.h"

using namespace document_operations;

namespace
{
void CreateEI(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::wstring name = wire::Get(request.params, SCCreateEI::Name);
    if (name.empty())
        Fail(ERR_INSERT, L"An entity needs a name");
    const int32_t pageId = wire::Get(request.params, SCCreateEI::Item7);
    ContentModel::Document* document = content.DocumentOfPage(pageId);
    if (document == nullptr)
        Fail(ERR_NO_PAGINA, L"The entity's page is not on any document");
    ExpectCheckedOutBy(content, *document, request.userId);
    const int32_t entityId = content.NewId(SOInfEntity::kKind);
    AddEntity(*document, entityId, pageId, name, wire::Get(request.params, SCCreateEI::EntityTypeId));
    document->checkedOut[entityId] = {true, true};
    WireItem answer = wire::NewRecord(4);
    wire::Set(answer, SCCreateEI::EntityId, entityId);
    wire::Set(answer, SCCreateEI::Item3, entityId);
    reply.data = std::move(answer);
}
} // namespace

void InstallEntityOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCCreateEI::kCode, CreateEI);
}
