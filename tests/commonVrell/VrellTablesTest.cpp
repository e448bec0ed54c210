/*
 * Covers items, stories and snapshots around tables, and the copying of text attached to an item.
 * Most tests first build the fixture document and then call AddTable, which puts a frame with a 2
 * x 2 table on it and returns the UIDs to look for. The collecting tests compare whole lists or
 * count UIDs, so both a missing item and a duplicate show up. The last test needs no table and
 * makes its own items with attached text.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/handles/VrellItemCollections.h"

#include "host/model/Links.h"
#include "host/text/Composer.h"
#include "host/text/Footnotes.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"

namespace
{
// A 2 x 2 table on the fixture's second page: a text cell with an anchored frame, a graphic
// cell with a placed image, and two empty text cells.
struct TableUIDs
{
    host::UID frame = 0, story = 0, table = 0, anchored = 0, cellFrame = 0;
};
} // namespace

class VrellTables : public VrellFixture
{
protected:
    // Expects a document already filled by BuildFixture, since it places its frame on u.spread1.
    // The table goes in at index 0 of an empty new story, and tests that add text later rely on
    // that position.
    TableUIDs AddTable(host::Document& d, const FixtureUIDs& u)
    {
        TableUIDs t;
        t.frame =
            host::TextStories::CreateTextFrame(d, u.spread1, d.GetLayers().front(), {450, 350, 300, 200});
        t.story = host::TextStories::GetStory(d, t.frame);
        t.table = host::Tables::CreateTable(d, t.story, 0, 2, 2);
        const host::UID text = host::Tables::GetCellText(d, host::Tables::GetCellAt(d, t.table, 0, 0));
        host::TextStories::SetText(d, text, u"cell");
        // Index 2 anchors the frame in the middle of the word, after "ce", so a walk has to look
        // inside the cell's text to find it.
        t.anchored =
            host::TextStories::CreateInlineFrame(d, text, 2, {0, 0, 8, 8}, host::FrameContent::Graphic);
        // Turning this cell into a graphic cell leaves three text cells, which the story count
        // further down depends on.
        t.cellFrame =
            host::Tables::MakeGraphicCell(d, host::Tables::GetCellAt(d, t.table, 0, 1), {0, 0, 60, 30});
        host::Links::PlaceFile(d, t.cellFrame, WritePng("cell.png", 30, 15, juce::Colours::blue));
        return t;
    }
};

TEST_F(VrellTables, ItemsInCellsAreInTablesAndCollectedIntoGraphicCellsOnRequest)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const TableUIDs t = AddTable(d, u);

    EXPECT_TRUE(Item(doc, t.anchored).IsInTable());
    EXPECT_TRUE(Item(doc, t.cellFrame).IsInTable());
    EXPECT_FALSE(Item(doc, u.inlineFrame).IsInTable());
    EXPECT_FALSE(Item(doc, t.frame).IsInTable());
    // A handle that names no item answers false.
    EXPECT_FALSE(VrellPageItem().IsInTable());

    struct Case
    {
        // The two switches are independent: listInline brings in the frame anchored in cell text,
        // cells the frame of the graphic cell. Lists are compared in order, so with both set the
        // anchored frame of the first cell has to come before the second cell's frame.
        bool listInline, cells;
        std::vector<host::UID> expected;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {t.anchored}},
        {false, true, {t.cellFrame}},
        {true, true, {t.anchored, t.cellFrame}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.listInline << c.cells);
        host::UIDList list;
        CollectInlineItems({&d, t.story}, list, true, c.listInline, false, c.cells);
        EXPECT_EQ(list.uids, c.expected);
    }
    // The two calls differ in their last argument alone, which decides whether frames of graphic
    // cells are taken. Counts are used instead of whole lists because the fixture's own items are
    // collected as well.
    host::UIDList without, with;
    doc.CollectSpreadItems(without, true, false, true, false);
    doc.CollectSpreadItems(with, true, false, true, true);
    EXPECT_EQ(std::count(without.uids.begin(), without.uids.end(), t.cellFrame), 0);
    EXPECT_EQ(std::count(with.uids.begin(), with.uids.end(), t.cellFrame), 1);
    EXPECT_EQ(std::count(with.uids.begin(), with.uids.end(), t.anchored), 1);

    // Items in cells lie in the frame that shows their table.
    VrellPageItem parent;
    ASSERT_TRUE(Item(doc, t.anchored).GetParentFrame(&parent, false));
    EXPECT_EQ(parent.GetUID(), t.frame);
    // The graphic cell's frame has no graphic frame around it, so the search goes on to the text
    // frame that shows the table.
    EXPECT_EQ(GetEnclosingGraphicFrame({&d, t.cellFrame}).uid, t.frame);
}

// A text range holds the items anchored in it and, through a table anchored in it, those in the
// table's cells; a range that stops short of the table holds none of them.
TEST_F(VrellTables, ARangeHoldsTheItemsInTheCellsOfItsTables)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const TableUIDs t = AddTable(d, u);
    host::TextStories::ReplaceText(d, t.story, 0, 0, u"ab");
    // The inserted text moves the table from index 0 to 2, and the character that anchors this
    // frame at index 1 moves it on to 3. The story now reads a, frame, b, table, which the ranges
    // below count on.
    const host::UID inText =
        host::TextStories::CreateInlineFrame(d, t.story, 1, {0, 0, 8, 8}, host::FrameContent::Graphic);
    ASSERT_EQ(host::Tables::GetTableAt(d, t.story, 3), t.table);

    struct Case
    {
        // Start and length count characters. Range 0+3 covers a, frame and b and ends just before
        // the table; 2+2 covers b and the table, and so takes in the items of the cells but not
        // the frame at index 1. Range 4+1 begins behind the table.
        int start, length;
        VrellItemWalk walk;
        std::vector<host::UID> expected;
    };
    // Walk options not named here keep their defaults. The case with kAnchoredOuter shows the
    // contrast: it lists the frame anchored in cell text but leaves out the graphic cell's frame.
    const VrellItemWalk cells{.listInlineFrames = true, .enterGraphicCells = true};
    const Case cases[] = {
        {0, 1, cells, {}},
        {0, 3, cells, {inText}},
        {2, 2, cells, {t.anchored, t.cellFrame}},
        {0, 4, cells, {inText, t.anchored, t.cellFrame}},
        {0, 4, vrell_walk::kAnchoredOuter, {inText, t.anchored}},
        {4, 1, cells, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.length);
        host::UIDList list;
        doc.CollectAnchoredItems({&d, t.story}, c.start, c.length, list, c.walk);
        EXPECT_EQ(list.uids, c.expected);
    }
    // A story of another document holds nothing of this one.
    host::UIDList none;
    // The handle belongs to the new document while the story reference points into the first one,
    // so the walk has to compare documents and not just UIDs, which may coincide between
    // documents.
    VrellDocument(&App().NewDocument(L"Other", 1), host::Database::kRootUID)
        .CollectAnchoredItems({&d, t.story}, 0, 4, none, cells);
    EXPECT_TRUE(none.uids.empty());
}

TEST_F(VrellTables, CollectedStoriesIncludeTheTextsOfCellsAndNotes)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const TableUIDs t = AddTable(d, u);
    // Index 1 is just behind the table's character, so the table stays at index 0.
    const host::UID note = host::Footnotes::CreateFootnote(d, t.story, 1, u"note");
    host::UIDList list;
    doc.CollectStories(list);
    // Exactly one occurrence is asked for, so a story listed twice fails just as a missing one
    // does.
    const auto has = [&](host::UID uid) { return std::count(list.uids.begin(), list.uids.end(), uid) == 1; };
    EXPECT_TRUE(has(t.story));
    EXPECT_TRUE(has(host::Footnotes::GetText(d, note)));
    // The graphic cell is checked the other way round: what GetCellText returns for it must not be
    // in the list.
    for (host::UID cell : host::Tables::GetCells(d, t.table))
        EXPECT_EQ(has(host::Tables::GetCellText(d, cell)),
                  host::Tables::GetCellKind(d, cell) == host::CellKind::Text);
    // GetStories leaves out the texts of cells and notes, hence the four on top of its count.
    EXPECT_EQ(list.uids.size(), host::TextStories::GetStories(d).size() + 4) << "three text cells, one note";
}

TEST_F(VrellTables, TableSnapshotIsAPngOfTheTablesArea)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const TableUIDs t = AddTable(d, u);
    // One part means the table fits its frame without a break, so that part's bounds are the whole
    // table.
    const auto parts = host::Composer::GetTableParts(d, t.table);
    ASSERT_EQ(parts.size(), 1u);
    const auto size = parts.front().bounds;
    EXPECT_EQ(size.getWidth(), 300);

    struct Case
    {
        // Each axis has its own scale and resolution. In the second case the width is 300 x 2 x
        // 144 / 72 = 1200 and the height is multiplied by 36 / 72, which halves it. Heights are
        // rounded up so that a partly covered last row of pixels is kept.
        double sx, sy, rx, ry;
        int width, height;
    };
    for (const Case& c : {Case{1, 1, 72, 72, 300, static_cast<int>(std::ceil(size.getHeight()))},
                          Case{2, 1, 144, 36, 1200, static_cast<int>(std::ceil(size.getHeight() / 2))}})
    {
        const juce::File png = File("table.png");
        ASSERT_TRUE(
            ExportTableSnapshot({&d, t.table}, png.getFullPathName().toStdString(), c.sx, c.sy, c.rx, c.ry));
        const juce::Image image = juce::ImageFileFormat::loadFrom(png);
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
    }
    EXPECT_FALSE(ExportTableSnapshot({&d, t.table}, File("missing/table.png").getFullPathName().toStdString(),
                                     1, 1, 72, 72));
    // The UID of a text frame is refused even though that frame shows a table.
    EXPECT_FALSE(
        ExportTableSnapshot({&d, t.frame}, File("frame.png").getFullPathName().toStdString(), 1, 1, 72, 72));
    // A table in overset text is not laid out.
    d.SetBounds(t.frame, {450, 350, 300, 20});
    EXPECT_FALSE(ExportTableSnapshot({&d, t.table}, File("overset.png").getFullPathName().toStdString(), 1, 1,
                                     72, 72));
}

TEST_F(VrellTables, AttachedTextIsCopiedBetweenItems)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    const host::UID layer = d.GetLayers().front();
    // Makes a new item on each call, so the source and the target of a copy are never the same
    // item.
    const auto path = [&](const std::u16string& text)
    {
        const host::UID item =
            d.CreateFrame(u.spread2, layer, {10, 10, 200, 20}, host::FrameContent::Unassigned);
        host::TextStories::CreateAttachedText(d, item, text);
        return item;
    };
    const auto attached = [&](host::UID item)
    { return host::TextStories::GetText(d, host::TextStories::GetAttachedStory(d, item)); };

    // The result tells whether there was anything to copy or to clear: an empty source still
    // returns true when it empties the target, and false comes back when both texts are empty.
    struct Case
    {
        const char* name;
        std::u16string mine, theirs;
        bool result;
        std::u16string after;
    };
    const Case cases[] = {
        {"replaced", u"old text", u"new text", true, u"new text"},
        {"emptied", u"old text", u"", true, u""},
        {"filled", u"", u"new", true, u"new"},
        {"nothing to do", u"", u"", false, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VrellPageItem mine = Item(doc, path(c.mine));
        EXPECT_EQ(mine.CopyAttachedTextFrom(Item(doc, path(c.theirs)), false), c.result);
        EXPECT_EQ(attached(mine.GetUID()), c.after);
    }
    // Both items need attached text. Here the source has none, and in the call after it the target
    // has none; each is refused.
    EXPECT_FALSE(Item(doc, path(u"keep")).CopyAttachedTextFrom(Item(doc, u.note), false))
        << "the other item carries no text on its path";
    EXPECT_FALSE(Item(doc, u.note).CopyAttachedTextFrom(Item(doc, path(u"x")), false));

    // Copying content copies the text on the path too, into a content-locked item as well.
    VrellPageItem locked = Item(doc, path(u"before"));
    locked.SetContentFlag(true);
    EXPECT_TRUE(locked.CopyContentFrom(Item(doc, path(u"after")), false));
    EXPECT_EQ(attached(locked.GetUID()), u"after");
    // The lock has to be in place again after the copy, not just lifted to let the text in.
    EXPECT_TRUE(locked.GetContentFlag());
}
