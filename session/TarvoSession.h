#pragma once
// The session substitute: the sibling plug-in that holds the login session and the stores the
// plug-in reaches through the host's workspace by the session's interface IDs. The runner (or
// a test) makes one from its settings and registers it with the workspace.

#include "session/ContentFolder.h"
#include "session/ContentSaves.h"
#include "session/DocumentContentEdits.h"
#include "session/NodeIdLedger.h"
#include "session/SessionDocRecords.h"
#include "session/SessionDocumentStores.h"
#include "session/SessionEIClipboard.h"
#include "session/SessionEditWatcher.h"
#include "session/SessionMergePlacer.h"
#include "session/SessionNotices.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionSelectionSuite.h"
#include "session/SessionSettings.h"
#include "session/SessionTagUtils.h"

#include "session/SessionDisplaySettings.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/ITarvoLoginData.h"
#include "session/api/ITarvoPrivileges.h"
#include "session/api/ITarvoSessionData.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace host
{
class Database;
class Document;
class Session;
class Workspace;
struct SignalData;
} // namespace host

namespace tarvo::session
{
class SessionLoginData : public ITarvoLoginData
{
public:
    explicit SessionLoginData(const SessionSettings& settings) : settings_(settings) {}

    int32_t GetUserId() const override { return settings_.userId; }
    int32_t GetSessionId() const override { return settings_.sessionId; }
    int32_t GetSessionContextValue() const override { return settings_.contextValue; }
    void SetUserName(const std::wstring& name) override { settings_.loginName = name; }
    const std::wstring& GetUserName() const override { return settings_.loginName; }
    int32_t GetAutoSaveMinutes() const override { return settings_.autosaveMinutes; }
    const std::wstring& GetAuthorName() const override { return settings_.authorName; }
    bool GetPdfExportFlag() const override { return settings_.pdfExport; }
    int32_t GetPdfOptimizeValue() const override { return settings_.pdfOptimize; }
    bool GetCheckInWorkflowFlag() const override { return settings_.checkInWorkflow; }
    bool IsLocalLogin() const override { return settings_.mode == SessionMode::Local; }
    int32_t GetGlobalTextColour() const override { return settings_.globalTextColour; }
    bool GetMakePagePdfs() const override { return settings_.makePagePdfs; }
    int32_t GetMaxVersions() const override { return settings_.maxVersions; }
    int32_t GetMaxVersionAgeDays() const override { return settings_.maxVersionAgeDays; }
    int32_t GetPageSize() const override { return settings_.pageSize; }
    const std::wstring& GetMathImageAddress() const override { return settings_.mathImageAddress; }
    const std::wstring& GetNormalFontStyle() const override { return settings_.normalFontStyle; }
    const std::wstring& GetBoldFontStyle() const override { return settings_.boldFontStyle; }
    int32_t GetAdvertFrameSetting() const override { return settings_.advertFrameSetting; }
    bool GetDamInsertDefault() const override { return settings_.damInsertDefault; }
    bool GetVerifyBinaries() const override { return settings_.verifyBinaries; }
    bool GetSessionOptionFlag() const override { return settings_.sessionOption; }
    const std::wstring& GetMathEditorConfig() const override { return settings_.mathEditorConfig; }
    const std::wstring& GetListStylePrefixN() const override { return settings_.listStylePrefixN; }
    const std::wstring& GetListStylePrefixB() const override { return settings_.listStylePrefixB; }

    void SetAutoSaveMinutes(int32_t minutes) { settings_.autosaveMinutes = minutes; }
    void SetVersionLimits(int32_t maxVersions, int32_t maxAgeDays)
    {
        settings_.maxVersions = maxVersions;
        settings_.maxVersionAgeDays = maxAgeDays;
    }

private:
    SessionSettings settings_;
};

// Granted exactly as the session file lists them.
class SessionPrivileges : public ITarvoPrivileges
{
public:
    explicit SessionPrivileges(const SessionSettings& settings)
        : all_(settings.allPrivileges), grants_(settings.privileges), denied_(settings.withheldPrivileges)
    {
    }

