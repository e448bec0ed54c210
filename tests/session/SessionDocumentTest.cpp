// The session's stores on documents: the cache of document records, loaded from the document,
// counted and forgotten when the document closes; the blob stores of pages and stories; the
// document's settings and state.

#include "common/NorlaMemSerializer.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "session/TarvoSession.h"
#include "session/api/ITarvoBlobStore.h"
#include "session/api/ITarvoDocumentState.h"
#include "session/api/ITarvoPageMarks.h"
#include "session/api/KivraDocData.h"
#include "session/api/KivraDocRecord.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarvo::session;

namespace
{
// Prefixes the payload with two little-endian 32-bit numbers, 1 and the announced size, so the
// payload starts at byte 8. The announced size is passed in rather than measured, which lets a
// test store a header that disagrees with the bytes behind it.
std::string Frame(const std::string& payload, uint32_t announced)
{
    std::string frame;
    // The lowest byte goes first whatever the byte order of the machine: an announced size of 61
    // becomes 3D 00 00 00.
    for (uint32_t v : {1u, announced})
        for (int i = 0; i < 4; ++i)
            frame.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return frame + payload;
}

// Little-endian bytes, written by hand.
struct Bytes
{
    std::string b;
    // The value is made unsigned before it is shifted, so negative numbers give their two's
    // complement bytes. Like its siblings it returns the object, so that fields can be chained in
    // stored order.
    Bytes& I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Bool(bool v)
    {
        b.push_back(v ? 1 : 0);
        return *this;
    }
    // The length written in front counts bytes, not characters, and no terminator follows: "Nota"
    // gives the number 8 and then 8 bytes.
    Bytes& WStr(const std::u16string& text)
    {
        I32(static_cast<int32_t>(text.size() * 2));
        for (char16_t c : text)
            b.push_back(static_cast<char>(c & 0xFF)), b.push_back(static_cast<char>(c >> 8));
        return *this;
    }
};

// The payload the session stores for a record: version 1, the members, then the EI entries.
std::string Payload(int32_t docId, std::initializer_list<int32_t> eiIds)
{
    Bytes p;
    // These members take 57 bytes: three numbers, one flag, five numbers, the name with its length
    // (4 + 12) and two numbers. The entry count therefore sits at offset 57 and the first entry at
    // 61; the damaged records below are cut by these offsets, so a change here must be carried
    // over there.
    p.I32(1).I32(docId).I32(1).Bool(true).I32(5).I32(8).I32(6).I32(19).I32(20).WStr(u"E.indd").I32(23).I32(
        25);
    p.I32(static_cast<int32_t>(eiIds.size()));
    // An entry takes 32 bytes, so a payload with one entry is 93 bytes long. Of the three flags
    // the second is the one read back as CheckedOutLayout. The last number is the linked id, here
    // two below the entry's own: entry 4 links to 2.
    for (int32_t id : eiIds)
        p.I32(id).Bool(false).Bool(true).Bool(false).I32(700).WStr(u"Nota").I32(2).Bool(true).I32(id - 2);
    return p.b;
}

class SessionDocuments : public testing::Test
{
protected:
    SessionDocuments() { tarvo_.Register(session_); }

    host::Document& NewDocument() { return session_.GetApplication().NewDocument(L"doc", 1); }
    static host::UIDRef Root(host::Document& doc) { return {&doc, host::Database::kRootUID}; }
    // Puts the raw bytes where the session looks for a stored record, on the document's root
    // object. It has to run before the first AcquireDocRecord for the document, because later
    // requests are answered from the cache.
    static void PutRecord(host::Document& doc, const std::string& blob)
    {
        doc.SetBlackBoxData(host::Database::kRootUID, KivraDocRecord::kStorageKey,
                            juce::MemoryBlock(blob.data(), blob.size()));
    }
    ITarvoSessionData& Data() { return tarvo_.Data(); }

