// The content XML writer's tables, graphics, inline items and formulas over documents built in
// the substitute host.
#include "commonVrell/document/KivraPageItem.h"
#include "tests/commonVrell/ContentXmlFixture.h"

#include "host/model/Links.h"
#include "host/text/Tables.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

using namespace content_xml_test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace
{
// Covers tables: the order of their marks, merged cells, previews per frame and cells that hold a
// graphic.
class content_xml_tables : public content_xml_writer
{
protected:
    // The writer's nodes with the text-flow ids of the cells left out.
    static std::vector<std::string> WithoutFlowIds(std::vector<std::string> nodes)
    {
        // A text cell's mark has five colons, the last before its flow id: "?TABLECELL
        // on:0:1:1:1:7" becomes "?TABLECELL on:0:1:1:1". A graphic cell's mark has only four, so
        // the count keeps its column span from being cut off.
        for (std::string& node : nodes)
            if (node.starts_with("?TABLECELL on:") && std::count(node.begin(), node.end(), ':') == 5)
                node.erase(node.rfind(':'));
        return nodes;
    }
};

TEST_F(content_xml_tables, TwoByTwoTableSequence)
{
    const host::UID frame = Frame({20, 20, 300, 300}, u"\r");
    const host::UID story = StoryOf(frame);
    const host::UID table = host::Tables::CreateTable(doc_, story, 0, 2, 2);
    auto nodes = Nodes(story);
    // Stops the test here if the list is short, since the iterator begin() + 4 below needs at
    // least four nodes.
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes.at(2), "?UNKNOWNCHAR");
    // The DOM lists attributes by name.
    EXPECT_THAT(nodes.at(3), StartsWith("<TABLEGRAPHIC dopreview=true isinline=true preview=table_"));
    EXPECT_THAT(nodes.at(3), testing::EndsWith(fmt::format(".png uid={}", frame)));
    const std::string t = std::to_string(table);
    EXPECT_THAT(WithoutFlowIds(std::vector(nodes.begin() + 4, nodes.end())),
                ElementsAre("?TABLE on:" + t + ":0:2:0:2:" + Ref(table), "?TABLEROW on:0",
                            "?TABLECELL on:0:0:1:1", "?TABLECELL off", "?TABLECELL on:0:1:1:1",
                            "?TABLECELL off", "?TABLEROW off", "?TABLEROW on:1", "?TABLECELL on:1:0:1:1",
                            "?TABLECELL off", "?TABLECELL on:1:1:1:1", "?TABLECELL off", "?TABLEROW off",
                            "?TABLE off:" + t, "\r"));
    // Reads the unstripped nodes, where the text after the last colon is the flow id. Were the ids
    // missing, that text would be the column span, "1" for all four cells, and the set would
    // shrink to one entry.
    std::set<std::string> flows;
    for (const std::string& node : nodes)
        if (node.starts_with("?TABLECELL on:"))
            flows.insert(node.substr(node.rfind(':') + 1));
    EXPECT_EQ(flows.size(), 4u) << "each text cell has its own text flow";
    EXPECT_FALSE(flows.contains("0"));
}

TEST_F(content_xml_tables, ColumnSpanAndCellText)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"\r"));
    const host::UID table = host::Tables::CreateTable(doc_, story, 0, 2, 2);
    // Row 0, column 0, one row high and two columns wide. Row 0 then yields a single cell mark
    // ending in the spans 1:2, and column 1 gets no mark of its own.
    host::Tables::MergeCells(doc_, table, {0, 0, 1, 2});
    host::TextStories::SetText(doc_,
                               host::Tables::GetCellText(doc_, host::Tables::GetCellAt(doc_, table, 1, 1)),
                               u"a\u2003b\u0017c");
    const auto nodes = WithoutFlowIds(Nodes(story));
    // Drops the four leading nodes, the table mark and the first row mark (six in all), and at the
    // end the row off, table off and "\r" nodes. TwoByTwoTableSequence pins down this layout, so a
    // change there shifts these offsets too.
    const std::vector<std::string> cells(nodes.begin() + 6, nodes.end() - 3);
    // The em space splits the text into separate nodes, while the skipped U+0017 does not: "b" and
    // "c" stay together as "bc".
    EXPECT_THAT(cells, ElementsAre("?TABLECELL on:0:0:1:2", "?TABLECELL off", "?TABLEROW off",
                                   "?TABLEROW on:1", "?TABLECELL on:1:0:1:1", "?TABLECELL off",
                                   "?TABLECELL on:1:1:1:1", "a", "?EMSPACE", "bc", "?TABLECELL off"))
        << "the merged cell covers column 1; U+0017 is skipped";
}

