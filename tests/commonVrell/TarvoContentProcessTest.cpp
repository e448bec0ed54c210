// The content map of a document's tagged content, and the check-in's completion of image maps
// and table graphics in the content records of the checked-out EIs.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "commonVrell/ContentManager/TarvoContentMap.h"
#include "commonVrell/ContentManager/TarvoContentProcess.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"

#include <filesystem>
#include <map>

#include <xercesc/dom/DOM.hpp>

namespace
{
using Attributes = std::map<std::wstring, std::wstring>;

// Runs the check-in's processing on a small server document and reads the result back from the
// content records. A test places boxes or text runs tagged with an EI and a node index, puts XML
// whose nodeid values match those indexes, calls Process() and looks at the attributes the nodes
// have gained. Tags, content and preview settings must be in place before Process(), which works
// on what it finds at that moment. The fixture starts with EI 50 checked out.
class content_process : public KivraFixture
{
protected:
    content_process() : doc_(NewServerDocument(L"maps", 1, 80)) { doc_.SetEIInfo(50, 50, 1001, false, true); }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    // Makes a graphic frame and tags it with the key (6, eiId, nodeId). Bounds are left, top,
    // width, height, so {120, 130, 100, 50} is 100 wide and 50 high. The node index has to equal a
    // nodeid in the EI's content for the processing to pair the two.
    host::UID Box(const host::Bounds& bounds, int32_t eiId, int32_t nodeId)
    {
        const host::UID uid = D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), bounds,
                                              host::FrameContent::Graphic);
        KivraPageItem box(&D(), uid);
        box.SetTagObjectType(6);
        box.SetTagObjectId(eiId);
        box.SetTagIndex(nodeId);
        return uid;
    }
    // The ASSERT leaves only this helper when the put fails; the calling test goes on.
    void Content(int32_t eiId, const std::string& xml)
    {
        ASSERT_TRUE(tarvo_.ContentManager().PutContentEntity(6, eiId, xml));
    }
    // The attributes of the node, as the content record holds them after processing.
    Attributes Node(int32_t eiId, int32_t nodeId)
    {
        // An empty result can mean no record, no such node, or a node that has just the two
        // attributes erased below.
        Attributes attributes;
        ContentRecord* record = tarvo_.ContentManager().GetContentRecord(6, eiId, 1, 0);
        if (record == nullptr)
            return attributes;
        if (const xercesc::DOMElement* node = ContentRecordFindNodeById(*record, nodeId))
            for (XMLSize_t i = 0; i < node->getAttributes()->getLength(); ++i)
            {
                const xercesc::DOMNode* attribute = node->getAttributes()->item(i);
                // Name and value are copied into wide strings here, so nothing in the map depends
                // on the record once it is released.
                attributes[NorlaXMLChConv(attribute->getNodeName()).GetWide()] =
                    NorlaXMLChConv(attribute->getNodeValue()).GetWide();
            }
        ReleaseContentRecord(record);
        // These two come from the test's own XML; without them the expected maps list just what
        // processing reads or writes.
        attributes.erase(L"nodeid");
        attributes.erase(L"norlawidget");
        return attributes;
    }
    void Process() { TarvoContentProcess(doc_.GetDatabase(), doc_.GetUID(), Path("")).Process(); }

    KivraDocument doc_;
};

// Nodes 3 to 6 are the main image, a rect, a circle and a second rect. The tests make boxes for
// some of these ids and leave others without.
constexpr const char* kImageMap = R"(<Doc nodeid="1" lastid="9"><MAP nodeid="2" norlawidget="imagemap">)"
                                  R"(<IMG nodeid="3" norlawidget="imagemap-mainimage"/>)"
                                  R"(<R nodeid="4" norlawidget="imagemap-rect"/>)"
                                  R"(<C nodeid="5" norlawidget="imagemap-circle"/>)"
                                  R"(<R nodeid="6" norlawidget="imagemap-rect"/></MAP></Doc>)";
} // namespace

