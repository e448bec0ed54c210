// The content XML writer over story ranges built in the substitute host: lines, frames, special
// characters, forced breaks, hyperlinks, anchors, footnotes and insertion points.
#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"
#include "commonVrell/ContentManager/ContentXmlFormat.h"
#include "commonVrell/handles/IDHyperlink.h"
#include "tests/commonVrell/ContentXmlFixture.h"

#include "host/text/Composer.h"
#include "host/text/Footnotes.h"
#include "host/text/Hyperlinks.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"

#include <xercesc/dom/DOM.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

using namespace content_xml_test;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// Two frames of two lines each: a paragraph that forces the next one into the next frame (its
// paragraph end becomes BREAKFRAME), an em space, a word hyphenated over lines, a U+E00E and
// text that finds no place. Written from the middle of the first line.
TEST_F(content_xml_writer, TwoFrameStoryGolden)
{
    const host::UID first = Frame({20, 20, 100, 30});
    const host::UID second = Frame({200, 20, 100, 30});
    host::TextStories::LinkFrames(doc_, first, second);
    const host::UID story = StoryOf(first);
    // The indices matter below: "Alpha" starts at 0, the em space is at 5 and the first paragraph
    // end at 10. The 20-letter word follows from 11, U+E00E stands at 33 and the overset text
    // begins at 36.
    host::TextStories::SetText(doc_, story,
                               u"Alpha\u2003beta\rSupercalifragilistic\rX\uE00Ey\rOverset words are here.");
    host::TextStories::SetPointSize(doc_, story, 12.0);
    host::TextStrands::SetAttributes(
        doc_, story, host::Strand::Paragraph, 0, 0,
        {{host::Composer::kParagraphStartClass, host::AttributeValue::Int32(4)}});
    // Checks the layout before writing. If composition changes, the test stops here with a clear
    // reason and not with a puzzling difference in the golden file.
    const host::ComposedStory composed = host::Composer::Compose(doc_, story);
    ASSERT_TRUE(composed.overset) << "the last paragraph finds no place";
    ASSERT_EQ(composed.lines.front().forcedBreakKind, 4);

    // Starting at 2 skips "Al", so the first text written is "pha".
    xercesc::DOMElement* node = Write(story, 2, Length(story));
    const auto nodes = content_xml_test::Nodes(node);
    // One comes from the paragraph end after "beta", whose line has forced break kind 4; the other
    // from U+E00E, which SpecialCharacterNames also maps to BREAKFRAME.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), "?BREAKFRAME"), 2) << "the kind-4 break and U+E00E";
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "?HYPHEN"), nodes.end());
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "?EMSPACE"), nodes.end());
    // Entries 0 and 1 are the TEXTINBOX and TEXTINFRAME instructions that open the range; text
    // starts at 2.
    EXPECT_EQ(nodes.at(2), "pha") << "the range starts mid-line";
    EXPECT_EQ(nodes.back(), "Overset words are here.") << "no NEWLINE after the last line";
    // The second frame is announced once on entry, not again for the later lines in it.
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), "?TEXTINBOX " + std::to_string(second)), 1);
    ExpectGolden(node, "two-frame-story.xml");
}

// The paragraph end stays in the text node, and NEWLINE follows as a node of its own. Three lines
// thus give two NEWLINE instructions. For a single unlinked frame, the box and the frame
// instruction carry the same id.
TEST_F(content_xml_writer, NewlineAfterEveryLineButTheLast)
{
    const host::UID frame = Frame({20, 20, 300, 300}, u"One\rTwo\rThree");
    const auto nodes = Nodes(StoryOf(frame));
    const std::string box = std::to_string(frame);
    EXPECT_THAT(nodes, ElementsAre("?TEXTINBOX " + box, "?TEXTINFRAME " + box, "One\r", "?NEWLINE", "Two\r",
                                   "?NEWLINE", "Three"));
}

