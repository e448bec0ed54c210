/*
 * Checks the text side of a document from stored attributes up to drawn frames: styles and
 * formatting runs, ranged custom attributes, tracked edits, tables, footnotes, composition and the
 * drawing made from it. Most tests build on TextFixture, a bare document with one layer and one
 * spread, and reach a story through a text frame; those that save, reopen or copy between
 * documents use AppFixture and its session. Edits go in through the static services and are read
 * back through them, as raw stored properties or as composed lines. Several tests hold a quick
 * path against a slow and plain one, such as a scan of every range or a composition of the whole
 * story. BuildRichText and Describe work as a pair: one fills a document, the other turns a story
 * into comparable lines without UIDs.
 */
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/model/LayoutIds.h"
#include "host/model/PageContent.h"
#include "host/model/Pages.h"
#include "host/text/Composer.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/Footnotes.h"
#include "host/text/PinnedFont.h"
#include "host/text/TableAttributes.h"
#include "host/text/Tables.h"
#include "host/text/TextAdornments.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"
#include "host/text/TrackChanges.h"
#include "tests/support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <tuple>

using namespace host;

namespace
{
// The range tests use these as two unlike attribute classes; a range is taken for a tag when its
// class equals kTag and for something else otherwise.
constexpr uint32_t kTag = 0xC1A09;
constexpr uint32_t kInsertionPoint = 0xC1A5B;
// The height of one line at 12 points, the size the expectations assume for text that sets none.
// Expected positions are built from it and not written as numbers, so they follow a change of the
// factor.
constexpr double kLeading = 12.0 * Composer::kLeadingFactor;
// A row whose cells hold one line each, an empty text included: the line plus the inset above and
// below it. A second line in a cell adds one kLeading, not another pair of insets.
constexpr double kEmptyRow = kLeading + 2 * Composer::kCellInset;

double Ascent()
{
    // Has to use the same size as kLeading. An expected baseline is the top of its line plus this
    // value.
    return PinnedFont::Ascent(12.0);
}

// The layer and the spread are made by member initialisers that call doc, and members are
// initialised in the order they are declared, so doc has to stay first.
struct TextFixture
{
    Document doc{L"text"};
    UID layer = doc.CreateLayer(L"L");
    UID spread = doc.CreateSpread();

    // Makes a new text frame on each call and returns the story in it, not the frame. Tests that
    // need the frame as well create it themselves and ask for its story.
    UID Story(const Bounds& b, const std::u16string& text)
    {
        return TextStories::GetStory(doc, TextStories::CreateTextFrame(doc, spread, layer, b, text));
    }
    // Returns the frame, not its story, for tests that link frames or ask which frame a line
    // landed in.
    UID Frame(const Bounds& b) { return TextStories::CreateTextFrame(doc, spread, layer, b); }
};

// Words, a paragraph end after every twentieth.
std::u16string Words(std::size_t characters)
{
    std::u16string text;
    // A word takes six units: four letters, one changing letter and the space or paragraph end.
    // Twenty words make 120 units, so the paragraph ends fall at 119, 239, 359 and so on.
    for (int i = 0; text.size() < characters; ++i)
        text +=
            u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + (i % 20 == 19 ? u"\r" : u" ");
    // The loop stops after a whole word and can overshoot by up to five units. Cutting gives the
    // exact length asked for, so the text may stop inside a word and without a paragraph end.
    text.resize(characters);
    return text;
}

std::u16string CellText(const Document& doc, UID table, int row, int column)
{
    // Goes by grid position, so a position covered by a merged cell gives the text of that merged
    // cell.
    return TextStories::GetText(doc, Tables::GetCellText(doc, Tables::GetCellAt(doc, table, row, column)));
}
} // namespace

TEST(TextAttributes, EveryTypeSurvivesStorageAndReadsOnlyAsItsType)
{
    TextFixture f;
    TextStyles::EnsureDefaults(f.doc, StyleKind::Character);
    // A style serves as the holder because both ways of reading can be tried on it: TextStyles
    // gives the whole list, ObjectAttributes a single value by its number.
    const UID style =
        TextStyles::CreateStyle(f.doc, TextStyles::GetRootGroup(f.doc, StyleKind::Character), L"Any");
    // The values are picked so that a loss shows: 1 << 40 cut to 32 bits would come back as 0,
    // -70000 does not fit 16 bits, the text has characters outside ASCII and a colon, and the list
    // holds another list.
    const AttributeList values = {
        {1, AttributeValue::Bool(true)},
        {2, AttributeValue::Int16(-7)},
        {3, AttributeValue::Int32(-70000)},
        {4, AttributeValue::Int64(int64_t{1} << 40)},
        {5, AttributeValue::Real(-2.5)},
        {6, AttributeValue::Uid(4242)},
        {7, AttributeValue::Text(L"Zeile \u00e9\u4e2d:1")},
        {8, AttributeValue::ClassID(0xC1A09)},
        {9, AttributeValue::List({AttributeValue::Int32(6), AttributeValue::Text(L"tag"),
                                  AttributeValue::List({AttributeValue::Real(0.5)})})},
    };
    ObjectAttributes::SetAll(f.doc, style, values);
    EXPECT_EQ(TextStyles::GetAttributes(f.doc, style), values);
    EXPECT_EQ(ObjectAttributes::Get(f.doc, style, 9)->AsList()[1].AsText(), L"tag");
    EXPECT_EQ(ObjectAttributes::Get(f.doc, style, 2)->AsInt64(), -7) << "every integer reads as int64";
    // Integers of each width read as int64, but a real is not converted to one: the wrong accessor
    // throws and does not round -2.5. The same goes for asking a boolean for text.
    EXPECT_THROW(ObjectAttributes::Get(f.doc, style, 5)->AsInt64(), HostError);
    EXPECT_THROW(ObjectAttributes::Get(f.doc, style, 1)->AsText(), HostError);

    ObjectAttributes::Remove(f.doc, style, 9);
    EXPECT_FALSE(ObjectAttributes::Get(f.doc, style, 9).has_value());
    // Only the removed attribute may go, so the list is shorter by exactly one.
    EXPECT_EQ(TextStyles::GetAttributes(f.doc, style).size(), values.size() - 1);

    // A damaged value is no attribute; damaged runs are an error, never a crash.
    f.doc.SetProperty(style, "a00000003", juce::MemoryBlock("\x03\x01", 2));
    // The two bytes were put in place of the stored value of attribute 3, past ObjectAttributes.
    // Reading it then gives no value and does not throw, unlike the runs below.
    EXPECT_FALSE(ObjectAttributes::Get(f.doc, style, 3).has_value());
    const UID story = f.Story({0, 0, 100, 100}, u"abc");
    f.doc.SetProperty(story, layout::charRuns, juce::MemoryBlock("\xff\xff\xff\x7f", 4));
    EXPECT_THROW(TextStrands::GetRuns(f.doc, story, Strand::Character), HostError);
}

