// The insertion-point iterator over real stories of a host document: forward and backward walks,
// wrapping round the range, deleting and re-targeting insertion points.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/handles/TarvoInsPointIterator.h"

#include "host/text/Tables.h"

#include <fmt/format.h>

namespace
{
// An insertion point has two parts, a special character in the text and an attribute that holds
// its EI id. The tests build stories with both, walk them with the iterator and then check the
// text and the attributes separately, since the two can come apart.
class InsPointIterator : public KivraFixture
{
protected:
    InsPointIterator() : doc_(NewServerDocument(L"points", 1, 40)) {}

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }

    // A story holding the text, '|' an insertion point of the next EI.
    host::UIDRef Story(const std::u16string& text, const std::vector<int32_t>& eiIds)
    {
        // The characters are placed with the text, and the attributes are added afterwards through
        // the story, which exists only once the frame does.
        const host::UID frame = host::TextStories::CreateTextFrame(
            D(), D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 300, 300}, WithInsPoints(text));
        const host::UIDRef story{&D(), host::TextStories::GetStory(D(), frame)};
        MarkInsPoints(story, eiIds);
        return story;
    }

    std::u16string Text(const host::UIDRef& story) { return host::TextStories::GetText(D(), story.uid); }

    KivraDocument doc_;
};

// One step of a walk and what it answers: the EI found (0 for false), or for 'D' 1 or 0.
struct Step
{
    char op; // N next, n next with wrap, P prev, p prev with wrap, D delete the current one
    int32_t expected;
};

// A step that finds nothing answers 0, so the EI ids used in the cases must not be 0. Any letter
// other than the four for moving deletes the current point.
int32_t Walk(TarvoInsPointIterator& it, char op)
{
    switch (op)
    {
    case 'N':
    case 'n':
        return it.Next(op == 'n') ? it.GetEIId() : 0;
    case 'P':
    case 'p':
        return it.Prev(op == 'p') ? it.GetEIId() : 0;
    default:
        return it.DeleteCurrent() ? 1 : 0;
    }
}
} // namespace

TEST_F(InsPointIterator, WalksFindWrapAndDeleteAsTheRangeAllows)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        std::vector<int32_t> eis;
        int rangeStart; // -1: the whole story
        // The end is read only when a start is given. With -1 the range comes from WholeText.
        int rangeEnd;
        std::vector<Step> steps;
        std::u16string textAfter; // '|' for the insertion point's character
    };
    // In u"abc|defghi|jk" the points stand at 3 and 10, so the range from 4 to 11 leaves out the
    // first. A forward step without wrap that fails ends the forward walk: an 'n' right after it
    // answers 0, whereas an 'n' right after a find goes round. In u"ab||cd|" deleting the point at
    // 2 moves the next one to 2, and the following step must still find it.
    const Case cases[] = {
        {"forward without wrap",
         u"abc|defghi|jk",
         {30, 100},
         -1,
         0,
         {{'N', 30}, {'N', 100}, {'N', 0}},
         u"abc|defghi|jk"},
        {"wrap after the last finds the first again",
         u"abc|defghi|jk",
         {30, 100},
         -1,
         0,
         {{'N', 30}, {'N', 100}, {'n', 30}, {'n', 100}, {'N', 0}},
         u"abc|defghi|jk"},
        {"a wrapped walk stops where it began", u"abcdef", {}, -1, 0, {{'n', 0}, {'p', 0}}, u"abcdef"},
        {"the only point is found again after wrapping",
         u"abc|def",
         {7},
         -1,
         0,
         {{'N', 7}, {'n', 7}, {'n', 7}, {'N', 0}, {'n', 0}},
         u"abc|def"},
        {"deleting goes on with the point that followed",
         u"ab||cd|",
         {5, 6, 9},
         -1,
         0,
         {{'N', 5}, {'D', 1}, {'N', 6}, {'D', 1}, {'N', 9}, {'N', 0}},
         u"abcd|"},
        {"nothing to delete before the first find", u"ab|c", {5}, -1, 0, {{'D', 0}, {'N', 5}}, u"ab|c"},
        {"backwards from the end never looks at the range start",
         u"|abcd|ef",
         {1, 2},
         -1,
         0,
         {{'N', 1}, {'N', 2}, {'N', 0}, {'P', 2}, {'P', 0}},
         u"|abcd|ef"},
        {"backwards after a forward find finds it again",
         u"ab|cd",
         {4},
         -1,
         0,
         {{'N', 4}, {'P', 4}, {'P', 0}},
         u"ab|cd"},
        {"backwards with wrap goes round from the range end",
         u"abcd|efg|hi",
         {4, 8},
         -1,
         0,
         {{'N', 4}, {'P', 4}, {'p', 8}, {'p', 4}, {'P', 0}},
         u"abcd|efg|hi"},
        {"a range inside the story sees only its points",
         u"abc|defghi|jk",
         {30, 100},
         4,
         11,
         {{'N', 100}, {'N', 0}, {'n', 0}},
         u"abc|defghi|jk"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const host::UIDRef story = Story(c.text, c.eis);
        const VrellTextRange range = c.rangeStart < 0 ? VrellTextRange::WholeText(story)
                                                      : VrellTextRange(story, c.rangeStart, c.rangeEnd);
        // Each case has a new story and a new iterator, so no position carries over from the case
        // before.
        TarvoInsPointIterator it(range);
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Walk(it, c.steps[i].op), c.steps[i].expected) << "step " << i << " " << c.steps[i].op;
        // The whole text is compared, so walking must leave it as it was and a deletion may remove
        // nothing but the point's character.
        EXPECT_EQ(Text(story), WithInsPoints(c.textAfter));
    }
}

