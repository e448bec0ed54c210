// Every widget of the toolkit on one panel, rendered in each host-brightness scheme and
// written as gallery-<scheme>.png into the build folder's "gallery" folder for a person to
// look at; the test checks the scheme's background and the header's sort arrow.
#include "common/ui/CalendarComponent.h"
#include "common/ui/ColouredTextComponent.h"
#include "common/ui/FormRowLayout.h"
#include "common/ui/NorlaJuceDateComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "common/ui/TarvoButtonIcon.h"
#include "common/ui/TarvoCheckListBoxModel.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoColourSelector.h"
#include "common/ui/TarvoHostBrightnessScheme.h"
#include "common/ui/TarvoPaginatorComponent.h"
#include "tests/common/ui/UiTestSupport.h"
#include "tests/support/Snapshot.h"

#include "common/ui/ButtonIcons.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Builds one panel of sample widgets, renders it under four colour schemes and checks a few pixels
// of the picture. The constructor fills the widgets and ends by setting the size, which places
// them through resized(). The test installs a look-and-feel with the scheme's colours before it
// builds the panel, then renders it, writes the PNG and reads pixels whose positions depend on the
// numbers in resized(). The paginator's page size source is static, so the panel sets it and its
// destructor clears it.
class WidgetGallery : public juce::Component
{
public:
    WidgetGallery()
    {
        for (auto* label : {&nameLabel_, &stageLabel_, &lockedLabel_})
            addAndMakeVisible(*label);
        addAndMakeVisible(name_);
        name_.setText("Front page");
        stage_.AddPendingItem("Proof", 1);
        stage_.AddPendingItem("draft", 2);
        stage_.AddPendingItem("Approved", 3);
        stage_.CommitItems(true);
        // Selected by the id given with "draft", whatever order the commit leaves; the commit
        // comes first because a combo box can only select an id it already holds.
        stage_.setSelectedId(2, juce::dontSendNotification);
        addAndMakeVisible(stage_);
        locked_.setToggleState(true, juce::dontSendNotification);
        addAndMakeVisible(locked_);
        form_.AddRow(nameLabel_, name_);
        form_.AddRow(stageLabel_, stage_);
        form_.AddRow(lockedLabel_, locked_);

        int key = 0;
        for (const char* text : {"Sports", "Culture", "Economy", "Weather", "Letters"})
        {
            // Keys start at 1 because the list model drops an item whose key is 0; the odd keys 1,
            // 3 and 5 start ticked.
            ++key;
            checks_.AddItem(text, key, 0, key % 2 == 1);
        }
        checks_.SetOwnerDialog(this);
        checkList_.setRowHeight(22);
        addAndMakeVisible(checkList_);
        // Makes the list read its row count from the model; without it selectRow(1) would find no
        // row to select.
        checkList_.updateContent();
        checkList_.selectRow(1);

        for (int type = 0; type < kButtonIconCount; ++type)
        {
            // Held by pointer, so a button keeps its address while the vector grows; the parent
            // component refers to it by that address.
            auto& button = icons_.emplace_back(std::make_unique<TarvoButtonIcon>(type, juce::String(type)));
            addAndMakeVisible(*button);
        }
        icons_[13]->setEnabled(false);

        TarvoPaginatorComponent::SetPageSizeSource([] { return 10; });
        // 25 items in pages of 10, starting at index 10, show page 2 of 3 with the four buttons
        // enabled.
        paginator_.SetTotal(25);
        paginator_.SetFirstIndex(10);
        addAndMakeVisible(paginator_);

        date_.SetDate(CalendarDay(2024, 2, 5).toMilliseconds());
        addAndMakeVisible(date_);
        calendar_.ShowDate(CalendarDay(2024, 2, 5), false);
        calendar_.SetHeaderBand(true);
        calendar_.SetHeaderColour(juce::Colour(0xff9acd32));
        calendar_.SetBackgroundColour(juce::Colour(0xfffffacd));
        addAndMakeVisible(calendar_);

        selector_.SetCurrentColour(juce::Colour(0xff3d7fc4), juce::dontSendNotification);
        addAndMakeVisible(selector_);

        framed_.text = "Framed";
        framed_.framed = true;
        plain_.text = "Plain";
        addAndMakeVisible(framed_);
        addAndMakeVisible(plain_);
        separator_.SetColour(juce::Colours::grey);
        addAndMakeVisible(separator_);

        header_.addColumn("Name", 1, 160);
        header_.addColumn("Modified", 2, 120);
        header_.addColumn("Size", 3, 80);
        header_.setSortColumnId(2, true);
        addAndMakeVisible(header_);

        // Must stay last: it runs resized(), which indexes icons_ up to kButtonIconCount and lays
        // out the rows added to form_.
        setSize(980, 570);
    }
    ~WidgetGallery() override { TarvoPaginatorComponent::SetPageSizeSource(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(findColour(TarvoColourId::WindowBackground)); }

    void resized() override
    {
        form_.PerformLayout({20, 20, 320, 110});
        checkList_.setBounds(20, 140, 320, 5 * 22);
        // Ten icons to a row, 32 px apart: type 13 lands at x 20 + 3 * 32 = 116, y 270 + 32 = 302.
        // Two rows end at y 326; a third would start at 334 and run into the paginator at 345.
        for (int i = 0; i < kButtonIconCount; ++i)
            icons_[static_cast<std::size_t>(i)]->setBounds(20 + (i % 10) * 32, 270 + (i / 10) * 32, 24, 24);
        paginator_.setBounds(20, 345, 300, 24);
        date_.setBounds(20, 385, 150, 24);
        calendar_.setBounds(20, 410, 200, 150);
        framed_.setBounds(240, 420, 90, 30);
        plain_.setBounds(240, 460, 90, 30);
        separator_.setBounds(240, 505, 100, 1);
        header_.setBounds(380, 20, 360, 28);
        selector_.setBounds(380, 70, 300, 400);
    }

    juce::TableHeaderComponent& Header() { return header_; }

private:
    FormRowLayout form_;
    TarvoLabel nameLabel_{"lbName", "Name"};
    TarvoLabel stageLabel_{"lbStage", "Stage"};
    TarvoLabel lockedLabel_{"lbLocked", "Locked"};
    TarvoTextEditor name_{"name"};
    TarvoComboBox stage_{"stage"};
    TarvoToggle locked_{"locked"};
    // Declared before checkList_, which keeps a pointer to it, so that the list is destroyed
    // first.
    TarvoCheckListBoxModel checks_;
    TarvoListBox checkList_{"checks", &checks_};
    std::vector<std::unique_ptr<TarvoButtonIcon>> icons_;
    TarvoPaginatorComponent paginator_;
    NorlaJuceDateComponent date_;
    CalendarComponent calendar_{"calendar", CalendarSettings::Default()};
    TarvoColourSelector selector_;
    ColouredTextComponent framed_{"framed"};
    ColouredTextComponent plain_{"plain"};
    StaticGradientComponent separator_;
    juce::TableHeaderComponent header_;
};

struct SchemeCase
{
    const char* name;
    // A function pointer, so the scheme is fetched when the test runs and not while the parameters
    // are registered.
    const juce::LookAndFeel_V4::ColourScheme& (*scheme)();
};

void PrintTo(const SchemeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Gallery : public testing::TestWithParam<SchemeCase>
{
};
} // namespace

TEST_P(Gallery, EveryWidgetInTheScheme)
{
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // Declared before the gallery, so it is still installed while the widgets are built, rendered
    // and destroyed.
    InstalledLookAndFeel lookAndFeel;
    const auto& scheme = GetParam().scheme();
    lookAndFeel.Get().setColourScheme(scheme);
    lookAndFeel.Get().ApplyColourScheme();
    WidgetGallery gallery;
    const juce::Image image = Render(gallery);

    const std::filesystem::path png = WriteToGallery(image, std::string("gallery-") + GetParam().name);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // Clear of the widgets, so paint()'s fill shows here: the header ends at x 740 and the
    // selector at y 470.
    EXPECT_EQ(image.getPixelAt(970, 550), scheme.getUIColour(UI::windowBackground));
    // The sort arrow of the "Modified" column (x 160 to 280 of the header) in the text colour.
    const juce::Colour text = scheme.getUIColour(UI::defaultText);
    bool arrow = false;
    const juce::Rectangle<int> header = gallery.Header().getBounds();
    // Scans header x 262 to 275, just inside the column's right edge at 280; the header starts at
    // x 380, so that is 642 to 655 in the image. One pixel of the exact text colour is enough,
    // since smoothed edges are blends.
    for (int x = header.getX() + 262; x < header.getX() + 276; ++x)
        for (int y = header.getY() + 2; y < header.getBottom() - 2; ++y)
            arrow |= image.getPixelAt(x, y) == text;
    EXPECT_TRUE(arrow);
}

INSTANTIATE_TEST_SUITE_P(Schemes, Gallery,
                         testing::Values(SchemeCase{"dark", &TarvoHostBrightnessScheme::Dark},
                                         SchemeCase{"medium-dark", &TarvoHostBrightnessScheme::MediumDark},
                                         SchemeCase{"medium-light", &TarvoHostBrightnessScheme::MediumLight},
                                         SchemeCase{"light", &TarvoHostBrightnessScheme::Light}),
                         [](const testing::TestParamInfo<SchemeCase>& info)
                         {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "medium-dark" becomes "medium_dark"; the PNG keeps the hyphen.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