TEST(TextStrands, EffectiveAttributesFollowStylesChainsAndLocalOverrides)
{
    TextFixture f;
    // The paragraph end is at 5 and the story's own end character at 12, so the paragraphs are [0,
    // 6) and [6, 13). The 13th character is why the second run below is 7 long for six letters.
    const UID story = f.Story({0, 0, 300, 300}, u"First\rSecond");
    const UID paraRoot = TextStyles::GetRootGroup(f.doc, StyleKind::Paragraph);
    const UID charRoot = TextStyles::GetRootGroup(f.doc, StyleKind::Character);
    const UID body = TextStyles::CreateStyle(f.doc, paraRoot, L"Body");
    const UID quote = TextStyles::CreateStyle(f.doc, paraRoot, L"Quote");
    // Both kinds get a chain of two styles. Quote takes 1 from Body and replaces its 2; Strong
    // takes 1 from Base and adds 3. The numbers overlap between the kinds so that the cases can
    // show which one wins.
    TextStyles::SetBasedOn(f.doc, quote, body);
    TextStyles::SetAttribute(f.doc, body, 1, AttributeValue::Int32(1));
    TextStyles::SetAttribute(f.doc, body, 2, AttributeValue::Int32(1));
    TextStyles::SetAttribute(f.doc, quote, 2, AttributeValue::Int32(2));
    const UID base = TextStyles::CreateStyle(f.doc, charRoot, L"Base");
    const UID strong = TextStyles::CreateStyle(f.doc, charRoot, L"Strong");
    TextStyles::SetBasedOn(f.doc, strong, base);
    TextStyles::SetAttribute(f.doc, base, 1, AttributeValue::Int32(9));
    TextStyles::SetAttribute(f.doc, strong, 3, AttributeValue::Int32(3));
    EXPECT_THROW(TextStyles::SetBasedOn(f.doc, base, strong), HostError) << "no loops";
    EXPECT_THROW(TextStyles::SetBasedOn(f.doc, base, body), HostError) << "no chains across kinds";

    // A length of 0 inside the second paragraph still formats all of it, and so does the single
    // character given in the next call. Hence one run from 6 with both the style and the local
    // attribute.
    TextStrands::ApplyStyle(f.doc, story, Strand::Paragraph, 7, 0, quote);
    TextStrands::SetAttributes(f.doc, story, Strand::Paragraph, 8, 1, {{4, AttributeValue::Int32(4)}});
    // Character formatting, unlike paragraph formatting, stays on the range given: Strong on [8,
    // 11) and the local 2 on the one character at 9.
    TextStrands::ApplyStyle(f.doc, story, Strand::Character, 8, 3, strong);
    TextStrands::SetAttributes(f.doc, story, Strand::Character, 9, 1, {{2, AttributeValue::Int32(5)}});

    const auto paragraphs = TextStrands::GetRuns(f.doc, story, Strand::Paragraph);
    ASSERT_EQ(paragraphs.size(), 2u) << "paragraph formatting reaches the whole paragraph";
    EXPECT_EQ(paragraphs[1].start, 6);
    EXPECT_EQ(paragraphs[1].length, 7);
    EXPECT_EQ(paragraphs[1].style, quote);

    struct Case
    {
        int index;
        AttributeList expected;
    };
    // Index 6 has paragraph formatting only: 1 from Body, 2 from Quote over Body, 4 set locally.
    // At 8 the character style replaces 1 by Base's 9 and adds Strong's 3. At 9 the local 5 also
    // beats Quote's 2. Index 0 has no attributes, since nothing was applied to the first
    // paragraph.
    const Case cases[] = {
        {0, {}},
        {6, {{1, AttributeValue::Int32(1)}, {2, AttributeValue::Int32(2)}, {4, AttributeValue::Int32(4)}}},
        {8,
         {{1, AttributeValue::Int32(9)},
          {2, AttributeValue::Int32(2)},
          {3, AttributeValue::Int32(3)},
          {4, AttributeValue::Int32(4)}}},
        {9,
         {{1, AttributeValue::Int32(9)},
          {2, AttributeValue::Int32(5)},
          {3, AttributeValue::Int32(3)},
          {4, AttributeValue::Int32(4)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextStrands::GetEffectiveAttributes(f.doc, story, c.index), c.expected) << c.index;

    // Clearing the local character value uncovers what lies beneath it, Quote's 2, and does not
    // leave the attribute unset.
    TextStrands::ClearAttributes(f.doc, story, Strand::Character, 0, 12, {2});
    EXPECT_EQ(TextStrands::GetEffectiveAttribute(f.doc, story, 9, 2), AttributeValue::Int32(2));
}

TEST(TextStrands, InsertedTextTakesItsParagraphAndThePrecedingCharacter)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 300, 300}, u"ab\rcd");
    const UID quote = TextStyles::CreateStyle(f.doc, TextStyles::GetRootGroup(f.doc), L"Quote");
    const UID strong =
        TextStyles::CreateStyle(f.doc, TextStyles::GetRootGroup(f.doc, StyleKind::Character), L"Strong");
    // The default character style, which a run names where no other was applied.
    const UID none = TextStyles::GetDefaults(f.doc, StyleKind::Character).basic;
    // Formats the second paragraph, "cd". Strong then goes on the b alone, so the inserted letters
    // show whose formatting they took.
    TextStories::ApplyStyle(f.doc, story, 3, 1, quote);
    TextStrands::ApplyStyle(f.doc, story, Strand::Character, 1, 1, strong);

    // The X lands between the bold b and the paragraph end, giving "abX\rcd", and follows the b.
    // The Y then goes in at 0, where no character precedes it.
    TextStories::ReplaceText(f.doc, story, 2, 0, u"X");
    EXPECT_EQ(TextStrands::GetRunAt(f.doc, story, Strand::Character, 2).style, strong) << "after the bold b";
    TextStories::ReplaceText(f.doc, story, 0, 0, u"Y");
    EXPECT_EQ(TextStrands::GetRunAt(f.doc, story, Strand::Character, 0).style, none) << "before the a";
    // "YabX\rcd": splitting the second paragraph keeps its style on both halves.
    TextStories::ReplaceText(f.doc, story, 6, 0, u"\r");
    // The text is now "YabX\rc\rd": 5 is the c before the new paragraph end, 7 the d after it.
    EXPECT_EQ(TextStories::GetStyleAt(f.doc, story, 5), quote);
    EXPECT_EQ(TextStories::GetStyleAt(f.doc, story, 7), quote);
    // Joining two paragraphs keeps the second one's style: it keeps its paragraph end.
    EXPECT_NE(TextStories::GetStyleAt(f.doc, story, 0), quote);
    // Removes the paragraph end at 4, so "YabX" runs on into "c\r". The paragraph end that remains
    // is the one of the second paragraph, and its style now holds from index 0.
    TextStories::ReplaceText(f.doc, story, 4, 1, u"");
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"YabXc\rd");
    EXPECT_EQ(TextStories::GetStyleAt(f.doc, story, 0), quote);
}

// Runs that name shared formats are stored as the same runs with their formats written out:
// equal neighbours joined (formats equal by value under two indices too), a format with a value
// unequal to itself joined with nothing, runs past the text cut, paragraphs given their ends'.
TEST(TextStrands, RunsNamingSharedFormatsStoreAsTheirFormatsWrittenOut)
{
    // Start and length are left 0. The formats carry a style and one attribute only; the lengths
    // come from the runs that name them.
    const auto format = [](UID style, double size) {
        return StrandRun{0, 0, style, {{0x1B03, AttributeValue::Real(size)}}};
    };
    struct Case
    {
        const char* name;
        // Where the first run begins. The runs follow each other from there by their lengths, and
        // each names its format by an index into formats.
        int start;
        std::vector<StrandRun> formats;
        std::vector<FormatRun> runs;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The text has 13 characters with its end. In the first case the runs of 3 and 2 share format
    // 0 and join to 5. 0.0 equals -0.0, so formats 0 and 1 of the second case join, while format 2
    // differs by style. NaN equals nothing, so its two runs of 2 stay apart although they name one
    // index. The last case has lengths of 0 and -1 and one of 40 that runs past the end.
    const std::vector<Case> cases = {
        {"shared", 0, {format(1, 9), format(1, 10)}, {{3, 0}, {2, 0}, {4, 1}, {1, 0}, {3, 1}}},
        {"equal by value",
         2,
         {format(1, 0.0), format(1, -0.0), format(2, 0.0)},
         {{2, 0}, {2, 1}, {2, 2}, {1, 1}}},
        {"unequal to itself", 1, {format(1, nan), format(1, 9)}, {{2, 0}, {2, 0}, {1, 1}, {2, 0}}},
        {"past the text and empty",
         3,
         {format(1, 9), format(1, 11)},
         {{0, 1}, {4, 0}, {-1, 1}, {40, 1}, {2, 0}}},
    };
    for (const Case& c : cases)
        for (const Strand strand : {Strand::Character, Strand::Paragraph})
        {
            // A new document for each strand, so formatting laid on for one pass cannot show up in
            // the other.
            TextFixture f;
            const UID named = f.Story({0, 0, 300, 300}, u"abc\rdefgh\rij");
            const UID written = f.Story({0, 0, 300, 300}, u"abc\rdefgh\rij");
            std::vector<StrandRun> out;
            for (const FormatRun& run : c.runs)
            {
                // Writes the format out in full for each run. The starts all stay 0, so the runs
                // are placed by their order and lengths from c.start, just as the runs that name
                // formats are.
                out.push_back(c.formats[static_cast<std::size_t>(run.format)]);
                out.back().length = run.length;
            }
            TextStrands::Overlay(f.doc, named, strand, c.start, c.formats, c.runs);
            // The overload that takes complete runs is the reference. Both stories have the same
            // text and get the same formatting, so a difference comes from how the two overloads
            // store it.
            TextStrands::Overlay(f.doc, written, strand, c.start, out);
            const auto expected = TextStrands::GetRuns(f.doc, written, strand);
            const auto actual = TextStrands::GetRuns(f.doc, named, strand);
            ASSERT_EQ(actual.size(), expected.size()) << c.name;
            for (std::size_t i = 0; i < actual.size(); ++i)
            {
                EXPECT_EQ(actual[i].start, expected[i].start) << c.name << " " << i;
                EXPECT_EQ(actual[i].length, expected[i].length) << c.name << " " << i;
                EXPECT_EQ(actual[i].style, expected[i].style) << c.name << " " << i;
                // Compares the number of attributes and not the attributes, since a NaN value is
                // unequal to its own copy and would fail a comparison by value.
                EXPECT_EQ(actual[i].attributes.size(), expected[i].attributes.size()) << c.name << " " << i;
            }
            // Equal bytes also cover the attribute values, which the loop above compares only by
            // their number.
            EXPECT_TRUE(f.doc.Find(named).getProperty(strand == Strand::Paragraph ? layout::paraRuns
                                                                                  : layout::charRuns) ==
                        f.doc.Find(written).getProperty(strand == Strand::Paragraph ? layout::paraRuns
                                                                                    : layout::charRuns))
                << c.name << ": the same stored bytes";
        }
}

TEST(CustomTextAttributes, RangesFollowEdits)
{
    struct Case
    {
        const char* name;
        int start, removed;
        std::u16string inserted;
        // The ranges of kTag expected after the edit, as start and exclusive end. Empty means the
        // range went with its text.
        std::vector<std::pair<int, int>> tag;
        // A pair of -1 stands for a range that is gone.
        std::pair<int, int> insertionPoint;
    };
    // A tag on [2, 6) and an insertion point on [7, 8) of "0123456789".
    const Case cases[] = {
        {"typing inside", 4, 0, u"ab", {{2, 8}}, {9, 10}},
        {"typing at the start", 2, 0, u"ab", {{4, 8}}, {9, 10}},
        {"typing at the end", 6, 0, u"ab", {{2, 6}}, {9, 10}},
        {"typing after the insertion point", 8, 0, u"ab", {{2, 6}}, {7, 8}},
        {"typing before the insertion point", 7, 0, u"ab", {{2, 6}}, {9, 10}},
        {"deleting inside", 3, 2, u"", {{2, 4}}, {5, 6}},
        {"deleting across the start", 0, 3, u"", {{0, 3}}, {4, 5}},
        {"deleting all of it", 2, 4, u"", {}, {3, 4}},
        {"replacing across the end", 5, 3, u"xyz", {{2, 5}}, {-1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextFixture f;
        const UID story = f.Story({0, 0, 300, 300}, u"0123456789");
        CustomTextAttributes::Apply(f.doc, story, 2, 4, kTag, AttributeValue::Int32(7));
        CustomTextAttributes::Apply(f.doc, story, 7, 1, kInsertionPoint, AttributeValue::Int32(31));
        // Goes through the ordinary text edit and does not touch the ranges itself, as moving them
        // is the edit's part.
        TextStories::ReplaceText(f.doc, story, c.start, c.removed, c.inserted);
        std::vector<std::pair<int, int>> tags;
        // Keeps -1 when the loop meets no range of the other class, which matches the case where
        // the point is deleted.
        std::pair<int, int> point{-1, -1};
        for (const auto& range : CustomTextAttributes::GetRanges(f.doc, story))
            if (range.attributeClass == kTag)
                tags.emplace_back(range.start, range.start + range.length);
            else
                point = {range.start, range.start + range.length};
        EXPECT_EQ(tags, c.tag);
        EXPECT_EQ(point, c.insertionPoint);
    }
}

TEST(CustomTextAttributes, CharacterRunsCarryThemAndApplyReplacesClearRemoves)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 300, 300}, u"0123456789");
    CustomTextAttributes::Apply(f.doc, story, 2, 4, kTag, AttributeValue::Int32(7));
    // [2, 6) and [6, 8) have the same class and an equal value, so they become the one range [2,
    // 8).
    CustomTextAttributes::Apply(f.doc, story, 6, 2, kTag, AttributeValue::Int32(7));
    ASSERT_EQ(CustomTextAttributes::GetRanges(f.doc, story).size(), 1u) << "equal neighbours join";
    // A later value replaces the earlier one where they overlap, leaving [2, 4) with 7, [4, 6)
    // with 8 and [6, 8) with 7.
    CustomTextAttributes::Apply(f.doc, story, 4, 2, kTag, AttributeValue::Int32(8));

    // A character run given here also breaks at the borders of custom ranges, and their values
    // appear among its attributes. The text has no other formatting, so the borders 4 and 6 alone
    // set this run.
    const StrandRun run = TextStrands::GetCharacterRunAt(f.doc, story, 5);
    EXPECT_EQ(run.start, 4);
    EXPECT_EQ(run.length, 2);
    EXPECT_EQ(run.attributes.at(kTag), AttributeValue::Int32(8));
    const StrandRun plain = TextStrands::GetCharacterRunAt(f.doc, story, 0);
    EXPECT_EQ(plain.length, 2);
    EXPECT_TRUE(plain.attributes.empty());
    // Characters 8 and 9 and the story's end character at 10.
    EXPECT_EQ(TextStrands::GetCharacterRunAt(f.doc, story, 8).length, 3) << "up to the end character";

    CustomTextAttributes::Clear(f.doc, story, 0, 11);
    EXPECT_TRUE(CustomTextAttributes::GetRanges(f.doc, story).empty());
    // With the ranges gone no border is left, so the run covers the ten digits and the end
    // character.
    EXPECT_EQ(TextStrands::GetCharacterRunAt(f.doc, story, 5).length, 11);
    // 8 + 5 is 13, past the 11 characters of the story with its end. Such a range is refused and
    // not cut to fit.
    EXPECT_THROW(CustomTextAttributes::Apply(f.doc, story, 8, 5, kTag, AttributeValue::Int32(1)), HostError);
}

