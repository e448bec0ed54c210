/*
 * Keeps three places in step when a document's pages or entities change: its record with the page
 * and entity lists, the page and document objects in the store, and the document's own maps of
 * what is checked out or held. RegisterDocument builds a document from nothing; SynchronisePages
 * compares the pages sent with those recorded and keeps, adds or removes them. Stages chosen there
 * wait in the document until ApplyHeldStages writes them, which has to happen before
 * ReleaseCheckinLock clears them. The functions that change a document do not test its lock; the
 * Expect functions do that and belong before them.
 */
#include "tools/content-server/DocumentOperationsSupport.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/records/WorkflowRecords.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <fmt/chrono.h>
#include <fmt/xchar.h>

namespace document_operations
{
namespace
{
// Kind of the entity that comes with a page in AddPage and RegisterDocument; AddEntity takes its
// kind from the caller instead.
constexpr int32_t kPageEntityKind = 1;
// Kind of the entities RegisterEntities makes, which start on no page.
constexpr int32_t kImportedEntityKind = 3;

std::string Now()
{
    // gmtime gives UTC, which the literal Z in the text relies on; passing through time_t leaves
    // no fraction of a second.
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

// Hands out the slot itself, so that SynchronisePages can replace the whole list by assigning to
// it.
WireItem& PagesOfRecord(ContentModel::Document& document)
{
    return wire::Slot(document.record, SDInfoDoc::Pages.kPosition);
}

// Callers push to and erase from the items of the result, so anything but an array in the slot is
// first replaced by an empty array; whatever other value stood there is lost.
WireItem& EntitiesOfRecord(ContentModel::Document& document)
{
    WireItem& entities = wire::Slot(document.record, SDInfoDoc::EIs.kPosition);
    if (entities.kind != WireItem::Kind::Array)
        entities = WireItem::Array({});
    return entities;
}

WireItem NewEntityEntry(int32_t id, int32_t pageId, int32_t documentId, std::wstring name, int32_t kind)
{
    WireItem entity = wire::New<SDInfoEI>();
    wire::Set(entity, SDInfoEI::EIId, id);
    wire::Set(entity, SDInfoEI::PageId, pageId);
    wire::Set(entity, SDInfoEI::DocumentId, documentId);
    wire::Set(entity, SDInfoEI::Name, std::move(name));
    wire::Set(entity, SDInfoEI::Kind, kind);
    // An entity is linked to itself; the synchronisation rows report the same pairing.
    wire::Set(entity, SDInfoEI::LinkedId, id);
    return entity;
}

// A page object for a new page, like the document's other pages.
WireItem NewPageObject(ContentModel& content, const ContentModel::Document& document, int32_t pageId,
                       int32_t number, const std::wstring& name)
{
    // Starts from the first page of the document that has an object in the store, so fields not
    // set below, such as the stage, carry over from it. Without such a page a blank record is
    // used; RegisterDocument is in that position, since it calls this before its record lists
    // pages.
    WireItem page = wire::New<SOPage>();
    for (const WireItem& sibling : wire::Get(document.record, SDInfoDoc::Pages))
        if (auto found = content.Store().Find(SOPage::kKind, wire::Get(sibling, SDInfoPages::PageId)))
        {
            page = *found;
            break;
        }
    // From here on the values that belong to the copied page are replaced by the new page's own.
    // The document id and workflow come from the record, which must already hold them.
    wire::Set(page, SOBase::Kind, SOPage::kKind);
    wire::Set(page, SOBase::Id, pageId);
    wire::Set(page, SOPage::DocumentId, DocumentId(document));
    wire::Set(page, SOPage::WorkflowId, wire::Get(document.record, SDInfoDoc::CEId));
    wire::Set(page, SOPage::InDesignPageNumber, number);
    wire::Set(page, SOPage::ServerNumber, number);
    // A page sent without a name goes by its number: number 7 gives the name "7".
    wire::Set(page, SOPage::Name, name.empty() ? std::to_wstring(number) : name);
    // The copied page may be checked out, so its holders are wiped here; MarkCheckedOut writes the
    // new page's holders from the checkedOut map.
    wire::Set(page, SOPage::LayoutCheckedOutBy, std::wstring());
    wire::Set(page, SOPage::ContentCheckedOutBy, std::wstring());
    return page;
}

// The workflow's first page stage, for new pages.
int32_t FirstPageStage(ContentModel& content, int32_t ceId)
{
    // The table is keyed by the workflow id as decimal text, and its rows sit in entry 0 of the
    // lookup record. A missing table or an empty one gives 0, and the pages are then registered
    // with stage 0.
    const auto stages = content.Store().Lookup("PageStages", std::to_string(ceId));
    if (!stages)
        return 0;
    const auto& rows = wire::Entries(*stages, 0);
    return rows.empty() ? 0 : wire::Get(rows.front(), SDCEPageStage::StageId);
}
} // namespace

int32_t DocumentId(const ContentModel::Document& document)
{
    return wire::Get(document.record, SDInfoDoc::DocumentId);
}

int32_t PageEntity(const ContentModel::Document& document, int32_t pageId)
{
    for (const WireItem& page : wire::Get(document.record, SDInfoDoc::Pages))
        if (wire::Get(page, SDInfoPages::PageId) == pageId)
            return wire::Get(page, SDInfoPages::EIId);
    return 0;
}

ContentModel::Document& ExpectDocument(ContentModel& content, int32_t id)
{
    ContentModel::Document* document = content.FindDocument(id);
    // Fail must not return here, because the pointer is dereferenced right after.
    if (document == nullptr)
        Fail(ERR_NODOC, fmt::format(L"Document {} does not exist.", id));
    return *document;
}

void ExpectNotLockedByOther(ContentModel& content, const ContentModel::Document& document, int32_t userId)
{
    // A lockedBy of 0 means nobody holds the document, so a free document passes this check;
    // ExpectCheckedOutBy is the one that refuses it.
    if (document.lockedBy != 0 && document.lockedBy != userId)
        Fail(ERR_CHECKOUTDOC, fmt::format(L"Document {} is checked out by {}.", DocumentId(document),
                                          content.UserName(document.lockedBy)));
}

void ExpectCheckedOutBy(ContentModel& content, const ContentModel::Document& document, int32_t userId)
{
    // The order decides the error: a document held by someone else fails here with the holder's
    // name, which leaves the test below with the document that nobody holds.
    ExpectNotLockedByOther(content, document, userId);
    if (document.lockedBy != userId)
        Fail(ERR_BLOQUEARDOC, fmt::format(L"Document {} is not checked out.", DocumentId(document)));
}

WireItem AnswerRecord(const ContentModel::Document& document, int32_t userId, bool workingCopy)
{
    // Works on a copy, so the versions and checkout flags meant for one user never reach the
    // stored record.
    WireItem record = document.record;
    wire::Set(record, SDInfoDoc::Version, ContentModel::CurrentVersion(document));
    // A user who was never handed a version is answered 0.
    auto handed = document.handedVersions.find(userId);
    wire::Set(record, SDInfoDoc::HandedVersion, handed != document.handedVersions.end() ? handed->second : 0);
    WireItem& entities = wire::Slot(record, SDInfoDoc::EIs.kPosition);
    for (WireItem& entity : entities.items)
    {
        auto taken = document.checkedOut.find(wire::Get(entity, SDInfoEI::EIId));
        // Three things must hold: a working copy was asked for, this user has the lock, and the
        // entity is in checkedOut. Otherwise both flags are written as false, over whatever the
        // stored entry said. With an entry of {true, false} the holder sees the layout checked out
        // and the content not.
        const bool mine = workingCopy && document.lockedBy == userId && taken != document.checkedOut.end();
        wire::Set(entity, SDInfoEI::LayoutCheckedOut, mine && taken->second.first);
        wire::Set(entity, SDInfoEI::ContentCheckedOut, mine && taken->second.second);
    }
    return record;
}

WireItem CurrentFileItem(const ContentModel::Document& document)
{
    const std::filesystem::path file = ContentModel::CurrentFile(document);
    // The test is for an empty path, meaning no current file at all, not for a file without
    // content.
    if (file.empty())
        return WireItem::Empty();
    return WireItem::AttachedFile(file, wire::Get(document.record, SDInfoDoc::FileReference), "");
}

// Holders are worked out afresh from lockedBy and checkedOut, not adjusted, so this has to run
// after either of them changes and may be repeated without harm to the result.
void MarkCheckedOut(ContentModel& content, const ContentModel::Document& document, bool checkedIn)
{
    for (const WireItem& entry : wire::Get(document.record, SDInfoDoc::Pages))
    {
        const int32_t pageId = wire::Get(entry, SDInfoPages::PageId);
        auto page = content.Store().Find(SOPage::kKind, pageId);
        if (!page)
            continue;
        auto taken = document.checkedOut.find(wire::Get(entry, SDInfoPages::EIId));
        // Once the lock is gone this is empty, so the pages come out free even while checkedOut
        // still lists their entities.
        const std::wstring user =
            document.lockedBy != 0 ? content.UserName(document.lockedBy) : std::wstring();
        const bool layout = taken != document.checkedOut.end() && taken->second.first;
        const bool contentTaken = taken != document.checkedOut.end() && taken->second.second;
        wire::Set(*page, SOPage::LayoutCheckedOutBy, layout ? user : std::wstring());
        wire::Set(*page, SOPage::ContentCheckedOutBy, contentTaken ? user : std::wstring());
        if (checkedIn)
            wire::Set(*page, SOPage::LastCheckInDate, Now());
        content.Store().Put(SOPage::kKind, pageId, std::move(*page));
    }
    // The document lists show it checked out to everybody, its holder too.
    if (auto object = content.Store().Find(SODocument::kKind, DocumentId(document)))
    {
        wire::Set(*object, SODocument::CheckedOut, document.lockedBy != 0);
        content.Store().Put(SODocument::kKind, DocumentId(document), std::move(*object));
    }
}

// Extends the entity list only. Marking the entity as checked out is left to the caller, as
// CreateEI does right after.
void AddEntity(ContentModel::Document& document, int32_t entityId, int32_t pageId, std::wstring name,
               int32_t kind)
{
    EntitiesOfRecord(document).items.push_back(
        NewEntityEntry(entityId, pageId, DocumentId(document), std::move(name), kind));
}

void RemoveEntity(ContentModel::Document& document, int32_t entityId)
{
    // The entity leaves both the list and the checkedOut map, so that no checkout outlives it. An
    // id that is in neither is no error.
    auto& entities = EntitiesOfRecord(document).items;
    std::erase_if(entities, [entityId](const WireItem& entity)
                  { return wire::Get(entity, SDInfoEI::EIId) == entityId; });
    document.checkedOut.erase(entityId);
}

// Pages and entities without an object in the store are passed over. The held maps stay filled;
// ReleaseCheckinLock empties them, so calling it first would lose the stages.
void ApplyHeldStages(ContentModel& content, ContentModel::Document& document)
{
    for (const auto& [pageId, stage] : document.heldPageStages)
        if (auto page = content.Store().Find(SOPage::kKind, pageId))
        {
            wire::Set(*page, SOPage::PageStageId, stage);
            content.Store().Put(SOPage::kKind, pageId, std::move(*page));
        }
    for (const auto& [entityId, stage] : document.heldEntityStages)
        if (auto entity = content.Store().Find(SOInfEntity::kKind, entityId))
        {
            wire::Set(*entity, SOInfEntity::StageId, stage);
            content.Store().Put(SOInfEntity::kKind, entityId, std::move(*entity));
        }
}

void ReleaseCheckinLock(ContentModel::Document& document)
{
    // This is the check-in's lock, not lockedBy: the user's checkout of the document goes on.
    document.syncLockedBy = 0;
    document.heldPageStages.clear();
    document.heldEntityStages.clear();
}

namespace
{
// A page the document had: renumbered and renamed, the stage asked for held until the check-in
// lands; its answer row.
WireItem KeepPage(ContentModel& content, ContentModel::Document& document, WireItem page,
                  const WireItem& sent, WireItem& row)
{
    const int32_t number = wire::Get(sent, SDInfoSyncDocPages::PageNumber);
    const int32_t pageId = wire::Get(sent, SDInfoSyncDocPages::PageId);
    const std::wstring name = wire::Get(sent, SDInfoSyncDocPages::PageName);
    // The page is a copy of the old list entry and goes into the new list. Only its number
    // changes; OrderValue stays and is reported in Item2. A page with number 2 and order value 12
    // that is sent as number 5 ends with 5 and 12.
    wire::Set(page, SDInfoPages::PageNumber, number);
    const int32_t entity = wire::Get(page, SDInfoPages::EIId);
    wire::Set(row, SDInfoSyncDocPages::PageId, pageId);
    wire::Set(row, SDInfoSyncDocPages::Item2, wire::Get(page, SDInfoPages::OrderValue));
    wire::Set(row, SDInfoSyncDocPages::ChangeKind, 0);
    wire::Set(row, SDInfoSyncDocPages::EIId, entity);
    wire::Set(row, SDInfoSyncDocPages::LinkedId, entity);
    // A page without an object is still kept in the list and answered, but the name and stage sent
    // for it have no effect.
    if (auto object = content.Store().Find(SOPage::kKind, pageId))
    {
        wire::Set(*object, SOPage::InDesignPageNumber, number);
        // An empty name means no renaming, so the old name stays.
        if (!name.empty())
            wire::Set(*object, SOPage::Name, name);
        // Stage 0 asks for no change and leaves an earlier held stage in place. Any other value
        // waits in the document and is not written to the object below, so the page shows its old
        // stage until ApplyHeldStages runs.
        if (const int32_t stage = wire::Get(sent, SDInfoSyncDocPages::NewStageId); stage != 0)
            document.heldPageStages[pageId] = stage;
        content.Store().Put(SOPage::kKind, pageId, std::move(*object));
    }
    return page;
}

// A page the server did not know: a new page object and its page entity, checked out; its
// answer row.
WireItem AddPage(ContentModel& content, ContentModel::Document& document, const WireItem& sent, WireItem& row)
{
    const int32_t number = wire::Get(sent, SDInfoSyncDocPages::PageNumber);
    const std::wstring name = wire::Get(sent, SDInfoSyncDocPages::PageName);
    // Both ids are drawn first because the page entry and the entity entry refer to each other.
    const int32_t newPage = content.NewId(SOPage::kKind);
    const int32_t entity = content.NewId(SOInfEntity::kKind);
    WireItem page = wire::New<SDInfoPages>();
    wire::Set(page, SDInfoPages::PageId, newPage);
    wire::Set(page, SDInfoPages::PageNumber, number);
    wire::Set(page, SDInfoPages::OrderValue, number);
    wire::Set(page, SDInfoPages::PageSide, wire::Get(sent, SDInfoSyncDocPages::PageSide));
    wire::Set(page, SDInfoPages::EIId, entity);
    // NewPageObject looks for a page to copy in the record's list. That list still holds the old
    // pages, since SynchronisePages replaces it and removes objects only after the sent pages are
    // handled.
    content.Store().Put(SOPage::kKind, newPage, NewPageObject(content, document, newPage, number, name));
    EntitiesOfRecord(document).items.push_back(
        NewEntityEntry(entity, newPage, DocumentId(document), name, kPageEntityKind));
    // The new page's layout and content are both taken from the start, so its entity counts as
    // checked out like those the user took before.
    document.checkedOut[entity] = {true, true};
    wire::Set(row, SDInfoSyncDocPages::PageId, newPage);
    wire::Set(row, SDInfoSyncDocPages::Item2, number);
    wire::Set(row, SDInfoSyncDocPages::ChangeKind, 1);
    wire::Set(row, SDInfoSyncDocPages::EIId, entity);
    wire::Set(row, SDInfoSyncDocPages::LinkedId, entity);
    return page;
}
// The entities the client made in the document, each a new server entity, checked out; the
// answer's rows pairing the client's ids with the new ones.
std::vector<WireItem> RegisterEntities(ContentModel& content, const WireItem& params,
                                       ContentModel::Document& document, std::vector<WireItem>& entities)
{
    const int32_t documentId = DocumentId(document);
    std::vector<WireItem> created;
    for (const WireItem& sent : wire::Get(params, SCRegisterDocPages::Entities))
    {
        const int32_t entity = content.NewId(SOInfEntity::kKind);
        WireItem row = wire::New<SDCreateEI>();
        // EIId returns the id the client sent, so that it can find its own entity again: if its
        // entity 5 becomes 240 here, the row holds EIId 5 and NewEIId 240.
        wire::Set(row, SDCreateEI::EIId, wire::Get(sent, SDCreateEI::EIId));
        wire::Set(row, SDCreateEI::NewEIId, entity);
        wire::Set(row, SDCreateEI::Item2, 0);
        wire::Set(row, SDCreateEI::Item4, 0);
        created.push_back(std::move(row));
        // Page 0 stands for no page, and PagesOf skips it. The name is made from the new id, for
        // example "EI 240".
        entities.push_back(
            NewEntityEntry(entity, 0, documentId, fmt::format(L"EI {}", entity), kImportedEntityKind));
        document.checkedOut[entity] = {true, true};
    }
    return created;
}
} // namespace

// The first pass handles the sent pages in their order, the second the old pages that were not
// among them, so rows for gone pages come last. With pages 11, 12 and 13 recorded and 12, 0 and 11
// sent, the rows have change kinds 0, 1, 0 and then 2 for page 13.
std::vector<WireItem> SynchronisePages(ContentModel& content, ContentModel::Document& document,
                                       const std::vector<WireItem>& sentPages)
{
    const std::vector<WireItem> oldPages = wire::Get(document.record, SDInfoDoc::Pages);
    std::vector<WireItem> pages;
    std::vector<WireItem> rows;
    std::set<int32_t> kept;
    for (const WireItem& sent : sentPages)
    {
        const int32_t number = wire::Get(sent, SDInfoSyncDocPages::PageNumber);
        const int32_t pageId = wire::Get(sent, SDInfoSyncDocPages::PageId);
        // Page id 0 never matches and so means a new page. An id this document does not list is
        // treated the same way: the page gets a fresh id, and the row's PageId then differs from
        // the one sent.
        auto old = std::find_if(oldPages.begin(), oldPages.end(),
                                [pageId](const WireItem& page)
                                { return pageId != 0 && wire::Get(page, SDInfoPages::PageId) == pageId; });
        WireItem row = wire::New<SDInfoSyncDocPages>();
        wire::Set(row, SDInfoSyncDocPages::PageNumber, number);
        if (old != oldPages.end())
        {
            pages.push_back(KeepPage(content, document, *old, sent, row));
            kept.insert(pageId);
        }
        else
            pages.push_back(AddPage(content, document, sent, row));
        rows.push_back(std::move(row));
    }
    for (const WireItem& page : oldPages)
    {
        const int32_t pageId = wire::Get(page, SDInfoPages::PageId);
        if (kept.count(pageId) != 0)
            continue;
        const int32_t entity = wire::Get(page, SDInfoPages::EIId);
        WireItem row = wire::New<SDInfoSyncDocPages>();
        // A gone page has no place any more, so its row carries number 0 with the id it had.
        wire::Set(row, SDInfoSyncDocPages::PageNumber, 0);
        wire::Set(row, SDInfoSyncDocPages::PageId, pageId);
        wire::Set(row, SDInfoSyncDocPages::ChangeKind, 2);
        wire::Set(row, SDInfoSyncDocPages::EIId, entity);
        rows.push_back(std::move(row));
        // Takes away the page's entity, its checkout and the page object; the list entry itself
        // disappears when the new list is stored below.
        RemoveEntity(document, entity);
        content.Store().Remove(SOPage::kKind, pageId);
    }
    // Must come after the loops, as AddPage still reads the old list, and before PagesOf, which
    // reads the new one.
    PagesOfRecord(document) = WireItem::Array(std::move(pages));
    // Item 19 of a page is its place in its document, from 1.
    int32_t position = 0;
    // The count goes up even for a page without an object. PagesOf gives such a page number 0 and
    // so puts it first: with one among three pages, the other two, numbered above 0, get places 2
    // and 3.
    for (int32_t pageId : PagesOf(content, SODocument::kKind, DocumentId(document)))
        if (++position; auto object = content.Store().Find(SOPage::kKind, pageId))
        {
            wire::Set(*object, SOPage::DocumentPageCount, position);
            content.Store().Put(SOPage::kKind, pageId, std::move(*object));
        }
    return rows;
}

WireItem RegisterDocument(ContentModel& content, const RecordedRequest& request)
{
    const WireItem& params = request.params;
    const int32_t instanceId = wire::Get(params, SCRegisterDocPages::PubInstanceId);
    const auto instance = content.Store().Find(SOPubInstance::kKind, instanceId);
    // Checked before the first id is drawn, so a request for an unknown instance leaves nothing in
    // the store.
    if (!instance)
        Fail(ERR_IMPORTDOC, fmt::format(L"Publication instance {} does not exist.", instanceId));
    const std::wstring name = wire::Get(params, SCRegisterDocPages::DocumentName);
    // The workflow comes from the instance, not from the client; it selects the first stage and is
    // written into the page objects.
    const int32_t ceId = wire::Get(*instance, SOPubInstance::Item9);

    ContentModel::Document document;
    const int32_t documentId = content.NewId(SODocument::kKind);
    document.record = wire::New<SDInfoDoc>();
    // An alias into the local document, which is moved into the model near the end; it must not be
    // used after that.
    WireItem& record = document.record;
    wire::Set(record, SDInfoDoc::DocumentId, documentId);
    wire::Set(record, SDInfoDoc::Version, 0);
    wire::Set(record, SDInfoDoc::FileReference, fmt::format(L"doc-{}.indd", documentId));
    wire::Set(record, SDInfoDoc::DocumentKind, 1);
    wire::Set(record, SDInfoDoc::DocumentName, name);
    wire::Set(record, SDInfoDoc::CEId, ceId);
    wire::Set(record, SDInfoDoc::SecondContextId, wire::Get(*instance, SOPubInstance::Item3));
    wire::Set(record, SDInfoDoc::PubInstanceId, instanceId);
    // Set before AnswerRecord and MarkCheckedOut, which both read it to decide what counts as
    // checked out.
    document.lockedBy = request.userId;

    // Pages follow the instance's last page in the server's numbering.
    int32_t number = 0;
    for (int32_t pageId : PagesOf(content, SOPubInstance::kKind, instanceId))
        if (auto page = content.Store().Find(SOPage::kKind, pageId))
            number = std::max(number, wire::Get(*page, SOPage::ServerNumber));
    std::vector<WireItem> pages;
    std::vector<WireItem> entities;
    std::vector<WireItem> layouts;
    const int32_t stage = FirstPageStage(content, ceId);
    for (const WireItem& sent : wire::Get(params, SCRegisterDocPages::Pages))
    {
        const int32_t pageId = content.NewId(SOPage::kKind);
        const int32_t entity = content.NewId(SOInfEntity::kKind);
        const int32_t indexInDocument = static_cast<int32_t>(pages.size()) + 1;
        // Copying what the client sent keeps its other page fields; the ids and numbers are then
        // overwritten with the server's.
        WireItem page = sent;
        wire::Set(page, SDInfoPages::PageId, pageId);
        wire::Set(page, SDInfoPages::PageNumber, indexInDocument);
        // Two numberings run side by side. If the instance's highest server number is 12, three
        // sent pages get order values 13, 14 and 15, which also name them, and page numbers 1, 2
        // and 3. An instance without pages starts at 1.
        wire::Set(page, SDInfoPages::OrderValue, ++number);
        wire::Set(page, SDInfoPages::EIId, entity);
        WireItem object = NewPageObject(content, document, pageId, indexInDocument, std::to_wstring(number));
        // NewPageObject wrote the place in the document into both number fields, so the server
        // number has to be put right afterwards.
        wire::Set(object, SOPage::ServerNumber, number);
        wire::Set(object, SOPage::PageStageId, stage);
        wire::Set(object, SOPage::WorkflowId, ceId);
        content.Store().Put(SOPage::kKind, pageId, std::move(object));
        entities.push_back(
            NewEntityEntry(entity, pageId, documentId, std::to_wstring(number), kPageEntityKind));
        document.checkedOut[entity] = {true, true};
        WireItem layout = wire::New<SDApplyDocPage>();
        wire::Set(layout, SDApplyDocPage::Item0, pageId);
        wire::Set(layout, SDApplyDocPage::Item5, false);
        wire::Set(layout, SDApplyDocPage::Item6, false);
        layouts.push_back(std::move(layout));
        pages.push_back(std::move(page));
    }
    // Appends to the same list as the page loop, so the page entities come first and the client's
    // own follow.
    std::vector<WireItem> created = RegisterEntities(content, params, document, entities);
    wire::Put(record, SDInfoDoc::Pages.kPosition, WireItem::Array(std::move(pages)));
    wire::Put(record, SDInfoDoc::EIs.kPosition, WireItem::Array(std::move(entities)));

    // Taken once the lists are in the record and before the document is moved away. The requester
    // holds the lock, so every entity made above is answered as checked out.
    WireItem answer = AnswerRecord(document, request.userId, true);
    WireItem array = wire::New<SDArrayInfoEI>();
    // The entity list is repeated from the answer, not from the record, so that this copy carries
    // the checkout flags too.
    wire::Put(array, SDArrayInfoEI::EIs.kPosition, *wire::At(answer, SDInfoDoc::EIs.kPosition));
    content.Documents().emplace(documentId, std::move(document));
    // Works on the document in the model, because the local one has been moved from.
    MarkCheckedOut(content, *content.FindDocument(documentId));
    return WireItem::Array({std::move(answer), std::move(array), WireItem::Array(std::move(created)),
                            WireItem::Array(std::move(layouts))});
}

// A page answers with itself if it lies on a document, and an entity with pages of its own
// document. Documents and instances are collected first and share the sorting at the end; another
// kind gives an empty list.
std::vector<int32_t> PagesOf(ContentModel& content, int32_t kind, int32_t id)
{
    std::vector<const ContentModel::Document*> documents;
    std::vector<int32_t> pages;
    if (kind == SOPage::kKind)
        return content.DocumentOfPage(id) != nullptr ? std::vector<int32_t>{id} : pages;
    if (kind == SODocument::kKind)
        documents.push_back(content.FindDocument(id));
    else if (kind == SOPubInstance::kKind)
        for (const auto& [documentId, document] : content.Documents())
            if (wire::Get(document.record, SDInfoDoc::PubInstanceId) == id)
                documents.push_back(&document);
    if (kind == SOInfEntity::kKind)
    {
        if (const ContentModel::Document* document = content.DocumentOfEntity(id))
        {
            for (const WireItem& page : wire::Get(document->record, SDInfoDoc::Pages))
                if (wire::Get(page, SDInfoPages::EIId) == id)
                    pages.push_back(wire::Get(page, SDInfoPages::PageId));
            for (const WireItem& entity : wire::Get(document->record, SDInfoDoc::EIs))
                if (wire::Get(entity, SDInfoEI::EIId) == id && wire::Get(entity, SDInfoEI::PageId) != 0)
                    pages.push_back(wire::Get(entity, SDInfoEI::PageId));
        }
        return pages;
    }
    // In the server's numbering across the documents.
    std::vector<std::pair<int32_t, int32_t>> numbered;
    // The entry is null when FindDocument did not know the id; such a document yields no pages.
    for (const ContentModel::Document* document : documents)
        if (document != nullptr)
            for (const WireItem& page : wire::Get(document->record, SDInfoDoc::Pages))
            {
                const int32_t pageId = wire::Get(page, SDInfoPages::PageId);
                const auto object = content.Store().Find(SOPage::kKind, pageId);
                // Pairs sort by server number, then by page id. A page without an object counts as
                // number 0: (7, 15), (0, 31) and (7, 12) come out as pages 31, 12, 15.
                numbered.emplace_back(object ? wire::Get(*object, SOPage::ServerNumber) : 0, pageId);
            }
    std::sort(numbered.begin(), numbered.end());
    for (const auto& [number, pageId] : numbered)
        pages.push_back(pageId);
    return pages;
}
} // namespace document_operations
