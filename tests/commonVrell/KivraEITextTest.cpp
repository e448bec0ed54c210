// The passes over the boxes and texts of a server document's EIs: detaching EIs, asking the
// server which were deleted, removing orphan insertion points, unlinking the selection from its
// EI and renumbering insertion points.

#include "tests/commonVrell/KivraBoxesFixture.h"
#include "tests/support/StandInServer.h"

#include "host/text/Tables.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "soap/Commands/SCCheckDeletedObjects.h"

namespace
{
using Points = std::vector<std::pair<int, int32_t>>;
using TagRuns = std::vector<std::tuple<int, int, int32_t>>;

class KivraEIText : public KivraBoxes
{
protected:
    // The script outlives the fixture, so it is taken back here. As a destructor this also runs
    // when an ASSERT ends a test early, and the next test can't receive this one's reply.
    ~KivraEIText() override { StandInServer().ClearScript(SCCheckDeletedObjects::kCode); }

    // Each id becomes a four-integer array led by the id and the kind 6, the same pair AskedAbout
    // reads from a request. The objects sit in an array within the reply's array: {8, 5} gives
    // [[[8, 6, 0, 14], [5, 6, 0, 14]]].
    void ScriptDeleted(std::initializer_list<int32_t> eiIds)
    {
        std::vector<WireItem> objects;
        for (int32_t id : eiIds)
            objects.push_back(
                WireItem::Array({WireItem::Int(id), WireItem::Int(6), WireItem::Int(0), WireItem::Int(14)}));
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Array(std::move(objects))});
        StandInServer().ScriptReply(SCCheckDeletedObjects::kCode, reply);
    }
    // (id, kind) of each object the plug-in asked the server about.
    static std::vector<std::pair<int32_t, int32_t>> AskedAbout(const RecordedRequest& request)
    {
        std::vector<std::pair<int32_t, int32_t>> asked;
        for (const WireItem& object : request.params.items.at(0).items)
            asked.emplace_back(object.items.at(0).integer, object.items.at(1).integer);
        return asked;
    }
    host::ScriptedFrontEnd& UI()
    {
        // A cast to a reference throws when the session runs another front end, so a test can't go
        // on with a null one.
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
};
} // namespace

TEST_F(KivraEIText, DetachedEIsLeaveBoxesToTheirPagesTagsAndRecord)
{
    doc_.SetEIInfo(5, 5, 1001, false, true);
    doc_.SetEIInfo(6, 6, 1002, false, true);
    // DetachEIs gets the id 7 while the box stores 3, so the pass has to go through the linked id
    // to find it.
    doc_.SetEIInfo(7, 3, 1002, false, true); // renumbered: its boxes store 3
    KivraPageItem tagged = Box(0, 10, 10, 5);
    tagged.SetTagObjectType(6);
    tagged.SetTagObjectId(5);
    tagged.SetTagIndex(2);
    tagged.SetTagName(L"Titular");
    tagged.SetHasPreview(true);
    tagged.SetPreviewName(L"p.png");
    tagged.SetSnapshotHash("hash");
    tagged.SetBoxId(41);
    const KivraPageItem offPage = Box(0, -300, 10, 5);
    const KivraPageItem other = Box(1, 10, 10, 6);
    const KivraPageItem renumbered = Box(1, 10, 100, 3);
    const KivraPageItem text = TextBox(2, 10, 10, u"Titular del texto", 5);
    // The runs cover "Titular", "del" and "texto". Only the first has both the type 6 and an id
    // from the detached list, so it alone may go.
    Tag(StoryOf(text), 0, 7, {6, 5, 1});
    Tag(StoryOf(text), 8, 3, {6, 6, 2});
    Tag(StoryOf(text), 12, 5, {16, 5, 3}); // a binary with the same id stays tagged

    doc_.DetachEIs({5, 7});

    struct Expected
    {
        const char* name;
        KivraPageItem box;
        int32_t stored, type;
    };
    // A detached box on a page goes over to that page: type 1 and the page's own id, 901 to 903
    // for the first three pages. A pasteboard box has no page to go to and keeps the stored 5 with
    // type 0.
    for (const Expected& e :
         {Expected{"on the first page", tagged, 901, 1}, Expected{"on the pasteboard", offPage, 5, 0},
          Expected{"of another EI", other, 6, 0}, Expected{"stored as its linked id", renumbered, 902, 1},
          Expected{"a text frame", text, 903, 1}})
    {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.box.GetStoredEIId(), e.stored);
        EXPECT_EQ(e.box.GetEIType(), e.type);
    }
    // The tag link, preview and snapshot hash belong to the EI and go with it. The box id
    // identifies the box itself, so 41 stays.
    EXPECT_EQ(tagged.GetTagObjectType(), 0u);
    EXPECT_EQ(tagged.GetTagObjectId(), 0);
    EXPECT_EQ(tagged.GetTagIndex(), 0);
    EXPECT_FALSE(tagged.GetHasPreview());
    EXPECT_EQ(tagged.GetPreviewName(), L"");
    EXPECT_EQ(tagged.GetSnapshotHash(), "");
    EXPECT_EQ(tagged.GetBoxId(), 41);
    EXPECT_EQ(Tags(StoryOf(text)), (TagRuns{{8, 3, 6}, {12, 5, 5}}));
    EXPECT_EQ(tarvo_.TagUtils().GetRemovedTags(), (std::vector<TarvoTextTag>{TarvoTextTag{6, 5, 1}}));
    std::set<int32_t> left;
    // Detaching also removes the entries, including that of EI 7, which was reached through its
    // linked id 3.
    doc_.GetAllEIIds(left);
    EXPECT_EQ(left, std::set<int32_t>{6});
}

