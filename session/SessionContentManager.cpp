// The content manager's content records, each kept with one reference of the manager's own.

#include "session/ContentSaveMark.h"
#include "session/SessionStopPoints.h"
#include "session/TarvoSession.h"

#include "common/Logger.h"
#include "common/SafePathComponent.h"
#include "common/SafeXmlParser.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "host/kernel/HostError.h"

#include <juce_core/juce_core.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace tarvo::session
{
namespace
{
// A document without a root, or whose "lastid" cannot be read as a node id, gives 0, so its
// numbering starts from the bottom unless the ledger holds more.
int32_t LastIdOf(xercesc::DOMDocument* document)
{
    const xercesc::DOMElement* root = document->getDocumentElement();
    if (root == nullptr)
        return 0;
    return ReadLastNodeId(std::u16string_view(root->getAttribute(u"lastid"))).value_or(0);
}

// The managers that hold records: each keeps the XML library initialised while it does, so the
// documents it holds can still be released after the plug-in that started the library ended it.
std::set<const SessionContentManager*>& HoldersOfTheXmlLibrary()
{
    static std::set<const SessionContentManager*> holders;
    return holders;
}

void HoldTheXmlLibrary(const SessionContentManager* manager)
{
    // The insert succeeds once per manager, so a manager adds one Initialize however many records
    // it holds. Xerces counts these calls; the destructor's single Terminate is the counterpart.
    if (HoldersOfTheXmlLibrary().insert(manager).second)
        xercesc::XMLPlatformUtils::Initialize();
}

// What keeps the content of an entity from going into the content folder, in words; whether
// taking the entity's content from disk lifts it (another program changed it there, or removed it).
class ContentRefused : public std::runtime_error
{
public:
    // Decides how PrepareSave answers: Kept ends in a plain HostError, the other two in a refusal
    // that carries TakeFromDisk as its way out.
    enum class OnDisk
    {
        Kept,    // as this session last read or wrote it
        Changed, // another program wrote it
        Removed  // another program removed it
    };
    ContentRefused(const std::string& problem, int32_t eiId, OnDisk onDisk)
        : std::runtime_error(problem), eiId_(eiId), onDisk_(onDisk)
    {
    }
    int32_t Entity() const { return eiId_; }
    OnDisk GetOnDisk() const { return onDisk_; }

private:
    int32_t eiId_;
    OnDisk onDisk_;
};

// A save refused over an entity another program changed or removed on disk: the step that lifts
// it, asked about where it is offered (File > Save) and named elsewhere (a check-in's save, an
// autosave, a script's), and what taking it drops.
host::RefusalWithWayOut RefusalOverDisk(const std::string& refusal, const ContentRefused& refused,
                                        std::function<void()> take)
{
    const std::string entity = "entity " + std::to_string(refused.Entity());
    const std::string dropped = refused.GetOnDisk() == ContentRefused::OnDisk::Removed
                                    ? entity + " is dropped from this host's session, with this host's "
                                               "unsaved changes to it"
                                    : "this host's unsaved changes to " + entity + " are dropped";
    // The first text points to the menu's offer, the second leaves it out; both end with what
    // would be lost.
    return host::RefusalWithWayOut(
        refusal + ". To save, take " + entity + " from disk, which File › Save offers: " + dropped,
        refusal + ". To save, take " + entity + " from disk: " + dropped,
        L"Take entity " + std::to_wstring(refused.Entity()) + L" from disk", std::move(take));
}

std::string EntityFile(int32_t eiId, const char* extension)
{
    return "EI-" + std::to_string(eiId) + extension;
}

// The entity an entity's file ("EI-<id>.xml", "EI-<id>.xsd") is of; 0 for another file.
int32_t EntityOfFile(const std::string& name)
{
    // Callers test for 0 to tell that a name is not an entity's file, as when PrepareSave picks
    // the entity to blame for a folder error.
    return ContentFolder::EntityOfFile(name).value_or(0);
}

std::string CannotBeKept(int32_t eiId, const std::filesystem::path& folder, const std::string& problem)
{
    return "the content of entity " + std::to_string(eiId) + " cannot be kept in " + folder.string() + ": " +
           problem;
}
} // namespace

// The order matters: the edit notice gets an empty listener first, the saves are settled while the
// folder objects and staged texts still exist, the records are released, and the XML library is
// let go last, since the documents need it for their release.
SessionContentManager::~SessionContentManager()
{
    edits_->Listen({});
    // A save that never told it ended goes forward or back now, not at another program's look.
    try
    {
        SettleOwnSaves();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder: a save cannot be settled: {}", e.what());
    }
    // This gives up the manager's own reference. A record that someone else still holds lives on,
    // which is why the shared edit notice was emptied above.
    for (auto& [key, entity] : entities_)
        ReleaseContentRecord(entity);
    // A manager that held no record did not call Initialize, so its erase finds nothing and
    // Terminate is left out.
    if (HoldersOfTheXmlLibrary().erase(this) != 0)
        xercesc::XMLPlatformUtils::Terminate();
}

// Hands out the record with a reference added for the caller, who has to release it; null when the
// session has none. The last two arguments are not used.
ContentRecord* SessionContentManager::GetContentRecord(int32_t objectKind, int32_t objectId, int32_t, int32_t)
{
    LoadPendingFolder();
    // Looked up with find, since the index operator would leave a null record under an unknown key
    // for the loops over the entities to trip on.
    const auto found = entities_.find({objectKind, objectId});
    if (found == entities_.end())
        return nullptr;
    found->second->AddReference();
    return found->second;
}

// Parses first and swaps after: when the text is not XML the record already held stays as it was
// and false is returned. On success the new record takes the old one's place under the same key,
// unmarked, as content that was given and not edited.
bool SessionContentManager::PutContentEntity(int32_t objectType, int32_t objectId,
                                             const std::string& contentXML, std::string schema,
                                             std::wstring schemaName)
{
    // Content records are written by a DOM serializer: they never carry a document type.
    SafeXmlParser parser(XmlDocumentType::Refused);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(contentXML.data()),
                                            contentXML.size(), "content");
    try
    {
        parser.ParseSafely(source);
    }
    catch (const SafeXmlError& failure)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content of {} {} not read: {}", objectType, objectId,
                                     failure.what());
        return false;
    }
    HoldTheXmlLibrary(this);
    // The document is taken over from the parser, which would otherwise destroy it on leaving this
    // method.
    auto* record = new SessionContentRecord(objectType, objectId, parser.adoptDocument(), ledger_);
    record->SetLastNodeId(LastIdOf(record->GetDocument()));
    record->SetSchema(std::move(schema), std::move(schemaName));
    record->TellEdits(edits_);
    auto& kept = entities_[{objectType, objectId}];
    // Whoever still holds a reference to the replaced record goes on with the old document; it is
    // not updated to the new one.
    ReleaseContentRecord(kept);
    kept = record;
    // The baseline is the document written out again, not the text passed in, because IsEdited
    // compares it with later output of the same serializer. Against the raw text, a mere attribute
    // in single quotes, which comes back in double ones, would count as an edit.
    if (objectType == 6)
        givenContents_[objectId] = ContentText(objectId).value_or(std::string());
    return true;
}

