// Pages and the files around them: the pages of objects, their order, previews, versions,
// document state and virtual-path files. A page's preview is the fixture file
// "page-<page id>.png"; a document's is the PDF its object names, else, as an entity's, that of
// its first page.
#include "common/TextConversions.h"
#include "tools/content-server/DocumentOperationsSupport.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/Commands/SCGetDocumentInfo.h"
#include "soap/Commands/SCGetObjectPages.h"
#include "soap/Commands/SCGetObjectVersion.h"
#include "soap/Commands/SCGetPagesToCheckout.h"
#include "soap/Commands/SCModifyPageOrder.h"

#include <algorithm>

#include <fmt/xchar.h>

using namespace document_operations;

namespace
{
// The pages of the objects of an SDObject list, each once, in the order asked.
std::vector<int32_t> PagesOfObjects(ContentModel& content, const std::vector<WireItem>& objects)
{
    // A vector searched linearly, not a set, because the order has to survive. Objects with pages
    // 4, 5 and 5, 6 give 4, 5, 6.
    std::vector<int32_t> pages;
    for (const WireItem& object : objects)
        for (int32_t page :
             PagesOf(content, wire::Get(object, SDObject::ObjectKind), wire::Get(object, SDObject::ObjectId)))
            if (std::find(pages.begin(), pages.end(), page) == pages.end())
                pages.push_back(page);
    return pages;
}

// Answers with whole page records; an id without a record in the store is left out.
void GetObjectPages(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> pages;
    for (int32_t pageId : PagesOfObjects(content, wire::Get(request.params, SCGetObjectPages::Objects)))
        if (auto page = content.Store().Find(SOPage::kKind, pageId))
            pages.push_back(std::move(*page));
    reply.data = WireItem::Array({WireItem::Array(std::move(pages))});
}

// Answers with one row per page id, without looking the page up in the store, so this list can be
// longer than that of GetObjectPages for the same objects.
void GetPagesToCheckout(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> rows;
    for (int32_t pageId : PagesOfObjects(content, wire::Get(request.params, SCGetPagesToCheckout::Objects)))
    {
        // Only the page id is filled in; the other items stay as New creates them.
        WireItem row = wire::New<SDPagesToCheckout>();
        wire::Set(row, SDPagesToCheckout::PageId, pageId);
        rows.push_back(std::move(row));
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
}

// Renumbers the pages of the instance that holds the moved pages, with the moved ones between
// the two neighbours.
void ModifyPageOrder(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const std::vector<int32_t> moved = wire::Get(request.params, SCModifyPageOrder::MovedPageIds);
    // Nothing to move is no error and leaves the reply untouched. The check also protects the
    // front() calls below, which need at least one element.
    if (moved.empty())
        return;
    // The first moved page alone decides which publication instance is renumbered; the others are
    // not checked against it.
    const ContentModel::Document* document = content.DocumentOfPage(moved.front());
    if (document == nullptr)
        Fail(ERR_NO_PAGINA, fmt::format(L"Page {} does not exist.", moved.front()));
    // All pages of the instance, not just the document's, since the numbering runs through the
    // whole instance.
    std::vector<int32_t> order =
        PagesOf(content, SOPubInstance::kKind, wire::Get(document->record, SDInfoDoc::PubInstanceId));
    // The moved pages are taken out before the neighbours are looked up. Otherwise they would
    // stand in the list twice after the insert, and the position found would shift with their
    // removal.
    std::erase_if(order, [&moved](int32_t page)
                  { return std::find(moved.begin(), moved.end(), page) != moved.end(); });
    const int32_t previous = wire::Get(request.params, SCModifyPageOrder::PreviousPageId);
    const int32_t next = wire::Get(request.params, SCModifyPageOrder::NextPageId);
    // Stays at the end when neither neighbour is found, so the moved pages are then appended.
    auto at = order.end();
    // The previous page wins over the next one, and 0 stands for no neighbour. With pages 1 to 5,
    // moving 5 after 2 gives 1, 2, 5, 3, 4; with previous 0 and next 1 it gives 5, 1, 2, 3, 4.
    if (auto found = std::find(order.begin(), order.end(), previous); previous != 0 && found != order.end())
        at = found + 1;
    else if (auto following = std::find(order.begin(), order.end(), next);
             next != 0 && following != order.end())
        at = following;
    // The moved pages keep the order in which the request lists them. The insert may reallocate,
    // so the iterator must not be used after it.
    order.insert(at, moved.begin(), moved.end());
    // Counts only pages that have a record, so the numbers run from 1 without gaps even if an id
    // is skipped.
    int32_t number = 0;
    std::vector<WireItem> changed;
    for (int32_t pageId : order)
        if (auto page = content.Store().Find(SOPage::kKind, pageId))
        {
            wire::Set(*page, SOPage::ServerNumber, ++number);
            // Copied for the answer first, because the next line moves the record into the store.
            changed.push_back(*page);
            content.Store().Put(SOPage::kKind, pageId, std::move(*page));
        }
    // The renumbered pages as changed objects, so the client's lists follow.
    reply.updateGroup =
        WireItem::Array({WireItem::Array(std::move(changed)), WireItem::Array({}), WireItem::Array({})});
}

void DownloadPreview(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t kind = wire::Get(request.params, SCDownloadPreview::ObjectKind);
    const int32_t id = wire::Get(request.params, SCDownloadPreview::ObjectId);
    // A document object names its PDF preview (item 9); other objects show their first page's.
    std::wstring name;
    // Only a document is looked up here; for another kind, or an unknown document, the name stays
    // empty and the first page is tried next.
    if (const auto document = kind == SODocument::kKind ? content.Store().Find(kind, id) : std::nullopt)
        name = wire::Get(*document, SODocument::Item9);
    // Also reached by a document that names no PDF. An object whose first page is 12 gets
    // "page-12.png".
    if (name.empty())
        if (const std::vector<int32_t> pages = PagesOf(content, kind, id); !pages.empty())
            name = fmt::format(L"page-{}.png", pages.front());
    // The store takes the name in UTF-8, while the record and the answer hold wide text.
    const auto file = content.Store().File(WideToUtf8(name));
    if (!file)
        Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"There is no preview of object {} of kind {}.", id, kind));
    // The name is sent twice: with the attached file and as an item of its own.
    reply.data = WireItem::Array({WireItem::AttachedFile(*file, name, ""), WireItem::String(name)});
}