TEST_F(KivraEIText, EIsTheServerDeletedAreDetachedAndOrphanPointsRemoved)
{
    doc_.SetEIInfo(5, 5, 1001, false, true);
    doc_.SetEIInfo(6, 6, 1001, false, true);
    const KivraPageItem five = Box(0, 10, 10, 5);
    const KivraPageItem eight = Box(1, 10, 10, 8); // a box of an EI without entry
    // Built by hand on a master spread, because Box places its boxes on the spreads of pages.
    const KivraPageItem master(&Host(), Host().CreateFrame(Host().GetMasterSpreads().front(), layer_,
                                                           {0, 0, 20, 20}, host::FrameContent::Graphic));
    Bind(master, 9);
    const KivraPageItem text = TextBox(2, 10, 10, u"a|b|c|d", 6);
    // The points stand at indexes 1, 3 and 5. 6 has a box and stays, 5 loses its box during the
    // pass, and 77 occurs in neither an entry nor a box.
    MarkInsPoints(StoryOf(text), {6, 5, 77});
    ScriptDeleted({8, 5});

    // Orphan points have to be removed after the detaching: the point of EI 5 becomes an orphan
    // only when box five has left it.
    doc_.CheckDeletedEIs();

    ASSERT_EQ(StandInServer().Requests().size(), 1u);
    EXPECT_EQ(StandInServer().Requests()[0].commandType, SCCheckDeletedObjects::kCode);
    // The question joins the ids of the entries (5, 6) with those stored on boxes (8, and 9 on the
    // master), each once and in ascending order. 77 is not asked about, since an insertion point
    // alone doesn't bring an EI into the list.
    EXPECT_EQ(AskedAbout(StandInServer().Requests()[0]),
              (std::vector<std::pair<int32_t, int32_t>>{{5, 6}, {6, 6}, {8, 6}, {9, 6}}));
    // Both boxes went to their pages, the one of EI 8 too, although it had no entry to remove.
    EXPECT_EQ(five.GetStoredEIId(), 901);
    EXPECT_EQ(eight.GetStoredEIId(), 902);
    EXPECT_EQ(master.GetStoredEIId(), 9) << "master items are asked about, not detached";
    std::set<int32_t> left;
    doc_.GetAllEIIds(left);
    EXPECT_EQ(left, std::set<int32_t>{6});
    // EI 5 has no box any more and 77 never had one.
    EXPECT_EQ(InsPoints(StoryOf(text)), (Points{{1, 6}}));
    EXPECT_EQ(host::TextStories::GetText(Host(), StoryOf(text).uid), WithInsPoints(u"a|bcd"));
}

