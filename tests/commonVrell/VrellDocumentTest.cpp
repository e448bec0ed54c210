/*
 * Drives document handles through their life: saving, reopening, refused and successful closing,
 * and the questions a handle answers about pages, items, fonts, text and selection. Documents come
 * either from BuildFixture or straight from the application, and the latter are wrapped by hand
 * from a document pointer and the root UID. Fields of the host document's State() are set directly
 * to bring about situations such as a refused close or pending background work. Results are then
 * compared with the host model, the list of open documents and the files on disk.
 */
#include "tests/commonVrell/VrellFixture.h"
#include "tests/support/Pump.h"

#include "commonVrell/handles/IDHyperlink.h"

#include "host/files/DocumentFile.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"

#include <set>

TEST_F(VrellFixture, SavedAndReopenedDocumentKeepsItsModel)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    ASSERT_TRUE(doc.SaveAs(Path("fixture.tdoc"), false));
    // Closing comes first so that the checks below look at what was read from the file and not at
    // the document still in memory.
    doc.Close();
    EXPECT_FALSE(doc.IsValid());

    VrellDocument again;
    // The UIDs recorded when the fixture was built are used on the reopened document too, so
    // saving has to keep the UID of each object checked here.
    ASSERT_TRUE(again.Open(Path("fixture.tdoc"), true));
    EXPECT_EQ(again.GetName(), L"fixture");
    std::wstring path;
    ASSERT_TRUE(again.GetFilePath(path));
    EXPECT_EQ(path, Path("fixture.tdoc"));

    // Pages and spreads.
    ASSERT_EQ(again.GetPageCount(), 3);
    std::vector<VrellPage> pages;
    again.GetPages(pages);
    EXPECT_EQ(pages[1].GetUID(), u.page2);
    EXPECT_EQ(pages[1].GetSpread().uid, u.spread1);
    EXPECT_EQ(pages[2].GetSpread().uid, u.spread2);

    // Items, groups and the item anchored in text.
    std::vector<VrellPageItem> items;
    // The second flag, for master pages, is off, which is why the fixture's master item is absent
    // from the expected set.
    again.GetPageItems(items, true, false, true, false);
    // A set leaves the order open; other tests check the order in which items are collected.
    std::set<host::UID> found;
    for (const auto& item : items)
        found.insert(item.GetUID());
    EXPECT_EQ(found, (std::set<host::UID>{u.headline, u.body1, u.body2, u.inlineFrame, u.group, u.picture,
                                          u.note, u.pasteboardItem}));
    EXPECT_TRUE(Item(again, u.group).IsGroup());
    EXPECT_TRUE(Item(again, u.inlineFrame).IsInline());

    // Stories and threads.
    host::UIDList thread;
    // Asked from the second frame, the thread is still listed from its first.
    Item(again, u.body2).GetThreadedFrames(thread);
    EXPECT_EQ(thread.uids, (std::vector<host::UID>{u.body1, u.body2}));
    EXPECT_EQ(GetStoryTextUtf8(GetStoryOfFrame({again.GetDatabase(), u.headline}), {0, 8}), "Headline");

    // Layers, links and hyperlinks.
    host::Document& hostDoc = Doc(again);
    EXPECT_EQ(hostDoc.GetItemLayer(u.note), u.captions);
    EXPECT_EQ(hostDoc.GetObjectName(u.captions), L"Captions");
    const VrellPageItem picture = Item(again, u.picture);
    EXPECT_TRUE(picture.HasLinkResource());
    EXPECT_TRUE(picture.IsLinkUpToDate());
    EXPECT_EQ(GetPlacedFileURI(picture), Utf8ToWide(host::Links::FileToURI(File("photo.png"))));
    EXPECT_EQ(Item(again, u.headline).GetHyperlinkURL(), L"https://example.org/a");
    // Kind 2 is the hyperlink to a URL and kind 0 the one to a text anchor; the fixture has one of
    // each.
    EXPECT_EQ(again.GetHyperlinks(2).size(), 1u);
    EXPECT_EQ(again.GetHyperlinks(0).size(), 1u);
    ASSERT_EQ(again.GetHyperlinks(0)[0]->GetSource()->GetRangeEnd(), 4);
    // The anchor is found by its key 7 together with its position 12 in the text.
    EXPECT_NE(again.GetHyperlinkDestinations(0).Find(7, 12), nullptr);
}