namespace
{
// The local attributes at the index as a scan of every range finds them.
StrandRun ScannedRunAt(const std::vector<StrandRun>& runs, const std::vector<CustomRange>& ranges, int index)
{
    // Taken by value, because the found run gets the attributes of the ranges added and its limits
    // narrowed before it is returned.
    for (StrandRun run : runs)
    {
        if (index < run.start || index >= run.start + run.length)
            continue;
        int from = run.start, to = run.start + run.length;
        for (const CustomRange& range : ranges)
        {
            const int end = range.start + range.length;
            // Writes over an attribute of the same class that the run has itself, so a custom
            // range wins against the run's local formatting.
            if (range.start <= index && index < end)
                run.attributes[range.attributeClass] = range.value;
            // Both borders of each range count, even if the range does not contain the index. With
            // tags on [5, 9) and [10, 14) and index 10, the borders 5, 9 and 10 raise the start to
            // 10 and 14 lowers the end, so the answer is [10, 14).
            for (const int boundary : {range.start, end})
                if (boundary <= index)
                    from = std::max(from, boundary);
                else
                    to = std::min(to, boundary);
        }
        run.start = from;
        run.length = to - from;
        return run;
    }
    // An index before the text or past its end character lies in no run. The answer is an empty
    // run at that index without a style, and the strand under test has to give the very same.
    return {index, 0, kInvalidUID, {}};
}

struct StrandLayout
{
    const char* name;
    std::vector<CustomRange> ranges; // applied in this order
};
} // namespace

TEST(CustomTextAttributes, TheDrawingStrandAnswersAsAScanOfEveryRange)
{
    constexpr uint32_t kOther = 0xC1A77;
    const auto tag = [](int start, int length, int32_t value) {
        return CustomRange{kTag, start, length, AttributeValue::Int32(value)};
    };
    // In the second layout [1, 7) is cut by [3, 5), then by [4, 9), then by [4, 5). What is left
    // is value 1 on [1, 3), 2 on [3, 4), 4 on [4, 5) and 3 on [5, 9). The others put ranges side
    // by side, let two classes start at one index, or have none at all.
    const StrandLayout layouts[] = {
        {"a tag per word and a point",
         {tag(0, 4, 1), tag(5, 4, 2), tag(10, 4, 3), {kInsertionPoint, 6, 1, {}}}},
        {"a tag cut by later ones", {tag(1, 6, 1), tag(3, 2, 2), tag(4, 5, 3), tag(4, 1, 4)}},
        {"neighbours", {tag(2, 3, 1), tag(5, 2, 2), {kOther, 5, 1, AttributeValue::Int32(9)}}},
        {"classes starting together", {{kOther, 2, 6, AttributeValue::Int32(5)}, tag(2, 3, 1), tag(8, 6, 2)}},
        {"none", {}},
    };
    for (const StrandLayout& layout : layouts)
    {
        TextFixture f;
        const UID story = f.Story({0, 0, 300, 300}, u"word word word");
        // Splits the character runs, which the assertion below relies on, and uses the class
        // kOther so that in some layouts a custom range meets a local attribute of its own class.
        TextStrands::SetAttributes(f.doc, story, Strand::Character, 3, 4,
                                   {{kOther, AttributeValue::Int32(1)}});
        for (const CustomRange& range : layout.ranges)
            CustomTextAttributes::Apply(f.doc, story, range.start, range.length, range.attributeClass,
                                        range.value);
        const std::vector<StrandRun> runs = TextStrands::GetRuns(f.doc, story, Strand::Character);
        ASSERT_GT(runs.size(), 1u) << layout.name;
        const std::vector<CustomRange> ranges = CustomTextAttributes::GetRanges(f.doc, story);
        const TextAttributeStrand strand(f.doc, story);
        // The story has indexes 0 to 14 with its end character, so -1, 15 and 16 ask outside it.
        for (int index = -1; index <= 16; ++index)
            EXPECT_EQ(strand.LocalAttributesAt(index), ScannedRunAt(runs, ranges, index))
                << layout.name << ", index " << index;
    }
}

// A drawing of a few lines of a long text reads its strand as far as they reach, and further only
// when asked: wherever it is asked, in whatever order, it answers as a scan of every range does.
TEST(CustomTextAttributes, TheDrawingStrandOfALongTextAnswersAsAScanWhereverItIsAsked)
{
    constexpr uint32_t kOther = 0xC1A77;
    TextFixture f;
    const UID story = f.Story({0, 0, 300, 300}, Words(60000));
    // Gives 58 starts from 100 to 56929. Tags of 40 characters at a distance of 997 do not touch,
    // so none of them join.
    for (int start = 100; start < 57000; start += 997)
    {
        CustomTextAttributes::Apply(f.doc, story, start, 40, kTag, AttributeValue::Int32(start));
        // Covers the back half of its own tag, all of the next tag and part of the one after. The
        // starts that divide by 3 are 2991 apart, so these ranges do not overlap each other.
        if (start % 3 == 0) // overlapping ranges of another class
            CustomTextAttributes::Apply(f.doc, story, start + 20, 2000, kOther, AttributeValue::Int32(start));
        if (start % 5 == 0)
            TextStrands::SetAttributes(f.doc, story, Strand::Character, start + 10, 300,
                                       {{kOther + 1, AttributeValue::Int32(1)}});
    }
    const std::vector<StrandRun> runs = TextStrands::GetRuns(f.doc, story, Strand::Character);
    const std::vector<CustomRange> ranges = CustomTextAttributes::GetRanges(f.doc, story);
    ASSERT_GT(ranges.size(), 57u);
    // The order jumps forwards and back on purpose: 16000 comes after 20000 and 100 after 45000,
    // so an answer must not depend on how far the strand has read already. 60000 is the end
    // character, while 60001 and -1 lie outside the story.
    const std::vector<int> asked{5,     16383, 16384, 16385, 20000, 16000, 33000, 33100,
                                 45000, 100,   59990, 60000, 60001, 30000, -1};
    // One strand serves all the questions, so what it has kept from earlier ones is tested as
    // well.
    const TextAttributeStrand strand(f.doc, story);
    for (const int index : asked)
        EXPECT_EQ(strand.LocalAttributesAt(index), ScannedRunAt(runs, ranges, index)) << "index " << index;
    // The length leaves out the end character, although index 60000 has a run.
    EXPECT_EQ(strand.GetTextLength(), 60000);
    // A new strand for each index makes a place deep in the text the first thing it is asked.
    // These indexes lie inside the kOther range [55952, 57952), which begins before them, so
    // reading only from the index onwards would miss it.
    for (int index = 56000; index < 56100; ++index)
        EXPECT_EQ(TextAttributeStrand(f.doc, story).LocalAttributesAt(index),
                  ScannedRunAt(runs, ranges, index))
            << "index " << index;
}

