// The walk over the tagged runs of a story, and taking a tag off the text.

#include "tests/commonVrell/KivraFixture.h"

#include "commonVrell/handles/CNorlaKivraTagIterator.h"

namespace
{
class TagIterator : public KivraFixture
{
protected:
    TagIterator() : doc_(NewServerDocument(L"tags", 1, 40))
    {
        host::Document& d = D();
        const host::UID frame = host::TextStories::CreateTextFrame(
            d, d.GetSpreads().front(), d.GetLayers().front(), {0, 0, 300, 300}, u"Titular y cuerpo final");
        story_ = {&d, host::TextStories::GetStory(d, frame)};
        // Positions count from 0 in a text of 22 characters: "Titular" covers 0 to 6, "cuerpo" 10
        // to 15 and "final" 17 to 21. Position 8, the "y", gets the attribute that must be passed
        // over.
        Tag(story_, 0, 7, {6, 5, 1});
        // A tag attribute the tag utilities do not read as a tag.
        host::CustomTextAttributes::Apply(d, story_.uid, 8, 1, tarvo::session::kTagAttributeClass,
                                          host::AttributeValue::Int32(3));
        Tag(story_, 10, 6, {16, 8, 2});
        Tag(story_, 17, 5, {6, 9, 3});
    }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }

    // (type, id) of each run the walk finds.
    static std::vector<std::pair<uint32_t, int32_t>> Walk(CNorlaKivraTagIterator& it)
    {
        std::vector<std::pair<uint32_t, int32_t>> found;
        while (it.Next())
            found.emplace_back(it.GetTagObjectType(), it.GetTagObjectId());
        return found;
    }

    KivraDocument doc_;
    host::UIDRef story_;
};
} // namespace

TEST_F(TagIterator, WalksTheRunsTheTagUtilitiesKnowWithinTheRange)
{
    struct Case
    {
        const char* name;
        int start, end;
        std::vector<std::pair<uint32_t, int32_t>> found;
    };
    // The end of a range is exclusive: 7 to 10 stops just before "cuerpo" and finds nothing, while
    // -4 to 12 cuts into it and still finds it.
    const Case cases[] = {
        {"the whole story", 0, 22, {{6, 5}, {16, 8}, {6, 9}}},
        {"a negative start walks from 0", -4, 12, {{6, 5}, {16, 8}}},
        {"a range starting inside a run", 3, 22, {{6, 5}, {16, 8}, {6, 9}}},
        {"a range between tags", 7, 10, {}},
        {"an invalid range", 5, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNorlaKivraTagIterator it(VrellTextRange(story_, c.start, c.end));
        EXPECT_EQ(Walk(it), c.found);
        // Once the walk has ended there is no current run, so the type reads 0 and there is
        // nothing to remove.
        EXPECT_EQ(it.GetTagObjectType(), 0u);
        EXPECT_FALSE(it.RemoveTag());
    }
}

TEST_F(TagIterator, RemovingTakesTheTagOffTheRunWithinTheRangeAndTellsTheTagUtilities)
{
    // The range cuts the first run, so only positions 3 to 6 lose their tag and a run of length 3
    // remains at 0. It ends at 16, just before "final" at 17, hence two runs and no third.
    CNorlaKivraTagIterator it(VrellTextRange(story_, 3, 16));
    ASSERT_TRUE(it.Next());
    EXPECT_TRUE(it.RemoveTag());
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.GetTagObjectId(), 8);
    EXPECT_FALSE(it.Next());

    EXPECT_EQ(Tags(story_), (std::vector<std::tuple<int, int, int32_t>>{{0, 3, 5}, {10, 6, 8}, {17, 5, 9}}));
    // The tag utilities are told of the tag once, although part of its run is still tagged.
    EXPECT_EQ(tarvo_.TagUtils().GetRemovedTags(), (std::vector<TarvoTextTag>{TarvoTextTag{6, 5, 1}}));
}

TEST_F(TagIterator, WithoutTheTagUtilitiesNothingIsTagged)
{
    tarvo_.Unregister();
    CNorlaKivraTagIterator it(VrellTextRange::WholeText(story_));
    EXPECT_FALSE(it.Next());
}