// The text anchor at exactly an index of a story, from the story's anchor list.
TEST_F(VrellFixture, TheAnchorAtAnIndexIsTheOneThere)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID body = host::TextStories::GetStory(d, u.body1);
    const host::UID headline = host::TextStories::GetStory(d, u.headline);
    const auto anchors = AnchorsOfStory(&d, body);
    const auto found = FindAnchorAt(*anchors, body, 12);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetUID(), u.anchorDestination);
    // The neighbours on both sides are tried to show that the index must match exactly: the anchor
    // at 12 answers for neither 11 nor 13.
    EXPECT_EQ(FindAnchorAt(*anchors, body, 11), nullptr);
    EXPECT_EQ(FindAnchorAt(*anchors, body, 13), nullptr);
    EXPECT_EQ(FindAnchorAt(*anchors, headline, 12), nullptr) << "another story";
    EXPECT_EQ(FindAnchorAt(ArrayPtrIDHyperlinkDestination(), body, 12), nullptr);
}

// The second state flag is the host document's read-only state; a null handle has none.
TEST_F(VrellFixture, TheSecondStateFlagIsTheReadOnlyState)
{
    host::Document& made = App().NewDocument(L"flagged");
    const VrellDocument handle(&made, host::Database::kRootUID);
    EXPECT_FALSE(handle.GetSecondStateFlag());
    // The state is changed after the handle was made, so the handle has to ask the document at
    // each call and must not remember an earlier answer.
    made.State().readOnly = true;
    EXPECT_TRUE(handle.GetSecondStateFlag());
    EXPECT_FALSE(VrellDocument().GetSecondStateFlag());
}

TEST_F(VrellFixture, OpenRefusesWhatIsNotADocumentOfThisVersionAndLeavesNoErrorPending)
{
    host::Document& made = App().NewDocument(L"made");
    // One good file is written first; the newer and the truncated file below are altered copies of
    // its bytes, each wrong in a single respect.
    App().SaveDocumentAs(made, File("good.tdoc"));
    App().CloseDocument(made);
    juce::MemoryBlock bytes;
    File("good.tdoc").loadFileAsData(bytes);

    // The version fills bytes 60 to 63 with the lowest byte last, so changing byte 63 alone raises
    // it by one. This holds as long as the raised version still fits in one byte.
    auto otherVersion = bytes;
    // SQLite keeps the format version big-endian at offset 60.
    static_cast<uint8_t*>(otherVersion.getData())[63] = host::DocumentFile::kFormatVersion + 1;
    File("newer.tdoc").replaceWithData(otherVersion.getData(), otherVersion.getSize());
    auto truncated = bytes;
    // Ten bytes are missing at the end while the header stays intact, so a look at the first bytes
    // alone would not tell this file from a good one.
    truncated.setSize(bytes.getSize() - 10);
    File("truncated.tdoc").replaceWithData(truncated.getData(), truncated.getSize());
    File("other.indd").replaceWithText("%PDF-1.4 something else entirely");
    host::LibraryList libraries;
    libraries.Open(File("library.tlib"));

    for (const char* name : {"missing.tdoc", "newer.tdoc", "truncated.tdoc", "other.indd", "library.tlib"})
    {
        SCOPED_TRACE(name);
        // An error is planted before each attempt. Finding success afterwards shows that a refused
        // Open clears the code, including one that it did not set itself.
        host::SetGlobalErrorCode(host::kFailure, "left over");
        VrellDocument doc;
        EXPECT_FALSE(doc.Open(Path(name), true));
        EXPECT_FALSE(doc.IsValid());
        EXPECT_EQ(host::GetGlobalErrorCode(), host::kSuccess);
        // A refused file must not leave a half opened document in the application's list.
        EXPECT_TRUE(App().GetDocuments().empty());
    }
    VrellDocument good;
    // The same Open accepts the unaltered file, so the refusals above come from the changes made
    // to the copies.
    EXPECT_TRUE(good.Open(Path("good.tdoc"), false));
    EXPECT_EQ(App().GetFrontDocument(), nullptr) << "opened only to be read";
}