// Takes over a finished document as edited content. Besides the modified mark, the given text is
// forgotten, so IsEdited still answers true after MarkSaved has cleared the mark.
void SessionContentManager::AdoptContentEntity(int32_t objectType, int32_t objectId,
                                               xercesc::DOMDocument* content)
{
    // The folder has to be read before the new record goes in; read later, its file for the same
    // entity would replace the adopted content.
    LoadPendingFolder();
    HoldTheXmlLibrary(this);
    auto* record = new SessionContentRecord(objectType, objectId, content, ledger_);
    record->SetLastNodeId(LastIdOf(content));
    auto& kept = entities_[{objectType, objectId}];
    // A replaced record passes its schema on, so this has to happen before its reference is
    // released below.
    if (kept != nullptr)
        record->SetSchema(kept->GetSchemaBytes(), kept->GetSchemaName());
    // Marked before TellEdits connects the notice, so the session's own mark is not told as a
    // user's edit.
    record->SetModified(true);
    record->TellEdits(edits_);
    ReleaseContentRecord(kept);
    kept = record;
    if (objectType == 6)
        givenContents_.erase(objectId);
}

void SessionContentManager::AdoptContentEntity(int32_t objectType, int32_t objectId,
                                               xercesc::DOMDocument* content, std::string schema,
                                               std::wstring schemaName)
{
    // The shorter overload first carries over the schema of a replaced record; the one passed in
    // then takes its place.
    AdoptContentEntity(objectType, objectId, content);
    entities_[{objectType, objectId}]->SetSchema(std::move(schema), std::move(schemaName));
}

// Gives 0 when the session holds no object of the type. The pending folder is loaded first, or ids
// that exist just on disk would be missed.
int32_t SessionContentManager::GetLargestObjectId(int32_t objectType)
{
    LoadPendingFolder();
    int32_t largest = 0;
    for (const auto& [key, record] : entities_)
        if (key.first == objectType)
            largest = std::max(largest, key.second);
    return largest;
}

