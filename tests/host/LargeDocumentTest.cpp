// Documents whose files carry large black-box payloads: the payload stays in the file while the
// document is open, and comes back whole wherever it goes (reopen, save, save over, copies).
#include "host/kernel/Application.h"
#include "host/files/DocumentFile.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/files/StoredBlob.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

using namespace host;

namespace
{
constexpr uint32_t kBulkKey = 0x7A7A0001;
constexpr uint32_t kSmallKey = 0xC1A00;

juce::File ToFile(const std::filesystem::path& path)
{
    return juce::File(path.string());
}

juce::MemoryBlock RandomBytes(std::size_t size, unsigned seed)
{
    juce::MemoryBlock bytes(size);
    std::mt19937 random(seed);
    auto* data = static_cast<uint8_t*>(bytes.getData());
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(random());
    return bytes;
}

const juce::var& StoredValue(const Document& doc, UID uid, uint32_t key)
{
    for (const auto& child : doc.Find(uid))
        if (child.hasType(ids::blackBox) && static_cast<juce::int64>(child.getProperty(ids::key)) == key)
            return *child.getPropertyPointer(ids::data);
    static const juce::var none;
    return none;
}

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

    TempFolder folder_;
    Session session_;
    ScopedExecutionContext context_{session_};
    Application& app_ = session_.GetApplication();
    const juce::File file_ = ToFile(folder_ / "large.tdoc");
    const juce::MemoryBlock bulk_ = RandomBytes(3 << 20, 1);
    const juce::MemoryBlock pageBulk_ = RandomBytes(200 * 1024 + 7, 2);
    const juce::MemoryBlock small_ = RandomBytes(100, 3);
    UID page_ = kInvalidUID;
};
} // namespace

TEST_F(LargeDocument, OpenedItKeepsLargePayloadsInTheFileAndGivesThemBackWhole)
{
    Document& doc = app_.OpenDocument(file_);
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
    DocumentFile::Write(copy, FileKind::Document, doc.GetRoot());
    EXPECT_EQ(ReadWholeFile(copy.getFullPathName().toStdString()), first);
    ASSERT_TRUE(copy.deleteFile());

    // Saved over the file its payloads were read from, twice, with a change in between.
    app_.SaveDocument(doc);
    EXPECT_EQ(ReadWholeFile(file_.getFullPathName().toStdString()), first);
    doc.SetBlackBoxData(Database::kRootUID, kSmallKey, RandomBytes(10, 4));
    app_.SaveDocument(doc);
    EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
    app_.CloseDocument(doc);

    Document& again = app_.OpenDocument(file_);
    EXPECT_EQ(again.GetBlackBoxData(Database::kRootUID, kBulkKey), bulk_);
    EXPECT_EQ(again.GetBlackBoxData(page_, kBulkKey), pageBulk_);
    EXPECT_EQ(again.GetBlackBoxData(Database::kRootUID, kSmallKey), RandomBytes(10, 4));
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
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    WriteWholeFile(path, bytes);
    std::filesystem::last_write_time(path, written + std::chrono::seconds(1));

    EXPECT_THROW(doc.GetBlackBoxData(Database::kRootUID, kBulkKey), HostError);
    EXPECT_THROW(app_.SaveDocumentAs(doc, other), HostError);
    EXPECT_EQ(ReadWholeFile(other.getFullPathName().toStdString()), otherBytes);
    EXPECT_EQ(doc.GetBlackBoxData(Database::kRootUID, kSmallKey), small_);
}

// The payload is JUCE's own ValueTree stream, byte for byte, for every kind of value the host
// stores; files written before large payloads stayed in the file read the same.
TEST(DocumentFileStream, WritesJucesValueTreeStreamAndReadsItBack)
{
    TempFolder folder;
    juce::ValueTree root("Document");
    root.setProperty(ids::uid, juce::int64{1}, nullptr);
    root.setProperty("int", 42, nullptr);
    root.setProperty("negative", -70000, nullptr);
    root.setProperty("int64", juce::int64{1} << 40, nullptr);
    root.setProperty("yes", true, nullptr);
    root.setProperty("no", false, nullptr);
    root.setProperty("real", 2.5, nullptr);
    root.setProperty("text", juce::String(L"Titular \u00e9\u4e2d"), nullptr);
    root.setProperty("empty", juce::String(), nullptr);
    root.setProperty("void", juce::var(), nullptr);
    root.setProperty("undefined", juce::var::undefined(), nullptr);
    root.setProperty("binary", RandomBytes(300 * 1024, 5), nullptr);
    juce::ValueTree box(ids::blackBox);
    box.setProperty(ids::key, juce::int64{7}, nullptr);
    box.setProperty(ids::data, RandomBytes(2 << 20, 6), nullptr);
    root.appendChild(box, nullptr);
    juce::ValueTree child("Spread");
    child.setProperty(ids::uid, juce::int64{2}, nullptr);
    child.appendChild(juce::ValueTree("Empty"), nullptr);
    root.appendChild(child, nullptr);

    const juce::File file = ToFile(folder / "stream.tdoc");
    DocumentFile::Write(file, FileKind::Document, root);
    juce::MemoryOutputStream expected;
    root.writeToStream(expected);
    const std::string bytes = ReadWholeFile(file.getFullPathName().toStdString());
    ASSERT_EQ(bytes.size(), 32 + expected.getDataSize());
    EXPECT_EQ(bytes.substr(32),
              std::string(static_cast<const char*>(expected.getData()), expected.getDataSize()));

    const juce::ValueTree read = DocumentFile::Read(file, FileKind::Document);
    const juce::ValueTree readBox = read.getChildWithName(ids::blackBox);
    const StoredBlob* stored = StoredBlob::From(readBox.getProperty(ids::data));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Load(), *box.getProperty(ids::data).getBinaryData());
    // Apart from the payload left in the file, the tree is the one written.
    juce::ValueTree withoutBox = read.createCopy();
    withoutBox.removeChild(withoutBox.getChildWithName(ids::blackBox), nullptr);
    juce::ValueTree expectedWithoutBox = root.createCopy();
    expectedWithoutBox.removeChild(expectedWithoutBox.getChildWithName(ids::blackBox), nullptr);
    EXPECT_TRUE(withoutBox.isEquivalentTo(expectedWithoutBox));
}