TEST_F(content_xml_tables, TableOverTwoFramesHasTwoPreviews)
{
    const host::UID first = Frame({20, 20, 200, 60});
    const host::UID second = Frame({300, 20, 200, 60});
    host::TextStories::LinkFrames(doc_, first, second);
    const host::UID story = StoryOf(first);
    host::TextStories::SetText(doc_, story, u"\r");
    const host::UID table = host::Tables::CreateTable(doc_, story, 0, 2, 1);
    // Each frame is 60 high and each row 40. One row fits, two would need 80, so the second row
    // flows into the linked frame and the table has a part in both.
    host::Tables::SetRowHeight(doc_, table, 0, 40.0);
    host::Tables::SetRowHeight(doc_, table, 1, 40.0);
    const auto nodes = Nodes(story);
    std::vector<std::string> previews;
    for (const std::string& node : nodes)
        if (node.starts_with("<TABLEGRAPHIC"))
            previews.push_back(node);
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_THAT(previews.at(0), testing::EndsWith(fmt::format("uid={}", first)));
    EXPECT_THAT(previews.at(1), testing::EndsWith(fmt::format("uid={}", second)));
    // The uid differs between the two nodes anyway, so it is cut off first. The difference must
    // then come from the preview name.
    EXPECT_NE(previews.at(0).substr(0, previews.at(0).find(" uid=")),
              previews.at(1).substr(0, previews.at(1).find(" uid=")))
        << "each part has its own preview";
    const auto table_ =
        std::find_if(nodes.begin(), nodes.end(), [](const auto& n) { return n.starts_with("?TABLE on:"); });
    // Searches from the back and turns the reverse iterator into a forward index: with 10 nodes
    // and the last preview at index 4, rend() - lastPreview is 5, and minus 1 gives 4.
    const auto lastPreview = std::find(nodes.rbegin(), nodes.rend(), previews.back());
    EXPECT_LT(nodes.rend() - lastPreview - 1, table_ - nodes.begin()) << "the previews come before the table";
}

TEST_F(content_xml_tables, GraphicCellWithImageMatrixAndPixelSize)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"\r"));
    const host::UID table = host::Tables::CreateTable(doc_, story, 0, 1, 1);
    const host::UID cellFrame =
        host::Tables::MakeGraphicCell(doc_, host::Tables::GetCellAt(doc_, table, 0, 0), {0, 0, 80, 60});
    // The image is 50 by 40 pixels in a frame of 80 by 60. The preview size expected below is
    // therefore that of the image and not of the frame.
    host::Links::PlaceFile(doc_, cellFrame, WritePng("celda.png", 50, 40, juce::Colours::blue));
    const auto nodes = Nodes(story);
    // The prefix "<GRAPHIC" does not match the "<TABLEGRAPHIC" node that comes earlier in the
    // list.
    const auto cell =
        std::find_if(nodes.begin(), nodes.end(), [](const auto& n) { return n.starts_with("<GRAPHIC"); });
    ASSERT_NE(cell, nodes.end());
    EXPECT_EQ(*(cell - 1), "?TABLECELL on:0:0:1:1") << "a graphic cell has no text flow";
    // The leading space makes each entry match a whole attribute name, so " boxid=0 " cannot match
    // the tail of a longer one. Zero for mat01 and mat10 means the image is neither rotated nor
    // sheared.
    for (const char* attribute :
         {" boxid=0 ", " docid=31 ", " preview=inl_", " previewheight=40 ", " previewwidth=50 ",
          " mat00=", " mat01=0.000000 ", " mat10=0.000000 ", " mat11=", " mat02=", " mat12="})
        EXPECT_THAT(*cell, HasSubstr(attribute));
    EXPECT_THAT(KivraPageItem(&doc_, cellFrame).GetPreviewName(), StartsWith(L"inl_"));
    EXPECT_TRUE(KivraPageItem(&doc_, cellFrame).GetHasPreview()) << "its snapshot tracked";
}

// Covers graphics written directly through WriteGraphic as well as inline ones reached through a
// story.
class content_xml_graphics : public content_xml_writer
{
protected:
    host::UID GraphicFrame(const host::Bounds& bounds)
    {
        return doc_.CreateFrame(doc_.GetSpreads().front(), doc_.GetLayers().front(), bounds,
                                host::FrameContent::Graphic);
    }
    // Leaves the nodeid attribute out when no id is given, which lets a test reach the writer's
    // fallback of 0 in the preview name.
    xercesc::DOMElement* Node(const std::u16string& nodeId = {})
    {
        xercesc::DOMElement* node = dom_->createElement(u"image");
        if (!nodeId.empty())
            node->setAttribute(u"nodeid", nodeId.c_str());
        dom_->getDocumentElement()->appendChild(node);
        return node;
    }
    xercesc::DOMElement* WriteGraphic(host::UID frame, xercesc::DOMElement* node)
    {
        CNorlaKivraXMLGenerator writer(dom_);
        return writer.WriteGraphic({&doc_, frame}, node, kDocId, 6, 42, true);
    }
    // Xerces returns an empty string for an absent attribute, so a missing and an empty attribute
    // look the same here.
    static std::string Attribute(const xercesc::DOMElement* element, const char16_t* name)
    {
        return juce::String(
                   juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                       element->getAttribute(name))))
            .toStdString();
    }
};

