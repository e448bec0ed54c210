// Retagging imported items and the tags of a run, committing a document's tags to the session's
// registry, and the interactive verification of tags against their EIs' content.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/document/RetagImportedItems.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"

#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"

namespace
{
using Registration = tarvo::session::SessionTagUtils::Registration;

// EI 40's content: a text node, an image node, a math node, a node without a type.
constexpr const char* kContent = R"(<Doc nodeid="1" lastid="5" nodeType="structure">)"
                                 R"(<P nodeid="2" nodeType="text"/><IMG nodeid="3" nodeType="image"/>)"
                                 R"(<M nodeid="4" nodeType="math"/><X nodeid="5"/></Doc>)";

// Provides one document with a text frame and an empty box, ready to be tagged with nodes of EI
// 40. The tests change tags on these same two objects, so a loop over cases has to reset them
// itself.
class tag_checker : public KivraFixture
{
protected:
    // The content is stored under type 6 and id 40, the same pair that the tags carry, which is
    // how a tag's index finds its node. The text has 16 characters: "Titular" covers 0 to 7 and
    // "cuerpo" 10 to 16, the ranges used in the tests below.
    tag_checker() : doc_(NewServerDocument(L"tags", 1, 70))
    {
        doc_.SetEIInfo(40, 40, 1001, true, true);
        EXPECT_TRUE(tarvo_.ContentManager().PutContentEntity(6, 40, kContent));
        host::Document& d = D();
        text_ = host::TextStories::CreateTextFrame(d, d.GetSpreads().front(), d.GetLayers().front(),
                                                   {0, 0, 300, 100}, u"Titular y cuerpo");
        story_ = {&d, host::TextStories::GetStory(d, text_)};
        box_ = d.CreateFrame(d.GetSpreads().front(), d.GetLayers().front(), {0, 200, 100, 300},
                             host::FrameContent::Unassigned);
    }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    // Keeps the texts in the order in which the alerts were shown, which the verification test
    // compares as a sequence.
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
            texts.push_back(alert.text);
        return texts;
    }
    // Writes all three parts of a tag. Id 0 with index 0 counts as no tag, although the type stays
    // 6.
    void TagBox(int32_t eiId, int32_t index)
    {
        KivraPageItem box(&D(), box_);
        box.SetTagObjectType(6);
        box.SetTagObjectId(eiId);
        box.SetTagIndex(index);
    }
    // Returns the live list, which grows with every registration. A test that wants the new
    // entries has to remember the size beforehand, because iterators may not survive the growth.
    const std::vector<Registration>& Registrations() { return tarvo_.TagUtils().GetRegistrations(); }

    KivraDocument doc_;
    host::UID text_ = host::kInvalidUID;
    host::UID box_ = host::kInvalidUID;
    host::UIDRef story_;
};
} // namespace

TEST_F(tag_checker, RetaggingARunKeepsItsNameAndUntaggingTakesItOff)
{
    Tag(story_, 0, 7, {6, 40, 2});
    // The iterator starts in front of the first run, so Next has to succeed before the getters,
    // Retag or RemoveTag have a run to work on.
    CNorlaKivraTagIterator runs(VrellTextRange::WholeText(story_));
    ASSERT_TRUE(runs.Next());
    EXPECT_EQ(runs.GetRange().start, 0);
    EXPECT_EQ(runs.GetRange().end, 7);
    EXPECT_EQ(runs.GetTagIndex(), 2);
    ASSERT_TRUE(runs.Retag(6, 41, 9));
    EXPECT_EQ(runs.GetTagObjectId(), 41);
    // Asked at position 3, in the middle of the run, to show that the change reached the text
    // itself and not just the iterator's own state.
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 3), (TarvoTextTag{6, 41, 9}));
    EXPECT_EQ(tarvo_.TagUtils().QueryTagName(story_, 3), L"tag");

    ASSERT_TRUE(runs.RemoveTag());
    EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 3), std::nullopt);
    EXPECT_FALSE(runs.Next());
    EXPECT_FALSE(runs.Retag(6, 41, 9)) << "no current run";
}