TEST_F(VrellFixture, SaveFollowsTheDocumentsState)
{
    // Not modified: nothing written, background work still waited for.
    host::Document& clean = App().NewDocument(L"clean");
    // Three tasks are left pending; the count of 0 after Save shows that they were waited for
    // although nothing was written.
    clean.State().backgroundTasks = 3;
    VrellDocument cleanHandle(&clean, host::Database::kRootUID);
    EXPECT_TRUE(cleanHandle.Save());
    EXPECT_EQ(clean.State().backgroundTasks, 0);
    EXPECT_FALSE(File("clean.tdoc").exists());

    // Modified, no file of its own and none remembered.
    host::Document& untitled = App().NewDocument(L"untitled");
    // Adding a layer is what makes the document count as modified; without it Save would succeed
    // and write nothing.
    untitled.CreateLayer(L"More");
    EXPECT_FALSE(VrellDocument(&untitled, host::Database::kRootUID).Save());

    // Modified and not savable in place: written to the remembered file only.
    host::Document& readOnly = App().NewDocument(L"ro");
    App().SaveDocumentAs(readOnly, File("own.tdoc"));
    // Taken before the layer is added, as the size that own.tdoc is compared with after the save.
    const juce::int64 ownSize = File("own.tdoc").getSize();
    readOnly.State().saveInPlaceRefused = true;
    // Save turns to the remembered file once saving in place is refused. With neither a file of
    // its own nor a remembered one, as in the untitled case above, it fails.
    readOnly.State().rememberedFile = File("remembered.tdoc");
    readOnly.CreateLayer(L"Extra");
    VrellDocument roHandle(&readOnly, host::Database::kRootUID);
    EXPECT_TRUE(roHandle.Save());
    EXPECT_TRUE(File("remembered.tdoc").existsAsFile());
    EXPECT_EQ(File("own.tdoc").getSize(), ownSize);
    std::wstring path;
    // From here on the handle reports the remembered file as the document's path.
    EXPECT_TRUE(roHandle.GetFilePath(path));
    EXPECT_EQ(path, Path("remembered.tdoc"));

    // A null handle saves nothing and succeeds.
    EXPECT_TRUE(VrellDocument().Save());
}

TEST_F(VrellFixture, CloseDropsChangesOrStaysWhenRefused)
{
    host::Document& doc = App().NewDocument(L"closing");
    App().SaveDocumentAs(doc, File("closing.tdoc"));
    const juce::int64 size = File("closing.tdoc").getSize();
    doc.CreateLayer(L"Unsaved");

    // While closing is refused, the handle must keep its document, so that the caller can go on
    // using it or try again.
    doc.State().closeRefused = true;
    VrellDocument handle(&doc, host::Database::kRootUID);
    handle.Close();
    EXPECT_TRUE(handle.IsValid());
    EXPECT_TRUE(App().IsOpen(&doc));

    doc.State().closeRefused = false;
    // The same handle closes the document at the second try and becomes null. The unsaved layer is
    // dropped without a question, and the file keeps its size.
    handle.Close();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(App().GetDocuments().empty());
    EXPECT_EQ(File("closing.tdoc").getSize(), size);
}

TEST_F(VrellFixture, ScheduledSaveAsRunsAfterTheCaller)
{
    host::Document& doc = App().NewDocument(L"later");
    doc.SetSaveAsSetting(0x2A);
    VrellDocument handle(&doc, host::Database::kRootUID);
    // With true the save is only scheduled: the call succeeds before a file exists, and the result
    // says nothing about the writing itself.
    ASSERT_TRUE(handle.SaveAs(Path("later.tdoc"), true));
    EXPECT_FALSE(File("later.tdoc").exists());
    EXPECT_EQ(doc.GetSaveAsSetting(), 0x2Au);
    // The scheduled save needs the message loop to run, so the test pumps it until the file
    // appears.
    PumpUntil([&] { return File("later.tdoc").exists(); });
    EXPECT_TRUE(File("later.tdoc").existsAsFile());
    // The setting is checked once while the save is pending and once after it ran, because it must
    // survive both.
    EXPECT_EQ(doc.GetSaveAsSetting(), 0x2Au);
}

