// Pages of a server document: finding them by server id, sorting them into the server's order,
// and merging a newer server copy box by box.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "host/text/TextStories.h"

#include "common/NorlaException.h"

namespace
{
// One row of a test document: Build makes a text frame 100 wide and 30 high from it. A row that
// leaves both ids at 0 stands for a box with neither EI nor box id.
struct BoxSpec
{
    int32_t eiId = 0;
    int32_t boxId = 0;
    int page = 0; // -1: the pasteboard of the first spread
    // Ignored when page is negative, because Build then places the box at x = -300.
    double x = 0.0;
    std::u16string text;
    bool isTemplate = false;
};

// Most tests build a server copy and a working copy from matching rows that differ in x and text.
// After MergePages, x shows whose layout a box has and the text shows whose content, so the two
// can be checked separately. Boxes and OrdersBySpread read the result back from the host document
// instead of relying on what the merge reports.
class KivraPages : public KivraFixture
{
protected:
    // The cast result is dereferenced at once, so the document must hold a database that is a
    // host::Document. A const KivraDocument still gives a host document that can be changed.
    static host::Document& Host(const KivraDocument& doc)
    {
        return *dynamic_cast<host::Document*>(doc.GetDatabase());
    }

    // A server document with two pages (ids 1001, 1002, one spread each) and text boxes.
    KivraDocument Build(const std::wstring& name, const std::vector<BoxSpec>& boxes)
    {
        KivraDocument doc = NewServerDocument(name, 2, 77);
        host::Document& d = Host(doc);
        const auto spreads = d.GetSpreads();
        // Relies on each page having a spread of its own: the front page of spread 0 gets id 1001,
        // that of spread 1 gets 1002.
        for (int i = 0; i < 2; ++i)
            NorlaVrellPageData(VrellPage(&d, d.GetPages(spreads[static_cast<std::size_t>(i)]).front()))
                .SetPageId(1001 + i);
        for (const BoxSpec& b : boxes)
        {
            // A pasteboard box still needs a spread to live in, so page -1 falls back to spread 0;
            // the x of -300 below is what takes it off the page, as it then spans -300 to -200.
            const host::UID spread = spreads[static_cast<std::size_t>(b.page < 0 ? 0 : b.page)];
            const double x = b.page < 0 ? -300.0 : b.x;
            // The top edge comes from the box id in steps of 40, so frames of height 30 with
            // different box ids never overlap: box 11 covers 440 to 470, box 12 covers 480 to 510.
            const host::UID uid = host::TextStories::CreateTextFrame(d, spread, d.GetLayers().front(),
                                                                     {x, 40.0 * b.boxId, 100, 30}, b.text);
            NorlaVrellItemData data(VrellPageItem(&d, uid));
            data.SetEIId(b.eiId);
            data.SetBoxId(b.boxId);
            data.SetIsTemplate(b.isTemplate);
        }
        return doc;
    }

    // The uid belongs to the document that was passed to Boxes and means nothing in the other
    // copy.
    struct Seen
    {
        double x = 0.0;
        std::u16string text;
        host::UID uid = 0;
    };
    // The boxes of the document by (EI, box id); boxes without either by their text.
    static std::map<std::pair<int32_t, int32_t>, Seen> Boxes(const KivraDocument& doc)
    {
        // Boxes that share a key overwrite one another, and a box with neither id has the key {0,
        // 0}. The tests therefore build at most one such box per document.
        std::map<std::pair<int32_t, int32_t>, Seen> seen;
        std::vector<KivraPageItem> items;
        doc.GetPageItems(items, false, false, false, false);
        host::Document& d = Host(doc);
        for (const KivraPageItem& item : items)
        {
            const KivraBoxKey key = item.GetBoxKey();
            // The text is that of the whole story, so each frame of a thread reports the full text
            // of the thread, not just the part it shows.
            const host::UID story = host::TextStories::GetStory(d, item.GetUID());
            const std::u16string text = host::TextStories::GetText(d, story);
            seen[{key.GetEIId(), key.GetBoxId()}] = {d.GetBounds(item.GetUID()).getX(), text, item.GetUID()};
        }
        return seen;
    }

