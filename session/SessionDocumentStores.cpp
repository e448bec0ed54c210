/*
 * Attaches plug-in data to pages, stories, spreads and documents through factories registered with
 * the host. Small values and raw blobs go to the database as soon as they are set, whereas
 * annotation lists stay in the per-document open state and are written by StoreAnnotations. The
 * wrapper objects are made per request, so whatever must be shared between requests lives in that
 * open state, until Forget discards it. Register captures this object, so Unregister has to run
 * before it is destroyed.
 */
#include "session/SessionDocumentStores.h"

#include "session/SessionBlobFrame.h"
#include "session/api/ITarvoAnnotationList.h"
#include "session/api/ITarvoBlobStore.h"
#include "session/api/ITarvoDocumentState.h"
#include "session/api/ITarvoPageMarks.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/NorlaMemSerializer.h"
#include "host/model/Document.h"

#include <algorithm>
#include <cstring>

namespace tarvo::session
{
namespace
{
constexpr uint32_t kTag = 1;

// Combines two checks, giving null both for a database that is no document and for a UID of
// another type.
host::Document* DocumentOf(host::Database& database, host::UID uid, host::ObjectType type)
{
    auto* document = dynamic_cast<host::Document*>(&database);
    return document != nullptr && document->GetType(uid) == type ? document : nullptr;
}

class BlobStore : public ITarvoBlobStore
{
public:
    BlobStore(host::Database& database, host::UID uid, uint32_t key)
        : database_(database), uid_(uid), key_(key)
    {
    }

    uint32_t GetSize() const override
    {
        const auto blob = database_.GetBlackBoxData(uid_, key_);
        return blob ? static_cast<uint32_t>(blob->getSize()) : 0;
    }
    uint32_t Read(void* buffer, uint32_t length) const override
    {
        const auto blob = database_.GetBlackBoxData(uid_, key_);
        if (!blob)
            return 0;
        // Copies no more than either side holds: with a buffer of 16 and a blob of 10 bytes, 10
        // are copied and returned. A longer blob is cut to the buffer, so callers ask GetSize
        // first when they need it whole.
        const auto count = static_cast<uint32_t>(std::min<std::size_t>(length, blob->getSize()));
        std::memcpy(buffer, blob->getData(), count);
        return count;
    }
    void Write(const void* bytes, uint32_t length) override
    {
        // The memory block takes its own copy of the bytes, so the caller's buffer need not
        // outlive the call.
        database_.SetBlackBoxData(uid_, key_, juce::MemoryBlock(bytes, length));
    }

private:
    host::Database& database_;
    host::UID uid_;
    uint32_t key_;
};

// A few values of an object kept as one framed blob under the interface's ID.
template <std::size_t N>
class StoredValues
{
public:
    // Reads the blob once, and Get then answers from memory. Values come in index order and
    // reading stops at the first failure, so without a payload all are 0, and one holding 5
    // integers for N = 8 leaves the last 3 at 0.
    StoredValues(host::Database& database, host::UID uid, uint32_t key)
        : database_(database), uid_(uid), key_(key)
    {
        if (auto payload = ReadFramedPayload(database_, uid_, key_))
        {
            NorlaMemSerializer reader(payload->getData(), payload->getSize(), 0);
            for (int32_t& value : values_)
                if (!reader.ReadInt32(value))
                    break;
        }
    }

    int32_t Get(std::size_t index) const { return values_[index]; }
    void Set(std::size_t index, int32_t value)
    {
        // An unchanged value causes no write, so storing 0 where nothing was kept creates no blob.
        // Any real change writes all N values, since they share one payload.
        if (values_[index] == value)
            return;
        values_[index] = value;
        NorlaMemSerializer writer(nullptr, 0, 1);
        for (int32_t v : values_)
            writer.WriteInt32(v);
        WriteFramedPayload(database_, uid_, key_, kTag, writer.Data(), writer.Size());
    }

private:
    host::Database& database_;
    host::UID uid_;
    uint32_t key_;
    int32_t values_[N] = {};
};

class DocumentData : public KivraDocData
{
public:
    DocumentData(host::Database& database, SessionDocumentStores::OpenState& state)
        : values_(database, host::Database::kRootUID, kDocumentDataIID), state_(state)
    {
    }