    // The order of these members matters: the context needs the session, and members are destroyed
    // in reverse, so the Tarvo session goes while the host session still exists.
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    TarvoSession tarvo_{SessionSettings::Default()};
};
} // namespace

TEST_F(SessionDocuments, RecordIsLoadedOnceAndCountedPerRequest)
{
    host::Document& doc = NewDocument();
    const std::string payload = Payload(31, {4});
    PutRecord(doc, Frame(payload, static_cast<uint32_t>(payload.size())));

    KivraDocRecord* record = Data().AcquireDocRecord(Root(doc));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetDocId(), 31);
    EXPECT_EQ(record->GetKind(), 1);
    EXPECT_TRUE(record->IsReadOnly());
    EXPECT_EQ(record->GetLastId(), 5);
    EXPECT_EQ(record->GetLastTextFlowId(), 8);
    EXPECT_EQ(record->GetVersion(), 6);
    EXPECT_EQ(record->GetStylesValueA(), 19);
    EXPECT_EQ(record->GetStylesValueB(), 20);
    EXPECT_EQ(record->GetStylesDocName(), L"E.indd");
    EXPECT_EQ(record->GetCheckInValue(), 23);
    EXPECT_EQ(record->GetDamValue(), 25);
    ASSERT_EQ(record->GetEIs().size(), 1u);
    const NorlaDocEiInfo& entry = record->GetEIs().at(4);
    EXPECT_TRUE(entry.CheckedOutLayout);
    EXPECT_FALSE(entry.CheckedOutContent);
    EXPECT_EQ(entry.PageId, 700);
    // The stored entry carries the name "Nota", but the loaded one has an empty name.
    EXPECT_EQ(entry.Name, L"");
    EXPECT_EQ(entry.EIKind, 2);
    EXPECT_TRUE(entry.InLayout);
    EXPECT_EQ(entry.LinkedId, 2);
    // What the session writes reads back the same.
    NorlaMemSerializer writer(nullptr, 0, 1);
    ASSERT_TRUE(record->Write(writer));
    // The name's 12 bytes (length and text) start 21 bytes before the end, as 9 bytes follow them:
    // kind, flag and linked id. They are replaced by a zero length, so 85 bytes are expected
    // instead of 93. The explicit 4 keeps the string constructor from stopping at the first zero
    // byte.
    EXPECT_EQ(std::string(static_cast<const char*>(writer.Data()), writer.Size()),
              Payload(31, {4}).replace(payload.size() - 21, 12, std::string("\0\0\0\0", 4)));
    EXPECT_FALSE(record->IsDirty());
    EXPECT_EQ(record->GetDocument(), Root(doc));
    EXPECT_EQ(record->GetRefCount(), 1);
    // Another object of the same document leads to the same record: the cache goes by document,
    // not by object. The request still counts, so the count rises to 2.
    EXPECT_EQ(Data().AcquireDocRecord({&doc, 7}), record);
    EXPECT_EQ(record->GetRefCount(), 2);

    // Dropping makes the cache forget the record without freeing it, even with a count of 2. The
    // next request loads a new one from the stored bytes, and the test deletes both itself.
    Data().DropDocRecord(&doc);
    KivraDocRecord* fresh = Data().AcquireDocRecord(Root(doc));
    EXPECT_NE(fresh, record);
    EXPECT_EQ(fresh->GetDocId(), 31);
    // The old record is kept until after the comparison; freed earlier, its address could have
    // been reused for the new one.
    delete record;
    delete fresh;

    // A library is a database too, but it is no document, so it gets no record; neither does an
    // empty reference.
    host::Library library;
    EXPECT_EQ(Data().AcquireDocRecord({&library, host::Database::kRootUID}), nullptr);
    EXPECT_EQ(Data().AcquireDocRecord({}), nullptr);
}