    bool HasPrivilege(int32_t code, int32_t id1, int32_t id2) const override
    {
        return Granted(code, {id1, id2});
    }
    bool HasStagePrivilege(int32_t code, int32_t id1, int32_t id2, int32_t id3) const override
    {
        return Granted(code, {id1, id2, id3});
    }
    void AddRef() override { ++holders_; }
    void Release() override
    {
        if (holders_ > 0 && --holders_ == 0)
            ++releases_;
    }
    // Takes the privileges away in every context (tests of refused rights).
    void Deny(std::set<int32_t> codes) { denied_ = std::move(codes); }
    // Whether someone holds the interface now, and how often the last holder let go of it.
    int CountHolders() const { return holders_; }
    int CountReleases() const { return releases_; }

private:
    bool Granted(int32_t code, const std::vector<int32_t>& context) const
    {
        if (denied_.contains(code))
            return false;
        if (all_)
            return true;
        const auto found = grants_.find(code);
        return found != grants_.end() &&
               (found->second.anyContext || found->second.contexts.contains(context));
    }

    bool all_;
    std::map<int32_t, PrivilegeGrant> grants_;
    int holders_ = 0;
    int releases_ = 0;
    std::set<int32_t> denied_;
};

class SessionData : public ITarvoSessionData
{
public:
    KivraDocRecord* AcquireDocRecord(const host::UIDRef& document) override
    {
        return records_.Acquire(document);
    }
    void DropDocRecord(host::Database* database) override { records_.Drop(database); }
    bool IsObserverSuspended() const override { return observerSuspended_; }
    void SetObserverSuspended(bool suspended) override { observerSuspended_ = suspended; }
    bool IsOpeningReadOnlyCopy() const override { return openingReadOnlyCopy_; }
    void SetOpeningReadOnlyCopy(bool opening) override { openingReadOnlyCopy_ = opening; }
    int32_t GetMergeValue() const override { return mergeValue_; }
    void SetMergeValue(int32_t value) override { mergeValue_ = value; }
    bool IsKeepingDocumentFile() const override { return keepingDocumentFile_; }
    void SetKeepingDocumentFile(bool keeping) override { keepingDocumentFile_ = keeping; }
    bool WasLinkRefused() const override { return linkRefused_; }
    void SetLinkRefused(bool refused) override { linkRefused_ = refused; }
    int32_t GetSelectionEI() const override { return selectionEI_; }
    void SetSelectionEI(int32_t eiId) override { selectionEI_ = eiId; }
    // Through the session's EI clipboard, once the session has one: the EI of the selected
    // boxes is copied; a paste makes a new EI in the front document.
    bool CopyEI() override;
    bool PasteEI() override;
    void SetEIClipboard(SessionEIClipboard* clipboard) { clipboard_ = clipboard; }
    // The EIs pasted, in order.
    const std::vector<int32_t>& GetPastedEIs() const { return pastedEIs_; }

    SessionDocRecords& Records() { return records_; }

private:
    SessionDocRecords records_;
    bool observerSuspended_ = false;
    bool openingReadOnlyCopy_ = false;
    int32_t mergeValue_ = 0;
    bool keepingDocumentFile_ = false;
    bool linkRefused_ = false;
    int32_t selectionEI_ = 0;
    SessionEIClipboard* clipboard_ = nullptr;
    std::vector<int32_t> pastedEIs_;
};

class SessionContentManager : public ITarvoContentManager
{
public:
    struct Preview
    {
        int32_t objectType = 0;
        int32_t objectId = 0;
        std::wstring fileName;
        friend bool operator==(const Preview&, const Preview&) = default;
    };

    // Also settles what cut saves left in the content folder (SettleFolder).
    void Startup() override;
    int CountStartups() const { return startups_; }
    void AddListener(Listener* listener) override { listeners_.Add(listener); }
    void RemoveListener(Listener* listener) override { listeners_.Remove(listener); }
    // Reports a change of the kept content to the listeners.
    template <class Report>
    void Tell(Report report) const
    {
        listeners_.Tell(report);
    }
    void RegisterPreview(int32_t objectType, int32_t objectId, const std::wstring& fileName) override
    {
        previews_.push_back({objectType, objectId, fileName});
    }
    const std::vector<Preview>& GetPreviews() const { return previews_; }

