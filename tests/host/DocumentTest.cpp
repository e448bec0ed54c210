/*
 * Takes documents through creation, editing, undo, saving and reopening, and checks that what
 * comes back equals what went in. Build fills a document and returns the UIDs of its objects;
 * these still name the same objects after the file is reopened, so old UIDs are looked up in the
 * new Document. Tests about files and application-wide sequences get their documents from a
 * Session's Application, and use no such reference after passing it to CloseDocument. The others
 * work on a bare Document, or hand its root tree straight to DocumentFile.
 */
#include "host/files/DocumentFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/text/Adornments.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace host;

namespace
{
// juce::File expects an absolute path, so a relative one must not be passed here.
juce::File ToFile(const std::filesystem::path& path)
{
    return juce::File(path.string());
}

juce::MemoryBlock Bytes(std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> v(bytes);
    // MemoryBlock copies the bytes, so the vector may go at the return.
    return juce::MemoryBlock(v.data(), v.size());
}

struct BuiltDocument
{
    UID layer2, spread, page1, page2, textFrame, graphicFrame, group, nested;
};

// Needs a document that already has a spread with a page, and a layer: front() on an empty list is
// undefined. Changing the order of creation here changes the lists the reopened document is
// compared with.
BuiltDocument Build(Document& doc)
{
    BuiltDocument b{};
    b.layer2 = doc.CreateLayer(L"Captions");
    b.spread = doc.GetSpreads().front();
    b.page1 = doc.GetPages(b.spread).front();
    // Bounds are x, y, width, height, so this page starts at x = 595 and ends at 1190.
    b.page2 = doc.AddPage(b.spread, {595, 0, 595, 842});
    const UID layer1 = doc.GetLayers().front();
    // The fractions 36.5 and 40.25 are exact in binary, so the test can compare them for equality
    // after the round trip.
    b.textFrame = doc.CreateFrame(b.spread, layer1, {36.5, 40.25, 200, 100}, FrameContent::Text);
    b.graphicFrame = doc.CreateFrame(b.spread, b.layer2, {300, 400, 120, 80}, FrameContent::Graphic);
    b.nested = doc.CreateFrame(b.spread, layer1, {10, 10, 20, 20}, FrameContent::Unassigned);
    // Grouping moves both frames out of the spread's own list. The spread then lists the text
    // frame and the group, and the group lists its members in the order given here, although they
    // lie on different layers.
    b.group = doc.CreateGroup({b.graphicFrame, b.nested});
    doc.SetObjectName(b.textFrame, L"Headline \u00e9\u4e2d");
    // Zero bytes in the middle and a 0xFF at the end would show up any handling of the data as
    // text, which would stop early or change it.
    doc.SetBlackBoxData(b.textFrame, 0xC1A01, Bytes({1, 0, 0, 0, 9, 0, 0, 0, 0xFF}));
    doc.SetBlackBoxData(b.page2, 0xC1A03, Bytes({2, 0, 0, 0}));
    doc.SetBlackBoxData(Database::kRootUID, 0xC1A00, Bytes({0, 1, 2, 3, 4, 5, 6, 7}));
    // An empty block under the largest 32-bit key. It must come back as present but empty, which
    // is not the same as having no data.
    doc.SetBlackBoxData(b.group, 0xFFFFFFFF, juce::MemoryBlock());
    return b;
}
} // namespace