TEST_F(content_xml_writer, MidLineUrlHyperlinkAndAnchor)
{
    const host::UID frame = Frame({20, 20, 300, 300}, u"See the site now.");
    const host::UID story = StoryOf(frame);
    const host::UID url =
        host::Hyperlinks::CreateURLDestination(doc_, L"Sitio", L"http://example.org/a:b%3A");
    // The source covers indices 8 up to but not including 12: "See the " takes 0 to 7, so the link
    // spans "site".
    const host::UID hyperlink = host::Hyperlinks::CreateHyperlink(
        doc_, L"Enlace", host::Hyperlinks::CreateTextSource(doc_, story, 8, 12), url);
    // The anchor takes up no character: the source made before it still covers "site", although
    // the anchor sits ahead of it at index 4.
    const host::UID anchor = host::Hyperlinks::CreateTextAnchor(doc_, L"a:b", story, 4);
    const std::string box = std::to_string(frame);
    // Colons separate the fields of an instruction, so those inside a name or URL are written as
    // %3A. A %3A already in the URL stays as it is: "a:b%3A" ends up as "a%3Ab%3A", and the output
    // no longer shows which one was a colon.
    EXPECT_THAT(Nodes(story),
                ElementsAre("?TEXTINBOX " + box, "?TEXTINFRAME " + box, "See ",
                            "?ANCHOR " + Ref(anchor) + ":a%3Ab:false", "the ",
                            "?HYPERLINK on:" + Ref(hyperlink) + ":1:http%3A//example.org/a%3Ab%3A", "site",
                            "?HYPERLINK off:" + Ref(hyperlink), " now."));
}

TEST_F(content_xml_writer, AnchorNamedByAnEntryTakesTheEntrysName)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"ab"));
    const host::UID anchor = host::Hyperlinks::CreateTextAnchor(doc_, L"own", story, 1);
    // The entry replaces the anchor's own name "own" and turns the last field to true; anchors
    // without an entry end in false.
    host::Hyperlinks::CreateNamedEntry(doc_, L"Entry:1", anchor);
    const auto nodes = Nodes(story);
    // Entry 3, since the box, the frame and the text "a" come first.
    EXPECT_EQ(nodes.at(3), "?ANCHOR " + Ref(anchor) + ":Entry%3A1:true");
}

// Both links meet at index 3, where the first must end before the second starts. At index 6 the
// second link's end likewise comes before the anchor that stands there.
TEST_F(content_xml_writer, AdjacentHyperlinksEachStartAndEnd)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"abcdef."));
    const host::UID target = host::Hyperlinks::CreateTextAnchor(doc_, L"x:y", story, 6);
    const host::UID first = host::Hyperlinks::CreateHyperlink(
        doc_, L"Uno", host::Hyperlinks::CreateTextSource(doc_, story, 0, 3), target);
    const host::UID second = host::Hyperlinks::CreateHyperlink(
        doc_, L"Dos", host::Hyperlinks::CreateTextSource(doc_, story, 3, 6), target);
    // The part both links share. A link to a text anchor has kind 2, where a URL link has kind 1,
    // and names the anchor's reference and escaped name in place of a URL.
    const std::string to = ":2:" + Ref(target) + ":x%3Ay:31";
    auto nodes = Nodes(story);
    // Drops the box and frame instructions so the expected list holds just the text and its marks.
    nodes.erase(nodes.begin(), nodes.begin() + 2);
    EXPECT_THAT(nodes,
                ElementsAre("?HYPERLINK on:" + Ref(first) + to, "abc", "?HYPERLINK off:" + Ref(first),
                            "?HYPERLINK on:" + Ref(second) + to, "def", "?HYPERLINK off:" + Ref(second),
                            "?ANCHOR " + Ref(target) + ":x%3Ay:false", "."));
}

