// A master item overridden on a page: the page's copy stands where the page showed the master
// item, which that page no longer shows; what is no master item of the page is refused, and
// the override is undone as one step.
#include "host/model/MasterItems.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/PageContent.h"
#include "host/text/TextStories.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace host;

namespace
{
struct MasterFixture : testing::Test
{
    Document doc{L"masters"};
    UID layer = doc.CreateLayer(L"L");
    UID master = doc.CreateMasterSpread(L"A-Maestra");
    UID masterPage = doc.AddPage(master, {0, 0, 400, 600});
    UID spread = doc.CreateSpread();
    UID page = doc.AddPage(spread, {100, 0, 400, 600});
    UID plainPage = doc.AddPage(spread, {500, 0, 400, 600});
    UID item = TextStories::CreateTextFrame(doc, master, layer, {10, 20, 200, 40}, u"Cabecera");

    MasterFixture() { doc.SetAppliedMaster(page, master); }

    // The lines of the item's text drawn on the spread, with their left edges.
    std::vector<double> HeaderLines() const
    {
        std::vector<double> lefts;
        for (const DrawOp& op : PageContent::OfArea(doc, spread, {0, 0, 1000, 600}))
            if (op.kind == DrawOp::Kind::Text && op.utf8.rfind("Cabecera", 0) == 0)
                lefts.push_back(op.rect.getX());
        return lefts;
    }
};
} // namespace

TEST_F(MasterFixture, TheOverriddenItemIsThePagesCopyAndTheMasterNoLongerShowsThere)
{
    const std::vector<double> shown = HeaderLines();
    ASSERT_EQ(shown.size(), 1u);
    const int levels = doc.CountUndoLevels();
    UID copy = kInvalidUID;
    {
        CommandSequence sequence(doc, "Override");
        copy = MasterItems::Override(doc, page, item);
    }
    EXPECT_TRUE(MasterItems::IsOverridden(doc, page, item));
    EXPECT_EQ(doc.GetBounds(copy), Bounds(110, 20, 200, 40)) << "where the page showed it";
    const std::vector<UID> onSpread = doc.GetPageItems(spread);
    EXPECT_NE(std::find(onSpread.begin(), onSpread.end(), copy), onSpread.end());
    EXPECT_EQ(TextStories::GetText(doc, TextStories::GetStory(doc, copy)).substr(0, 8), u"Cabecera");
    EXPECT_EQ(HeaderLines(), shown) << "the copy's line alone, where the master's was";

    EXPECT_THROW(MasterItems::Override(doc, page, item), HostError) << "overridden already";
    EXPECT_THROW(MasterItems::Override(doc, plainPage, item), HostError) << "no master on the page";
    EXPECT_THROW(MasterItems::Override(doc, page, copy), HostError) << "no item of the master";

    EXPECT_EQ(doc.CountUndoLevels(), levels + 1);
    ASSERT_TRUE(doc.Undo(1));
    EXPECT_FALSE(MasterItems::IsOverridden(doc, page, item));
    EXPECT_FALSE(doc.Contains(copy));
    EXPECT_EQ(HeaderLines(), shown);
}