    // Keeps one inner list per spread in document order, so a comparison covers both which pages
    // share a spread and in what sequence they stand.
    static std::vector<std::vector<int32_t>> OrdersBySpread(const KivraDocument& doc)
    {
        std::vector<std::vector<int32_t>> spreads;
        host::Document& d = Host(doc);
        for (host::UID spread : d.GetSpreads())
        {
            spreads.emplace_back();
            for (host::UID page : d.GetPages(spread))
                spreads.back().push_back(KivraPage(&d, page).GetOrder());
        }
        return spreads;
    }
};
} // namespace

TEST_F(KivraPages, PagesAreFoundByTheirServerIds)
{
    KivraDocument doc = Build(L"find", {});
    EXPECT_EQ(doc.GetPageByServerId(1002).GetPageNumber(), 2);
    EXPECT_FALSE(doc.GetPageByServerId(1003).IsValid());
    EXPECT_EQ(KivraDocument::LocatePage(&doc)(1001).GetPageNumber(), 1);

    // No document is passed in to search: the constructor finds the one that has page 1002 by
    // itself and hands it back through the last argument.
    KivraDocument found;
    const KivraPage page(1002, kKivraDocLayout, found);
    EXPECT_EQ(page.GetPageId(), 1002);
    EXPECT_EQ(found.GetDatabase(), doc.GetDatabase());
    // The same lookup passes over a read-only document. It gets a fresh KivraDocument, since found
    // already refers to this one and would hide a failed search.
    doc.SetReadOnly(true);
    KivraDocument none;
    EXPECT_FALSE(KivraPage(1002, kKivraDocLayout, none).IsValid());
    EXPECT_FALSE(none.IsValid());

    doc.SetReadOnly(false);
    // The last two flags stand for content and layout, so EI 5 is checked out for layout only. Its
    // page also needs the EI id set on the next line before the queries below can relate the two.
    doc.SetEIInfo(5, 5, 1002, false, true);
    NorlaVrellPageData(doc.GetPageByServerId(1002)).SetEIId(5);
    std::vector<KivraPage> checkedOut;
    doc.GetCheckedOutPages(checkedOut);
    ASSERT_EQ(checkedOut.size(), 1u);
    EXPECT_EQ(checkedOut[0].GetPageId(), 1002);
    std::vector<VrellPage> ofEIs;
    doc.GetPagesOfEIs({5}, ofEIs);
    EXPECT_EQ(ofEIs.size(), 1u);
}

TEST_F(KivraPages, SortingPairsEvenAndOddOrdersIntoSpreadsAtTheEnd)
{
    struct Case
    {
        std::vector<int32_t> orders;
        std::vector<std::vector<int32_t>> spreads;
    };
    // An even order shares a spread with the odd order right after it. In the first case 0 pairs
    // with 1 and 2 with 3; in the second no odd partner exists, so each page stands alone; in the
    // third 1 has no 0 before it and stays alone, while 2 and 3 pair.
    const Case cases[] = {
        {{3, 0, 1, 2}, {{0, 1}, {2, 3}}},
        {{0, 2, 4}, {{0}, {2}, {4}}},
        {{1, 2, 3}, {{1}, {2, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.orders));
        KivraDocument doc = NewServerDocument(L"sort", static_cast<int>(c.orders.size()), 1);
        std::vector<KivraPage> pages;
        doc.GetPages(pages);
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i].SetOrder(c.orders[i]);
        // A box rides with its page.
        host::Document& d = Host(doc);
        // The box lies on the first page, which holds orders.front(). In the first case that is
        // order 3, so the page moves from the front to the end and the box must go with it.
        const host::UID box = d.CreateFrame(d.GetSpreads().front(), d.GetLayers().front(), {20, 20, 50, 50},
                                            host::FrameContent::Unassigned);

        doc.SortPages();

        EXPECT_EQ(OrdersBySpread(doc), c.spreads);
        KivraPage page;
        ASSERT_TRUE(KivraPageItem(&d, box).GetPage(&page));
        EXPECT_EQ(page.GetOrder(), c.orders.front());
        // The next case creates a document under the same name, so this one is closed first.
        doc.Close();
    }
}