TEST(TextStories, AnchoredGroupsAreOwnedByTheirTextAndGoWithTheirCharacter)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 300, 300}, u"abcdef");
    // Two frames are given, but the group takes a single U+FFFC in the text, at index 2.
    const UID group = TextStories::CreateInlineGroup(f.doc, story, 2, {{0, 0, 10, 10}, {12, 0, 10, 10}},
                                                     FrameContent::Graphic);
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"ab\uFFFCcdef");
    EXPECT_EQ(TextStories::GetOwnedItems(f.doc, story, 0, 7), std::vector<UID>{group});
    EXPECT_EQ(TextStories::GetAnchorStory(f.doc, group), story);
    EXPECT_EQ(TextStories::GetAnchorPosition(f.doc, group), 2);
    // The frames are noted while the group exists, so that their removal can be checked after it
    // is gone.
    const auto frames = f.doc.GetPageItems(group);
    ASSERT_EQ(frames.size(), 2u);
    for (UID frame : frames)
        EXPECT_EQ(TextStories::GetAnchorStory(f.doc, frame), kInvalidUID) << "only the group is anchored";
    // A group without frames is refused, so no anchor character stands for nothing.
    EXPECT_THROW(TextStories::CreateInlineGroup(f.doc, story, 1, {}, FrameContent::Graphic), HostError);

    // Removing the a in front shifts the anchor from 2 to 1. The next edit removes the anchor
    // character itself, and the group goes with its frames.
    TextStories::ReplaceText(f.doc, story, 0, 1, u"");
    EXPECT_EQ(TextStories::GetAnchorPosition(f.doc, group), 1);
    TextStories::ReplaceText(f.doc, story, 1, 1, u"");
    EXPECT_FALSE(f.doc.Contains(group));
    for (UID frame : frames)
        EXPECT_FALSE(f.doc.Contains(frame));
}

TEST(TrackChanges, EditsOfATrackingStoryAreKeptUntilAccepted)
{
    TextFixture f;
    const UID tracked = f.Story({0, 0, 300, 300}, u"uno");
    const UID plain = f.Story({0, 300, 300, 300}, u"dos");
    // Typed before tracking is on, so it counts as ordinary text. Taking it out again below is
    // then a change to be kept.
    TextStories::ReplaceText(f.doc, tracked, 0, 0, u"x");
    TrackChanges::SetTracking(f.doc, {tracked}, true);
    EXPECT_TRUE(TrackChanges::IsTracking(f.doc, tracked));
    EXPECT_FALSE(TrackChanges::IsTracking(f.doc, plain));
    TextStories::ReplaceText(f.doc, tracked, 0, 1, u"");
    // Index 3 is counted without the x just deleted, so the mark goes after "uno". Had the kept
    // deletion still taken up an index, it would have landed before the last o.
    TextStories::ReplaceText(f.doc, tracked, 3, 0, u"!");
    TextStories::ReplaceText(f.doc, plain, 0, 0, u"y");
    // One deletion and one insertion. The edit before tracking began is not among them.
    EXPECT_EQ(TrackChanges::CountChanges(f.doc, tracked), 2);
    EXPECT_EQ(TrackChanges::CountChanges(f.doc, plain), 0);

    TrackChanges::AcceptAll(f.doc, tracked);
    EXPECT_EQ(TrackChanges::CountChanges(f.doc, tracked), 0);
    EXPECT_EQ(TextStories::GetText(f.doc, tracked), u"uno!");
    f.doc.Undo();
    EXPECT_EQ(TrackChanges::CountChanges(f.doc, tracked), 2) << "accepting is one undoable step";

    TrackChanges::SetTracking(f.doc, {tracked, plain}, false);
    TextStories::ReplaceText(f.doc, tracked, 0, 0, u"z");
    // Switching tracking off stops new entries, as for the z, but keeps the two changes already
    // recorded.
    EXPECT_EQ(TrackChanges::CountChanges(f.doc, tracked), 2);
    // The spread is not a story. The valid story stands before it in the list, so if the list were
    // applied item by item the story would already be tracking when the error came.
    EXPECT_THROW(TrackChanges::SetTracking(f.doc, {tracked, f.spread}, true), HostError);
    EXPECT_FALSE(TrackChanges::IsTracking(f.doc, tracked)) << "a refused list changes nothing";
}

TEST(Tables, GridCellsSpansAndUndo)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 200, 300}, u"Intro\r\rAfter");
    // Table, cells and their texts have to arrive as one undo step, so the count may rise by one
    // only.
    const int levels = f.doc.CountUndoLevels();
    // Index 6 is the empty paragraph between the two paragraph ends. The table takes one character
    // there and uses the paragraph end that follows.
    const UID table = Tables::CreateTable(f.doc, story, 6, 2, 3);
    EXPECT_EQ(f.doc.CountUndoLevels(), levels + 1);
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"Intro\r\u0016\rAfter");
    EXPECT_EQ(Tables::GetTableAt(f.doc, story, 6), table);
    EXPECT_EQ(Tables::GetTables(f.doc, story), std::vector<UID>{table});
    // No width was given, so the three columns share the 200 of the frame.
    EXPECT_EQ(Tables::GetColumnWidth(f.doc, table, 1), 200.0 / 3);
    EXPECT_EQ(TextStyles::GetName(f.doc, Tables::GetStyle(f.doc, table)), L"[Basic Table]");

    // Cells come row by row, so with three columns index 4 is row 1, column 1, index 1 is row 0,
    // column 1, and index 3 is row 1, column 0. The checks below use these indexes throughout.
    const auto cells = Tables::GetCells(f.doc, table);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(Tables::GetCellArea(f.doc, cells[4]), (CellArea{1, 1, 1, 1}));
    const UID text = Tables::GetCellText(f.doc, cells[1]);
    TextStories::SetText(f.doc, text, u"B");
    EXPECT_EQ(TextStories::GetOwner(f.doc, text), cells[1]);
    EXPECT_EQ(TextStories::GetMainStory(f.doc, text), story);
    EXPECT_EQ(Tables::FindCell(f.doc, text), cells[1]);
    TextStories::SetText(f.doc, Tables::GetCellText(f.doc, cells[2]), u"C");

    // Joins rows 0 and 1 of columns 1 and 2: four of six cells become one, which leaves three. The
    // top left cell survives with its UID and its text story, and each position in the area now
    // answers with it.
    Tables::MergeCells(f.doc, table, {0, 1, 2, 2});
    EXPECT_EQ(Tables::GetCells(f.doc, table).size(), 3u);
    EXPECT_EQ(Tables::GetCellAt(f.doc, table, 1, 2), cells[1]);
    EXPECT_EQ(Tables::GetCellArea(f.doc, cells[1]), (CellArea{0, 1, 2, 2}));
    // Of the four texts only B and C had content. The two empty ones add no paragraphs.
    EXPECT_EQ(CellText(f.doc, table, 0, 1), u"B\rC") << "the other texts become paragraphs";
    EXPECT_THROW(Tables::MergeCells(f.doc, table, {1, 0, 1, 2}), HostError) << "cuts through a merged cell";
    // Three rows in a table of two.
    EXPECT_THROW(Tables::MergeCells(f.doc, table, {0, 0, 3, 1}), HostError);

    // The cell keeps its place and UID, but its text gives way to the picture, so it no longer has
    // a text story.
    const UID picture = Tables::MakeGraphicCell(f.doc, cells[3], {0, 0, 50, 30});
    EXPECT_EQ(Tables::GetCellKind(f.doc, cells[3]), CellKind::Graphic);
    EXPECT_EQ(Tables::GetCellText(f.doc, cells[3]), kInvalidUID);
    EXPECT_EQ(Tables::FindCell(f.doc, picture), cells[3]);
    // Two steps lie between this frame and its cell: the text it is anchored in, and the cell that
    // owns the text. FindCell has to follow both.
    const UID anchored = TextStories::CreateInlineFrame(f.doc, text, 0, {0, 0, 5, 5}, FrameContent::Graphic);
    EXPECT_EQ(Tables::FindCell(f.doc, anchored), cells[1]);
    EXPECT_EQ(f.doc.GetItemLayer(anchored), f.layer);

    // Deleting the table character deletes the table with everything in it.
    TextStories::ReplaceText(f.doc, story, 6, 1, u"");
    EXPECT_FALSE(f.doc.Contains(table));
    EXPECT_FALSE(f.doc.Contains(anchored));
    f.doc.Undo();
    EXPECT_TRUE(f.doc.Contains(table));
    EXPECT_TRUE(f.doc.Contains(anchored));
    // Undo restores the merged area, its text and the anchor character together. Position (1, 2)
    // is asked, which the merged cell covers from (0, 1).
    EXPECT_EQ(CellText(f.doc, table, 1, 2), u"\uFFFCB\rC");
    EXPECT_EQ(Tables::GetCellAt(f.doc, table, 1, 0), cells[3]);
}

