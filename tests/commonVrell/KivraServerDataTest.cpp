// Whole-document services of a server document: the inline objects marked in the EIs' content
// XML, the character styles with their group paths, other users' annotations taken from a newer
// copy, change tracking of the stories, and removing every trace of the server.

#include "tests/commonVrell/KivraBoxesFixture.h"

#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/text/Tables.h"
#include "host/text/TextStyles.h"
#include "host/text/TrackChanges.h"
#include "session/api/ITarvoAnnotationList.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
// Counts the changes a list reports.
class CountingListener : public NorlaAnnotChangeListener
{
public:
    void Changed() override { ++count; }
    int count = 0;
};

// The helpers read the content records and annotation lists directly, so the tests check what is
// stored after a document-wide call and not what the call reports.
class KivraServerData : public KivraBoxes
{
protected:
    // The EI's first CONTENT element's inlineUID, "-" without one; and whether it was changed.
    std::pair<std::string, bool> InlineMark(int32_t eiId)
    {
        // The first argument has to match the one the entity was stored under with
        // PutContentEntity, which is 6 in these tests.
        ContentRecord* entity = tarvo_.ContentManager().GetContentRecord(6, eiId, 1, 0);
        auto* content = static_cast<xercesc::DOMElement*>(
            entity->GetDocument()->getElementsByTagName(NorlaXMLChConv(L"CONTENT").GetXMLCh())->item(0));
        const NorlaXMLChConv name(L"inlineUID");
        // getAttribute returns an empty string for a missing attribute as well, so hasAttribute is
        // asked first to tell "no mark" from an empty one.
        const std::string mark =
            content->hasAttribute(name.GetXMLCh())
                ? WideToUtf8(NorlaXMLChConv(content->getAttribute(name.GetXMLCh())).GetWide())
                : "-";
        // Read before the release, which ends the use of the record; the mark has already been
        // copied into a string.
        const bool modified = entity->IsModified();
        ReleaseContentRecord(entity);
        return {mark, modified};
    }

    // The session keeps the list; the interface is only a way to it.
    static NorlaAnnotShapeList& Annotations(const KivraDocument& doc, host::UID spread)
    {
        return host::QueryObjectInterface<ITarvoAnnotationList>({doc.GetDatabase(), spread},
                                                                tarvo::session::kSpreadAnnotationListIID)
            ->GetList();
    }
    // The note is handed to the list and not deleted here. It carries the UID of its spread
    // itself, besides being in that spread's list, and CopyAnnotationsFrom depends on that UID.
    static void AddNote(const KivraDocument& doc, host::UID spread, int32_t author, const std::wstring& text)
    {
        auto* note = new NorlaAnnotTextShape(10, 10, 100, 40);
        note->SetAuthor(author, L"author", L"");
        note->SetSpreadUID(static_cast<int32_t>(spread));
        note->SetText(text);
        Annotations(doc, spread).Add(note);
    }
    // "author:text" of each note of the spread, in list order.
    static std::vector<std::string> Notes(const KivraDocument& doc, host::UID spread)
    {
        std::vector<NorlaAnnotShape*> shapes;
        Annotations(doc, spread).AppendAll(shapes);
        std::vector<std::string> notes;
        for (const NorlaAnnotShape* shape : shapes)
        {
            // A copied note must name the spread whose list it is in, so each read checks this as
            // well.
            EXPECT_EQ(shape->GetSpreadUID(), static_cast<int32_t>(spread));
            // The cast is used unchecked, so the spread may hold text notes only.
            notes.push_back(
                fmt::format("{}:{}", shape->GetAuthorId(),
                            WideToUtf8(dynamic_cast<const NorlaAnnotTextShape*>(shape)->GetText())));
        }
        return notes;
    }
};
} // namespace