    void SetFlagA(bool value) override { values_.Set(kFlagA, value); }
    bool GetFlagA() const override { return values_.Get(kFlagA) != 0; }
    void SetFlagB(bool value) override { values_.Set(kFlagB, value); }
    bool GetFlagB() const override { return values_.Get(kFlagB) != 0; }
    // Closing and busy go to the shared open state instead of the blob, so every object made for
    // this document sees them and they are not kept in the document.
    void SetClosing(bool value) override { state_.closing = value; }
    bool IsClosing() const override { return state_.closing; }
    void SetBusy(bool value) override { state_.busy = value; }
    bool IsBusy() const override { return state_.busy; }
    void SetWorkflowId(int32_t value) override { values_.Set(kWorkflow, value); }
    int32_t GetWorkflowId() const override { return values_.Get(kWorkflow); }
    void SetSecondContextId(int32_t value) override { values_.Set(kContext, value); }
    int32_t GetSecondContextId() const override { return values_.Get(kContext); }
    void SetInstPupId(int32_t value) override { values_.Set(kInstPup, value); }
    int32_t GetInstPupId() const override { return values_.Get(kInstPup); }
    void SetPreviewResolution(int32_t value) override { values_.Set(kResolution, value); }
    int32_t GetPreviewResolution() const override { return values_.Get(kResolution); }
    void SetPreviewScale(int32_t value) override { values_.Set(kScale, value); }
    int32_t GetPreviewScale() const override { return values_.Get(kScale); }
    void SetPreviewWidth(int32_t value) override { values_.Set(kWidth, value); }
    int32_t GetPreviewWidth() const override { return values_.Get(kWidth); }

private:
    // The order is the storage order: kFlagA is the first integer in the payload and kWidth the
    // eighth. New values belong just before kCount, because inserting one earlier would shift the
    // meaning of documents already written.
    enum : std::size_t
    {
        kFlagA,
        kFlagB,
        kWorkflow,
        kContext,
        kInstPup,
        kResolution,
        kScale,
        kWidth,
        kCount
    };
    StoredValues<kCount> values_;
    SessionDocumentStores::OpenState& state_;
};

class PageMarks : public ITarvoPageMarks
{
public:
    PageMarks(host::Database& database, host::UID page) : values_(database, page, kPageMarksIID) {}

    void SetTemplateMarkA(bool value) override { values_.Set(0, value); }
    bool GetTemplateMarkA() const override { return values_.Get(0) != 0; }
    void SetTemplateMarkB(bool value) override { values_.Set(1, value); }
    bool GetTemplateMarkB() const override { return values_.Get(1) != 0; }
    void SetAdvertsMark(bool value) override { values_.Set(2, value); }
    bool GetAdvertsMark() const override { return values_.Get(2) != 0; }

private:
    StoredValues<3> values_;
};

class DocumentState : public ITarvoDocumentState
{
public:
    explicit DocumentState(SessionDocumentStores::OpenState& state) : state_(state) {}
    bool GetState() const override { return state_.following; }
    void SetState(bool value) override { state_.following = value; }
    // Only ever sets the mark; nothing in this class takes it back.
    void OpenedForMerge() override { state_.openedForMerge = true; }

private:
    SessionDocumentStores::OpenState& state_;
};

class AnnotationList : public ITarvoAnnotationList
{
public:
    // Borrows the list from the open state, so edits survive this wrapper and are seen by the next
    // one made for the same spread.
    explicit AnnotationList(NorlaAnnotShapeList& list) : list_(list) {}
    NorlaAnnotShapeList& GetList() override { return list_; }

private:
    NorlaAnnotShapeList& list_;
};

// The list kept in the document, or an empty one; marks the document modified when it changes.
std::unique_ptr<SessionAnnotList> LoadAnnotations(host::Database& database, host::UID spread)
{
    auto list = std::make_unique<SessionAnnotList>();
    if (auto payload = ReadFramedPayload(database, spread, kSpreadAnnotationListIID))
    {
        NorlaMemSerializer reader(payload->getData(), payload->getSize(), 0);
        list->Read(reader);
    }
    // Both steps follow the reading on purpose: the list starts clean, so WriteChangedLists skips
    // it until it is edited, and the callback is attached too late for loading to mark the
    // document modified.
    list->SetClean();
    list->SetOnChange([&database] { database.SetModified(true); });
    return list;
}

// Unregister walks this table, so it must name each interface that Register adds.
const host::InterfaceID kInterfaces[] = {kPageDataIID,  kTextFlowDataIID,  kDocumentDataIID,
                                         kPageMarksIID, kDocumentStateIID, kSpreadAnnotationListIID};
} // namespace

// Each factory answers null when the object is not of the type its interface belongs to, so a page
// interface cannot be had from a spread.
void SessionDocumentStores::Register(host::ObjectInterfaceRegistry& registry)
{
    using Made = std::unique_ptr<host::IPMUnknown>;
    registry.Add(kPageDataIID,
                 [](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Page) == nullptr)
                         return nullptr;
                     return std::make_unique<BlobStore>(db, uid, kPageDataIID);
                 });
    registry.Add(kTextFlowDataIID,
                 [](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Story) == nullptr)
                         return nullptr;
                     return std::make_unique<BlobStore>(db, uid, kTextFlowDataIID);
                 });
    registry.Add(kPageMarksIID,
                 [](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Page) == nullptr)
                         return nullptr;
                     return std::make_unique<PageMarks>(db, uid);
                 });
    registry.Add(kDocumentDataIID,
                 [this](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Document) == nullptr)
                         return nullptr;
                     return std::make_unique<DocumentData>(db, StateOf(&db));
                 });
    registry.Add(kDocumentStateIID,
                 [this](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Document) == nullptr)
                         return nullptr;
                     return std::make_unique<DocumentState>(StateOf(&db));
                 });
    registry.Add(kSpreadAnnotationListIID,
                 [this](host::Database& db, host::UID uid) -> Made
                 {
                     if (DocumentOf(db, uid, host::ObjectType::Spread) == nullptr)
                         return nullptr;
                     // The reference is to the map slot, so the list loaded on the first request
                     // stays there and later requests for the spread get the same one, with its
                     // unsaved edits.
                     auto& list = StateOf(&db).annotations[uid];
                     if (list == nullptr)
                         list = LoadAnnotations(db, uid);
                     return std::make_unique<AnnotationList>(*list);
                 });
}