TEST_F(KivraPages, MergeKeepsTheWorkOfCheckedOutEIsAndTakesTheServersBoxesForTheRest)
{
    // EI 1 not checked out here, 2 layout only, 3 content only, 4 both; a template box and a box
    // with neither EI nor box id.
    std::vector<BoxSpec> server, working;
    // EI id and box id are the same number here, and adding it to u'0' gives its digit, which
    // works for single digits only: EI 3 has the key {3, 3} and the text "server 3" or "user 3".
    for (int32_t ei = 1; ei <= 4; ++ei)
    {
        server.push_back({ei, ei, 0, 10.0, u"server " + std::u16string(1, char16_t(u'0' + ei))});
        working.push_back({ei, ei, 0, 200.0, u"user " + std::u16string(1, char16_t(u'0' + ei))});
    }
    server.push_back({0, 9, 1, 10.0, u"server template", true});
    working.push_back({0, 9, 1, 200.0, u"user template", true});
    server.push_back({0, 0, 1, 10.0, u"server loose"});
    working.push_back({0, 0, 1, 200.0, u"user loose"});
    KivraDocument source = Build(L"server", server);
    KivraDocument doc = Build(L"working", working);
    for (int32_t ei = 1; ei <= 4; ++ei)
        doc.SetEIInfo(ei, ei, 1001, ei == 3 || ei == 4, ei == 2 || ei == 4);

    // Both calls write to one set, which tells MergePages whose work to respect; which half of a
    // box stays, layout or content, depends on the flags set above.
    std::set<int32_t> checkedOut;
    doc.GetCheckedOutEIIds(checkedOut);
    doc.GetEditedEIIds(checkedOut);
    EXPECT_TRUE(doc.MergePages(checkedOut, source, 0, true));

    const auto boxes = Boxes(doc);
    struct Expect
    {
        std::pair<int32_t, int32_t> key;
        double x;
        std::u16string text;
    };
    // EI 2 keeps the user's position but takes the server's text, and EI 3 the reverse. The
    // template box follows the server, while the box without ids stays as the user left it.
    const Expect expected[] = {
        {{1, 1}, 10.0, u"server 1"}, {{2, 2}, 200.0, u"server 2"},       {{3, 3}, 10.0, u"user 3"},
        {{4, 4}, 200.0, u"user 4"},  {{0, 9}, 10.0, u"server template"}, {{0, 0}, 200.0, u"user loose"},
    };
    EXPECT_EQ(boxes.size(), std::size(expected));
    for (const Expect& e : expected)
    {
        SCOPED_TRACE(testing::PrintToString(e.key));
        const auto found = boxes.find(e.key);
        ASSERT_NE(found, boxes.end());
        EXPECT_EQ(found->second.x, e.x);
        EXPECT_EQ(found->second.text, e.text);
    }
}

TEST_F(KivraPages, MergeWithNothingCheckedOutTakesEveryServerBox)
{
    KivraDocument source =
        Build(L"server", {{1, 1, 0, 10.0, u"s1"}, {0, 2, 1, 10.0, u"s2"}, {0, 0, 0, 10.0, u"s0"}});
    KivraDocument doc =
        Build(L"working", {{1, 1, 0, 99.0, u"w1"}, {0, 2, 1, 99.0, u"w2"}, {0, 0, 0, 99.0, u"w0"}});
    // The document records EI 1 as checked out for both, yet the set passed to MergePages is
    // empty. The set decides, so the server's box still wins.
    doc.SetEIInfo(1, 1, 1001, true, true);
    EXPECT_TRUE(doc.MergePages({}, source, 0, true));
    const auto boxes = Boxes(doc);
    EXPECT_EQ(boxes.at({1, 1}).text, u"s1");
    EXPECT_EQ(boxes.at({0, 2}).text, u"s2");
    EXPECT_EQ(boxes.at({0, 0}).text, u"w0");
}