// Spans near the largest int: the end of such an area overflows as an int, and the area must
// still be found outside the grid, never merged over cells that are not there.
TEST(Tables, AreasWhoseEndsOverflowAnIntLieOutsideTheGrid)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 200, 300}, u"x");
    const UID table = Tables::CreateTable(f.doc, story, 0, 1, 2);
    constexpr int kMax = std::numeric_limits<int>::max();
    // For the first area the end would be 1 + 2147483647 = 2147483648, one more than a 32 bit int
    // holds. The last area already starts outside the grid as well.
    for (const CellArea area :
         {CellArea{0, 1, 1, kMax}, CellArea{1, 0, kMax, 1}, CellArea{kMax, kMax, kMax, kMax}})
    {
        SCOPED_TRACE(fmt::format("{}:{}:{}:{}", area.row, area.column, area.rowSpan, area.columnSpan));
        // The two services refuse in their own ways: merging throws, while applying attributes
        // returns false since it reached no cell.
        EXPECT_THROW(Tables::MergeCells(f.doc, table, area), HostError);
        EXPECT_FALSE(TableAttributes::ApplyToCells(f.doc, table, area, {{0xB62B, AttributeValue::Real(4)}}));
    }
    EXPECT_EQ(Tables::GetCells(f.doc, table).size(), 2u);
}

// A table made from the cells given: one cell per area, whatever the size of the grid, so that a
// large grid with few cells costs no more than those cells.
TEST(Tables, ATableOfTheCellsGivenHasThoseCellsOnly)
{
    TextFixture f;
    const UID story = f.Story({0, 0, 200, 300}, u"x");
    // Areas are taken in order. The second lies on column 1, which the first covers; the fourth
    // ends at column 1001 of 1000; the fifth starts above the grid; the last runs past every int.
    // This leaves the first, and the third with rows 1 to 999.
    const UID table = Tables::CreateTable(f.doc, story, 1, 1000, 1000,
                                          {{0, 0, 1, 2},
                                           {0, 1, 1, 1},
                                           {1, 0, 999, 1000},
                                           {5, 999, 1, 2},
                                           {-1, 0, 1, 1},
                                           {0, 2, 1, std::numeric_limits<int>::max()}});
    EXPECT_EQ(Tables::GetRowCount(f.doc, table), 1000);
    EXPECT_EQ(Tables::GetColumnCount(f.doc, table), 1000);
    const auto cells = Tables::GetCells(f.doc, table);
    ASSERT_EQ(cells.size(), 2u) << "an area over another and areas outside the grid are left out";
    EXPECT_EQ(Tables::GetCellArea(f.doc, cells[0]), (CellArea{0, 0, 1, 2}));
    EXPECT_EQ(Tables::GetCellArea(f.doc, cells[1]), (CellArea{1, 0, 999, 1000}));
    EXPECT_EQ(Tables::GetCellAt(f.doc, table, 0, 2), kInvalidUID) << "no cell where none was given";
    EXPECT_NE(Tables::GetCellText(f.doc, cells[1]), kInvalidUID);
    EXPECT_THROW(Tables::MergeCells(f.doc, table, {0, 2, 1, 3}), HostError) << "nothing there to merge";
    // The area covers the first cell and two positions without one, columns 2 and 3. Gaps are
    // passed over, and reaching one cell is enough for true.
    EXPECT_TRUE(
        TableAttributes::ApplyToCells(f.doc, table, {0, 0, 1, 4}, {{0xB62B, AttributeValue::Real(4)}}));
    EXPECT_EQ(ObjectAttributes::Get(f.doc, cells[0], 0xB62B), AttributeValue::Real(4));
    // The rest of row 0 has no cells, and composing has to cope with such gaps.
    EXPECT_NO_THROW(Composer::Compose(f.doc, story));
}

TEST(Composer, TablesTakeTheirRowsHeightsAndMoveWholeRowsToTheNextFrame)
{
    TextFixture f;
    const UID first =
        TextStories::CreateTextFrame(f.doc, f.spread, f.layer, {0, 0, 200, 50}, u"Intro\r\rAfter");
    const UID story = TextStories::GetStory(f.doc, first);
    const UID second = f.Frame({300, 0, 200, 100});
    TextStories::LinkFrames(f.doc, first, second);
    const UID table = Tables::CreateTable(f.doc, story, 6, 3, 2);
    // Gives the last row two lines, so its height differs from that of the empty rows.
    TextStories::SetText(f.doc, Tables::GetCellText(f.doc, Tables::GetCellAt(f.doc, table, 2, 1)),
                         u"one\rtwo");

    ComposedStory composed = Composer::Compose(f.doc, story);
    // "Intro", the paragraph with the table, and "After". The texts of the cells are not among the
    // story's lines; they stand in the table parts.
    ASSERT_EQ(composed.lines.size(), 3u);
    const ComposedLine& tableLine = composed.lines[1];
    EXPECT_EQ(tableLine.start, 6);
    EXPECT_EQ(tableLine.length, 2) << "the table character with its paragraph end";
    EXPECT_EQ(tableLine.breakKind, LineBreak::ParagraphEnd);
    EXPECT_EQ(tableLine.frame, first);
    // The line of the table starts right below "Intro", and its baseline is counted from there as
    // for a line of text.
    EXPECT_DOUBLE_EQ(tableLine.baseline, kLeading + Ascent());
    ASSERT_EQ(composed.tables.size(), 2u);
    EXPECT_EQ(composed.tables[0].frame, first);
    EXPECT_EQ(composed.tables[0].firstRow, 0);
    EXPECT_EQ(composed.tables[0].rowCount, 1);
    EXPECT_EQ(composed.tables[0].bounds, (Bounds{0, kLeading, 200, kEmptyRow}));
    EXPECT_EQ(composed.tables[1].frame, second);
    EXPECT_EQ(composed.tables[1].firstRow, 1);
    // Rows 1 and 2 move as wholes, so each part is told by its first row and its number of rows.
    EXPECT_EQ(composed.tables[1].rowCount, 2);
    EXPECT_DOUBLE_EQ(composed.tables[1].bounds.getHeight(), kEmptyRow + kEmptyRow + kLeading)
        << "the last row holds two lines";
    const ComposedCell& twoLines = composed.tables[1].cells.back();
    // The second frame begins at 300 and the first of the two columns is 100 wide.
    EXPECT_EQ(twoLines.bounds.getX(), 400);
    ASSERT_EQ(twoLines.lines.size(), 2u);
    // The frame's top is at 0. Down to the second line come the empty row 1, the inset of row 2,
    // the ascent and one more line.
    EXPECT_DOUBLE_EQ(twoLines.lines[1].baseline, kEmptyRow + Composer::kCellInset + Ascent() + kLeading);
    const ComposedLine& after = composed.lines[2];
    EXPECT_EQ(after.frame, second);
    EXPECT_DOUBLE_EQ(after.baseline, composed.tables[1].bounds.getBottom() + Ascent());
    EXPECT_FALSE(composed.overset);
    EXPECT_EQ(Composer::GetTableParts(f.doc, table).size(), 2u);

    // Without room for the last row the table stays unplaced and the story is overset there.
    f.doc.SetBounds(second, {300, 0, 200, 55});
    // Replaces the result that tableLine, twoLines and after refer into, so none of the three may
    // be used from here on.
    composed = Composer::Compose(f.doc, story);
    EXPECT_TRUE(composed.overset);
    // Composition stops before the table character at 6. The first row, which had room in the
    // first frame, is not placed either: a table goes in completely or not at all.
    EXPECT_EQ(composed.composedEnd, 6);
    EXPECT_EQ(composed.lines.size(), 1u);
    EXPECT_TRUE(composed.tables.empty());
}

TEST(Composer, FootnotesSitAtTheBottomOfTheirReferencesFrame)
{
    TextFixture f;
    const UID first = TextStories::CreateTextFrame(f.doc, f.spread, f.layer, {0, 0, 200, 60}, u"Body text");
    const UID story = TextStories::GetStory(f.doc, first);
    // Made first but placed later in the text. The next note goes in at 0 and moves this reference
    // from 4 to 5, so order and number must follow the position and not the order of creation.
    const UID note = Footnotes::CreateFootnote(f.doc, story, 4, u"Note");
    const UID other = Footnotes::CreateFootnote(f.doc, story, 0, u"Other");
    EXPECT_EQ(TextStories::GetText(f.doc, story), u"\u0004Body\u0004 text");
    EXPECT_EQ(Footnotes::GetFootnotes(f.doc, story), (std::vector<UID>{other, note}));
    EXPECT_EQ(Footnotes::GetNumberText(f.doc, note), L"2");
    EXPECT_EQ(Footnotes::GetFootnoteAt(f.doc, story, 5), note);
    // The text of a note starts with the same marker character as its reference, ahead of the
    // words given.
    EXPECT_EQ(TextStories::GetText(f.doc, Footnotes::GetText(f.doc, note)), u"\u0004Note");
    EXPECT_EQ(TextStories::GetOwner(f.doc, Footnotes::GetText(f.doc, note)), note);
    // A footnote inside a footnote is refused.
    EXPECT_THROW(Footnotes::CreateFootnote(f.doc, Footnotes::GetText(f.doc, note), 1), HostError);

    ComposedStory composed = Composer::Compose(f.doc, story);
    ASSERT_EQ(composed.lines.size(), 1u);
    ASSERT_EQ(composed.footnotes.size(), 2u);
    EXPECT_EQ(composed.footnotes[0].footnote, other);
    // Notes stack up from the bottom of the frame in the order of their references: two lines end
    // at 60, so the first note starts two lines above that and the second one line above.
    EXPECT_EQ(composed.footnotes[0].bounds, (Bounds{0, 60 - 2 * kLeading, 200, kLeading}));
    EXPECT_DOUBLE_EQ(composed.footnotes[1].lines[0].baseline, 60 - kLeading + Ascent());

    // A line whose notes do not fit goes to the next frame with them; without one it is overset.
    f.doc.SetBounds(first, {0, 0, 200, 40});
    composed = Composer::Compose(f.doc, story);
    EXPECT_TRUE(composed.overset);
    EXPECT_EQ(composed.composedEnd, 0);
    const UID second = f.Frame({300, 0, 200, 100});
    TextStories::LinkFrames(f.doc, first, second);
    // The line refers to both notes, so all of it moves on and the first frame stays empty, while
    // the notes sit at the bottom of the second frame at 100.
    composed = Composer::Compose(f.doc, story);
    EXPECT_FALSE(composed.overset);
    EXPECT_EQ(composed.lines[0].frame, second);
    EXPECT_EQ(composed.footnotes[1].frame, second);
    EXPECT_DOUBLE_EQ(composed.footnotes[1].bounds.getBottom(), 100);
}