// Reads the entities' XML files of the folder, with their schemas, and returns how many became
// records. A file that cannot be read or parsed is logged and passed over, and a folder that
// cannot be listed ends in a warning, so loading does not stop the session.
int SessionContentManager::LoadContentFolder(const std::filesystem::path& folder)
{
    int loaded = 0;
    std::error_code error;
    // The session's own folder when it is that one: what it logged once is not logged again.
    const ContentFolder named(folder);
    const ContentFolder& content = folder_ != nullptr && folder_->Path() == folder ? *folder_ : named;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string file = entry.path().filename().string();
        // Just the XML files lead the loop; a schema is fetched by name along with its entity, so
        // one without an XML file beside it is not looked at.
        const int32_t eiId = file.ends_with(".xml") ? EntityOfFile(file) : 0;
        if (eiId == 0)
            continue;
        // Only regular files are read, never through a link nor waited on (a FIFO would hold the
        // start); a schema that cannot be read leaves the entity without one.
        const std::string schemaFile = EntityFile(eiId, ".xsd");
        std::string bytes, schema;
        try
        {
            const std::optional<std::string> read = content.Read(file);
            // Listed a moment ago but no longer there: passed over without a warning.
            if (!read)
                continue;
            bytes = *read;
        }
        catch (const ContentFolderError& e)
        {
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} is not read: {}", file, e.what());
            continue;
        }
        try
        {
            schema = content.Read(schemaFile).value_or(std::string());
        }
        catch (const ContentFolderError& e)
        {
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} is not read: {}", schemaFile,
                                         e.what());
        }
        if (PutContentEntity(6, eiId, bytes, std::move(schema), Utf8ToWide(schemaFile)))
        {
            // Two baselines are kept on purpose. The stored text is in the serializer's form, for
            // ChangedContent to find edits made here; the disk bytes are the file as read, for
            // ComposeSave to find changes made by another program. Mixing them up would report
            // changes where there are none.
            storedContents_[eiId] = givenContents_[eiId];
            diskBytes_[eiId] = std::move(bytes);
            ++loaded;
        }
        else
            Logger::Instance().LogFormat(Logger::Warn, "content folder: {} is not XML", file);
    }
    if (error)
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {}", folder.string(), error.message());
    // Entities that an earlier session saved as edited count as edited here too, even though their
    // content equals what was just loaded.
    const std::set<int32_t> edited = content.ReadEditedList();
    editedEIs_.insert(edited.begin(), edited.end());
    return loaded;
}

// Reads nothing yet: a non-empty contentFolder_ marks the folder as pending, and LoadPendingFolder
// reads it at the first call that needs the content.
void SessionContentManager::SetContentFolder(std::filesystem::path folder)
{
    contentFolder_ = folder;
    // The saves object is built on the folder object, so it goes before that one is replaced.
    saves_.reset();
    folder_ = folder.empty() ? nullptr : std::make_unique<ContentFolder>(folder);
    if (folder_ != nullptr)
        saves_ = std::make_unique<ContentSaves>(*folder_);
    // Records made earlier keep the ledger they were built with; those made from now on draw their
    // node ids from this one. The path is moved here because this is its last use.
    ledger_ = std::make_shared<NodeIdLedger>(std::move(folder));
}

void SessionContentManager::Startup()
{
    ++startups_;
    SettleFolder();
}

// Finishes or undoes saves that were cut short, if there is a folder and its lock is held.
// Failures are logged, so neither a start nor a save without content changes fails over them.
void SessionContentManager::SettleFolder()
{
    if (folder_ == nullptr)
        return;
    try
    {
        const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Ignored);
        if (lock.Held())
            SettleUnderLock();
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {}", folder_->Path().string(),
                                     e.what());
    }
}

// The caller must hold the folder's lock. Errors of the folder are logged and not passed on, so
// the load or save that called this carries on.
void SessionContentManager::SettleUnderLock()
{
    try
    {
        // Answers true for a save that is to go forward: one tied to no document, or one whose
        // document on disk holds its mark, by the same test as in SettleOwnSaves.
        saves_->SettleCut(
            [](const ContentSaves::Save& save)
            { return save.document.empty() || HoldsContentSaveMark(save.document, save.mark); });
        // Not reached when the settling above throws, so files a cut save may still need are not
        // cleared away then.
        saves_->RemoveLeftOvers();
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: the cut saves cannot be settled: {}",
                                     folder_->Path().string(), e.what());
    }
}