TEST_F(content_process, TheMapKeepsTheFirstEntryOfAKeyAndFindsItemsAndRuns)
{
    const host::UID frame = host::TextStories::CreateTextFrame(
        D(), D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 200, 100}, u"Titular");
    const host::UIDRef story{&D(), host::TextStories::GetStory(D(), frame)};
    // The run covers all seven characters of "Titular", hence the end of 7 below, and carries the
    // same key as the box made next.
    Tag(story, 0, 7, {6, 50, 3});
    // A second holder of key (50, 3). The map must keep the text run and drop this box, so three
    // tagged objects give two entries.
    const host::UID same = Box({0, 200, 100, 300}, 50, 3);
    const host::UID other = Box({0, 300, 100, 400}, 50, 4);

    const TarvoContentMap map(doc_.GetDatabase(), doc_.GetUID());
    ASSERT_NE(map.Find(50, 3), nullptr);
    EXPECT_EQ(map.Find(50, 3)->kind, TarvoContentMap::kTextRun);
    EXPECT_EQ(map.Find(50, 3)->reference, story);
    EXPECT_EQ(map.Find(50, 3)->end, 7);
    ASSERT_NE(map.Find(50, 4), nullptr);
    EXPECT_EQ(map.Find(50, 4)->reference, (host::UIDRef{&D(), other}));
    EXPECT_EQ(map.GetEntries().size(), 2u);

    const TarvoContentProcess process(doc_.GetDatabase(), doc_.GetUID(), Path(""));
    // The nodeid "x" is not a number; nodes 3 and 4 must still be found beside it.
    Content(50, R"(<Doc nodeid="1"><A nodeid="3"/><B nodeid="4"/><C nodeid="x"/></Doc>)");
    ContentRecord* record = tarvo_.ContentManager().GetContentRecord(6, 50, 1, 0);
    // The box with the same key is not used as a substitute: the map's entry for node 3 is the
    // text run, and that yields a null reference.
    EXPECT_TRUE(process.FindTaggedItem(50, ContentRecordFindNodeById(*record, 3)).IsNull()) << "a text run";
    EXPECT_EQ(process.FindTaggedItem(50, ContentRecordFindNodeById(*record, 4)), (host::UIDRef{&D(), other}));
    ReleaseContentRecord(record);
    (void)same;
}

TEST_F(content_process, ImageMapsTakeTheSizesAndPlacesOfTheirBoxes)
{
    struct Case
    {
        const char* name;
        // The values for the three preview setters; the maps below hold what nodes 3, 4 and 5 must
        // then contain.
        int32_t resolution, scale, width;
        Attributes main, rect, circle;
    };
    // A preview width above 0 overrides resolution and scale: res is that width divided by the
    // box's own width, 600/300 = 2 for the main image, 600/100 = 6 for the rect and 600/40 = 15
    // for the circle, with scale 1. Otherwise res is the resolution and scale is given in
    // thousandths, so 250 becomes 0.25. Settings of 0 fall back to 72 and 1.
    const Case cases[] = {
        {"a fixed preview width",
         150,
         500,
         600,
         {{L"width", L"300.000000"},
          {L"height", L"200.000000"},
          {L"res", L"2.000000"},
          {L"scale", L"1.000000"}},
         {{L"width", L"100.000000"},
          {L"height", L"50.000000"},
          {L"x", L"20.000000"},
          {L"y", L"30.000000"},
          {L"res", L"6.000000"},
          {L"scale", L"1.000000"}},
         {{L"x", L"40.000000"},
          {L"y", L"20.000000"},
          {L"radius", L"10.000000"},
          {L"res", L"15.000000"},
          {L"scale", L"1.000000"}}},
        {"settings of 0",
         0,
         0,
         0,
         {{L"width", L"300.000000"},
          {L"height", L"200.000000"},
          {L"res", L"72.000000"},
          {L"scale", L"1.000000"}},
         {{L"width", L"100.000000"},
          {L"height", L"50.000000"},
          {L"x", L"20.000000"},
          {L"y", L"30.000000"},
          {L"res", L"72.000000"},
          {L"scale", L"1.000000"}},
         {{L"x", L"40.000000"},
          {L"y", L"20.000000"},
          {L"radius", L"10.000000"},
          {L"res", L"72.000000"},
          {L"scale", L"1.000000"}}},
        {"resolution and scale",
         300,
         250,
         0,
         {{L"width", L"300.000000"},
          {L"height", L"200.000000"},
          {L"res", L"300.000000"},
          {L"scale", L"0.250000"}},
         {{L"width", L"100.000000"},
          {L"height", L"50.000000"},
          {L"x", L"20.000000"},
          {L"y", L"30.000000"},
          {L"res", L"300.000000"},
          {L"scale", L"0.250000"}},
         {{L"x", L"40.000000"},
          {L"y", L"20.000000"},
          {L"radius", L"10.000000"},
          {L"res", L"300.000000"},
          {L"scale", L"0.250000"}}},
    };
    // Places are measured from the main image's corner at (100, 100). The rect gives x = 120 - 100
    // = 20 and y = 130 - 100 = 30. The circle is given by its centre: x = 120 + 40/2 - 100 = 40, y
    // = 110 + 20/2 - 100 = 20, and its radius of 10 is half the height of 20, not half the width
    // of 40.
    Box({100, 100, 300, 200}, 50, 3);
    Box({120, 130, 100, 50}, 50, 4);
    Box({120, 110, 40, 20}, 50, 5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Put again for each case, so that a case starts from the bare map and not from attributes
        // written by the one before.
        Content(50, kImageMap);
        doc_.SetPreviewResolution(c.resolution);
        doc_.SetPreviewScale(c.scale);
        doc_.SetPreviewWidth(c.width);
        Process();
        EXPECT_EQ(Node(50, 3), c.main);
        EXPECT_EQ(Node(50, 4), c.rect);
        EXPECT_EQ(Node(50, 5), c.circle);
        EXPECT_EQ(Node(50, 6), Attributes()) << "a rect without a box is left as it was";
    }
}