TEST_F(KivraServerData, InlineObjectsHoldingBoxesOfOtherEIsAreMarkedInTheirContent)
{
    // The stale mark sits on the first CONTENT, the one InlineMark reads, so the test can tell a
    // mark that was replaced, removed or left alone.
    const std::string xml = "<EI><CONTENT inlineUID=\"stale\">texto</CONTENT><CONTENT/></EI>";
    for (int32_t ei : {8, 9, 12})
        ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(6, ei, xml));
    // EI 5 owns the outer frame and is checked out for layout; EIs 8 and 9 are checked out for
    // content, which allows their XML to be written. EI 12 gets no entry at all.
    doc_.SetEIInfo(5, 5, 1001, false, true);
    doc_.SetEIInfo(8, 8, 1001, true, false);
    doc_.SetEIInfo(9, 9, 1001, true, false);
    const KivraPageItem frame = TextBox(0, 10, 10, u"abcdefgh", 5);
    const KivraPageItem group(&Host(), host::TextStories::CreateInlineGroup(Host(), StoryOf(frame).uid, 2,
                                                                            {{0, 0, 10, 10}, {12, 0, 10, 10}},
                                                                            host::FrameContent::Graphic));
    // EI 8 is bound to the group and also to its second box, so one inline object leads to the EI
    // twice; the mark must still name the group.
    Bind(group, 8);
    Bind(KivraPageItem(&Host(), Host().GetPageItems(group.GetUID()).at(1)), 8);
    Inline(frame, 5, 8);  // a second inline object of EI 8, later in the story
    Inline(frame, 6, 12); // EI 12's content is not checked out
    const KivraPageItem ownFrame = TextBox(1, 10, 10, u"xyz", 9);
    Inline(ownFrame, 1, 9); // in a frame of its own EI

    doc_.WriteInlineUIDs();

    // The group at position 2 wins over the second object of EI 8, which was put in at position 5.
    EXPECT_EQ(InlineMark(8), std::make_pair(fmt::format("100_{}", group.GetUID()), true));
    // The old mark of EI 9 is gone, since its inline object lies in a frame of the same EI, but
    // the removal does not count as a modification. EI 12 keeps even its stale mark.
    EXPECT_EQ(InlineMark(9), std::make_pair(std::string("-"), false));
    EXPECT_EQ(InlineMark(12), std::make_pair(std::string("stale"), false));
}

TEST_F(KivraServerData, CharacterStylesComeWithTheirGroupPaths)
{
    std::vector<KivraStylePath> paths;
    doc_.GetStylePaths(paths);
    EXPECT_TRUE(paths.empty()) << "a document without character styles";

    host::Document& d = Host();
    // The default styles made here, and the paragraph style added further down, must not show up
    // in the result.
    host::TextStyles::EnsureDefaults(d, host::StyleKind::Character);
    const host::UID root = host::TextStyles::GetRootGroup(d, host::StyleKind::Character);
    const host::UID news = host::TextStyles::CreateGroup(d, root, L"News");
    host::TextStyles::CreateStyle(d, host::TextStyles::CreateGroup(d, news, L"Text"), L"Body");
    host::TextStyles::CreateStyle(d, news, L"Kicker");
    host::TextStyles::CreateGroup(d, root, L"Empty");
    host::TextStyles::CreateStyle(d, root, L"Lead");
    host::TextStyles::EnsureDefaults(d, host::StyleKind::Paragraph);
    host::TextStyles::CreateStyle(d, host::TextStyles::GetRootGroup(d), L"Paragraph");

    doc_.GetStylePaths(paths);
    // Groups are walked depth first in the order they were made, so Body in the inner group comes
    // before Kicker, and the group Empty adds nothing. The second string is the same path joined
    // with #\# instead of a slash; a style at the root has no separator, so both its strings are
    // equal.
    EXPECT_EQ(paths, (std::vector<KivraStylePath>{{L"News/Text/Body", L"News#\\#Text#\\#Body"},
                                                  {L"News/Kicker", L"News#\\#Kicker"},
                                                  {L"Lead", L"Lead"}}));
}

TEST_F(KivraServerData, OtherUsersAnnotationsBecomeTheServerCopys)
{
    const std::vector<host::UID> spreads = Host().GetSpreads();
    AddNote(doc_, spreads[0], 5, L"mine");
    AddNote(doc_, spreads[0], 0, L"anonymous");
    AddNote(doc_, spreads[0], 8, L"old of 8");
    AddNote(doc_, spreads[1], 9, L"gone");
    CountingListener notices;
    // The server copy starts as a copy of this file, so its spreads have the same UIDs and it
    // already holds the four notes added above.
    ASSERT_TRUE(doc_.SaveAs(Path("working.tdoc"), false));
    fs::copy_file(folder_ / "working.tdoc", folder_ / "server.tdoc");
    KivraDocument server;
    ASSERT_TRUE(server.Open(Path("server.tdoc"), false));
    AddNote(server, spreads[0], 11, L"of 11");
    AddNote(server, spreads[0], 5, L"server copy of mine");
    AddNote(server, spreads[0], 0, L"server anonymous");
    AddNote(server, spreads[1], 8, L"new of 8");
    {
        // A shape that names no spread of the working copy.
        auto* stray = new NorlaAnnotTextShape(0, 0, 50, 50);
        stray->SetAuthor(8, L"stray", L"");
        // The UID of a page is used where one of a spread belongs. The shape is in the list of
        // spread 2, but its own UID decides where it goes, so it is not copied.
        stray->SetSpreadUID(static_cast<int32_t>(Host().GetAllPages().front()));
        Annotations(server, spreads[2]).Add(stray);
    }
    // Attached only now, so that the notes added during the set-up are not counted.
    Annotations(doc_, spreads[0]).SetChangeListener(&notices);

    // User 5 is the one whose notes stay as they are. Anonymous notes, with author 0, stay too,
    // and the server's versions of both are left out.
    doc_.CopyAnnotationsFrom(server, 5);

    // The server copy was saved with the working copy's notes, so it brings "old of 8" and "gone"
    // back as its own.
    EXPECT_EQ(Notes(doc_, spreads[0]),
              (std::vector<std::string>{"5:mine", "0:anonymous", "8:old of 8", "11:of 11"}));
    EXPECT_EQ(Notes(doc_, spreads[1]), (std::vector<std::string>{"9:gone", "8:new of 8"}));
    EXPECT_TRUE(Notes(doc_, spreads[2]).empty());
    // On spread 0 one note, "old of 8", is removed, then "old of 8" and "of 11" are added from the
    // server copy: three notices.
    EXPECT_EQ(notices.count, 3) << "the removal and the two copies";
    EXPECT_EQ(Notes(server, spreads[0]).size(), 6u) << "the server copy keeps its own";
    // The listener is a local of this test while the list belongs to the session, so it must be
    // detached before it goes out of scope.
    Annotations(doc_, spreads[0]).SetChangeListener(nullptr);
}