TEST(Document, SavedAndReopenedKeepsPagesItemsBlackBoxDataAndUIDs)
{
    // Declared before the session and so destroyed after it: the folder outlives the application
    // that works in it.
    TempFolder folder;
    const juce::File file = ToFile(folder / "layout.tdoc");
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();

    Document& doc = app.NewDocument(L"layout", 1);
    const BuiltDocument b = Build(doc);
    EXPECT_TRUE(doc.IsModified());
    app.SaveDocumentAs(doc, file);
    EXPECT_FALSE(doc.IsModified());
    // A ValueTree is a handle on shared data. The deep copy keeps the saved state for comparison
    // once the document is closed.
    const juce::ValueTree saved = doc.GetRoot().createCopy();
    app.CloseDocument(doc);
    ASSERT_TRUE(app.GetDocuments().empty());

    Document& again = app.OpenDocument(file);
    EXPECT_EQ(again.GetName(), L"layout");
    EXPECT_FALSE(again.IsModified());
    // Compares the whole tree, properties and children in order. The checks below ask for the same
    // content through the Document's own lookups by UID.
    EXPECT_TRUE(again.GetRoot().isEquivalentTo(saved));
    EXPECT_EQ(again.GetAllPages(), (std::vector<UID>{b.page1, b.page2}));
    EXPECT_EQ(again.GetBounds(b.page2), (Bounds{595, 0, 595, 842}));
    EXPECT_EQ(again.GetPageItems(b.spread), (std::vector<UID>{b.textFrame, b.group}));
    EXPECT_EQ(again.GetPageItems(b.group), (std::vector<UID>{b.graphicFrame, b.nested}));
    EXPECT_EQ(again.GetType(b.group), ObjectType::Group);
    EXPECT_EQ(again.GetFrameContent(b.graphicFrame), FrameContent::Graphic);
    EXPECT_EQ(again.GetItemLayer(b.graphicFrame), b.layer2);
    EXPECT_EQ(again.GetBounds(b.textFrame), (Bounds{36.5, 40.25, 200, 100}));
    EXPECT_EQ(again.GetObjectName(b.textFrame), L"Headline \u00e9\u4e2d");
    EXPECT_EQ(again.GetBlackBoxData(b.textFrame, 0xC1A01), Bytes({1, 0, 0, 0, 9, 0, 0, 0, 0xFF}));
    EXPECT_EQ(again.GetBlackBoxData(b.page2, 0xC1A03), Bytes({2, 0, 0, 0}));
    EXPECT_EQ(again.GetBlackBoxData(Database::kRootUID, 0xC1A00), Bytes({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(again.GetBlackBoxData(b.group, 0xFFFFFFFF), juce::MemoryBlock());
    // The key 0xC1A03 was used on page2 only, so this shows that data is found by object and key
    // together.
    EXPECT_FALSE(again.GetBlackBoxData(b.page1, 0xC1A03).has_value());

    // New objects never reuse a UID of the reopened file.
    const UID fresh =
        again.CreateFrame(b.spread, again.GetLayers().front(), {0, 0, 1, 1}, FrameContent::Text);
    EXPECT_GT(fresh, b.nested);
}

TEST(Document, ACommandSequenceIsOneUndoStepAndDrivesTheModifiedFlag)
{
    Document doc(L"d");
    const UID layer = doc.CreateLayer(L"L");
    const UID spread = doc.CreateSpread();
    // Creating the layer and the spread were changes too. Without clearing the history and the
    // flag, the counts and flags below would include them.
    doc.GetUndoManager().clearUndoHistory();
    doc.SetModified(false);

    UID a = 0, b = 0;
    {
        // The step is complete when this object leaves its scope, so the undo levels are counted
        // only after the closing brace.
        CommandSequence sequence(doc, "Two frames");
        a = doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
        b = doc.CreateFrame(spread, layer, {20, 0, 10, 10}, FrameContent::Text);
        doc.SetBlackBoxData(a, 7, Bytes({7}));
    }
    EXPECT_EQ(doc.CountUndoLevels(), 1);
    EXPECT_TRUE(doc.IsModified());
    // Puts the document in the state it has after a save, so that the flag seen next can only come
    // from the undo.
    doc.SetModified(false);

    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.Contains(a));
    EXPECT_FALSE(doc.Contains(b));
    ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(doc.Contains(a));
    // Redo brings the frame back under its old UID and with its data, so UIDs held by a caller
    // work again.
    EXPECT_EQ(doc.GetBlackBoxData(a, 7), Bytes({7}));

    // An aborted sequence leaves nothing behind.
    {
        CommandSequence sequence(doc, "Aborted");
        doc.DeleteObject(a);
        EXPECT_FALSE(doc.Contains(a));
        // Takes back the deletion made since the sequence began, so the frame exists again after
        // the scope.
        sequence.Abort();
    }
    EXPECT_TRUE(doc.Contains(a));

    // Changes outside a sequence are one step each; undoing N steps goes back N.
    doc.SetBounds(a, {1, 1, 1, 1});
    // Undo(2) goes back from {2, 2, 2, 2} over {1, 1, 1, 1} to {0, 0, 10, 10}, the bounds the
    // frame was created with.
    doc.SetBounds(a, {2, 2, 2, 2});
    ASSERT_TRUE(doc.Undo(2));
    EXPECT_EQ(doc.GetBounds(a), (Bounds{0, 0, 10, 10}));
}

TEST(Document, UngroupAndDeleteKeepTheIndexRight)
{
    Document doc(L"d");
    const UID layer = doc.CreateLayer(L"L");
    const UID spread = doc.CreateSpread();
    const UID a = doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
    const UID b = doc.CreateFrame(spread, layer, {50, 50, 10, 10}, FrameContent::Text);
    const UID group = doc.CreateGroup({a, b});
    // The group's bounds enclose its members: the second frame ends at 50 + 10 = 60 both ways,
    // hence a width and height of 60.
    EXPECT_EQ(doc.GetBounds(group), (Bounds{0, 0, 60, 60}));
    EXPECT_EQ(doc.GetParent(a), group);
    doc.Ungroup(group);
    EXPECT_FALSE(doc.Contains(group));
    // The members return to the spread in the order they had in the group.
    EXPECT_EQ(doc.GetPageItems(spread), (std::vector<UID>{a, b}));
    // Deleting a spread takes the items on it along. Their UIDs are then unknown, and asking for
    // bounds throws instead of giving an empty result.
    doc.DeleteObject(spread);
    EXPECT_FALSE(doc.Contains(a));
    EXPECT_THROW(doc.GetBounds(a), HostError);
    EXPECT_THROW(doc.CreateGroup({}), HostError);
    EXPECT_THROW(doc.DeleteObject(Database::kRootUID), HostError);
}

// Gives each test its own folder with one valid document file in it, plus the bytes of that file
// for making damaged copies. The file at bad_ does not exist until a test writes it.
class DocumentFileRefusal : public testing::Test
{
protected:
    void SetUp() override
    {
        Document doc(L"d");
        const UID layer = doc.CreateLayer(L"L");
        const UID spread = doc.CreateSpread();
        doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
        DocumentFile::Write(good_, FileKind::Document, doc.GetRoot());
        good_.loadFileAsData(bytes_);
    }

    // Must stay ahead of good_ and bad_: members are initialised in the order of declaration, and
    // both paths are built from this folder.
    TempFolder folder_;
    juce::File good_ = juce::File((folder_ / "good.tdoc").string());
    juce::File bad_ = juce::File((folder_ / "bad.tdoc").string());
    juce::MemoryBlock bytes_;
};

TEST_F(DocumentFileRefusal, AFailedOpenLeavesTheApplicationAsItWas)
{
    Session session;
    ScopedExecutionContext context(session);
    // One byte short of the valid file, the smallest truncation there is. The open must throw and
    // leave no half-read document in the application's list.
    const juce::MemoryBlock cut(bytes_.getData(), bytes_.getSize() - 1);
    bad_.replaceWithData(cut.getData(), cut.getSize());
    EXPECT_THROW(session.GetApplication().OpenDocument(bad_), HostError);
    EXPECT_TRUE(session.GetApplication().GetDocuments().empty());
    EXPECT_THROW(session.GetApplication().OpenDocument(juce::File((folder_ / "missing.tdoc").string())),
                 HostError);
}

TEST_F(DocumentFileRefusal, SavingReplacesTheFileWholeAndLeavesNoTemporaryFiles)
{
    Document doc(L"d");
    // SetUp has already written a document with a spread and a frame here. Reading back a tree
    // equal to this one's shows that nothing of the longer content is left.
    DocumentFile::Write(good_, FileKind::Document, doc.GetRoot());
    EXPECT_TRUE(DocumentFile::Read(good_, FileKind::Document).isEquivalentTo(doc.GetRoot()));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);

    // A target that cannot be written (a folder stands there) leaves no temporary file behind.
    const juce::File blocked((folder_ / "blocked.tdoc").string());
    // The folder is not a regular file, so the count below stays at 1 unless the failed write
    // leaves something behind.
    ASSERT_TRUE(blocked.createDirectory());
    EXPECT_THROW(DocumentFile::Write(blocked, FileKind::Document, doc.GetRoot()), HostError);
    files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(Document, AnApplicationSequenceMakesOneStepInEveryDocumentItReaches)
{
    TempFolder folder;
    Session session;
    Application& app = session.GetApplication();
    Document& before = app.NewDocument(L"before");
    const juce::File file = ToFile(folder / "opened.tdoc");
    {
        // The scope ends the reference together with the document, which is gone after
        // CloseDocument.
        Document& saved = app.NewDocument(L"opened");
        app.SaveDocumentAs(saved, file);
        app.CloseDocument(saved);
    }
    // Makes two changes, which count as two undo steps outside a sequence and are merged into one
    // inside it.
    const auto twoChanges = [](Document& doc)
    {
        const UID spread = doc.GetSpreads().front();
        const UID layer = doc.GetLayers().front();
        doc.CreateFrame(spread, layer, {0, 0, 10, 10}, FrameContent::Text);
        doc.CreateFrame(spread, layer, {20, 0, 10, 10}, FrameContent::Text);
    };

    Document* closed = nullptr;
    app.BeginCommandSequence("Check out");
    app.BeginCommandSequence("Nested");
    EXPECT_TRUE(app.IsInCommandSequence());
    twoChanges(before);
    // Opened while the sequence is already running; it must still get a single step of its own for
    // the changes made from here on.
    Document& opened = app.OpenDocument(file);
    twoChanges(opened);
    closed = &app.NewDocument(L"closed within");
    twoChanges(*closed);
    // The document leaves before the sequence ends, so ending it must cope with a document that
    // took part and is no longer there.
    app.CloseDocument(*closed);
    app.EndCommandSequence();
    EXPECT_TRUE(app.IsInCommandSequence()) << "the outer pair counts";
    // With these, the document has had four changes, on both sides of the inner end, and still
    // counts one step.
    twoChanges(before);
    app.EndCommandSequence();
    EXPECT_FALSE(app.IsInCommandSequence());

    EXPECT_EQ(before.CountUndoLevels(), 1);
    EXPECT_EQ(opened.CountUndoLevels(), 1);
    // Outside the sequence every change is its own step again.
    twoChanges(opened);
    // One step from the sequence and two from the separate changes: 1 + 2 = 3.
    EXPECT_EQ(opened.CountUndoLevels(), 3);
    app.EndCommandSequence();
    EXPECT_FALSE(app.IsInCommandSequence()) << "an unmatched end changes nothing";
}

TEST(Document, AdornmentsOfAnItemSurviveSaveAndReopen)
{
    TempFolder folder;
    Session session;
    Application& app = session.GetApplication();
    Document& doc = app.NewDocument(L"adorned");
    const UID frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {0, 0, 10, 10},
                                      FrameContent::Text);
    Adornments::Add(doc, frame, 0x2CB5, 1);
    // The value has only the top bit of 32 set, so it would come back changed if it passed through
    // a signed number on the way to the file or back.
    Adornments::Add(doc, frame, 0x1234, 0x80000000u);
    const juce::File file = ToFile(folder / "adorned.tdoc");
    app.SaveDocumentAs(doc, file);
    app.CloseDocument(doc);

    Document& reopened = app.OpenDocument(file);
    using Entries = std::vector<std::pair<ImplementationID, uint32_t>>;
    EXPECT_EQ(Adornments::Get(reopened, frame), (Entries{{0x2CB5, 1}, {0x1234, 0x80000000u}}));
    // The entry was added with 1 and is asked for with 0x3FFF, whose bits include 1, so the two
    // values need not be equal for a match.
    EXPECT_TRUE(Adornments::Has(reopened, frame, 0x2CB5, 0x3FFF));
    Adornments::Remove(reopened, frame, 0x2CB5, 1);
    EXPECT_EQ(Adornments::Get(reopened, frame), (Entries{{0x1234, 0x80000000u}}));
}