TEST_F(KivraEIText, AFailedServerCallDetachesNothingButOrphanPointsStillGo)
{
    doc_.SetEIInfo(5, 5, 1001, false, true);
    const KivraPageItem five = Box(0, 10, 10, 5);
    const KivraPageItem text = TextBox(2, 10, 10, u"a|b|", 5);
    MarkInsPoints(StoryOf(text), {5, 12});
    ScriptedReply failure;
    // A reply with an error and no data: the pass must not read it as a list of deleted EIs.
    failure.error = {{36, L"Fallo"}};
    StandInServer().ScriptReply(SCCheckDeletedObjects::kCode, failure);

    doc_.CheckDeletedEIs();

    // The failed call leaves both the box and its entry as they were, so EI 5 still counts as
    // present when the points are checked.
    EXPECT_EQ(five.GetStoredEIId(), 5);
    EXPECT_TRUE(doc_.IsEIFlagA(5));
    // Of the points at 1 and 3 only the second goes: no box has EI 12, which can be told without
    // the server.
    EXPECT_EQ(InsPoints(StoryOf(text)), (Points{{1, 5}}));
    const auto shown = UI().GetRecorded("dialog");
    ASSERT_EQ(shown.size(), 1u) << "the server's error is shown";
    EXPECT_NE(shown[0].text.find(L"Fallo"), std::wstring::npos);
}

TEST_F(KivraEIText, OrphanInsertionPointsGoFromStoriesAndCellsAlike)
{
    doc_.SetEIInfo(7, 3, 1001, false, true);
    Box(0, 10, 10, 5);
    Box(0, 10, 100, 3); // EI 7 through its linked id
    const KivraPageItem text = TextBox(1, 10, 10, u"|a|b|c|d|", 0);
    // The points stand at 0, 2, 4, 6 and 8. The one of 3 goes although a box stores 3, because
    // that box counts as EI 7. With 12 and 3 removed, the point of 7 moves from 4 to 3 and the
    // last from 8 to 6.
    MarkInsPoints(StoryOf(text), {5, 12, 7, 3, 0});
    // Index 9 is the end of the nine characters, so the table shifts none of the points before it.
    const host::UID table = host::Tables::CreateTable(Host(), StoryOf(text).uid, 9, 1, 1);
    // A cell's text has a UID of its own and isn't part of the story's characters, so the pass has
    // to visit it separately.
    const host::UIDRef cell{&Host(),
                            host::Tables::GetCellText(Host(), host::Tables::GetCellAt(Host(), table, 0, 0))};
    host::TextStories::SetText(Host(), cell.uid, WithInsPoints(u"x|y|"));
    MarkInsPoints(cell, {12, 5});

    doc_.RemoveOrphanInsPoints();

    // A frame without EI counts as EI 0, so points of EI 0 stay.
    EXPECT_EQ(InsPoints(StoryOf(text)), (Points{{0, 5}, {3, 7}, {6, 0}}));
    EXPECT_EQ(InsPoints(cell), (Points{{2, 5}}));
    EXPECT_EQ(host::TextStories::GetText(Host(), cell.uid), WithInsPoints(u"xy|"));
}

TEST_F(KivraEIText, SelectedBoxesAndTheFramesTiedToThemLeaveTheirEI)
{
    const KivraPageItem first = TextBox(0, 10, 10, u"uno dos tres", 5);
    const KivraPageItem second = TextBox(0, 10, 200, u"", 5);
    host::TextStories::LinkFrames(Host(), first.GetUID(), second.GetUID());
    for (const KivraPageItem& frame : {first, second})
    {
        // The loop variable is const, so the setter is called on a copy. Copies name the same box,
        // and the value is there when the original is read later.
        KivraPageItem(frame).SetPreviewName(L"p.png");
        KivraPageItem(frame).SetSnapshotHash("h");
    }
    const KivraPageItem anchored = Inline(first, 3, 5);
    const KivraPageItem otherEI = Inline(first, 7, 6);
    const KivraPageItem elsewhere = Box(1, 10, 10, 5);
    doc_.BringToFront();

    EXPECT_FALSE(doc_.RemoveSelectionFromEI(true)) << "nothing selected";

    // Only the second frame is selected. The first leaves the EI as well because both show one
    // story.
    App().SetSelection({second.GetUID()});
    EXPECT_TRUE(doc_.RemoveSelectionFromEI(false));
    for (const KivraPageItem& frame : {first, second})
    {
        EXPECT_EQ(frame.GetStoredEIId(), 0);
        EXPECT_EQ(frame.GetPreviewName(), L"");
        EXPECT_EQ(frame.GetSnapshotHash(), "");
    }
    EXPECT_EQ(anchored.GetStoredEIId(), 5) << "anchored items only when asked";
    // The refreshed items come in thread order, the first frame ahead of the selected one.
    EXPECT_EQ(tarvo_.SelectionItemsSuite()->GetRefreshedItems(),
              (std::vector<host::UIDRef>{first.GetUIDRef(), second.GetUIDRef()}));

    App().SetSelection({anchored.GetUID()});
    // The previous call took the frame off EI 5. It is bound again, or the check that it keeps its
    // EI would have nothing to show.
    Bind(first, 5);
    EXPECT_TRUE(doc_.RemoveSelectionFromEI(true));
    EXPECT_EQ(anchored.GetStoredEIId(), 0);
    EXPECT_EQ(first.GetStoredEIId(), 5) << "the anchored item was selected, not its frame";

    // This time the frame itself is selected with anchored items included. The inline item of EI 6
    // still keeps its EI, and so does the box of EI 5 on the other page, which isn't selected.
    App().SetSelection({first.GetUID()});
    EXPECT_TRUE(doc_.RemoveSelectionFromEI(true));
    EXPECT_EQ(first.GetStoredEIId(), 0);
    EXPECT_EQ(otherEI.GetStoredEIId(), 6) << "items of another EI keep it";
    EXPECT_EQ(elsewhere.GetStoredEIId(), 5);
}