TEST_F(InsPointIterator, DeletingAPointWhoseCharacterIsNoMarkOnlyClearsItsAttribute)
{
    const host::UIDRef story = Story(u"abc|d", {3});
    // This puts an attribute for EI 8 on the letter at position 1. The iterator finds it by the
    // attribute, although the character there is an ordinary b.
    MarkInsPoint(story, 1, 8);
    TarvoInsPointIterator it(VrellTextRange::WholeText(story));
    ASSERT_TRUE(it.Next(false));
    EXPECT_EQ(it.GetEIId(), 8);
    // False here means that no character was removed, not that nothing happened: the attribute of
    // EI 8 is gone, and only the real point at 3 is left.
    EXPECT_FALSE(it.DeleteCurrent());
    EXPECT_EQ(Text(story), WithInsPoints(u"abc|d"));
    EXPECT_EQ(InsPoints(story), (std::vector<std::pair<int, int32_t>>{{3, 3}}));
    EXPECT_TRUE(it.Next(false)) << "the walk goes on after the character";
    EXPECT_EQ(it.GetEIId(), 3);
}

TEST_F(InsPointIterator, RetargetingChangesTheTextButNotTheCurrentPoint)
{
    const host::UIDRef story = Story(u"a|b|c", {5, 6});
    TarvoInsPointIterator it(VrellTextRange::WholeText(story));
    ASSERT_TRUE(it.Next(false));
    // The new id goes into the story's attribute at position 1, while the iterator keeps the 5 it
    // read when it found the point. Reading the id back from the iterator does not show the
    // change.
    it.SetEIId(77);
    EXPECT_EQ(it.GetEIId(), 5);
    ASSERT_TRUE(it.Next(false));
    EXPECT_EQ(it.GetEIId(), 6);
    EXPECT_EQ(InsPoints(story), (std::vector<std::pair<int, int32_t>>{{1, 77}, {3, 6}}));

    // A second iterator that has not moved yet has no current point, so setting an id through it
    // must leave both attributes alone.
    TarvoInsPointIterator none(VrellTextRange::WholeText(story));
    none.SetEIId(99);
    EXPECT_EQ(InsPoints(story), (std::vector<std::pair<int, int32_t>>{{1, 77}, {3, 6}}))
        << "nothing is re-targeted before a point is found";
}

TEST_F(InsPointIterator, RetargetedPointsAndDeletionsSurviveSaveAndReopen)
{
    const host::UIDRef story = Story(u"x|y|z", {5, 6});
    {
        // The iterator lives in a block of its own, so that it is gone before the document it
        // walks is closed.
        TarvoInsPointIterator it(VrellTextRange::WholeText(story));
        ASSERT_TRUE(it.Next(false));
        it.SetEIId(50);
        ASSERT_TRUE(it.Next(false));
        ASSERT_TRUE(it.DeleteCurrent());
    }
    ASSERT_TRUE(doc_.SaveAs(Path("points.tdoc"), false));
    doc_.Close();
    ASSERT_TRUE(doc_.Open(Path("points.tdoc"), true));
    // The story keeps its id through saving, but the database has to be asked for again after
    // opening, because the old reference belongs to the closed document.
    const host::UIDRef reopened{doc_.GetDatabase(), story.uid};
    TarvoInsPointIterator it(VrellTextRange::WholeText(reopened));
    ASSERT_TRUE(it.Next(false));
    EXPECT_EQ(it.GetEIId(), 50);
    EXPECT_FALSE(it.Next(false));
    // The first point remains with its new id and the second is gone from the file, so u"x|y|z"
    // comes back as u"x|yz".
    EXPECT_EQ(host::TextStories::GetText(D(), reopened.uid), WithInsPoints(u"x|yz"));
}

TEST_F(InsPointIterator, WalksCellTextsAndFindsNothingWithoutAText)
{
    const host::UIDRef story = Story(u"Tabla ", {});
    // The table stands at position 6, after the six characters of the text, with one row and two
    // columns. The cell used is the second one.
    const host::UID table = host::Tables::CreateTable(D(), story.uid, 6, 1, 2);
    // A cell's text has an id of its own and is walked like a story, with positions that start
    // again at 0.
    const host::UIDRef cell{&D(), host::Tables::GetCellText(D(), host::Tables::GetCellAt(D(), table, 0, 1))};
    host::TextStories::SetText(D(), cell.uid, WithInsPoints(u"c|"));
    MarkInsPoints(cell, {12});
    TarvoInsPointIterator inCell(VrellTextRange::WholeText(cell));
    EXPECT_EQ(Walk(inCell, 'N'), 12);
    EXPECT_EQ(Walk(inCell, 'D'), 1);
    EXPECT_EQ(host::TextStories::GetText(D(), cell.uid), u"c");

    // One range has no story at all and the other names a spread, which holds no text. Both must
    // give false and an id of 0 in every call, and the wrapping steps must come to an end.
    for (const VrellTextRange& range :
         {VrellTextRange(), VrellTextRange::WholeText({&D(), D().GetSpreads()[0]})})
    {
        TarvoInsPointIterator it(range);
        EXPECT_FALSE(it.Next(true));
        EXPECT_FALSE(it.Prev(true));
        EXPECT_FALSE(it.DeleteCurrent());
        EXPECT_EQ(it.GetEIId(), 0);
    }
}