TEST_F(VrellFixture, SaveAsCarriesTheDocumentsSettingWhichTheHostsSaveAsWouldStartAgain)
{
    host::Document& doc = App().NewDocument(L"carried");
    // A value other than 0 is needed, since 0 is what the host's own save-as leaves behind.
    doc.SetSaveAsSetting(0xC0FFEEu);
    VrellDocument handle(&doc, host::Database::kRootUID);
    ASSERT_TRUE(handle.SaveAs(Path("carried.tdoc"), false));
    EXPECT_EQ(doc.GetSaveAsSetting(), 0xC0FFEEu);
    handle.Close();
    VrellDocument again;
    ASSERT_TRUE(again.Open(Path("carried.tdoc"), true));
    EXPECT_EQ(Doc(again).GetSaveAsSetting(), 0xC0FFEEu) << "the saved file keeps it";

    // The host's own save-as, as the user's File menu runs it, starts it again.
    App().SaveDocumentAs(Doc(again), File("plain.tdoc"));
    // This is the host behaviour that the handle's SaveAs has to make up for; if the host kept the
    // setting, the checks above would prove nothing.
    EXPECT_EQ(Doc(again).GetSaveAsSetting(), 0u);
}

TEST_F(VrellFixture, PageByIndexAndCurrentPage)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    struct Case
    {
        int index;
        host::UID expected;
    };
    // With three pages the valid indexes are 0 to 2; -1 and 3 lie just outside and give an invalid
    // page with UID 0.
    for (const Case& c : {Case{-1, 0}, Case{0, u.page1}, Case{2, u.page3}, Case{3, 0}})
    {
        SCOPED_TRACE(c.index);
        const VrellPage page = doc.GetPageByIndex(c.index);
        EXPECT_EQ(page.GetUID(), c.expected);
        EXPECT_EQ(page.IsValid(), c.expected != 0);
    }
    EXPECT_EQ(doc.GetCurrentPage().GetUID(), u.page1);
    Doc(doc).State().currentPage = u.page3;
    EXPECT_EQ(doc.GetCurrentPage().GetUID(), u.page3);
    // The current page depends on a front document: the document is still open here, yet without
    // one in front there is no current page.
    App().SetFrontDocument(nullptr);
    EXPECT_FALSE(doc.GetCurrentPage().IsValid());
}

TEST_F(VrellFixture, PageItemsLeaveOutSkippedItemsOnSpreadsAndMasters)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    // One item is skipped on a spread and one on a master page, so each pass of the loop has
    // exactly one to leave out.
    host::PageItems::SetSkipped(Doc(doc), u.note, true);
    host::PageItems::SetSkipped(Doc(doc), u.masterItem, true);
    for (bool masters : {false, true})
    {
        std::vector<VrellPageItem> items;
        doc.GetPageItems(items, true, masters, false, false);
        host::UIDList all;
        doc.CollectSpreadItems(all, true, masters, false, false);
        // CollectSpreadItems keeps skipped items and GetPageItems drops them, hence the difference
        // of one. The masters flag swaps spreads for master pages; if it added them, the second
        // pass would differ by two.
        EXPECT_EQ(items.size() + 1, all.size());
        for (const auto& item : items)
            EXPECT_FALSE(item.IsSkipped());
    }
}

TEST_F(VrellFixture, OversetTextCountsOnlyOffTheMasterPages)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    EXPECT_FALSE(doc.HasOversetText());
    host::Document& d = Doc(doc);
    const std::u16string longText(400, u'x');
    // The master page is filled first, while the other stories still fit, so that a wrong count
    // could only come from it.
    host::TextStories::SetText(d, host::TextStories::GetStory(d, u.masterItem), longText);
    EXPECT_FALSE(doc.HasOversetText()) << "overset on a master page does not count";
    host::TextStories::SetText(d, host::TextStories::GetStory(d, u.headline), longText);
    EXPECT_TRUE(doc.HasOversetText());
}