TEST_F(content_xml_graphics, PreviewNamesFromTagAndNodeStoredInItemData)
{
    const host::UID frame = GraphicFrame({20, 20, 100, 100});
    EXPECT_FALSE(KivraPageItem(&doc_, frame).GetHasPreview());
    xercesc::DOMElement* graphic = WriteGraphic(frame, Node(u"17"));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(Attribute(graphic, u"preview"), "prev_42_17.png");
    // Each check builds a new KivraPageItem, so the values must have been stored with the frame
    // and not just in the object that set them.
    EXPECT_EQ(KivraPageItem(&doc_, frame).GetPreviewName(), L"prev_42_17.png");
    EXPECT_EQ(KivraPageItem(&doc_, frame).GetTagObjectId(), 42);
    EXPECT_TRUE(KivraPageItem(&doc_, frame).GetHasPreview()) << "its snapshot tracked";
    // A second write without a nodeid replaces the stored name, but goes to a new node. The first
    // graphic element keeps prev_42_17.png and remains the only child of its parent, as checked
    // below.
    WriteGraphic(frame, Node());
    EXPECT_EQ(KivraPageItem(&doc_, frame).GetPreviewName(), L"prev_42_0.png");
    const auto nodes = content_xml_test::Nodes(static_cast<xercesc::DOMElement*>(graphic->getParentNode()));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes.front(),
              fmt::format("<GRAPHIC backgroundcolor=#000000 binaryId=0 boxid={} docid=31 "
                          "embedded-image=false height=100.000000 ismath=false pagewidth=400.000000 "
                          "preview=prev_42_17.png res=72.000000 scale=1.000000 src= width=100.000000",
                          frame))
        << "the DOM lists attributes by name";
}

TEST_F(content_xml_graphics, FixedPreviewWidthSetsTheResolution)
{
    // The frame is 300 wide, so a preview of 600 pixels needs twice the base resolution: 72 * 600
    // / 300 = 144. The scale stays at 1.
    handle_.SetPreviewWidth(600);
    const host::UID frame = GraphicFrame({20, 20, 300, 150});
    xercesc::DOMElement* graphic = WriteGraphic(frame, Node(u"3"));
    EXPECT_EQ(Attribute(graphic, u"res"), "144.000000");
    EXPECT_EQ(Attribute(graphic, u"scale"), "1.000000");

    // The opt-out is tested with both a tag index on the frame and the attribute on the node. The
    // resolution then falls back to 72 although the document's preview width is still 600, and the
    // choice is stored with the item.
    KivraPageItem(&doc_, frame).SetTagIndex(3);
    xercesc::DOMElement* free = Node(u"3");
    free->setAttribute(u"nofixedimagewidth", u"true");
    graphic = WriteGraphic(frame, free);
    EXPECT_EQ(Attribute(graphic, u"res"), "72.000000") << "a tagged frame may opt out";
    EXPECT_TRUE(KivraPageItem(&doc_, frame).GetNoFixedImageWidth());
}

TEST_F(content_xml_graphics, PlacedImageAndListenersOnce)
{
    // Keeps the arguments of each call, so the test can check both how often the listener ran and
    // what it received. Declared before the writer, it also outlives it.
    struct Recorder : CNorlaKivraXMLGenerator::Listener
    {
        void OnGraphic(const host::UIDRef& frame, xercesc::DOMElement* graphic) override
        {
            calls.emplace_back(frame.uid, graphic);
        }
        std::vector<std::pair<host::UID, xercesc::DOMElement*>> calls;
    } recorder;
    const host::UID frame = GraphicFrame({20, 20, 100, 100});
    const juce::File png = WritePng("bild.png", 50, 40, juce::Colours::red);
    host::Links::PlaceFile(doc_, frame, png);
    xercesc::DOMElement* node = Node(u"1");
    // Gives the node a child beforehand; without one, inserting first and appending would look the
    // same.
    node->appendChild(dom_->createElement(u"first"));
    CNorlaKivraXMLGenerator writer(dom_);
    writer.AddListener(&recorder);
    writer.AddListener(&recorder);
    xercesc::DOMElement* graphic = writer.WriteGraphic({&doc_, frame}, node, kDocId, 6, 42, true);
    ASSERT_EQ(recorder.calls.size(), 1u) << "registered once";
    EXPECT_EQ(recorder.calls.front(), std::pair(frame, graphic));
    EXPECT_EQ(node->getFirstChild(), graphic) << "inserted first";
    EXPECT_EQ(Attribute(graphic, u"src"), "file://" + png.getFullPathName().toStdString());
}