// Completes or undoes the saves this session staged but did not see finished. Later steps rely on
// it, since it brings the stored texts and disk bytes up to date before they are compared.
void SessionContentManager::SettleOwnSaves()
{
    if (saves_ == nullptr || saves_->Held().empty())
        return;
    try
    {
        const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Ignored);
        // A copy is walked, because Forward and Back act on the held saves themselves and the save
        // is still read after Forward.
        std::vector<ContentSaves::Save> held;
        for (const auto& [mark, save] : saves_->Held())
            held.push_back(save);
        for (const ContentSaves::Save& save : held)
        {
            // The document decides. PrepareSave put the mark into it before it was written, so
            // finding the mark in the file shows that the document got there and its content has
            // to follow; without it the file is still an older document, and the staged content
            // goes back.
            if (save.document.empty() || HoldsContentSaveMark(save.document, save.mark))
            {
                saves_->Forward(save.mark);
                NoteStored(save, staged_[save.mark]);
            }
            else
                saves_->Back(save.mark);
            // Dropped once the save is settled. If the folder throws before this, the save and its
            // texts stay for the next try.
            staged_.erase(save.mark);
        }
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: a save cannot be settled: {}",
                                     folder_->Path().string(), e.what());
    }
}

// Picks the entities whose present text differs from what the folder is known to hold. One that
// was not stored before counts as changed; one without a document gives no text and is left out.
std::map<int32_t, std::string> SessionContentManager::ChangedContent(const std::set<int32_t>& entities) const
{
    std::map<int32_t, std::string> changed;
    for (int32_t eiId : entities)
    {
        const std::optional<std::string> text = ContentText(eiId);
        const auto stored = storedContents_.find(eiId);
        if (text && (stored == storedContents_.end() || stored->second != *text))
            changed[eiId] = *text;
    }
    return changed;
}

// Builds the save without writing anything, and throws at the first entity that may not be saved,
// so one refused entity holds back the whole save. The caller must keep the folder's lock from
// here until Begin, or the files compared here could change before they are staged.
ContentSaves::Save SessionContentManager::ComposeSave(const std::map<int32_t, std::string>& texts,
                                                      const std::filesystem::path& document) const
{
    ContentSaves::Save save{ContentFolder::NewSuffix(), document, {}, {}};
    const std::set<std::string> elsewhere = saves_->FilesInProgressElsewhere();
    const std::string in = " in " + folder_->Path().string();
    for (const auto& [eiId, text] : texts)
    {
        const std::string name = EntityFile(eiId, ".xml");
        const std::string entity = "the content of entity " + std::to_string(eiId);
        // Checked ahead of the bytes: while another program's save of the file is under way, what
        // the folder shows now is about to change.
        if (elsewhere.contains(name))
            throw ContentRefused(entity + in + " is being saved by another program", eiId,
                                 ContentRefused::OnDisk::Kept);
        const auto known = diskBytes_.find(eiId);
        const std::optional<std::string> read =
            known == diskBytes_.end() ? std::nullopt : std::optional<std::string>(known->second);
        // What the session last knew is set against the file now. Known A and file A passes, as
        // does nothing known and no file, which is a new entity. Known A and no file is Removed.
        // Known A and file B is Changed, and so is nothing known but a file there, which keeps a
        // new entity from overwriting a foreign one.
        const std::optional<std::string> there = folder_->Read(name);
        if (read && !there)
            throw ContentRefused(entity + " is no longer in " + folder_->Path().string() +
                                     ": another program removed it from disk while it was open",
                                 eiId, ContentRefused::OnDisk::Removed);
        if (there != read)
            throw ContentRefused(entity + in + " was changed on disk while it was open", eiId,
                                 ContentRefused::OnDisk::Changed);
        // Present for sure: the texts come from ChangedContent, which has text just for entities
        // that the session holds.
        const ContentRecord& record = *entities_.at({6, eiId});
        save.files.emplace_back(name, text);
        // A pasted or merged entity brings its schema along: the next session edits it under it too.
        const std::string& schema = record.GetSchemaBytes();
        // A schema file that is missing compares unequal to the record's bytes and is written; an
        // equal one is left as it is.
        if (!schema.empty() && folder_->Read(EntityFile(eiId, ".xsd")) != schema)
            save.files.emplace_back(EntityFile(eiId, ".xsd"), schema);
        if (IsEdited(eiId, record))
            save.edited.insert(eiId);
    }
    return save;
}

// To be called after Forward has put the texts in place. The serializer's text is then also the
// file's bytes, so both baselines take the same value, unlike after a load.
void SessionContentManager::NoteStored(const ContentSaves::Save& save,
                                       const std::map<int32_t, std::string>& texts)
{
    for (const auto& [eiId, text] : texts)
    {
        storedContents_[eiId] = text;
        diskBytes_[eiId] = text;
    }
    editedEIs_.insert(save.edited.begin(), save.edited.end());
}

