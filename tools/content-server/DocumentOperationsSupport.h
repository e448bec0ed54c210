#pragma once
// The pieces the document and page operations share.

#include "tools/content-server/OperationHandlers.h"

#include "soap/records/DocumentRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/StyleRecords.h"
#include "soap/records/SyncRecords.h"
#include "tools/content-server/WireRecord.h"

#include <vector>

namespace document_operations
{
int32_t DocumentId(const ContentModel::Document& document);
// The entity of a page of the document; 0 when none.
int32_t PageEntity(const ContentModel::Document& document, int32_t pageId);

// Fails with ERR_NODOC.
ContentModel::Document& ExpectDocument(ContentModel& content, int32_t id);
// Fails when another user has the document checked out.
void ExpectNotLockedByOther(ContentModel& content, const ContentModel::Document& document, int32_t userId);
// Fails unless the user has the document checked out.
void ExpectCheckedOutBy(ContentModel& content, const ContentModel::Document& document, int32_t userId);

// The document's record as answered to the user: the current version, the version last handed
// to the user and, for the user's working copy, which entities are checked out.
WireItem AnswerRecord(const ContentModel::Document& document, int32_t userId, bool workingCopy);
// The current file, attached under the document's file reference; a placeholder without one.
WireItem CurrentFileItem(const ContentModel::Document& document);

// Writes who has each page's layout and content checked out into the page objects (after a
// check-in also the check-in date), and whether the document is checked out into its object.
void MarkCheckedOut(ContentModel& content, const ContentModel::Document& document, bool checkedIn = false);
void RemoveEntity(ContentModel::Document& document, int32_t entityId);
// A new entity of the document, listed on the page (its stored id is its id).
void AddEntity(ContentModel::Document& document, int32_t entityId, int32_t pageId, std::wstring name,
               int32_t kind);
// The stages the check-in's page synchronisation chose become the pages' and entities' stages.
void ApplyHeldStages(ContentModel& content, ContentModel::Document& document);
// The check-in's lock ends and the stages it held are dropped: every stage stays as it was.
void ReleaseCheckinLock(ContentModel::Document& document);

// Applies the pages a check-in reports (one SDInfoSyncDocPages each, in page order) and answers
// one row per page: kept (0), new with its new entity (1), or gone with its entity (2). The new
// stages asked for are held in the document until the check-in lands.
std::vector<WireItem> SynchronisePages(ContentModel& content, ContentModel::Document& document,
                                       const std::vector<WireItem>& sentPages);
// Fills each kept or new page row of a synchronisation answer with the PDF presets of the
// document's workflow (CheckinOperations.cpp).
void AddPagePresets(ContentModel& content, const ContentModel::Document& document,
                    std::vector<WireItem>& rows);
// A new document of an import with its pages and entities, checked out to the user; the data of
// the answer.
WireItem RegisterDocument(ContentModel& content, const RecordedRequest& request);

// The pages of an object (a page, document, publication instance or entity) in page order.
std::vector<int32_t> PagesOf(ContentModel& content, int32_t kind, int32_t id);
} // namespace document_operations

void InstallPageOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
void InstallCheckinOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model);