// Start and end fall on the same index here. Between adjacent links an end goes before a start,
// but an empty source has to keep its own start first, so ordering the marks by index and kind
// alone would not do.
TEST_F(content_xml_writer, EmptyHyperlinkSourceStartsThenEnds)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"ab"));
    const host::UID url = host::Hyperlinks::CreateURLDestination(doc_, L"u", L"http://e.org");
    const host::UID hyperlink = host::Hyperlinks::CreateHyperlink(
        doc_, L"h", host::Hyperlinks::CreateTextSource(doc_, story, 1, 1), url);
    auto nodes = Nodes(story);
    EXPECT_THAT(std::vector(nodes.begin() + 2, nodes.end()),
                ElementsAre("a", "?HYPERLINK on:" + Ref(hyperlink) + ":1:http%3A//e.org",
                            "?HYPERLINK off:" + Ref(hyperlink), "b"));
}

// The id is the digits between "-ID" and a "-V" after them. In "Story-V3-ID12-V1" the earlier
// "-V3" does not count, so the result is 12. A missing "-V", no digits or letters in their place
// give 0. Neither a prefix nor a version number is required, as "-ID7-V" gives 7.
TEST(content_xml_SharedHyperlinkName, DocumentIdBetweenIdAndV)
{
    const std::pair<std::wstring, int32_t> cases[] = {{L"Story-ID4711-V3", 4711},
                                                      {L"Story-ID4711", 0},
                                                      {L"X-ID-V", 0},
                                                      {L"Story-V3-ID12-V1", 12},
                                                      {L"Story-IDabc-V1", 0},
                                                      {L"", 0},
                                                      {L"-ID7-V", 7},
                                                      {L"X-ID7", 0}};
    for (const auto& [name, id] : cases)
        EXPECT_EQ(IDHyperlink::DocumentIdFromSharedName(name), id) << juce::String(name.c_str());
}

// For a shared hyperlink the document part of the reference comes from its name, so
// "Story-ID4711-V3" yields "4711_" followed by the link's UID. A name without a usable id yields
// "0_" and the link is still written.
TEST_F(content_xml_writer, SharedHyperlinkWritesTheDocumentOfItsName)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"ab"));
    const host::UID url = host::Hyperlinks::CreateURLDestination(doc_, L"u", L"http://e.org");
    const host::UID shared = host::Hyperlinks::CreateHyperlink(
        doc_, L"Story-ID4711-V3", host::Hyperlinks::CreateTextSource(doc_, story, 0, 1), url);
    const host::UID broken = host::Hyperlinks::CreateHyperlink(
        doc_, L"X-ID-V", host::Hyperlinks::CreateTextSource(doc_, story, 1, 2), url);
    host::Hyperlinks::SetShared(doc_, shared, true);
    host::Hyperlinks::SetShared(doc_, broken, true);
    const auto nodes = Nodes(story);
    // With two one-letter links the list runs: box, frame, on, "a", off, on, "b", off. That puts
    // the first link at 2 and 4 and the second one's start at 5.
    EXPECT_EQ(nodes.at(2), fmt::format("?HYPERLINK on:4711_{}:1:http%3A//e.org", shared));
    EXPECT_EQ(nodes.at(4), fmt::format("?HYPERLINK off:4711_{}", shared));
    EXPECT_EQ(nodes.at(5), fmt::format("?HYPERLINK on:0_{}:1:http%3A//e.org", broken)) << "never aborts";
}

// The marker in the body and the instruction opening the note carry the same id and number, which
// is what ties the two together.
TEST_F(content_xml_writer, FootnoteReference)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"Text."));
    // Index 4 lies between "Text" and the full stop, so the marker splits the text there.
    const host::UID footnote = host::Footnotes::CreateFootnote(doc_, story, 4, u"Nota");
    const auto nodes = Nodes(story);
    EXPECT_THAT(std::vector(nodes.begin() + 2, nodes.end()),
                ElementsAre("Text", fmt::format("?FOOTNOTEMARKER fn-31-{}:1", footnote), "."));
    const host::UID note = host::Footnotes::GetText(doc_, footnote);
    // The note's text is a story of its own and has to be written separately. Its output opens
    // with the FOOTNOTE instruction, with no box or frame before it.
    EXPECT_THAT(Nodes(note, 0, Length(note)),
                ElementsAre(fmt::format("?FOOTNOTE fn-31-{}:1", footnote), "Nota"));
}