TEST_F(KivraEIText, RenumberingMovesEachPointOnceWhateverTheChainOfTheMap)
{
    const KivraPageItem first = TextBox(0, 10, 10, u"a|b|c|d", 1);
    const KivraPageItem second = TextBox(0, 10, 200, u"", 1);
    const KivraPageItem third = TextBox(0, 10, 400, u"", 1);
    // Three frames show one story. A walk by frames that took the story up again would turn the
    // point already moved from 5 to 7 into 9.
    host::TextStories::LinkFrames(Host(), first.GetUID(), second.GetUID());
    host::TextStories::LinkFrames(Host(), second.GetUID(), third.GetUID());
    MarkInsPoints(StoryOf(first), {5, 7, 8});
    const KivraPageItem single = TextBox(1, 10, 10, u"|x|", 2);
    MarkInsPoints(StoryOf(single), {7, 12});
    const KivraPageItem onMaster(
        &Host(), host::TextStories::CreateTextFrame(Host(), Host().GetMasterSpreads().front(), layer_,
                                                    {0, 0, 50, 50}, WithInsPoints(u"|")));
    MarkInsPoints(StoryOf(onMaster), {5});

    // Each point is looked up in the map once, by the number it had before: 5 becomes 7 and stops
    // there, the old 7 becomes 9, and 8 and 12 have no entry in the map and stay.
    KivraDocument::RenumberInsPoints(doc_.GetUIDRef(), {{5, 7}, {7, 9}});

    EXPECT_EQ(InsPoints(StoryOf(first)), (Points{{1, 7}, {3, 9}, {5, 8}}));
    EXPECT_EQ(InsPoints(StoryOf(single)), (Points{{0, 9}, {2, 12}}));
    EXPECT_EQ(InsPoints(StoryOf(onMaster)), (Points{{0, 5}})) << "master spreads are not walked";
}

TEST_F(KivraEIText, TextPassesWorkOnAReopenedDocument)
{
    doc_.SetEIInfo(5, 5, 1001, false, true);
    Box(0, 10, 10, 5);
    const KivraPageItem text = TextBox(1, 10, 10, u"a|b|", 0);
    MarkInsPoints(StoryOf(text), {5, 9});
    doc_.SaveRecord();
    ASSERT_TRUE(doc_.SaveAs(Path("eis.tdoc"), false));
    doc_.Close();
    ASSERT_TRUE(doc_.Open(Path("eis.tdoc"), true));

    KivraDocument::RenumberInsPoints(doc_.GetUIDRef(), {{9, 6}});
    // The point renumbered to 6 has no box and goes, while the one of EI 5 stays thanks to the box
    // saved with the document.
    doc_.RemoveOrphanInsPoints();

    // The item made before closing still refers to the old database. Its UID is the same after
    // reopening, so it is joined with the database the document has now.
    const host::UIDRef story{doc_.GetDatabase(),
                             StoryOf(KivraPageItem(doc_.GetDatabase(), text.GetUID())).uid};
    EXPECT_EQ(InsPoints(story), (Points{{1, 5}}));
}