    void SetTablePreview(int32_t objectType, int32_t objectId, const std::wstring& path) override;
    const std::vector<Preview>& GetTablePreviews() const { return tablePreviews_; }
    // The files set by a test, then the XML of each entity whose content was edited (it differs
    // from the content the session was given, was marked modified, or the content folder keeps
    // it as edited) or saved by a check-in, then one kind-1 file per table preview. An entity's
    // XML is written as "EI-<id>.xml" into the user's Temp folder at each listing, as it stands
    // then: a check-in lists its content files before it saves the entities' content, and
    // carries the content as it is when it runs. Nothing of an entity is listed without a user's
    // Temp folder.
    std::vector<TarvoContentFile> GetContentFiles() const override;
    void SetContentFiles(std::vector<TarvoContentFile> files) { contentFiles_ = std::move(files); }
    // The record the store holds for the entity counts as stored from then on, and the entity's
    // XML is written and listed with every check-in from then on; its content is kept in the
    // content folder as it stands (StoreEIContent), false when it cannot be.
    bool SaveEIContent(int32_t eiId, int32_t) override
    {
        MarkSaved(eiId);
        if (brokenContents_.contains(eiId))
            throw std::runtime_error("The content of entity " + std::to_string(eiId) + " cannot be read.");
        if (refusedContents_.contains(eiId) || !WriteEIContent(eiId) || !StoreEIContent(eiId))
            return false;
        ListSavedContent(eiId);
        return true;
    }
    // Whose Temp folder the saved contents go to; without it nothing is written.
    void SetLoginData(const ITarvoLoginData* login) { login_ = login; }
    // Saving these entities' content fails.
    void RefuseEIContent(std::set<int32_t> eiIds) { refusedContents_ = std::move(eiIds); }
    // Saving these entities' content throws, as a content model that cannot be read does.
    void BreakEIContent(std::set<int32_t> eiIds) { brokenContents_ = std::move(eiIds); }
    // "checkedIn <id>", "checkInDone", "closed <id>", "dropped <id>", "droppedLocal" in the order
    // received.
    void DocumentCheckedIn(int32_t docId) override
    {
        notices_.push_back(L"checkedIn " + std::to_wstring(docId));
    }
    void CheckInNoticeDone() override { notices_.push_back(L"checkInDone"); }
    void DocumentClosed(int32_t docId) override { notices_.push_back(L"closed " + std::to_wstring(docId)); }
    void DropDocumentInfo(int32_t docId) override
    {
        notices_.push_back(L"dropped " + std::to_wstring(docId));
    }
    void DropLocalDocumentInfo() override { notices_.push_back(L"droppedLocal"); }
    const std::vector<std::wstring>& GetDocumentNotices() const { return notices_; }

    ContentRecord* GetContentRecord(int32_t objectKind, int32_t objectId, int32_t withContent,
                                    int32_t createMissing) override;
    // Keeps the content of an object with its schema, replacing what was kept; false (keeping
    // nothing) when the XML does not parse. The record's last node id is the root's "lastid".
    // Needs the XML library initialised.
    bool PutContentEntity(int32_t objectType, int32_t objectId, const std::string& contentXML,
                          std::string schema = {}, std::wstring schemaName = {});
    // Keeps the parsed content (taken over) as the object's, with the schema it had.
    void AdoptContentEntity(int32_t objectType, int32_t objectId, xercesc::DOMDocument* content);
    // The same with the schema given.
    void AdoptContentEntity(int32_t objectType, int32_t objectId, xercesc::DOMDocument* content,
                            std::string schema, std::wstring schemaName);
    // The largest id of the objects of that type with kept content; 0 when there is none.
    int32_t GetLargestObjectId(int32_t objectType);
    // Keeps every "EI-<id>.xml" of the folder as the content of that entity, with the schema of
    // "EI-<id>.xsd" beside it when there is one, as the content the folder holds; the entities
    // its "edited.txt" lists (one id a line) count as edited; the number of entities kept.
    int LoadContentFolder(const std::filesystem::path& folder);
    // The session's content folder: read at the first request for a record, when the XML library
    // is surely ready, and where the entities' content is kept when a document is saved. Other
    // programs' sessions may keep their content there too (ContentFolder, ContentSaves): the ids
    // of new nodes are drawn from the folder's ledger (NodeIdLedger).
    void SetContentFolder(std::filesystem::path folder);
    // Hears the edits of entities' content that the records' holders mark.
    ContentEditNotice& Edits() { return *edits_; }
    // When the entity's content differs from what the content folder holds, writes it there as
    // "EI-<id>.xml", with its schema as "EI-<id>.xsd" unless the folder has that schema already;
    // an edited entity is listed in "edited.txt" from then on, so that the next session counts it
    // as edited too. True when there was nothing to write (no folder, no content) or all of it
    // was written; false when it could not be, or when the folder's content of the entity was
    // changed by another program since this session read it (it is not overwritten).
    bool StoreEIContent(int32_t eiId);
    // Stores every entity's content so; false when any could not be written.
    bool StoreContent();
    // A document is about to be saved to the file: the content of every entity saved with it (the
    // entities it holds, DocumentEntities.h, and those changed for it) that differs from what the
    // content folder holds is staged there, and the document marked, so that the content goes
    // into place with the document (FinishSave) or, were the save cut, at the next look at the
    // folder. The session keeps the edits of other entities for the saves of documents that hold
    // them. Throws host::HostError ("Cannot save <file>: ...") naming the entity and the folder
    // when its content is being saved by another program or cannot be written, and
    // host::RefusalWithWayOut when it was changed on disk, or removed from it, since it was read,
    // whose way out is TakeFromDisk (its message names File > Save, where it is offered; its
    // question asks it), logged: the document is not saved then.
    void PrepareSave(host::Document& document, const std::filesystem::path& file,
                     const std::set<int32_t>& savedWith);
    // The entity's content as the content folder holds it now replaces the session's, with its
    // schema (the session's stays when the folder has none) and its last node id; the session's
    // edits of it that the folder lacks are dropped, and an entity the folder no longer holds is
    // dropped whole. The folder's listing of it as edited counts for this session from then on.
    // The listeners hear the entity's content changed. Throws host::HostError when the folder's
    // file cannot be read or is not XML, leaving the session's content as it was.
    void TakeFromDisk(int32_t eiId);
    // The entity's unsaved edits go (the last document whose work they were closed unsaved): its
    // content is what the content folder holds of it again, or, where the folder holds none or
    // cannot be read, what the session last read or wrote there, what a save kept without a
    // folder, or what the session was given; an entity with none of these keeps its content. The
    // ids its nodes were given stay given. The listeners hear the entity's content changed.
    void DropEdits(int32_t eiId);
    // A save of a document kept these entities' content: without a content folder, the session
    // keeps it as the content their unsaved edits go back to.
    void NoteKept(const std::set<int32_t>& entities);
    // The document was saved to the file: the content staged for it goes into place.
    void FinishSave(const std::filesystem::path& file);
    // Settles the saves that were cut (forward or back, as their documents say) and removes the
    // temporaries no save in progress holds.
    void SettleFolder();