TEST(Composer, TextOnAPathHasOneLine)
{
    TextFixture f;
    const UID item = f.doc.CreateFrame(f.spread, f.layer, {10, 20, 60, 60}, FrameContent::Unassigned);
    // The frame holds no text itself; the text is attached to it. So it is found with
    // GetAttachedStory and not with GetStory.
    const UID story = TextStories::CreateAttachedText(f.doc, item, u"alpha beta gamma delta");
    EXPECT_EQ(TextStories::GetAttachedStory(f.doc, item), story);
    EXPECT_EQ(TextStories::GetStory(f.doc, item), kInvalidUID) << "not a text frame";
    const auto lines = Composer::LinesInFrame(f.doc, item);
    ASSERT_EQ(lines.size(), 1u);
    // Counted from the top of the item at 20. The text is too long for the one line allowed, so
    // the rest is overset and does not wrap.
    EXPECT_DOUBLE_EQ(lines[0].baseline, 20 + Ascent());
    EXPECT_TRUE(Composer::IsOverset(f.doc, story));
    // A text frame already shows a story of its own and cannot take attached text besides.
    EXPECT_THROW(TextStories::CreateAttachedText(
                     f.doc, TextStories::CreateTextFrame(f.doc, f.spread, f.layer, {0, 0, 9, 9}), u"x"),
                 HostError);
}

namespace
{
auto LineKey(const ComposedLine& l)
{
    // The fields by which two lines count as the same. Left, baseline and width are compared
    // exactly, without tolerance, so both ways of composing must reach the same numbers and not
    // merely close ones.
    return std::tuple(l.start, l.length, l.frame, l.left, l.baseline, l.width, l.hyphenated, l.breakKind,
                      l.forcedBreakKind);
}

// The lines of the frames up to and with the last one given, in order.
std::vector<decltype(LineKey(ComposedLine()))> LinesOf(const std::vector<ComposedLine>& lines,
                                                       const std::vector<UID>& frames)
{
    std::vector<decltype(LineKey(ComposedLine()))> keys;
    // Lines of frames that are not in the list are dropped and the others keep their order. A
    // result that holds lines past the frames in question can thus still be compared.
    for (const ComposedLine& line : lines)
        if (std::find(frames.begin(), frames.end(), line.frame) != frames.end())
            keys.push_back(LineKey(line));
    return keys;
}
} // namespace

// Drawing or asking about the first frame of a long story breaks the lines the frame shows, not
// the thousands that follow it (the whole story was composed for each, so a frame of a story of
// some megabytes took minutes to paint).
TEST(Composer, AFrameOfALongStoryBreaksTheLinesItShowsNotTheRest)
{
    TextFixture f;
    const UID frame = TextStories::CreateTextFrame(f.doc, f.spread, f.layer, {0, 0, 300, 300}, Words(200000));
    const UID story = TextStories::GetStory(f.doc, frame);
    // The yardstick for the questions below: none of them may break more lines than the frame
    // shows.
    const std::size_t shown = Composer::LinesInFrame(f.doc, frame).size();
    ASSERT_GT(shown, 10u);

    const struct
    {
        const char* name;
        std::function<void()> ask;
    } questions[] = {
        {"the frame's drawing", [&] { EXPECT_FALSE(PageContent::OfItem(f.doc, frame).empty()); }},
        {"the frame's lines", [&] { EXPECT_EQ(Composer::LinesInFrame(f.doc, frame).size(), shown); }},
        {"overset?", [&] { EXPECT_TRUE(Composer::IsOverset(f.doc, story)); }},
        {"the frame of a position it shows",
         [&] { EXPECT_EQ(Composer::FrameOfPosition(f.doc, story, 40), frame); }},
        {"the frame of a position after it",
         [&] { EXPECT_EQ(Composer::FrameOfPosition(f.doc, story, 150000), frame); }},
    };
    // The counter only serves as a difference, as the work done above is already in it. The bound
    // is an upper one, so a question answered from lines broken earlier passes too. Position
    // 150000 is not shown, and still the answer is this last frame, without breaking the lines up
    // to it.
    for (const auto& question : questions)
    {
        const uint64_t before = Composer::CountLinesBroken();
        question.ask();
        EXPECT_LE(Composer::CountLinesBroken() - before, shown) << question.name;
    }
    // The whole story, as the content export asks for it, is every line.
    const uint64_t before = Composer::CountLinesBroken();
    const ComposedStory whole = Composer::Compose(f.doc, story);
    // Exactly one break for each line, placed or overset: none is done twice and none is taken
    // over from the earlier questions.
    EXPECT_EQ(Composer::CountLinesBroken() - before, whole.lines.size() + whole.oversetLines.size());
    EXPECT_GT(whole.oversetLines.size(), 50 * shown);
}

// A frame composed as far as itself shows what the whole composition puts there: lines (with
// where their paragraphs force the next one to start, from styles, their chains and local
// attributes), table parts and footnotes.
TEST(Composer, AFrameComposedAsFarAsItselfShowsWhatTheWholeCompositionPutsThere)
{
    TextFixture f;
    const std::vector<UID> frames{f.Frame({0, 0, 200, 250}), f.Frame({300, 0, 200, 250}),
                                  f.Frame({600, 0, 200, 250})};
    // Linked before the text goes in, so the text set through the first frame's story flows
    // through all three.
    TextStories::LinkFrames(f.doc, frames[0], frames[1]);
    TextStories::LinkFrames(f.doc, frames[1], frames[2]);
    const UID story = TextStories::GetStory(f.doc, frames[0]);
    TextStories::SetText(f.doc, story, Words(4000));
    const UID table = Tables::CreateTable(f.doc, story, 260, 4, 2);
    TextStories::SetText(f.doc, Tables::GetCellText(f.doc, Tables::GetCellAt(f.doc, table, 3, 1)), u"Cell");
    Footnotes::CreateFootnote(f.doc, story, 30, u"First note");
    Footnotes::CreateFootnote(f.doc, story, 700, u"Second note");
    const UID group = TextStyles::GetRootGroup(f.doc);
    const UID nextPage = TextStyles::CreateStyle(f.doc, group, L"Next page");
    // The values of this class are unlike in each place they come from, so the result shows its
    // source: 2 from a style or its chain, 3 from a local paragraph attribute, 5 from a character
    // run, 0 where there is none.
    TextStyles::SetAttribute(f.doc, nextPage, Composer::kParagraphStartClass, AttributeValue::Int32(2));
    const UID based = TextStyles::CreateStyle(f.doc, group, L"Based on it");
    // The style has no value of its own, so its 2 is found only by following the chain.
    TextStyles::SetBasedOn(f.doc, based, nextPage);
    TextStories::ApplyStyle(f.doc, story, 0, 1, nextPage);
    TextStories::ApplyStyle(f.doc, story, 200, 1, based);
    TextStories::ApplyStyle(f.doc, story, 450, 1, based);
    // Set on a paragraph that also has the based style, so the local 3 has to win against the 2 of
    // the chain.
    TextStrands::SetAttributes(f.doc, story, Strand::Paragraph, 450, 1,
                               {{Composer::kParagraphStartClass, AttributeValue::Int32(3)}});
    // The range is 250 long and paragraphs have about 120 characters, so it takes in at least one
    // paragraph end. The attribute counts there, since the end character's effective attributes
    // decide.
    TextStrands::SetAttributes(f.doc, story, Strand::Character, 600, 250,
                               {{Composer::kParagraphStartClass, AttributeValue::Int32(5)}});

    const ComposedStory whole = Composer::Compose(f.doc, story);
    // Checks that the story has the makings of a real test: text beyond the last frame, all three
    // frames in use, each kind of paragraph start, a table and both footnotes.
    ASSERT_TRUE(whole.overset);
    std::set<UID> framesUsed;
    std::set<int> kinds;
    for (const ComposedLine& line : whole.lines)
    {
        framesUsed.insert(line.frame);
        if (line.breakKind == LineBreak::ParagraphEnd)
        {
            // As the paragraph's end character's effective attributes say.
            const auto start = TextStrands::GetEffectiveAttribute(f.doc, story, line.start + line.length - 1,
                                                                  Composer::kParagraphStartClass);
            // A paragraph without the attribute gives 0. The expected value is asked anew for each
            // end character, independently of how the composer gathers it.
            EXPECT_EQ(line.forcedBreakKind, start ? start->AsInt64() : 0) << line.start;

            kinds.insert(line.forcedBreakKind);
        }
    }
    EXPECT_EQ(framesUsed.size(), 3u);
    EXPECT_EQ(kinds, (std::set<int>{0, 2, 3, 5}));
    ASSERT_FALSE(whole.tables.empty());
    ASSERT_EQ(whole.footnotes.size(), 2u);

    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(k);
        // Frames 0 to k inclusive: the end of the range is exclusive, hence the 1 added.
        const std::vector<UID> upTo(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        // May stop after frames[k], so lines, table parts and notes are compared only for the
        // frames up to there.
        const ComposedStory through = Composer::ComposeThrough(f.doc, story, frames[k]);
        EXPECT_EQ(LinesOf(through.lines, upTo), LinesOf(whole.lines, upTo));
        // The two sides are filtered differently on purpose. The left lets through lines of
        // earlier frames, the right only those of frames[k], so a line of an earlier frame in the
        // answer would fail.
        EXPECT_EQ(LinesOf(Composer::LinesInFrame(f.doc, frames[k]), upTo), LinesOf(whole.lines, {frames[k]}));
        const auto parts = [&](const ComposedStory& composed)
        {
            // The cells of a part enter only by their number; place, rows and bounds are compared
            // in full.
            std::vector<std::tuple<UID, int, int, Bounds, std::size_t>> found;
            for (const ComposedTablePart& part : composed.tables)
                if (std::find(upTo.begin(), upTo.end(), part.frame) != upTo.end())
                    found.emplace_back(part.frame, part.firstRow, part.rowCount, part.bounds,
                                       part.cells.size());
            return found;
        };
        EXPECT_EQ(parts(through), parts(whole));
        const auto notes = [&](const ComposedStory& composed)
        {
            // A note's lines are compared by the same key as the story's, limited to the frame the
            // note stands in.
            std::vector<std::tuple<UID, UID, Bounds, std::vector<decltype(LineKey(ComposedLine()))>>> found;
            for (const ComposedFootnote& note : composed.footnotes)
                if (std::find(upTo.begin(), upTo.end(), note.frame) != upTo.end())
                    found.emplace_back(note.footnote, note.frame, note.bounds,
                                       LinesOf(note.lines, {note.frame}));
            return found;
        };
        EXPECT_EQ(notes(through), notes(whole));
    }
}