TEST_F(tag_checker, ImportedItemsTakeTheNewObjectThroughTheMapAndAreRegistered)
{
    struct Case
    {
        const char* name;
        std::optional<KivraTagIndexMap> map;
        int32_t boxIndex, runIndex;
    };
    // In the second case the box's index 3 is a key of the map and becomes 30. The run's index 2
    // is not a key and stays as it is, and the entry for 7 matches nothing and has no effect.
    const Case cases[] = {
        {"without a map every index stays", std::nullopt, 3, 2},
        {"the map replaces the indexes it holds", KivraTagIndexMap{{3, 30}, {7, 70}}, 30, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both objects go back to object 17 first, since the case before left them on 99.
        TagBox(17, 3);
        Tag(story_, 0, 7, {6, 17, 2});
        const size_t before = Registrations().size();
        RetagImportedItems({KivraPageItem(&D(), box_), KivraPageItem(&D(), text_)}, 99, 6,
                           c.map ? &*c.map : nullptr);

        const KivraPageItem box(&D(), box_);
        EXPECT_EQ(box.GetTagObjectId(), 99);
        EXPECT_EQ(box.GetTagIndex(), c.boxIndex);
        EXPECT_EQ(tarvo_.TagUtils().QueryTag(story_, 0), (TarvoTextTag{6, 99, c.runIndex}));
        // The registry keeps the entries of earlier cases, so just the tail added by this call is
        // compared. A box is registered with the range 0 to 1, a run with its start and end in the
        // story, in the order the items were passed.
        const std::vector<Registration> added(Registrations().begin() + before, Registrations().end());
        EXPECT_EQ(added, (std::vector<Registration>{{{6, 99, c.boxIndex}, {&D(), box_}, 0, 1},
                                                    {{6, 99, c.runIndex}, story_, 0, 7}}));
    }
}

TEST_F(tag_checker, CommitRegistersTaggedBoxesAndRunsAndARefusalGivesOne)
{
    TagBox(40, 3);
    Tag(story_, 0, 7, {6, 40, 2});
    Tag(story_, 10, 6, {6, 41, 5});
    // A box with only part of a tag is not registered.
    KivraPageItem half(&D(), D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(),
                                             {200, 200, 300, 300}, host::FrameContent::Unassigned));
    // Has an object id but neither type nor index.
    half.SetTagObjectId(40);

    EXPECT_EQ(KivraTagChecker(doc_).Commit(), 0);
    // Boxes come before runs. The end of a range is start plus length, so the run at 10 with
    // length 6 is registered as 10 to 16.
    EXPECT_EQ(Registrations(), (std::vector<Registration>{{{6, 40, 3}, {&D(), box_}, 0, 1},
                                                          {{6, 40, 2}, story_, 0, 7},
                                                          {{6, 41, 5}, story_, 10, 16}}));

    // The second commit registers everything again without clearing the first one's entries: 3
    // from before plus the 2 that are not refused make 5. One refusal therefore turns the result
    // to 1 without stopping the rest.
    tarvo_.TagUtils().RefuseRegistrationsOf(41);
    EXPECT_EQ(KivraTagChecker(doc_).Commit(), 1);
    EXPECT_EQ(Registrations().size(), 5u) << "the others are still registered";
}

TEST_F(tag_checker, VerifyAsksAboutEachProblemUntilTheUserStops)
{
    struct Case
    {
        const char* name;
        int32_t boxIndex;                // 0: the box carries no tag
        std::optional<TarvoTextTag> run; // on "Titular"
        std::vector<int> answers;        // 1 Yes, 2 No
        std::vector<std::wstring> alerts;
    };
    const std::wstring notImage = L"This node is not of type image or geometry\nDo you want to continue?";
    const std::wstring noType =
        L"Unable to determine nodeType. Check the schema definition.\nDo you want to continue?";
    const std::wstring badBox = L"Thix box has incorrect tag.\nDo you want to continue?";
    const std::wstring badText = L"This text has incorrect tag.\nDo you want to continue?";
    const std::wstring notText = L"This node is not of type text\nDo you want to continue?";
    const std::wstring done = L"Verification finalized";
    // A row without the closing message is one where the user answered No. In the sixth row the
    // box's index 9 has no node, and No ends the whole check, so the run with index 0 is not asked
    // about. A missing node or missing content gives the "incorrect tag" text, while a node that
    // exists without a type has a message of its own.
    const Case cases[] = {
        {"an image box and a text run are sound", 3, TarvoTextTag{6, 40, 2}, {}, {done}},
        {"a math box is accepted as tagging accepts it", 4, std::nullopt, {}, {done}},
        {"a text node on a box", 2, std::nullopt, {1}, {notImage, done}},
        {"a node without type", 5, std::nullopt, {1}, {noType, done}},
        {"a node that is not there", 9, std::nullopt, {1}, {badBox, done}},
        {"No to the first question stops before the text", 9, TarvoTextTag{6, 40, 0}, {2}, {badBox}},
        {"a run with index 0", 0, TarvoTextTag{6, 40, 0}, {1}, {badText, done}},
        {"an image node on text", 0, TarvoTextTag{6, 40, 3}, {1}, {notText, done}},
        {"a run of an EI without content", 0, TarvoTextTag{6, 77, 2}, {2}, {badText}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI().ClearRecorded();
        // Box and text are shared by all cases, so both lose the tag of the case before. The
        // cleared range, 0 to 16, is the whole text.
        TagBox(c.boxIndex == 0 ? 0 : 40, c.boxIndex);
        host::CustomTextAttributes::Clear(D(), story_.uid, 0, 16, tarvo::session::kTagAttributeClass);
        if (c.run)
            Tag(story_, 0, 7, *c.run);
        // Answers are queued in advance because Verify asks while it runs. None may be left over
        // afterwards, which shows that no expected question was skipped.
        for (int answer : c.answers)
            UI().QueueAlertAnswer(answer);

        KivraTagChecker checker(doc_);
        checker.Verify();
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(UI().CountPendingAnswers(), 0u);
        // HasTag reports that a tag is present, not that it is sound: index 9 is found although no
        // such node exists. Index 0 is not found, even where the run carries it.
        EXPECT_EQ(checker.HasTag(40, c.boxIndex), c.boxIndex != 0);
    }
}

TEST_F(tag_checker, VerifySelectsTheBoxItAsksAbout)
{
    // Node 2 is a text node and so a problem on a box. The answer No ends the check there, and the
    // selection must still be the box in question.
    TagBox(40, 2);
    UI().QueueAlertAnswer(2);
    KivraTagChecker(doc_).Verify();
    EXPECT_EQ(App().GetSelection().uids, std::vector<host::UID>{box_});
}