TEST_F(content_process, OnlyCheckedOutEIsAndMapsWithAMainImageBoxAreProcessed)
{
    doc_.SetEIInfo(51, 51, 1001, false, false);
    // EI 51 has its main image box, so only its check-out state, the last flag above, keeps it
    // from being processed.
    Box({100, 100, 300, 200}, 51, 3);
    // EI 50 is checked out and its rect has a box, but without a main image box there is no corner
    // to measure from and the whole map stays as it was.
    Box({120, 130, 100, 50}, 50, 4);
    Content(51, kImageMap);
    Content(50, kImageMap);
    Process();
    EXPECT_EQ(Node(51, 3), Attributes()) << "not checked out";
    EXPECT_EQ(Node(50, 4), Attributes()) << "no box for the main image";
}

TEST_F(content_process, TableGraphicsGetARenderedPreviewHandedToTheContentManager)
{
    const host::UID table = host::TextStories::CreateTextFrame(
        D(), D().GetSpreads().front(), D().GetLayers().front(), {10, 10, 200, 80}, u"Tabla");
    doc_.SetPreviewResolution(144);
    const std::string uid = std::to_string(table);
    // Five requests for one table frame or none: node 2 is complete, 3 does not ask for a preview,
    // 4 has uid 0, 5 names a frame that does not exist and 6 has ".." as its file name.
    Content(50, R"(<Doc nodeid="1">)"
                R"(<TABLEGRAPHIC nodeid="2" dopreview="true" uid=")" +
                    uid +
                    R"(" preview="t2.png"/>)"
                    R"(<TABLEGRAPHIC nodeid="3" dopreview="false" uid=")" +
                    uid +
                    R"(" preview="t3.png"/>)"
                    R"(<TABLEGRAPHIC nodeid="4" dopreview="true" uid="0" preview="t4.png"/>)"
                    R"(<TABLEGRAPHIC nodeid="5" dopreview="true" uid="99999" preview="t5.png"/>)"
                    R"(<TABLEGRAPHIC nodeid="6" dopreview="true" uid=")" +
                    uid + R"(" preview=".."/></Doc>)");
    Process();

    // The whole map is compared, which also shows that dopreview is gone after rendering. Width
    // and height are those of the frame, 200 by 80.
    EXPECT_EQ(Node(50, 2), (Attributes{{L"uid", Utf8ToWide(uid)},
                                       {L"preview", L"t2.png"},
                                       {L"width", L"200.000000"},
                                       {L"height", L"80.000000"},
                                       {L"res", L"144.000000"},
                                       {L"scale", L"1.000000"}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(WideToPath(Path("t2.png"))));
    EXPECT_EQ(Node(50, 3).at(L"dopreview"), L"false");
    EXPECT_EQ(Node(50, 4).at(L"dopreview"), L"true") << "no uid: left alone";
    EXPECT_FALSE(Node(50, 5).contains(L"dopreview")) << "no such frame: nothing rendered, the request goes";
    EXPECT_FALSE(Node(50, 5).contains(L"width"));
    EXPECT_FALSE(Node(50, 6).contains(L"width")) << "a refused preview name renders nothing";
    // Of the five nodes only node 2 hands over a preview.
    ASSERT_EQ(tarvo_.ContentManager().GetTablePreviews().size(), 1u);
    // The entity's content, changed by the processing, goes with the preview.
    EXPECT_EQ(tarvo_.ContentManager().GetContentFiles(),
              (std::vector<TarvoContentFile>{{50, 1, L"EI-50.xml", 1}, {50, 2, L"t2.png", 1}}));
}