namespace
{
// A text frame with every kind of text content: formatting by styles with chains and local
// attributes, a tag, a table with attributes, a cell text with an anchored frame, a footnote.
struct RichText
{
    // Lets a test name what was built. In a document reopened from its file these UIDs still hold;
    // after a copy into another document the counterparts have to be looked up.
    UID frame, story, base, emphasis, quote, table, cell, anchored, footnote, swatch;
};

RichText BuildRichText(Document& doc)
{
    RichText r{};
    // Needs a document that already has a spread and a layer, as front() on an empty list is
    // undefined.
    const UID spread = doc.GetSpreads().front(), layer = doc.GetLayers().front();
    r.frame = TextStories::CreateTextFrame(doc, spread, layer, {36, 36, 300, 400}, u"Tagged words\r\rEnd");
    r.story = TextStories::GetStory(doc, r.frame);
    TextStyles::EnsureDefaults(doc, StyleKind::Character);
    const UID charRoot = TextStyles::GetRootGroup(doc, StyleKind::Character);
    r.base = TextStyles::CreateStyle(doc, charRoot, L"Base");
    TextStyles::SetAttribute(doc, r.base, 0x1B03, AttributeValue::Real(9.5));
    // Put in a group of its own below the root, so a style is not found just by looking at the top
    // level. Its 0x1B03 comes from Base through the chain, its 0x1B0B is its own.
    r.emphasis = TextStyles::CreateStyle(doc, TextStyles::CreateGroup(doc, charRoot, L"Inline"), L"Emphasis");
    TextStyles::SetBasedOn(doc, r.emphasis, r.base);
    TextStyles::SetAttribute(doc, r.emphasis, 0x1B0B, AttributeValue::Real(14.0));
    r.quote = TextStyles::CreateStyle(doc, TextStyles::GetRootGroup(doc), L"Quote");
    // Used below as an attribute value in a character run and in a cell, so there are UIDs inside
    // attributes for a copy to translate.
    r.swatch = Swatches::CreateSwatch(doc, L"Red", 0xFF0000);
    TextStories::ApplyStyle(doc, r.story, 0, 1, r.quote);
    TextStrands::ApplyStyle(doc, r.story, Strand::Character, 7, 5, r.emphasis);
    TextStrands::SetAttributes(doc, r.story, Strand::Character, 0, 6,
                               {{0x1B2C, AttributeValue::Uid(r.swatch)}});
    CustomTextAttributes::Apply(
        doc, r.story, 0, 6, kTag,
        AttributeValue::List({AttributeValue::Int32(6), AttributeValue::Int32(120), AttributeValue::Int32(3),
                              AttributeValue::Text(L"Headline")}));
    // Index 13 is the empty paragraph after "Tagged words\r".
    r.table = Tables::CreateTable(doc, r.story, 13, 2, 2);
    ObjectAttributes::Set(doc, r.table, 0x10452, AttributeValue::Int32(2));
    ObjectAttributes::Set(doc, Tables::GetRow(doc, r.table, 1), 0xB683, AttributeValue::Real(3.0));
    r.cell = Tables::GetCellAt(doc, r.table, 1, 1);
    ObjectAttributes::Set(doc, r.cell, 0xB620, AttributeValue::Uid(r.swatch));
    const UID cellText = Tables::GetCellText(doc, r.cell);
    TextStories::SetText(doc, cellText, u"cell text");
    CustomTextAttributes::Apply(doc, cellText, 0, 4, kTag, AttributeValue::Int32(9));
    // Goes in at 4, the end of the tag on "cell", and therefore stays outside it.
    r.anchored = TextStories::CreateInlineFrame(doc, cellText, 4, {0, 0, 10, 10}, FrameContent::Graphic);
    // Comes last because its reference moves everything from index 6 on by one. The positions
    // above count without it; afterwards "words" starts at 8 and the table character is at 14.
    r.footnote = Footnotes::CreateFootnote(doc, r.story, 6, u"A note");
    return r;
}

// What a reader of the text model sees of a story, UIDs left out.
std::vector<std::string> Describe(const Document& doc, UID story)
{
    std::vector<std::string> lines;
    // JUCE reads UTF-16 through its own character type, hence the cast. The text is read up to its
    // terminating zero and copied into the String while the temporary from GetText still exists.
    const auto text = [&](UID t)
    {
        return juce::String(
                   juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                       TextStories::GetText(doc, t).c_str())))
            .toStdString();
    };
    // Styles appear by name, because their UIDs differ between documents that hold the same text.
    const auto name = [&](UID uid)
    { return juce::String(TextStyles::GetName(doc, uid).c_str()).toStdString(); };
    // Used for the story, for the text of each cell and for each note, so all of them are compared
    // to the same depth: text, runs, custom ranges and anchored items.
    const auto describeText = [&](UID t, const std::string& what)
    {
        lines.push_back(what + " " + text(t));
        for (Strand strand : {Strand::Paragraph, Strand::Character})
            for (const auto& run : TextStrands::GetRuns(doc, t, strand))
                lines.push_back(fmt::format("run {}+{} {} attributes {}", run.start, run.length,
                                            name(run.style), run.attributes.size()));
        for (const auto& range : CustomTextAttributes::GetRanges(doc, t))
            lines.push_back(
                fmt::format("custom {:x} {}+{}", range.attributeClass, range.start, range.length));
        for (UID owned : TextStories::GetOwnedItems(doc, t, 0, TextStories::GetLength(doc, t)))
            lines.push_back(fmt::format("owned {} at {}", static_cast<int>(doc.GetType(owned)),
                                        TextStories::GetAnchorPosition(doc, owned)));
    };
    describeText(story, "story");
    for (UID table : Tables::GetTables(doc, story))
    {
        lines.push_back("table style " + name(Tables::GetStyle(doc, table)));
        // Cells without a text story, such as graphic cells, are left out.
        for (UID cell : Tables::GetCells(doc, table))
            if (const UID t = Tables::GetCellText(doc, cell); t != kInvalidUID)
                describeText(t, "cell");
    }
    for (UID footnote : Footnotes::GetFootnotes(doc, story))
        describeText(Footnotes::GetText(doc, footnote), "note");
    // Composition is part of the description, so a difference in formatting or tables that shifts
    // a line also shows. Baselines are written with three decimals, which makes them comparable as
    // text.
    const ComposedStory composed = Composer::Compose(doc, story);
    for (const auto& line : composed.lines)
        lines.push_back(fmt::format("line {}+{} at {:.3f}", line.start, line.length, line.baseline));
    lines.push_back(fmt::format("parts {} notes {} overset {}", composed.tables.size(),
                                composed.footnotes.size(), composed.overset));
    return lines;
}

// The context and the application reference both come from session, so session has to be declared
// before them. Being declared later, the context is also destroyed before the session.
struct AppFixture : testing::Test
{
    TempFolder folder{"text"};
    Session session;
    ScopedExecutionContext context{session};
    Application& app = session.GetApplication();
};
} // namespace

TEST_F(AppFixture, SavedAndReopenedDocumentKeepsTheWholeTextModel)
{
    Document& doc = app.NewDocument(L"rich");
    const RichText r = BuildRichText(doc);
    const auto described = Describe(doc, r.story);
    const juce::File file((folder / "rich.tdoc").string());
    app.SaveDocumentAs(doc, file);
    // A deep copy, needed because the document is closed before the comparison and a plain
    // ValueTree would only share its data. It is taken after saving, so it includes whatever
    // saving itself may have changed in the tree.
    const juce::ValueTree saved = doc.GetRoot().createCopy();
    app.CloseDocument(doc);

    Document& again = app.OpenDocument(file);
    // Compares the whole tree, and so finds differences in places that Describe does not look at.
    EXPECT_TRUE(again.GetRoot().isEquivalentTo(saved));
    EXPECT_EQ(Describe(again, r.story), described);
    // The value stands in Base only, so the chain must have come back along with the styles.
    EXPECT_EQ(TextStyles::GetEffectiveAttributes(again, r.emphasis).at(0x1B03), AttributeValue::Real(9.5));
    EXPECT_EQ(ObjectAttributes::Get(again, r.cell, 0xB620), AttributeValue::Uid(r.swatch));
    EXPECT_EQ(TextStrands::GetCharacterRunAt(again, r.story, 2).attributes.at(kTag).AsList()[3].AsText(),
              L"Headline");
    EXPECT_EQ(Tables::FindCell(again, r.anchored), r.cell);
}