    SessionContentManager() = default;
    ~SessionContentManager() override;
    SessionContentManager(const SessionContentManager&) = delete;
    SessionContentManager& operator=(const SessionContentManager&) = delete;

private:
    int startups_ = 0;
    std::vector<Preview> previews_;
    std::vector<TarvoContentFile> contentFiles_;
    std::vector<Preview> tablePreviews_;
    std::set<int32_t> refusedContents_;
    std::set<int32_t> brokenContents_;
    std::vector<std::wstring> notices_;
    void LoadPendingFolder();
    void MarkSaved(int32_t eiId);
    // Under the folder's lock: settles the cut saves and removes what they left.
    void SettleUnderLock();
    // The saves of this session whose document never told it was saved (its save failed): they
    // go forward or back as their documents say.
    void SettleOwnSaves();
    // The entity's files as the folder holds them now (none where it cannot be looked at), and
    // whether its edited list names the entity; under the folder's lock, once the cut saves are
    // settled. Throws ContentFolderError.
    struct FolderEntity
    {
        std::optional<std::string> bytes, schema;
        bool listedEdited = false;
    };
    FolderEntity ReadFolderEntity(int32_t eiId);
    // The folder's content of the entity, read now, in place of the session's (TakeFromDisk).
    void PutFolderContent(int32_t eiId, std::string bytes, std::optional<std::string> schema);
    // The content of the entities that differs from what the folder holds.
    std::map<int32_t, std::string> ChangedContent(const std::set<int32_t>& entities) const;
    // Under the folder's lock: a save of the content into the folder, once no other program
    // changed it since it was read or is writing it; throws ContentRefused otherwise.
    ContentSaves::Save ComposeSave(const std::map<int32_t, std::string>& texts,
                                   const std::filesystem::path& document) const;
    // The folder holds the save's content now.
    void NoteStored(const ContentSaves::Save& save, const std::map<int32_t, std::string>& texts);
    // The entity's content as UTF-8 XML; none when there is no such entity or it has no content.
    std::optional<std::string> ContentText(int32_t eiId) const;
    bool IsEdited(int32_t eiId, const ContentRecord& record) const;
    bool WriteEIContent(int32_t eiId) const;
    void ListSavedContent(int32_t eiId);