// The first half of a save that spans two places. Called before the document is written, it stages
// the changed content in the folder and marks the document; FinishSave puts the content in place
// afterwards. A refusal is thrown while both the document and the entities' files are still as
// they were.
void SessionContentManager::PrepareSave(host::Document& document, const std::filesystem::path& file,
                                        const std::set<int32_t>& savedWith)
{
    // Has to precede ChangedContent: an earlier save that goes forward here moves the baselines,
    // and its content would otherwise be staged again.
    SettleOwnSaves();
    // A folder not read yet holds what the session has: nothing of it was edited.
    std::map<int32_t, std::string> texts;
    if (folder_ != nullptr && contentFolder_.empty())
    {
        // The other entities' edits stay with the session, for the documents that hold them.
        std::set<int32_t> entities;
        for (int32_t eiId : savedWith)
            if (entities_.contains({6, eiId}))
                entities.insert(eiId);
        texts = ChangedContent(entities);
    }
    // With no content to store the document gets no mark and nothing is staged, but saves that
    // were cut short are still settled.
    if (texts.empty())
    {
        SettleFolder();
        return;
    }
    ContentSaves::Save save;
    try
    {
        const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Made);
        // Settling may replace or restore files, so it comes before ComposeSave compares them with
        // what the session knows.
        SettleUnderLock();
        save = ComposeSave(texts, file);
        saves_->Begin(save);
    }
    catch (const ContentRefused& e)
    {
        const std::string refusal = "Cannot save " + file.string() + ": " + e.what();
        if (e.GetOnDisk() == ContentRefused::OnDisk::Kept)
            throw host::HostError(refusal);
        // Copied out, since the way out runs long after this exception is gone.
        const int32_t eiId = e.Entity();
        host::RefusalWithWayOut refused = RefusalOverDisk(refusal, e, [this, eiId] { TakeFromDisk(eiId); });
        // A check-in or an autosave tells of its failed save without the reason: the log keeps it.
        Logger::Instance().LogFormat(Logger::Warn, "{}", refused.what());
        throw refused;
    }
    catch (const ContentFolderError& e)
    {
        // A folder error names a file: "EI-7.xsd" blames entity 7. For a name that is no entity's,
        // the first changed entity stands in for the message.
        const int32_t named = EntityOfFile(e.GetName());
        throw host::HostError(
            "Cannot save " + file.string() + ": " +
            CannotBeKept(named != 0 ? named : texts.begin()->first, folder_->Path(), e.what()));
    }
    // Marked after Begin succeeded, so the document does not carry the mark of a save that was not
    // staged.
    MarkContentSave(document, save.mark);
    // Kept as staged, because the user may edit the entity again before FinishSave; the baselines
    // must then record what was written and not what the record holds by that time.
    staged_[save.mark] = texts;
    StopHereWhenAsked("content-staged");
}

// The second half, called when the document is on disk. It finds the held save by the document's
// path; without one, as after a save that changed no content, there is nothing to do.
void SessionContentManager::FinishSave(const std::filesystem::path& file)
{
    if (saves_ == nullptr)
        return;
    // Held by value, since it is still needed after Forward has taken the save out of the staged
    // state.
    std::optional<ContentSaves::Save> save;
    for (const auto& [mark, held] : saves_->Held())
        if (held.document == file)
            save = held;
    if (!save)
        return;
    StopHereWhenAsked("document-written");
    try
    {
        const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Ignored);
        saves_->Forward(save->mark);
    }
    catch (const ContentFolderError& e)
    {
        // Still staged, and held: it goes forward at the next save.
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: the content saved with {} waits: {}",
                                     folder_->Path().string(), file.string(), e.what());
        return;
    }
    // Noted after Forward alone: on the failing path above the old baselines must stay, as the
    // folder may still hold the old content.
    NoteStored(*save, staged_[save->mark]);
    staged_.erase(save->mark);
}

// Stores one entity by itself, staging it and putting it in place under one lock. True also means
// that nothing had to be stored; false means that it was refused or failed, which is logged here
// rather than thrown as in PrepareSave.
bool SessionContentManager::StoreEIContent(int32_t eiId)
{
    if (folder_ == nullptr || !entities_.contains({6, eiId}))
        return true;
    SettleOwnSaves();
    const std::map<int32_t, std::string> texts = ChangedContent({eiId});
    if (texts.empty())
        return true;
    try
    {
        const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Made);
        SettleUnderLock();
        // The empty document path ties this save to no document: if it is cut after Begin,
        // settling takes it forward without looking for a mark.
        ContentSaves::Save save = ComposeSave(texts, {});
        saves_->Begin(save);
        saves_->Forward(save.mark);
        NoteStored(save, texts);
        return true;
    }
    catch (const ContentRefused& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", e.what());
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", CannotBeKept(eiId, folder_->Path(), e.what()));
    }
    return false;
}

