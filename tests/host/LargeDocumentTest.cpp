// Documents whose files carry large black-box payloads: the payload stays in the file while the
// document is open, and comes back whole wherever it goes (reopen, save, save over, copies).
#include "host/files/DocumentFile.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "tests/host/RandomBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// Used on the root and on a page, so a payload has to be found by its object as well as by its
// key.
constexpr uint32_t kBulkKey = 0x7A7A0001;
constexpr uint32_t kSmallKey = 0xC1A00;

juce::File ToFile(const std::filesystem::path& path)
{
    return juce::File(path.string());
}

// Gives the value as the document's tree holds it, where GetBlackBoxData gives the bytes. This is
// how a test tells a payload left in the file from one in memory. The reference points into the
// tree, so use it before the property changes or the document closes.
const juce::var& StoredValue(const Document& doc, UID uid, uint32_t key)
{
    for (const auto& child : doc.Find(uid))
        if (child.hasType(ids::blackBox) && static_cast<juce::int64>(child.getProperty(ids::key)) == key)
            return *child.getPropertyPointer(ids::data);
    // Static, so the reference stays valid when the object has no such black box.
    static const juce::var none;
    return none;
}

// Each test starts with the document saved and closed, so whatever it opens is read from the file.
// The three payloads are a large one on the root, a large one on the last page and a small one on
// the root.
class LargeDocument : public testing::Test
{
protected:
    void SetUp() override
    {
        Document& doc = app_.NewDocument(L"large", 2);
        page_ = doc.GetAllPages().back();
        doc.SetBlackBoxData(Database::kRootUID, kBulkKey, bulk_);
        doc.SetBlackBoxData(page_, kBulkKey, pageBulk_);
        doc.SetBlackBoxData(Database::kRootUID, kSmallKey, small_);
        app_.SaveDocumentAs(doc, file_);
        app_.CloseDocument(doc);
    }

    void ExpectPayloads(const Document& doc)
    {
        EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
        EXPECT_EQ(doc.GetBlackBoxData(page_, kBulkKey), pageBulk_);
        EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kSmallKey), small_);
    }

    // The order of the members counts: the file's path needs the folder, the application needs the
    // session, and the folder is destroyed after the session and its documents.
    TempFolder folder_;
    Session session_;
    ScopedExecutionContext context_{session_};
    Application& app_ = session_.GetApplication();
    const juce::File file_ = ToFile(folder_ / "large.tdoc");
    const juce::MemoryBlock bulk_ = RandomBytes(3 << 20, 1);
    // 204807 bytes, not a round number of kilobytes, yet large enough to stay in the file.
    const juce::MemoryBlock pageBulk_ = RandomBytes(200 * 1024 + 7, 2);
    const juce::MemoryBlock small_ = RandomBytes(100, 3);
    UID page_ = kInvalidUID;
};
} // namespace

TEST_F(LargeDocument, OpenedItKeepsLargePayloadsInTheFileAndGivesThemBackWhole)
{
    Document& doc = app_.OpenDocument(file_);
    // A StoredBlob stands for bytes still in the file; the small payload below is plain binary
    // data in memory.
    EXPECT_NE(StoredBlob::From(StoredValue(doc, Database::kRootUID, kBulkKey)), nullptr);
    EXPECT_NE(StoredBlob::From(StoredValue(doc, page_, kBulkKey)), nullptr);
    EXPECT_TRUE(StoredValue(doc, Database::kRootUID, kSmallKey).isBinaryData());
    ExpectPayloads(doc);
}

TEST_F(LargeDocument, SavedUnchangedItWritesTheSameBytesAndSurvivesSavesOverItsOwnFile)
{
    const std::string first = ReadWholeFile(file_.getFullPathName().toStdString());
    Document& doc = app_.OpenDocument(file_);
    const juce::File copy = ToFile(folder_ / "copy.tdoc");
    // The large payloads are not in memory here, so writing has to fetch them from the open file.
    DocumentFile::Write(copy, FileKind::Document, doc.GetRoot());
    EXPECT_EQ(ReadWholeFile(copy.getFullPathName().toStdString()), first);
    // Removed so that the count at the end sees only what the saves left behind.
    ASSERT_TRUE(copy.deleteFile());

    // Saved over the file its payloads were read from, twice, with a change in between.
    app_.SaveDocument(doc);
    EXPECT_EQ(ReadWholeFile(file_.getFullPathName().toStdString()), first);
    doc.SetBlackBoxData(Database::kRootUID, kSmallKey, RandomBytes(10, 4));
    // The first save replaced the file, so this one has to find the payloads in the file that save
    // wrote.
    app_.SaveDocument(doc);
    EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
    app_.CloseDocument(doc);

    Document& again = app_.OpenDocument(file_);
    EXPECT_EQ(again.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
    EXPECT_EQ(again.GetBlackBoxData(page_, kBulkKey), pageBulk_);
    // The same arguments give the same bytes again, so the payload set above need not be kept.
    EXPECT_EQ(again.GetBlackBoxData(Database::kRootUID, kSmallKey), RandomBytes(10, 4));
    // Only the document itself may remain in the folder, with no temporary file from the saves.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(LargeDocument, APayloadCopiedToAnotherDocumentOutlivesItsSourceDocumentAndFile)
{
    Document& source = app_.OpenDocument(file_);
    Document& target = app_.NewDocument(L"target", 1);
    for (const auto& child : source.Find(Database::kRootUID))
        if (child.hasType(ids::blackBox))
            target.CopyBlackBox(Database::kRootUID, child);
    // Source and file go before the target is first saved, so the copied payload has to stay
    // readable without either.
    app_.CloseDocument(source);
    ASSERT_TRUE(file_.deleteFile());

    const juce::File saved = ToFile(folder_ / "target.tdoc");
    app_.SaveDocumentAs(target, saved);
    app_.CloseDocument(target);
    Document& reopened = app_.OpenDocument(saved);
    EXPECT_EQ(reopened.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
    EXPECT_EQ(reopened.GetBlackBoxData(Database::kRootUID, kSmallKey), small_);
}

TEST_F(LargeDocument, AFileRewrittenInPlaceWhileOpenIsRefusedAndTheSaveTargetKeptAsItWas)
{
    Document& doc = app_.OpenDocument(file_);
    const juce::File other = ToFile(folder_ / "other.tdoc");
    app_.SaveDocumentAs(app_.NewDocument(L"other", 1), other);
    const std::string otherBytes = ReadWholeFile(other.getFullPathName().toStdString());

    // Another program rewrites the file where it stands, a moment later, with other bytes.
    const std::filesystem::path path = file_.getFullPathName().toStdString();
    const auto written = std::filesystem::last_write_time(path);
    std::string bytes = ReadWholeFile(path);
    // Inverts every byte of the second half. The length stays the same, so size alone does not
    // show the change.
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    WriteWholeFile(path, bytes);
    // Set by hand, because the rewrite could otherwise fall within the same tick of the file
    // system's clock and leave the time unchanged.
    std::filesystem::last_write_time(path, written + std::chrono::seconds(1));

    EXPECT_THROW(doc.GetBlackBoxData(Database::kRootUID, kBulkKey), HostError);
    // The save fails while it fetches the payload, and by then it must not have touched the
    // target.
    EXPECT_THROW(app_.SaveDocumentAs(doc, other), HostError);
    EXPECT_EQ(ReadWholeFile(other.getFullPathName().toStdString()), otherBytes);
    // The small payload was read into memory on opening, so the rewrite does not affect it.
    EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kSmallKey), small_);
}