// A damaged blob still yields a record, never null. If the header does not fit the bytes, nothing
// is taken and the document id stays 0; if the damage lies in the entries, the members before them
// are kept.
TEST_F(SessionDocuments, DamagedStoredRecordsLoadAsFarAsTheyAreWhole)
{
    const std::string payload = Payload(9, {3});
    struct Case
    {
        const char* name;
        std::string blob;
        int32_t docId;
        std::size_t entries;
    };
    // With a payload of 93 bytes, the second case announces 94 and is dropped whole. The fourth
    // announces its true 91 bytes, so the members load and the cut entry is left out. The last
    // ends right after a count of 0x0FFFFFFF, about 268 million, with no entry behind it; loading
    // has to stop at the end of the bytes, not trust the count.
    const Case cases[] = {
        {"whole", Frame(payload, uint32_t(payload.size())), 9, 1},
        {"announces more than it holds", Frame(payload, uint32_t(payload.size() + 1)), 0, 0},
        {"announces nothing", Frame(payload, 0), 0, 0},
        {"entry cut short", Frame(payload.substr(0, payload.size() - 2), uint32_t(payload.size() - 2)), 9, 0},
        {"count larger than the entries",
         Frame(payload.substr(0, 57) + std::string("\xFF\xFF\xFF\x0F", 4), 61), 9, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        host::Document& doc = NewDocument();
        PutRecord(doc, c.blob);
        KivraDocRecord* record = Data().AcquireDocRecord(Root(doc));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetDocId(), c.docId);
        EXPECT_EQ(record->GetEIs().size(), c.entries);
        // Dropped before it is deleted, so that the cache keeps no pointer to a freed record.
        Data().DropDocRecord(&doc);
        delete record;
    }
}

TEST_F(SessionDocuments, ClosingDocumentLeavesTheCache)
{
    host::Document& doc = NewDocument();
    KivraDocRecord* record = Data().AcquireDocRecord(Root(doc));
    EXPECT_TRUE(tarvo_.Data().Records().IsCached(&doc));
    session_.GetApplication().CloseDocument(doc);
    // Closing the document takes the record out of the cache but neither frees it nor lowers its
    // count; whoever acquired it still holds a usable pointer.
    EXPECT_EQ(record->GetRefCount(), 1);
    delete record;
    // The new document may be given the address of the closed one. The cache is asked by document
    // address, so a leftover entry would show up here as a record of the wrong document.
    host::Document& next = NewDocument();
    EXPECT_FALSE(tarvo_.Data().Records().IsCached(&next));
}