bool SessionContentManager::StoreContent()
{
    // A folder not read yet holds what the session has: nothing of it was edited.
    if (!contentFolder_.empty())
        return true;
    bool stored = true;
    // The store stands before the && so that it runs even after an earlier entity failed; the
    // other way round, the first failure would skip the rest.
    for (const auto& [key, record] : entities_)
        if (key.first == 6)
            stored = StoreEIContent(key.second) && stored;
    return stored;
}

// Makes the session's copy of an entity equal to the folder's, dropping unsaved changes. It is the
// way out that PrepareSave offers, and it throws a HostError, with the record untouched, when the
// folder cannot be read or the file is not XML.
void SessionContentManager::TakeFromDisk(int32_t eiId)
{
    LoadPendingFolder();
    if (folder_ == nullptr)
        return;
    SettleOwnSaves();
    FolderEntity read;
    try
    {
        read = ReadFolderEntity(eiId);
    }
    catch (const ContentFolderError& e)
    {
        throw host::HostError("Cannot take entity " + std::to_string(eiId) +
                              " from disk: " + (folder_->Path() / e.GetName()).string() + ": " + e.what());
    }
    if (!read.bytes)
    {
        // Gone from the folder: the session holds none of it either, as a start without it would.
        if (const auto held = entities_.find({6, eiId}); held != entities_.end())
        {
            ReleaseContentRecord(held->second);
            entities_.erase(held);
        }
        // With the baselines gone too, an entity that later gets this id is a new one to
        // ComposeSave and not one that was removed.
        givenContents_.erase(eiId);
        storedContents_.erase(eiId);
        diskBytes_.erase(eiId);
    }
    else
        PutFolderContent(eiId, std::move(*read.bytes), std::move(read.schema));
    // What another program saved as edited goes with this session's check-ins too.
    if (read.listedEdited)
        editedEIs_.insert(eiId);
    // Told last, when the records and baselines agree, so a listener that asks for the content
    // gets the new state.
    Tell([eiId](Listener& listener) { listener.EntityContentChanged(eiId, 0, 0, 0, 0); });
}

// Reads the XML, the schema and the edited list under one lock, so they belong to the same state
// of the folder. When the lock is not held the result stays empty, which callers take as the
// folder not having the entity.
SessionContentManager::FolderEntity SessionContentManager::ReadFolderEntity(int32_t eiId)
{
    FolderEntity read;
    const ContentFolder::Lock lock(*folder_, ContentFolder::Lock::Missing::Ignored);
    if (lock.Held())
    {
        SettleUnderLock();
        read.bytes = folder_->Read(EntityFile(eiId, ".xml"));
        read.schema = folder_->Read(EntityFile(eiId, ".xsd"));
        read.listedEdited = folder_->ReadEditedList().contains(eiId);
    }
    return read;
}

// Replaces the record with the folder's content and sets both baselines to it, as a load does.
// Text that is not XML throws a HostError before anything is replaced.
void SessionContentManager::PutFolderContent(int32_t eiId, std::string bytes,
                                             std::optional<std::string> schema)
{
    // A schema the folder lacks stays as the session had it; a save writes it there.
    const auto held = entities_.find({6, eiId});
    // Copied out here, because PutContentEntity releases the record that the schema may come from.
    std::string kept = schema                    ? std::move(*schema)
                       : held != entities_.end() ? held->second->GetSchemaBytes()
                                                 : std::string();
    if (!PutContentEntity(6, eiId, bytes, std::move(kept), L"EI-" + std::to_wstring(eiId) + L".xsd"))
        throw host::HostError("Cannot take entity " + std::to_string(eiId) + " from disk: " +
                              (folder_->Path() / EntityFile(eiId, ".xml")).string() + " is not XML");
    storedContents_[eiId] = givenContents_[eiId];
    diskBytes_[eiId] = std::move(bytes);
}

