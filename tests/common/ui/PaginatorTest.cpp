// The paginator: page label and button states by first index, total and page size; moves;
// geometry.
#include "common/ui/TarvoPaginatorComponent.h"

#include <gtest/gtest.h>

namespace
{
// Drives the paginator without a window and compares its label and button states as one short
// string. The fixture is both the page size source, through pageSize_, and the listener that
// records reported indexes in pages_. A test sets the page size, total and first index, presses
// buttons by name and reads State(). The source is static, so it is cleared before the fixture it
// points to goes away.
class Paginator : public testing::Test, public TarvoPaginatorListener
{
protected:
    Paginator()
    {
        TarvoPaginatorComponent::SetPageSizeSource([this] { return pageSize_; });
    }
    ~Paginator() override { TarvoPaginatorComponent::SetPageSizeSource(nullptr); }

    void PageChanged(int newFirstIndex) override { pages_.push_back(newFirstIndex); }

    // Looks among the bar's children by button text. It returns a reference, so an unknown name
    // throws instead of giving null.
    TarvoButtonIcon& Button(const char* text)
    {
        for (auto* child : bar_.getChildren())
            if (auto* b = dynamic_cast<TarvoButtonIcon*>(child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error(text);
    }
    // Page label, a space, then + for enabled or - for disabled in the order first, previous,
    // next, last: "1/3 --++" is the first of three pages.
    std::string State()
    {
        std::string s = bar_.GetPageIndicator().getText().toStdString() + " ";
        for (const char* name : {"FirstPage", "PreviousPage", "NextPage", "LastPage"})
            s += Button(name).isEnabled() ? "+" : "-";
        return s;
    }
    // Calls the handler directly, so it needs no message loop and also works on a disabled button.
    void Press(const char* name) { bar_.buttonClicked(&Button(name)); }

    int pageSize_ = 10;
    TarvoPaginatorComponent bar_;
    std::vector<int> pages_;
};
} // namespace

TEST_F(Paginator, MovesThroughTwentyFiveItemsInPagesOfTen)
{
    bar_.AddListener(this);
    // Adding the same listener twice must not double the reports, and null must be ignored.
    bar_.AddListener(this);
    bar_.AddListener(nullptr);
    bar_.SetTotal(25);
    EXPECT_EQ(State(), "1/3 --++");
    Press("NextPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 10);
    EXPECT_EQ(State(), "2/3 ++++");
    Press("NextPage");
    EXPECT_EQ(State(), "3/3 ++--");
    bar_.SetFirstIndex(0);
    Press("LastPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 20);
    // An index inside a page: 5 - 10 would be negative, so previous stops at 0.
    bar_.SetFirstIndex(5);
    Press("PreviousPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 0);
    // One entry for each of the four presses; the calls to SetFirstIndex(0) and SetFirstIndex(5)
    // report nothing.
    EXPECT_EQ(pages_, (std::vector<int>{10, 20, 20, 0}));
}

TEST_F(Paginator, EdgesOfTheResult)
{
    struct Case
    {
        int pageSize, total, firstIndex;
        const char* state;
    };
    // 30 items fill exactly three pages, with no empty fourth. With page size 0 the label has no
    // numbers, and first and previous depend only on whether the index is above 0.
    const Case cases[] = {{10, 30, 20, "3/3 ++--"},
                          {10, 0, 0, "0/0 ----"},
                          {10, 10, 0, "1/1 ----"},
                          {0, 30, 0, "/ --++"},
                          {0, 30, 10, "/ ++++"}};
    for (const Case& c : cases)
    {
        pageSize_ = c.pageSize;
        bar_.SetTotal(c.total);
        bar_.SetFirstIndex(c.firstIndex);
        EXPECT_EQ(State(), c.state) << c.pageSize << " " << c.total << " " << c.firstIndex;
    }
    // A forced next from the last page stays there.
    pageSize_ = 10;
    bar_.SetTotal(30);
    bar_.SetFirstIndex(20);
    Press("NextPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 20);
    // Without a page size next and last keep the index; first still goes to 0.
    pageSize_ = 0;
    // Added only now, so the earlier press is not in pages_. Next and last are reported as 20 even
    // though the index stays.
    bar_.AddListener(this);
    Press("NextPage");
    Press("LastPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 20);
    Press("FirstPage");
    EXPECT_EQ(bar_.GetFirstIndex(), 0);
    EXPECT_EQ(pages_, (std::vector<int>{20, 20, 0}));
}

TEST_F(Paginator, Geometry)
{
    bar_.setSize(300, 24);
    // Each side takes 10 + 16 + 2 + 16 + 2 = 46 px for margin, buttons and gaps, which leaves the
    // label 300 - 92 = 208.
    EXPECT_EQ(bar_.GetPageIndicator().getBounds(), juce::Rectangle<int>(46, 2, 208, 20));
    EXPECT_EQ(bar_.GetPageIndicator().getName(), "lbPageIndicator");
    EXPECT_EQ(Button("FirstPage").getBounds(), juce::Rectangle<int>(10, 2, 16, 20));
    EXPECT_EQ(Button("PreviousPage").getBounds(), juce::Rectangle<int>(28, 2, 16, 20));
    EXPECT_EQ(Button("NextPage").getBounds(), juce::Rectangle<int>(256, 2, 16, 20));
    EXPECT_EQ(Button("LastPage").getBounds(), juce::Rectangle<int>(274, 2, 16, 20));
}

// Under the asset palette at its usual width the bar is 112 px wide, and the label 20: the page
// count of a one-page result must still be read there, not shortened to an ellipsis.
TEST_F(Paginator, ANarrowBarStillShowsThePageCount)
{
    bar_.setSize(112, 20);
    for (auto [total, shown] : std::vector<std::pair<int, const char*>>{{3, "1/1"}, {0, "0/0"}, {90, "1/9"}})
    {
        bar_.SetTotal(total);
        const juce::Label& label = bar_.GetPageIndicator();
        ASSERT_EQ(label.getText(), shown);
        // The width left for text once the label's own border is taken off its 112 - 92 = 20 px.
        const int room = label.getBorderSize().subtractedFrom(label.getLocalBounds()).getWidth();
        EXPECT_LE(label.getFont().getStringWidthFloat(label.getText()), static_cast<float>(room)) << shown;
    }
}