TEST_F(content_xml_writer, InsertionPointAndUnknownCharacters)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"a\uFEFFb\u0001c\u0004d"));
    // Index 1 is the U+FEFF. It is written as UNKNOWNCHAR like other characters without a name,
    // and the insertion point follows it.
    MarkInsPoint({&doc_, story}, 1, 77);
    const auto nodes = Nodes(story);
    EXPECT_THAT(std::vector(nodes.begin() + 2, nodes.end()),
                ElementsAre("a", "?UNKNOWNCHAR", "?TARVOINSPOINT 1:77", "b", "?UNKNOWNCHAR", "c",
                            "?UNKNOWNCHAR", "d"))
        << "a U+0004 without a footnote is unknown";
}

TEST_F(content_xml_writer, SpecialCharacterNames)
{
    const std::pair<char16_t, std::string> cases[] = {{u'\u0000', "TEXTCHARNULL"},
                                                      {u'\u0003', "BREAKRUNINSTYLE"},
                                                      {u'\u0007', "INDENTTOHERE"},
                                                      {u'\u0008', "RIGHTALIGNEDTAB"},
                                                      {u'\u0018', "PAGENUMBER"},
                                                      {u'\u0019', "SECTIONNAME"},
                                                      {u'\u001A', "NONROMANSPECIALGLYPH"},
                                                      {u'\u00AD', "DISCHYPHEN"},
                                                      {u'\u2001', "FLURSPACE"},
                                                      {u'\u2002', "ENSPACE"},
                                                      {u'\u2009', "THINSPACE"},
                                                      {u'\u200B', "BREAKSPACE"},
                                                      {u'\uE00B', "BREAKCOLUMN"},
                                                      {u'\uE00C', "BREAKPAGE"},
                                                      {u'\uE00D', "BREAKFRAME"},
                                                      {u'\uE00E', "BREAKFRAME"},
                                                      {u'\uE00F', "BREAKEVENPAGE"},
                                                      {u'\u001F', "UNKNOWNCHAR"}};
    // U+E00D and U+E00E share the name BREAKFRAME, so the mapping cannot be reversed. U+001F
    // stands for the characters that are special but have no name of their own.
    for (const auto& [c, name] : cases)
        EXPECT_EQ(
            juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                content_xml::SpecialCharacterName(c)))),
            juce::String(name));
    EXPECT_FALSE(content_xml::IsSpecialCharacter(u'a'));
    // U+2000 counts as ordinary text although its neighbour U+2001 is special, so a plain range
    // check over the space characters would be wrong.
    EXPECT_FALSE(content_xml::IsSpecialCharacter(u'\u2000'));
    // Kinds 0 and 6 have no break instruction. The answer is a null pointer, which a caller must
    // test for before using the name.
    EXPECT_EQ(content_xml::ForcedBreakName(0), nullptr);
    EXPECT_EQ(content_xml::ForcedBreakName(6), nullptr);
}

TEST_F(content_xml_writer, RangeOutsideTheStoryWritesNothing)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"abc"));
    // "abc" fills indices 0 to 2, so a start at 3 leaves none of its characters to write.
    EXPECT_TRUE(Nodes(story, 3, 1).empty());
    // The UID exists but belongs to a spread; the writer must answer with nothing.
    EXPECT_TRUE(Nodes(doc_.GetSpreads().front(), 0, 3).empty()) << "not a story";
}