// Takes an entity back to its last content without this session's unsaved changes: from the folder
// if it has the entity, else from a text the session remembers. Where neither works the changes
// stay, with a warning and no exception.
void SessionContentManager::DropEdits(int32_t eiId)
{
    LoadPendingFolder();
    const auto held = entities_.find({6, eiId});
    if (held == entities_.end())
        return;
    // Noted now, since the record is replaced below and its successor takes the count from the
    // older text.
    const int32_t lastGiven = held->second->GetLastNodeId();
    FolderEntity read;
    if (folder_ != nullptr)
    {
        SettleOwnSaves();
        try
        {
            read = ReadFolderEntity(eiId);
        }
        catch (const ContentFolderError& e)
        {
            Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {} is not read: {}",
                                         folder_->Path().string(), e.GetName(), e.what());
        }
    }
    const std::string entity = "entity " + std::to_string(eiId);
    try
    {
        if (read.bytes)
            PutFolderContent(eiId, std::move(*read.bytes), std::move(read.schema));
        else
        {
            // What the folder held as this session last read or wrote it, what a save kept
            // without a folder, or what the session was given.
            const auto stored = storedContents_.find(eiId);
            const auto kept = keptContents_.find(eiId);
            const auto given = givenContents_.find(eiId);
            // The order of preference is the folder's last known text, then what a save kept, then
            // what was given at the start, so the latest saved state wins.
            const std::string* back = stored != storedContents_.end() ? &stored->second
                                      : kept != keptContents_.end()   ? &kept->second
                                      : given != givenContents_.end() ? &given->second
                                                                      : nullptr;
            if (back == nullptr)
            {
                Logger::Instance().LogFormat(
                    Logger::Warn, "the unsaved changes to {} stay: the session has no other content of it",
                    entity);
                return;
            }
            // A copy is needed: the pointer may lead to the given text, which PutContentEntity
            // overwrites.
            const std::string text = *back;
            const std::string givenText = given != givenContents_.end() ? given->second : std::string();
            const bool wasGiven = given != givenContents_.end();
            ContentRecord& record = *held->second;
            if (!PutContentEntity(6, eiId, text, record.GetSchemaBytes(), record.GetSchemaName()))
                throw host::HostError("the content of " + entity + " it goes back to is not XML");
            // PutContentEntity has just made the restored text the given one. The earlier value is
            // put back, so that content saved but different from what was given still counts as
            // edited; an entity that was adopted stays without one for the same reason.
            if (wasGiven)
                givenContents_[eiId] = givenText;
            else
                givenContents_.erase(eiId);
        }
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "the unsaved changes to {} stay: {}", entity, e.what());
        return;
    }
    // The ids its nodes were given stay given.
    ContentRecord& now = *entities_.at({6, eiId});
    // If the session had reached node id 47 and the restored text says 40, the record goes on from
    // 47, so 41 to 47 are not handed out a second time.
    now.SetLastNodeId(std::max(now.GetLastNodeId(), lastGiven));
    Logger::Instance().LogFormat(Logger::Info, "the unsaved changes to {} are dropped", entity);
    Tell([eiId](Listener& listener) { listener.EntityContentChanged(eiId, 0, 0, 0, 0); });
}

// Remembers the saved text for DropEdits where no content folder exists; with a folder, the stored
// texts serve that purpose.
void SessionContentManager::NoteKept(const std::set<int32_t>& entities)
{
    if (folder_ != nullptr)
        return;
    for (int32_t eiId : entities)
        if (const std::optional<std::string> text = ContentText(eiId))
            keptContents_[eiId] = *text;
}

void SessionContentManager::LoadPendingFolder()
{
    if (contentFolder_.empty())
        return;
    // Taken and cleared before the load, so the folder is read once: a later call returns at the
    // top, even if this load met errors. The clear is needed because a moved-from path may hold
    // anything.
    const std::filesystem::path folder = std::move(contentFolder_);
    contentFolder_.clear();
    // Read as one look at the folder, after what cut saves left is settled.
    std::optional<ContentFolder::Lock> lock;
    // The lock lives outside this block so that it lasts through the load below. If it cannot be
    // had, the warning is logged and the folder is still read.
    try
    {
        if (folder_ != nullptr)
            lock.emplace(*folder_, ContentFolder::Lock::Missing::Ignored);
        if (lock && lock->Held())
            SettleUnderLock();
    }
    catch (const ContentFolderError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content folder {}: {}", folder.string(), e.what());
    }
    LoadContentFolder(folder);
}

void SessionContentManager::SetTablePreview(int32_t objectType, int32_t objectId, const std::wstring& path)
{
    tablePreviews_.push_back({objectType, objectId, path});
}