TEST_F(KivraPages, MergeFollowsBoxesTheServerMovedToAnotherEI)
{
    KivraDocument source = Build(L"server", {{7, 20, 0, 10.0, u"server"}});
    KivraDocument doc = Build(L"working", {{6, 20, 0, 200.0, u"user"}});
    doc.SetEIInfo(7, 7, 1001, false, true); // checked out for layout under its new EI
    EXPECT_TRUE(doc.MergePages({7}, source, 0, true));
    const auto boxes = Boxes(doc);
    // The box is matched by its box id 20 although its EI differs, so it is updated in place and
    // no second box appears for EI 7.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.begin()->first, (std::pair<int32_t, int32_t>{7, 20}));
    EXPECT_EQ(boxes.begin()->second.x, 200.0);
    EXPECT_EQ(boxes.begin()->second.text, u"server");
}

TEST_F(KivraPages, MergeRebuildsTheServersThreadsAndReportsOneItCannotFinish)
{
    // Builds a thread of boxes 11, 12 and 13 with all its text in the first frame. The links are
    // made from front to back, each extending the thread by one frame; lastPage only decides where
    // box 13 lies.
    const auto threaded = [&](const std::wstring& name, int lastPage)
    {
        KivraDocument doc = Build(name, {{5, 11, 0, 10.0, u"Una cadena de texto que pasa por tres cajas."},
                                         {5, 12, 0, 10.0, u""},
                                         {5, 13, lastPage, 10.0, u""}});
        host::Document& d = Host(doc);
        const auto boxes = Boxes(doc);
        host::TextStories::LinkFrames(d, boxes.at({5, 11}).uid, boxes.at({5, 12}).uid);
        host::TextStories::LinkFrames(d, boxes.at({5, 12}).uid, boxes.at({5, 13}).uid);
        return doc;
    };
    const auto threadOf = [&](const KivraDocument& doc, host::UID first)
    {
        host::Document& d = Host(doc);
        std::vector<int32_t> ids;
        for (host::UID frame : host::TextStories::GetFrames(d, host::TextStories::GetStory(d, first)))
            ids.push_back(KivraPageItem(&d, frame).GetBoxId());
        return ids;
    };

    {
        KivraDocument source = threaded(L"server", 1);
        // Only box 11 exists here, so the merge has to create 12 and 13 before it can link them,
        // with the last one on the other spread.
        KivraDocument doc = Build(L"working", {{5, 11, 0, 99.0, u"old"}});
        EXPECT_TRUE(doc.MergePages({}, source, 0, true));
        const auto boxes = Boxes(doc);
        EXPECT_EQ(threadOf(doc, boxes.at({5, 11}).uid), (std::vector<int32_t>{11, 12, 13}));
        EXPECT_EQ(boxes.at({5, 13}).text, u"Una cadena de texto que pasa por tres cajas.");
        // Both names are used again below, so the two documents are closed first.
        doc.Close();
        source.Close();
    }
    // The last frame lies on the pasteboard, so it has no copy: the first link stays made.
    KivraDocument source = threaded(L"server", -1);
    KivraDocument doc = Build(L"working", {});
    // False reports the link from 12 to 13 that could not be made. What was done before it is not
    // rolled back, so the thread ends at box 12.
    EXPECT_FALSE(doc.MergePages({}, source, 0, true));
    const auto boxes = Boxes(doc);
    EXPECT_EQ(threadOf(doc, boxes.at({5, 11}).uid), (std::vector<int32_t>{11, 12}));
}
