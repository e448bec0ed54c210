// Insertion points whose entity has no box left in the document are deleted; the others stay.

#include "KivraFixture.h"

#include "TextStories.h"

TEST_F(KivraFixture, OrphanInsertionPointsGoAndTheOthersStay)
{
    KivraDocument doc = NewServerDocument(L"orphans", 1, 70);
    auto& d = *dynamic_cast<host::Document*>(doc.GetDatabase());
    const host::UID spread = d.GetSpreads().front();
    const host::UID layer = d.GetLayers().front();
    doc.SetEIInfo(31, 131, 0, true, true); // a box of it stores its linked id 131
    doc.SetEIInfo(32, 32, 0, true, true);
    const host::UID boxed = host::TextStories::CreateTextFrame(d, spread, layer, {0, 0, 200, 100}, u"caja");
    KivraPageItem(&d, boxed).SetEIId(131);
    const host::UID frame =
        host::TextStories::CreateTextFrame(d, spread, layer, {0, 120, 300, 100}, WithInsPoints(u"a|b|c|d"));
    const host::UIDRef story{&d, host::TextStories::GetStory(d, frame)};
    MarkInsPoints(story, {31, 32, 31});

    doc.RemoveOrphanInsPoints();
    EXPECT_EQ(InsPoints(story), (std::vector<std::pair<int, int32_t>>{{1, 31}, {4, 31}}));
    EXPECT_EQ(host::TextStories::GetText(d, story.uid), WithInsPoints(u"a|bc|d"));
}