TEST_F(content_xml_graphics, InlineGraphicOfAnotherEntityIsOnlyItsMark)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"ab"));
    const host::UID own =
        host::TextStories::CreateInlineFrame(doc_, story, 1, {0, 0, 30, 30}, host::FrameContent::Graphic);
    // Position 2 counts the character that the first inline frame already takes up at 1, so the
    // story reads "a", own, other, "b". The two frames must be created in this order.
    const host::UID other =
        host::TextStories::CreateInlineFrame(doc_, story, 2, {0, 0, 30, 30}, host::FrameContent::Graphic);
    // 99 differs from both the 6 and the 42 that Write passes, whereas the other frame has no
    // entity id set and still gets its graphic node.
    KivraPageItem(&doc_, other).SetEIId(99);
    KivraPageItem(&doc_, own).SetTagIndex(5);
    const auto nodes = Nodes(story);
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes.at(3), "?OBJECTREPLACEMENTCHAR " + Ref(own));
    EXPECT_THAT(nodes.at(4), StartsWith(fmt::format("<GRAPHIC INDDinlineUID={} ", own)));
    for (const std::string& attribute :
         {fmt::format("inlineid={}", own), fmt::format("itemid={}", own), std::string("isinline=true"),
          std::string("relatednodeid=5"), std::string("preview=inl_"), std::string("textsize=12.000000")})
        EXPECT_THAT(nodes.at(4), HasSubstr(" " + attribute));
    EXPECT_EQ(nodes.at(5), "?OBJECTREPLACEMENTCHAR " + Ref(other))
        << "nothing more for another entity's item";
    EXPECT_EQ(nodes.at(6), "b");
}

TEST_F(content_xml_graphics, InlinePreviewNameKeptOrRenewed)
{
    const host::UID story = StoryOf(Frame({20, 20, 300, 300}, u"a"));
    const host::UID kept =
        host::TextStories::CreateInlineFrame(doc_, story, 0, {0, 0, 30, 30}, host::FrameContent::Graphic);
    const host::UID renewed =
        host::TextStories::CreateInlineFrame(doc_, story, 1, {0, 0, 30, 30}, host::FrameContent::Graphic);
    KivraPageItem(&doc_, kept).SetPreviewName(L"inl_ab.png");
    KivraPageItem(&doc_, renewed).SetPreviewName(L"prev_3_4.png");
    // Run only for its effect on the stored item data; the returned nodes are not needed.
    Nodes(story);
    EXPECT_EQ(KivraPageItem(&doc_, kept).GetPreviewName(), L"inl_ab.png");
    const std::wstring name = KivraPageItem(&doc_, renewed).GetPreviewName();
    // The name has 44 characters: 4 for "inl_", 4 for ".png" and 36 between them. The kept name is
    // far shorter, so its prefix and not its length decides that it stays.
    EXPECT_TRUE(name.starts_with(L"inl_") && name.ends_with(L".png") && name.size() == 44)
        << juce::String(name.c_str());
}

TEST_F(content_xml_graphics, FormulaImportedWithoutReadingItsDoctype)
{
    // A DTD that would make the parse fail if it were read.
    const juce::File dtd = File("secret.dtd");
    // The file is broken on purpose: if the parser followed the DOCTYPE, the formula would fail to
    // parse and the node count below would be 1 instead of 2.
    ASSERT_TRUE(dtd.replaceWithText("<!ELEMENT broken"));
    const std::string formula = "<?xml version=\"1.0\"?><!DOCTYPE math SYSTEM \"" +
                                dtd.getFullPathName().toStdString() + "\"><math><mi>x</mi></math>";
    const host::UID frame = GraphicFrame({20, 20, 100, 100});
    KivraPageItem(&doc_, frame).SetIsFormula(true);
    KivraPageItem(&doc_, frame).SetMathML(formula);
    xercesc::DOMElement* node = Node(u"8");
    WriteGraphic(frame, node);
    const auto nodes = content_xml_test::Nodes(node);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_THAT(nodes.at(0), HasSubstr("ismath=true"));
    // Only direct children of the node are listed, so the mi element inside math does not appear.
    EXPECT_EQ(nodes.at(1), "<math");

    // The closing math tag is missing. The graphic element is still written, so one node remains.
    KivraPageItem(&doc_, frame).SetMathML("<math><mi>x</mi>");
    xercesc::DOMElement* broken = Node(u"9");
    WriteGraphic(frame, broken);
    EXPECT_EQ(content_xml_test::Nodes(broken).size(), 1u) << "a formula that does not parse adds nothing";
}
} // namespace