    const ITarvoLoginData* login_ = nullptr;
    std::set<int32_t> savedEIs_;
    // The content each entity had when the session was given it (the content folder, a test).
    std::map<int32_t, std::string> givenContents_;

    // The content each entity has in the content folder, as last read or written.
    std::map<int32_t, std::string> storedContents_;
    // The bytes of each entity's file in the content folder as this session last read or wrote
    // them; an entity without any was not there.
    std::map<int32_t, std::string> diskBytes_;
    // Without a content folder, the content of each entity as the last save that kept it had it.
    std::map<int32_t, std::string> keptContents_;
    // The entities whose edited content the content folder holds ("edited.txt").
    std::set<int32_t> editedEIs_;
    // The content of the saves begun and not yet in place, by mark.
    std::map<std::string, std::map<int32_t, std::string>> staged_;

    std::map<std::pair<int32_t, int32_t>, ContentRecord*> entities_;
    // The folder still to be read, and the one the content is kept in.
    std::filesystem::path contentFolder_;
    std::unique_ptr<ContentFolder> folder_;
    std::unique_ptr<ContentSaves> saves_;
    std::shared_ptr<const NodeIdLedger> ledger_ = std::make_shared<NodeIdLedger>(std::filesystem::path());
    std::shared_ptr<ContentEditNotice> edits_ = std::make_shared<ContentEditNotice>();
    SessionListeners<Listener> listeners_;
};

class TarvoSession
{
public:
    explicit TarvoSession(const SessionSettings& settings);
    ~TarvoSession();
    TarvoSession(const TarvoSession&) = delete;
    TarvoSession& operator=(const TarvoSession&) = delete;

    const SessionSettings& GetSettings() const { return settings_; }

    // Attaches every interface to the workspace; Unregister (or destruction) takes them off.
    void Register(host::Workspace& workspace);
    // Also adds the interfaces on the objects of documents and the selection suites, and follows
    // documents closing.
    void Register(host::Session& session);
    void Unregister();

    SessionLoginData& LoginData() { return *loginData_; }
    SessionPrivileges& Privileges() { return *privileges_; }
    SessionNotices& Notices() { return *notices_; }
    SessionData& Data() { return *data_; }
    SessionContentManager& ContentManager() { return *contentManager_; }
    SessionTagUtils& TagUtils() { return *tagUtils_; }
    SessionMergePlacer& MergePlacer() { return *mergePlacer_; }
    SessionEIClipboard& EIClipboard() { return *eiClipboard_; }
    SessionDisplaySettings& DisplaySettings() { return *displaySettings_; }
    // Null until registered with a session.
    SessionSelectionItemsSuite* SelectionItemsSuite() { return selectionItemsSuite_.get(); }

private:
    // The entities whose content a save of the document keeps: those it holds, read through its
    // record's links, and those edited for it.
    std::set<int32_t> EntitiesSavedWith(host::Document& document) const;
    // The same for the document a save signal is about, with its original's when it is a copy.
    std::set<int32_t> EntitiesSavedWith(const host::SignalData& save) const;
    // A document closes: when unsaved, the content edits that were its work alone are dropped.
    void DropDeclinedEdits(host::Document* closing);
    // The entities the document holds, read through its record's links.
    std::set<int32_t> EntitiesHeldIn(host::Document& document) const;

    SessionSettings settings_;
    std::unique_ptr<SessionLoginData> loginData_;
    std::unique_ptr<SessionPrivileges> privileges_;
    std::unique_ptr<SessionNotices> notices_;
    std::unique_ptr<SessionData> data_;
    std::unique_ptr<SessionContentManager> contentManager_;
    std::unique_ptr<SessionTagUtils> tagUtils_;
    std::unique_ptr<SessionMergePlacer> mergePlacer_;
    std::unique_ptr<SessionEIClipboard> eiClipboard_;
    std::unique_ptr<SessionDisplaySettings> displaySettings_ = std::make_unique<SessionDisplaySettings>();
    std::unique_ptr<SessionSelectionItemsSuite> selectionItemsSuite_;
    std::unique_ptr<SessionSelectionSuite> selectionSuite_;
    std::unique_ptr<SessionEditWatcher> editWatcher_;
    SessionDocumentStores documentStores_;
    DocumentContentEdits contentEdits_;
    host::Workspace* workspace_ = nullptr;
    host::Session* session_ = nullptr;
    int closeResponder_ = 0;
    int openResponder_ = 0;
    int saveResponders_[6] = {};
};
} // namespace tarvo::session