TEST_F(content_xml_writer, StandaloneDocumentHasItsFourParts)
{
    CNorlaKivraXMLGenerator writer;
    const xercesc::DOMElement* root = writer.GetDocument()->getDocumentElement();
    // Fixes the number and order of the parts. It also shows that they have no attributes, since
    // Nodes would append them to the line.
    EXPECT_THAT(content_xml_test::Nodes(root), ElementsAre("<CONTENT", "<LAYOUT", "<INTERACTIVE", "<ENTITY"));
    // Asked of the root directly because Nodes lists the children and not the element's own
    // attributes.
    EXPECT_TRUE(xercesc::XMLString::equals(root->getAttribute(u"version"), u"1"));
}
} // namespace

namespace
{
// Hyperlinks, an anchor with a named entry, a footnote and an insertion point in one story,
// over two paragraphs.
TEST_F(content_xml_writer, MarksGolden)
{
    // Indices used below: "site" is 10 to 13, the paragraph end 15, the second paragraph starts at
    // 16 and U+FEFF stands at 25.
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"Go to the site:\rNote here\uFEFF end."));
    const host::UID url = host::Hyperlinks::CreateURLDestination(doc_, L"Sitio", L"https://example.org/x:y");
    host::Hyperlinks::CreateHyperlink(doc_, L"Web", host::Hyperlinks::CreateTextSource(doc_, story, 10, 14),
                                      url);
    const host::UID anchor = host::Hyperlinks::CreateTextAnchor(doc_, L"cap:1", story, 16);
    host::Hyperlinks::CreateNamedEntry(doc_, L"Chapter:One", anchor);
    // Created after the link at 10 but placed at 0, so the marks have to come out in text order
    // and not in order of creation.
    host::Hyperlinks::CreateHyperlink(doc_, L"Back", host::Hyperlinks::CreateTextSource(doc_, story, 0, 2),
                                      anchor);
    // The footnote's reference takes one character at 25 and pushes U+FEFF to 26. The insertion
    // point is therefore marked afterwards, and at 26; swapping the two calls would put it on
    // another character.
    host::Footnotes::CreateFootnote(doc_, story, 25, u"Nota");
    MarkInsPoint({&doc_, story}, 26, 314);
    ExpectGolden(Write(story, 0, Length(story)), "marks.xml");
}
} // namespace

namespace
{
TEST_F(content_xml_writer, CellTextNamesItsTableAndAnchoredStoryItsInline)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"ab"));
    const host::UID table = host::Tables::CreateTable(doc_, story, 0, 1, 1);
    // A cell's text is a story with its own UID, so it is filled and written like any other story.
    const host::UID cellText = host::Tables::GetCellText(doc_, host::Tables::GetCellAt(doc_, table, 0, 0));
    host::TextStories::SetText(doc_, cellText, u"celda");
    xercesc::DOMElement* cellNode = Write(cellText, 0, 5);
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                  cellNode->getAttribute(u"tableref")))),
              juce::String(Ref(table)));
    // Contains is enough here, as this test is about the attribute and not about the instructions
    // around the text.
    EXPECT_THAT(content_xml_test::Nodes(cellNode), testing::Contains("celda"));

    const host::UID inlineFrame =
        host::TextStories::CreateInlineFrame(doc_, story, 1, {0, 0, 50, 30}, host::FrameContent::Text);
    host::UID inlineStory = host::TextStories::GetStory(doc_, inlineFrame);
    // The inline frame may come without a story; one is then made so there is something to fill.
    if (inlineStory == host::kInvalidUID)
        inlineStory = host::TextStories::CreateStory(doc_, inlineFrame);
    host::TextStories::SetText(doc_, inlineStory, u"dentro");
    xercesc::DOMElement* inlineNode = Write(inlineStory, 0, 6);
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                  inlineNode->getAttribute(u"inlineref")))),
              juce::String(Ref(inlineFrame)));
    // The first node is still in use after the second Write. A table cell's node must carry
    // tableref without inlineref.
    EXPECT_FALSE(cellNode->hasAttribute(u"inlineref"));
}
} // namespace
