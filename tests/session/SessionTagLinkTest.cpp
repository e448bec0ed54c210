// The tag utilities hear of tagged frames whose link changed: each notice is kept in order and
// passed to the listener (the runner's log).
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"

#include <gtest/gtest.h>

using tarvo::session::SessionTagUtils;

TEST(SessionTagLinks, EachLinkChangeIsKeptInOrderAndPassedOn)
{
    SessionTagUtils tags;
    tags.LinkChanged(6, 101, 1);
    std::vector<TarvoTextTag> heard;
    tags.SetLinkChangeListener([&heard](const TarvoTextTag& tag) { heard.push_back(tag); });
    tags.LinkChanged(6, 102, 3);
    tags.LinkChanged(6, 101, 1);
    EXPECT_EQ(tags.GetLinkChanges(), (std::vector<TarvoTextTag>{{6, 101, 1}, {6, 102, 3}, {6, 101, 1}}));
    EXPECT_EQ(heard, (std::vector<TarvoTextTag>{{6, 102, 3}, {6, 101, 1}}));
}

TEST(SessionTagLinks, TheSessionsTagUtilitiesTakeTheNotices)
{
    tarvo::session::TarvoSession session(tarvo::session::SessionSettings::Default());
    ITarvoTagUtils& tags = session.TagUtils();
    auto* notices = dynamic_cast<ITarvoTagLinkNotice*>(&tags);
    ASSERT_NE(notices, nullptr) << "the notice is asked of the tag utilities' object";
    notices->LinkChanged(6, 7, 8);
    EXPECT_EQ(session.TagUtils().GetLinkChanges(), (std::vector<TarvoTextTag>{{6, 7, 8}}));
}