// Pages and entities have no version of their own here; they report that of the document they
// belong to.
void GetObjectVersion(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t kind = wire::Get(request.params, SCGetObjectVersion::ObjectKind);
    const int32_t id = wire::Get(request.params, SCGetObjectVersion::ObjectId);
    // Stays null for an unknown object and for a kind not listed below, so both end in the same
    // error.
    const ContentModel::Document* document = nullptr;
    if (kind == SODocument::kKind)
        document = content.FindDocument(id);
    else if (kind == SOPage::kKind)
        document = content.DocumentOfPage(id);
    else if (kind == SOInfEntity::kKind)
        document = content.DocumentOfEntity(id);
    else if (kind == SOLibrary::kKind)
    {
        // A library carries its version itself and answers at once. An unknown one falls through
        // to the error below.
        if (const ContentModel::Library* library = content.FindLibrary(id))
        {
            reply.data = WireItem::Array({WireItem::Int(library->version)});
            return;
        }
    }
    if (document == nullptr)
        Fail(ERR_NODOC, fmt::format(L"Object {} of kind {} has no version.", id, kind));
    reply.data = WireItem::Array({WireItem::Int(ContentModel::CurrentVersion(*document))});
}

// State 1: the document can be merged now (no check-in of it is under way).
void GetDocumentInfo(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t id = wire::Get(request.params, SCGetDocumentInfo::DocumentId);
    const ContentModel::Document& document = ExpectDocument(content, id);
    // A syncLockedBy of 0 gives state 1, any other value gives 0. The id is echoed before the
    // state and the current version.
    reply.data = WireItem::Array({WireItem::Int(id), WireItem::Int(document.syncLockedBy == 0 ? 1 : 0),
                                  WireItem::Int(ContentModel::CurrentVersion(document))});
}

void DownloadVirtualPath(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t pathId = wire::Get(request.params, SCDownloadVirtualPath::VirtualPathId);
    const std::wstring relative = wire::Get(request.params, SCDownloadVirtualPath::RelativePath);
    const auto file = content.Store().VirtualFile(pathId, relative);
    if (!file)
        Fail(ERR_FICHERO_NO_EXISTE,
             fmt::format(L"File {} does not exist in virtual path {}.", relative, pathId));
    // The file travels under its bare name, without the folders of the relative path: "a/b.png" is
    // sent as "b.png".
    reply.data = WireItem::Array({WireItem::AttachedFile(*file, PathToWide(file->filename()), "")});
}
} // namespace

void InstallPageOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    // Handle runs these under the model's lock, which matters for ModifyPageOrder: its reads and
    // writes of the page records form one step for the other handlers registered this way.
    Handle(server, model, SCGetObjectPages::kCode, GetObjectPages);
    Handle(server, model, SCGetPagesToCheckout::kCode, GetPagesToCheckout);
    Handle(server, model, SCModifyPageOrder::kCode, ModifyPageOrder);
    Handle(server, model, SCDownloadPreview::kCode, DownloadPreview);
    Handle(server, model, SCGetObjectVersion::kCode, GetObjectVersion);
    Handle(server, model, SCGetDocumentInfo::kCode, GetDocumentInfo);
    Handle(server, model, SCDownloadVirtualPath::kCode, DownloadVirtualPath);
}