void SessionDocumentStores::Forget(host::Database* database)
{
    // Destroys the annotation lists and flags of this document, so wrappers that refer to them
    // must not be used afterwards.
    open_.erase(database);
    // The map is keyed by file, so entries are matched by value; this keeps OriginalOf from
    // returning a closed database.
    std::erase_if(copies_, [database](const auto& copy) { return copy.second == database; });
}

host::Document* SessionDocumentStores::OriginalOf(const std::string& file, const host::Database& copy) const
{
    const auto found = copies_.find(file);
    // A database registered for the file under its own name is not its own original, so that case
    // gives null like an unknown file.
    if (found == copies_.end() || found->second == &copy)
        return nullptr;
    return dynamic_cast<host::Document*>(found->second);
}

void SessionDocumentStores::StoreAnnotations(host::Database& database, const std::string& file)
{
    // The document's own lists go first and those of the other database registered for the file
    // second, both into the same target. For a spread changed in both, the other database's list
    // is therefore written last.
    WriteChangedLists(database, database);
    const auto copy = copies_.find(file);
    if (copy != copies_.end() && copy->second != &database)
        WriteChangedLists(*copy->second, database);
}

void SessionDocumentStores::WriteChangedLists(host::Database& document, host::Database& target)
{
    auto open = open_.find(&document);
    if (open == open_.end())
        return;
    for (auto& [spread, list] : open->second.annotations)
    {
        // Spreads are matched by UID, so a list whose spread is absent from the target is passed
        // over and stays dirty.
        if (!list->IsDirty() || DocumentOf(target, spread, host::ObjectType::Spread) == nullptr)
            continue;
        NorlaMemSerializer writer(nullptr, 0, 1);
        if (!list->Write(writer))
            continue;
        WriteFramedPayload(target, spread, kSpreadAnnotationListIID, kTag, writer.Data(),
                           static_cast<std::size_t>(writer.Size()));
        // Only a write into the list's own document makes it clean. After a write into another
        // database it stays dirty, so saving its own document later still includes the change.
        if (&target == &document)
            list->SetClean();
    }
}

void SessionDocumentStores::Unregister(host::ObjectInterfaceRegistry& registry)
{
    for (host::InterfaceID iid : kInterfaces)
        registry.Remove(iid);
}
} // namespace tarvo::session