TEST_F(VrellFixture, MissingFontsStoriesAndFrontDocument)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    EXPECT_FALSE(doc.HasMissingFonts());
    host::Document& d = Doc(doc);
    // A family of the system's font list (installed with the project's packages) is not missing.
    host::TextStories::SetFontName(d, host::TextStories::GetStory(d, u.headline), L"Nimbus Sans");
    EXPECT_FALSE(doc.HasMissingFonts());
    host::TextStories::SetFontName(d, host::TextStories::GetStory(d, u.headline), L"Minion Pro");
    EXPECT_TRUE(doc.HasMissingFonts());

    host::UIDList stories;
    doc.CollectStories(stories);
    EXPECT_EQ(stories.size(), 3u) << "headline, the thread, the master folio";

    // Its name differs from the fixture document's only in case, which shows that the search tells
    // the two apart and does not accept a shortened name either.
    host::Document& other = App().NewDocument(L"Fixture");
    EXPECT_EQ(FindOpenDocumentByName(L"fixture").GetDatabase(), doc.GetDatabase());
    EXPECT_EQ(FindOpenDocumentByName(L"Fixture").GetDatabase(), &other);
    EXPECT_FALSE(FindOpenDocumentByName(L"fixtur").IsValid());
    // A new document comes to the front by itself, so the fixture's has to be brought back before
    // the handle attaches.
    EXPECT_EQ(App().GetFrontDocument(), &other);
    doc.BringToFront();
    EXPECT_EQ(App().GetFrontDocument(), &d);
    VrellDocument front;
    EXPECT_TRUE(front.AttachToFrontDocument());
    EXPECT_EQ(front.GetDatabase(), &d);
}

TEST_F(VrellFixture, SelectionAndDeletion)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    App().SetSelection({u.group, u.body1});
    host::UIDList flat, deep;
    doc.GetSelectedItems(flat, false, false, false);
    EXPECT_EQ(flat.uids, (std::vector<host::UID>{u.group, u.body1}));
    doc.GetSelectedItems(deep, true, true, false);
    // Each item is followed at once by what it holds: the group by its picture and note, the text
    // frame by the frame anchored in its text.
    EXPECT_EQ(deep.uids, (std::vector<host::UID>{u.group, u.picture, u.note, u.body1, u.inlineFrame}));

    // Deleting the group takes its members and the picture's links along. Deleting body2 removes
    // only a frame of the thread, and the story lives on in body1.
    EXPECT_TRUE(doc.DeletePageItems({Item(doc, u.group), Item(doc, u.body2)}));
    host::Document& d = Doc(doc);
    EXPECT_FALSE(d.Contains(u.group));
    EXPECT_FALSE(d.Contains(u.picture));
    EXPECT_TRUE(host::Links::GetLinks(d, u.graphic).empty());
    EXPECT_EQ(host::TextStories::GetFrames(d, host::TextStories::GetStory(d, u.body1)),
              (std::vector<host::UID>{u.body1}));
    // An empty list counts as done, not as a failure.
    EXPECT_TRUE(doc.DeletePageItems({}));
}

// A reference is null only when both the document pointer and the UID are null; either one alone
// makes it valid. IsValid therefore does not tell whether the object exists or can be used, as the
// handle with UID 5 and no document shows.
TEST(VrellObject, NullAndValidHandles)
{
    EXPECT_FALSE(VrellDocument().IsValid());
    EXPECT_FALSE(VrellPageItem().IsValid());
    host::Document doc(L"x");
    EXPECT_TRUE(VrellPage(&doc, 0).IsValid()) << "a database with the null UID is not the null reference";
    EXPECT_TRUE(VrellPage(nullptr, 5).IsValid());
    // The document's reference keeps the handle's document and puts the root UID in place of 9; a
    // null handle yields the null reference, not a root without a document.
    EXPECT_EQ(VrellPageItem(&doc, 9).GetDocumentRef(), (host::UIDRef{&doc, host::Database::kRootUID}));
    EXPECT_EQ(VrellPageItem().GetDocumentRef(), VrellObject::gNull);
}