TEST_F(AppFixture, ClipboardCarriesTablesFootnotesTagsAndStylesByName)
{
    Document& source = app.NewDocument(L"source");
    const RichText r = BuildRichText(source);
    Document& target = app.NewDocument(L"target");
    TextStyles::EnsureDefaults(target, StyleKind::Character);
    // The target has a Base of its own with another value, 20.0 in place of 9.5. Whichever one a
    // pasted text ends up with shows in the value.
    const UID ownBase =
        TextStyles::CreateStyle(target, TextStyles::GetRootGroup(target, StyleKind::Character), L"Base");
    TextStyles::SetAttribute(target, ownBase, 0x1B03, AttributeValue::Real(20.0));

    ASSERT_EQ(app.GetClipboard().Copy(source, {r.frame}), 0);
    const auto pasted = app.GetClipboard().Paste(target, target.GetSpreads()[0], target.GetLayers()[0], 0, 0);
    ASSERT_EQ(pasted.size(), 1u);
    const UID story = TextStories::GetStory(target, pasted[0]);
    // Possible across documents because Describe gives names and positions and no UIDs.
    EXPECT_EQ(Describe(target, story), Describe(source, r.story));

    // Styles by name: the target's own Base stays, Emphasis comes with its attributes and chain.
    const UID emphasis = TextStyles::FindStyle(target, L"Emphasis", StyleKind::Character);
    ASSERT_NE(emphasis, kInvalidUID);
    // Emphasis is new to the target and its chain is tied to the Base found there by name. Its
    // inherited value therefore changes from 9.5 to 20.0, while its own 14.0 comes along
    // unchanged.
    EXPECT_EQ(TextStyles::GetBasedOn(target, emphasis), ownBase);
    EXPECT_EQ(TextStyles::GetEffectiveAttributes(target, emphasis).at(0x1B03), AttributeValue::Real(20.0));
    EXPECT_EQ(TextStyles::GetAttributes(target, emphasis).at(0x1B0B), AttributeValue::Real(14.0));
    // Index 8 is the first letter of "words", moved from 7 by the footnote reference.
    EXPECT_EQ(TextStrands::GetRunAt(target, story, Strand::Character, 8).style, emphasis);
    // UIDs in attributes follow their swatch by name.
    const UID red = Swatches::FindByName(target, L"Red");
    ASSERT_NE(red, kInvalidUID);
    EXPECT_EQ(Swatches::GetColour(target, red), 0xFF0000u);
    // The value is a UID of the source document and would mean something else here, so it must
    // have become the UID of the target's swatch.
    EXPECT_EQ(TextStrands::GetRunAt(target, story, Strand::Character, 0).attributes.at(0x1B2C),
              AttributeValue::Uid(red));
    const UID table = Tables::GetTables(target, story).at(0);
    EXPECT_NE(table, r.table);
    EXPECT_EQ(ObjectAttributes::Get(target, Tables::GetCellAt(target, table, 1, 1), 0xB620),
              AttributeValue::Uid(red));
    EXPECT_EQ(ObjectAttributes::Get(target, table, 0x10452), AttributeValue::Int32(2));
    EXPECT_EQ(Tables::GetStyle(target, table), TextStyles::GetDefaults(target, StyleKind::Table).basic);
    const UID cellText = Tables::GetCellText(target, Tables::GetCellAt(target, table, 1, 1));
    // The range reaches past the end of the cell's text, which takes no more than ten characters.
    // The one item found is the anchored frame.
    ASSERT_EQ(TextStories::GetOwnedItems(target, cellText, 0, 20).size(), 1u);
    EXPECT_EQ(Pages::GetSpreadOf(target, TextStories::GetOwnedItems(target, cellText, 0, 20)[0]),
              target.GetSpreads()[0]);

    // Undo takes the whole paste back.
    target.Undo();
    EXPECT_FALSE(target.Contains(story));
    EXPECT_FALSE(target.Contains(table));
}

TEST_F(AppFixture, TextCopiesTakeFormattingTagsAndAnchoredObjectsAsOneStep)
{
    Document& source = app.NewDocument(L"source");
    const RichText r = BuildRichText(source);
    Document& target = app.NewDocument(L"target");
    const UID story = TextStories::GetStory(
        target, TextStories::CreateTextFrame(target, target.GetSpreads()[0], target.GetLayers()[0],
                                             {0, 0, 300, 400}, u"[]"));
    const int levels = target.CountUndoLevels();
    // "Tagged" up to the table and its paragraph end; the footnote reference comes along.
    TextStories::CopyRange(source, r.story, 0, 16, target, story, 1, 0);
    EXPECT_EQ(target.CountUndoLevels(), levels + 1);
    EXPECT_EQ(TextStories::GetText(target, story), u"[Tagged\u0004 words\r\u0016\r]");
    const auto ranges = CustomTextAttributes::GetRanges(target, story);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].start, 1);
    EXPECT_EQ(ranges[0].length, 6) << "the footnote reference at the tag's end stays outside";
    // The table character was at 14 in the source. The footnote reference likewise moves from 6 to
    // 7.
    const UID table = Tables::GetTableAt(target, story, 15);
    ASSERT_NE(table, kInvalidUID);
    EXPECT_EQ(CellText(target, table, 1, 1), u"cell\uFFFC text");
    EXPECT_EQ(
        TextStories::GetText(target, Footnotes::GetText(target, Footnotes::GetFootnoteAt(target, story, 7))),
        u"\u0004A note");
    EXPECT_EQ(TextStyles::GetName(target, TextStories::GetStyleAt(target, story, 1)), L"Quote")
        << "the copied paragraph end brings its style";
    // The closing bracket at 17 follows the last copied paragraph end, so it keeps the target's
    // own paragraph style.
    EXPECT_NE(TextStories::GetStyleAt(target, story, 17), TextStories::GetStyleAt(target, story, 1));
    EXPECT_EQ(TextStories::GetText(source, r.story), u"Tagged\u0004 words\r\u0016\rEnd")
        << "the source stays";
}

// Each table nested in a cell lies three levels deeper in the document's tree; the file holds a
// tree 512 levels deep at most. A table that would lie deeper is refused, so that every document
// made can be opened again.
TEST_F(AppFixture, TablesNestOnlyAsDeepAsAFileCanBeOpenedAgain)
{
    Document& doc = app.NewDocument(L"nested");
    UID text =
        TextStories::GetStory(doc, TextStories::CreateTextFrame(doc, doc.GetSpreads().front(),
                                                                doc.GetLayers().front(), {0, 0, 200, 300}));
    // Counts the tables made before the refusal. It is declared outside the try block so that it
    // can still be checked afterwards.
    int nested = 0;
    try
    {
        // The bound ends the test if no table is refused; the failure after the loop then reports
        // it.
        for (; nested < 1000; ++nested)
        {
            const UID table = Tables::CreateTable(doc, text, 0, 1, 1, 50.0);
            // The next table goes into the text of the cell just made, so each round lies one
            // table deeper.
            text = Tables::GetCellText(doc, Tables::GetCells(doc, table).front());
        }
        ADD_FAILURE() << "1000 tables nested";
    }
    catch (const HostError& e)
    {
        // Another HostError would end the loop too, so the message has to show that it was the
        // depth that was refused.
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
    // 171 tables at three levels each would need 513 levels, more than 512 by themselves. The
    // lower bound leaves room for the levels above the first table and still catches a refusal
    // that comes much too early.
    EXPECT_GT(nested, 150);
    EXPECT_LT(nested, 171);
    const juce::File file((folder / "nested.tdoc").string());
    app.SaveDocumentAs(doc, file);
    app.CloseDocument(doc);
    // Opening the file is the real check: the deepest tree that was let through must be readable.
    // The texts of the nested cells do not count as stories of the document, hence the one.
    Document& again = app.OpenDocument(file);
    EXPECT_EQ(TextStories::GetStories(again).size(), 1u);
}

TEST(PageContent, TablesAndFootnotesAreDrawnInTheirFrames)
{
    TextFixture f;
    const UID frame = TextStories::CreateTextFrame(f.doc, f.spread, f.layer, {0, 0, 200, 200}, u"Top");
    const UID story = TextStories::GetStory(f.doc, frame);
    const UID table = Tables::CreateTable(f.doc, story, 3, 1, 2);
    TextStories::SetText(f.doc, Tables::GetCellText(f.doc, Tables::GetCellAt(f.doc, table, 0, 1)), u"Cell");
    Footnotes::CreateFootnote(f.doc, story, 1, u" Note");

    std::vector<std::string> texts;
    std::vector<Bounds> borders;
    for (const DrawOp& op : PageContent::OfItem(f.doc, frame))
    {
        if (op.kind == DrawOp::Kind::Text)
            texts.push_back(op.utf8);
        if (op.kind == DrawOp::Kind::Stroke)
            borders.push_back(op.rect);
    }
    // The reference is drawn as its number between T and o, and the note starts with the same
    // number in place of its marker. The table character gives no text of its own, and neither
    // does the empty cell.
    EXPECT_EQ(texts, (std::vector<std::string>{"T1op", "Cell", "1 Note"}));
    // Both cells get a border, the empty one too. They share the 200 of the frame and start one
    // line down, below "Top".
    EXPECT_EQ(borders, (std::vector<Bounds>{{0, kLeading, 100, kEmptyRow}, {100, kLeading, 100, kEmptyRow}}));
}