// Adds the entities and previews of this session to the content files already noted. Without a
// login, or with a user name that makes no path component, there is no Temp folder to write to and
// no entity is added.
std::vector<TarvoContentFile> SessionContentManager::GetContentFiles() const
{
    // Content type 1 is the XML of an entity, 2 a table preview; kind 1 goes up from the Temp
    // folder by its name.
    constexpr int32_t kEntityContentType = 1;
    constexpr int32_t kTablePreviewType = 2;
    constexpr int32_t kUploaded = 1;
    std::vector<TarvoContentFile> files = contentFiles_;
    const bool hasTemp = login_ != nullptr && MakeSafePathComponent(login_->GetUserName());
    // The tests run from cheap to costly, and the one that writes the file comes last: an entity
    // is listed just when it was saved or edited and its file was written.
    for (const auto& [key, record] : entities_)
        if (hasTemp && key.first == 6 && record->GetDocument() != nullptr &&
            (savedEIs_.contains(key.second) || IsEdited(key.second, *record)) && WriteEIContent(key.second))
            files.push_back(
                {key.second, kEntityContentType, L"EI-" + std::to_wstring(key.second) + L".xml", kUploaded});
    for (const Preview& preview : tablePreviews_)
        files.push_back({preview.objectId, kTablePreviewType,
                         std::filesystem::path(preview.fileName).filename().wstring(), kUploaded});
    return files;
}

// Gives the entity's document as UTF-8 text, the one form used for comparing, storing and
// uploading. Without a record, a document or a successful write there is no text.
std::optional<std::string> SessionContentManager::ContentText(int32_t eiId) const
{
    const auto found = entities_.find({6, eiId});
    if (found == entities_.end() || found->second->GetDocument() == nullptr)
        return std::nullopt;
    xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    xercesc::DOMLSSerializer* writer = static_cast<xercesc::DOMImplementationLS*>(dom)->createLSSerializer();
    xercesc::DOMLSOutput* output = static_cast<xercesc::DOMImplementationLS*>(dom)->createLSOutput();
    xercesc::MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    bool written = false;
    // The exception is caught here so that the output and the writer, which Xerces wants released
    // by hand, are released on this path as well.
    try
    {
        written = writer->write(found->second->GetDocument(), output);
    }
    catch (const xercesc::XMLException&)
    {
        written = false;
    }
    output->release();
    writer->release();
    if (!written)
        return std::nullopt;
    // The buffer is copied by its length, since the target goes away on return.
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

// The cheap marks are asked first. Then the text is compared with what was given, which also finds
// changes to the document that nobody marked; an entity with no given text counts as edited.
bool SessionContentManager::IsEdited(int32_t eiId, const ContentRecord& record) const
{
    if (record.IsModified() || editedEIs_.contains(eiId))
        return true;
    const auto given = givenContents_.find(eiId);
    return given == givenContents_.end() || ContentText(eiId) != given->second;
}

// Writes the entity's file for upload into the user's Temp folder. True is also the answer when
// there is no text or no usable user name; false is kept for a file that could not be written.
bool SessionContentManager::WriteEIContent(int32_t eiId) const
{
    const auto user = login_ == nullptr ? std::nullopt : MakeSafePathComponent(login_->GetUserName());
    const std::optional<std::string> text = ContentText(eiId);
    if (!text || !user)
        return true;
    const std::filesystem::path temp = std::filesystem::path(LocalDataFolder(*user)) / "Temp";
    const std::filesystem::path file = temp / ("EI-" + std::to_string(eiId) + ".xml");
    std::error_code error;
    // An error here is not looked at by itself: without the folder the stream fails to open, and
    // the check below reports it.
    std::filesystem::create_directories(temp, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text->data(), static_cast<std::streamsize>(text->size()));
    // Closed before the check, because buffered bytes may reach the disk just now and a failure
    // would otherwise go unnoticed.
    out.close();
    if (!out)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content of EI {} cannot be written to {}", eiId,
                                     file.string());
        return false;
    }
    return true;
}

// Puts the entity on the list that GetContentFiles uploads from, whether or not it still counts as
// edited by then.
void SessionContentManager::ListSavedContent(int32_t eiId)
{
    const auto found = entities_.find({6, eiId});
    if (login_ == nullptr || !MakeSafePathComponent(login_->GetUserName()) || found == entities_.end() ||
        found->second->GetDocument() == nullptr)
        return;
    savedEIs_.insert(eiId);
}

// Clears the record's own mark and nothing else. IsEdited may still answer true, by the edited
// list or because the text differs from what was given.
void SessionContentManager::MarkSaved(int32_t eiId)
{
    LoadPendingFolder();
    if (const auto found = entities_.find({6, eiId}); found != entities_.end())
        found->second->SetModified(false);
}
} // namespace tarvo::session
