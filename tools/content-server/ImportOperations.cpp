// The import of a local document (52), answered as the server does: the registration of the
// document operations, each entity created for the document's boxes with its linked id and the
// entity type of its boxes, and per new page the template and adverts the publication instance's
// import layouts give ("lookups/ImportLayouts/<instance>.xml": one SDApplyDocPage per page of the
// import, in order; item 0 becomes the new page's id).

#include "tools/content-server/DocumentOperationsSupport.h"

#include "soap/Commands/SCRegisterDocPages.h"

#include <string>

using namespace document_operations;

namespace
{
constexpr int32_t kEntityBoxType = 101;

void ImportDocument(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    WireItem answer = RegisterDocument(content, request);
    for (WireItem& created : wire::Slot(answer, SCRegisterDocPages::CreatedEntities.kPosition).items)
    {
        wire::Set(created, SDCreateEI::Item2, wire::Get(created, SDCreateEI::NewEIId));
        wire::Set(created, SDCreateEI::Item4, kEntityBoxType);
    }
    const int32_t instance = wire::Get(request.params, SCRegisterDocPages::PubInstanceId);
    if (const auto layouts = content.Store().Lookup("ImportLayouts", std::to_string(instance)))
    {
        const std::vector<WireItem>& given = wire::Entries(*layouts, 0);
        std::vector<WireItem>& pages = wire::Slot(answer, SCRegisterDocPages::PageLayouts.kPosition).items;
        for (std::size_t i = 0; i < pages.size() && i < given.size(); ++i)
        {
            WireItem layout = given[i];
            wire::Set(layout, SDApplyDocPage::Item0, wire::Get(pages[i], SDApplyDocPage::Item0));
            pages[i] = std::move(layout);
        }
    }
    reply.data = std::move(answer);
}
} // namespace

void InstallImportOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCRegisterDocPages::kCode, ImportDocument);
}