TEST_F(SessionDocuments, BlobStoresLiveOnTheirKindOfObject)
{
    host::Document& doc = NewDocument();
    const host::UID page = doc.GetAllPages().front();
    const host::UID spread = doc.GetSpreads().front();
    EXPECT_NE(host::QueryObjectInterface<ITarvoBlobStore>({&doc, page}, kPageDataIID), nullptr);
    // The same interface id answers on a page but not on a spread, and asking a page for the story
    // store, an unknown object for page data or a page for document data gives null as well.
    // Callers have to check the pointer.
    EXPECT_EQ(host::QueryObjectInterface<ITarvoBlobStore>({&doc, spread}, kPageDataIID), nullptr);
    EXPECT_EQ(host::QueryObjectInterface<ITarvoBlobStore>({&doc, page}, kTextFlowDataIID), nullptr);
    EXPECT_EQ(host::QueryObjectInterface<ITarvoBlobStore>({&doc, 9999}, kPageDataIID), nullptr);
    EXPECT_EQ(host::QueryObjectInterface<KivraDocData>({&doc, page}, kDocumentDataIID), nullptr);

    auto store = host::QueryObjectInterface<ITarvoBlobStore>({&doc, page}, kPageDataIID);
    EXPECT_EQ(store->GetSize(), 0u);
    char buffer[4] = {};
    EXPECT_EQ(store->Read(buffer, sizeof buffer), 0u);
    store->Write("abcdef", 6);
    EXPECT_EQ(store->GetSize(), 6u);
    // Read copies no more than the buffer holds and returns the number of bytes copied: 4 of the 6
    // stored. An empty store returns 0.
    EXPECT_EQ(store->Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // A second query sees the written bytes, so they belong to the page and not to the pointer
    // first obtained.
    EXPECT_EQ(host::QueryObjectInterface<ITarvoBlobStore>({&doc, page}, kPageDataIID)->GetSize(), 6u);

    // Once the session is unregistered the query gives null, although the page had data a moment
    // ago.
    tarvo_.Unregister();
    EXPECT_EQ(host::QueryObjectInterface<ITarvoBlobStore>({&doc, page}, kPageDataIID), nullptr);
}

TEST_F(SessionDocuments, SettingsAndMarksAreSavedWithTheDocumentButNotTheClosingMarkOrState)
{
    TempFolder folder;
    const juce::File file((folder / "doc.tdoc").string());
    {
        host::Document& doc = NewDocument();
        auto data = host::QueryObjectInterface<KivraDocData>(Root(doc), kDocumentDataIID);
        data->SetFlagA(true);
        data->SetWorkflowId(12);
        data->SetSecondContextId(13);
        data->SetInstPupId(14);
        data->SetPreviewResolution(150);
        data->SetPreviewScale(500);
        data->SetPreviewWidth(600);
        data->SetClosing(true);
        data->SetBusy(true);
        // Queried anew, the marks are there: they are shared by the users of the open document.
        // After reopening both are false, as they are not written to the file.
        EXPECT_TRUE(host::QueryObjectInterface<KivraDocData>(Root(doc), kDocumentDataIID)->IsClosing());
        EXPECT_TRUE(host::QueryObjectInterface<KivraDocData>(Root(doc), kDocumentDataIID)->IsBusy());
        auto state = host::QueryObjectInterface<ITarvoDocumentState>(Root(doc), kDocumentStateIID);
        // False is set because a reopened document reports true; had the state been saved, the
        // check after reopening would fail.
        state->SetState(false);
        auto marks =
            host::QueryObjectInterface<ITarvoPageMarks>({&doc, doc.GetAllPages().front()}, kPageMarksIID);
        marks->SetTemplateMarkB(true);
        session_.GetApplication().SaveDocumentAs(doc, file);
        session_.GetApplication().CloseDocument(doc);
    }
    host::Document& doc = session_.GetApplication().OpenDocument(file);
    auto data = host::QueryObjectInterface<KivraDocData>(Root(doc), kDocumentDataIID);
    EXPECT_TRUE(data->GetFlagA());
    // The B flag and the A mark are never set, so their staying false shows that the members of
    // each pair are stored apart.
    EXPECT_FALSE(data->GetFlagB());
    EXPECT_EQ(data->GetWorkflowId(), 12);
    EXPECT_EQ(data->GetSecondContextId(), 13);
    EXPECT_EQ(data->GetInstPupId(), 14);
    EXPECT_EQ(data->GetPreviewResolution(), 150);
    EXPECT_EQ(data->GetPreviewScale(), 500);
    EXPECT_EQ(data->GetPreviewWidth(), 600);
    EXPECT_FALSE(data->IsClosing());
    EXPECT_FALSE(data->IsBusy());
    EXPECT_TRUE(host::QueryObjectInterface<ITarvoDocumentState>(Root(doc), kDocumentStateIID)->GetState());
    auto marks =
        host::QueryObjectInterface<ITarvoPageMarks>({&doc, doc.GetAllPages().front()}, kPageMarksIID);
    EXPECT_TRUE(marks->GetTemplateMarkB());
    EXPECT_FALSE(marks->GetTemplateMarkA());
}

TEST_F(SessionDocuments, WorkflowMarksOfTheSessionData)
{
    EXPECT_FALSE(Data().IsOpeningReadOnlyCopy());
    Data().SetOpeningReadOnlyCopy(true);
    EXPECT_TRUE(Data().IsOpeningReadOnlyCopy());
    Data().SetMergeValue(1);
    EXPECT_EQ(Data().GetMergeValue(), 1);
}