TEST_F(KivraServerData, StoriesTrackChangesOnRequestAndTheirChangesAreAccepted)
{
    const KivraPageItem a = TextBox(0, 10, 10, u"uno", 0);
    const KivraPageItem b = TextBox(1, 10, 10, u"dos", 0);
    doc_.SetAllStoriesFlag(true);
    for (const KivraPageItem& frame : {a, b})
    {
        EXPECT_TRUE(host::TrackChanges::IsTracking(Host(), StoryOf(frame).uid));
        // Replacing one character in one call counts as a single change, as the check after the
        // loop shows.
        host::TextStories::ReplaceText(Host(), StoryOf(frame).uid, 0, 1, u"U");
    }
    EXPECT_EQ(host::TrackChanges::CountChanges(Host(), StoryOf(a).uid), 1);

    doc_.RunStoriesCommand();
    for (const KivraPageItem& frame : {a, b})
        EXPECT_EQ(host::TrackChanges::CountChanges(Host(), StoryOf(frame).uid), 0);

    // Switching tracking off leaves later edits unrecorded, so the count stays at 0 after the next
    // replacement.
    doc_.SetAllStoriesFlag(false);
    host::TextStories::ReplaceText(Host(), StoryOf(a).uid, 0, 1, u"u");
    EXPECT_FALSE(host::TrackChanges::IsTracking(Host(), StoryOf(a).uid));
    EXPECT_EQ(host::TrackChanges::CountChanges(Host(), StoryOf(a).uid), 0);
}

TEST_F(KivraServerData, DetachingFromTheServerLeavesNoRecordTagOrInsertionPoint)
{
    doc_.SetEIInfo(5, 5, 1001, true, true);
    doc_.SaveRecord();
    KivraPageItem box = Box(0, 10, 10, 5);
    box.SetBinaryId(44);
    // Each bar becomes an insertion point, so the text has 9 characters with points at 3 and 8.
    // The table below goes in at position 9, the very end.
    const KivraPageItem frame = TextBox(1, 10, 10, u"Tit|ular|", 5);
    MarkInsPoints(StoryOf(frame), {5, 6});
    Tag(StoryOf(frame), 0, 3, {6, 5, 1});
    const host::UID table = host::Tables::CreateTable(Host(), StoryOf(frame).uid, 9, 1, 1);
    // A table cell has a text of its own, separate from the story around it, so detaching must
    // clean it as well.
    const host::UIDRef cell{&Host(),
                            host::Tables::GetCellText(Host(), host::Tables::GetCellAt(Host(), table, 0, 0))};
    host::TextStories::SetText(Host(), cell.uid, WithInsPoints(u"c|d"));
    MarkInsPoints(cell, {7});
    Tag(cell, 0, 3, {6, 7, 2});

    doc_.DetachFromServer();

    EXPECT_EQ(doc_.GetDocId(), 0);
    EXPECT_FALSE(doc_.IsEICheckedOut(5));
    EXPECT_EQ(box.GetStoredEIId(), 0);
    // The binary id is not among the traces to remove and must survive.
    EXPECT_EQ(box.GetBinaryId(), 44);
    EXPECT_EQ(KivraPage(&Host(), Host().GetPages(spreads_[0]).front()).GetPageId(), 0);
    for (const host::UIDRef& text : {StoryOf(frame), cell})
    {
        EXPECT_TRUE(InsPoints(text).empty());
        EXPECT_TRUE(Tags(text).empty());
    }
    EXPECT_EQ(host::TextStories::GetText(Host(), StoryOf(frame).uid), u"Titular\u0016");
    EXPECT_EQ(host::TextStories::GetText(Host(), cell.uid), u"cd");
}
