// The property panel: its one label width, the empty message, marking values that differ,
// committing all rows, a listener that deletes the panel, and the second layout pass when a
// scroll bar appears; and a picture of a panel with one row per type.
#include "tests/ui/properties/PropertiesFixture.h"

#include "ui/properties/TarvoPropertyPanel.h"

#include "common/ui/TarvoColourId.h"

namespace
{
// Counts its layouts.
class CountingPanel : public TarvoPropertyPanel
{
public:
    void resized() override
    {
        ++layouts;
        TarvoPropertyPanel::resized();
    }
    int layouts = 0;
};

class RecordingPanelListener : public TarvoPropertyPanel::Listener
{
public:
    // The text is copied out during the call, so what was heard can still be read after the row or
    // the whole panel is gone.
    void PropertyChanged(TarvoProperty& property) override { heard.push_back(property.GetValueText()); }
    std::vector<std::wstring> heard;
};

// Every row made here has the key "k". Tests tell rows apart by label or by their index in
// Editors, not by key.
TarvoProperty Text(const std::wstring& label, const std::wstring& value)
{
    return TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = label, .key = "k", .editable = true}
        .Text(value);
}

std::vector<TarvoPropertyComponent*> Editors(const TarvoPropertyPanel& panel)
{
    std::vector<TarvoPropertyComponent*> editors;
    panel.GetPropertyComponents(editors);
    return editors;
}

// How many pixels of the top 30 rows differ from the panel's background.
int MessagePixels(TarvoPropertyPanel& panel)
{
    // At scale 1.0 one image pixel is one panel pixel. The comparison is exact, so softened letter
    // edges count too, and the total is only good for "nothing drawn" against "some text drawn".
    const juce::Image image = panel.createComponentSnapshot({0, 0, panel.getWidth(), 30}, true, 1.0f);
    const juce::Colour background = panel.findColour(TarvoColourId::WidgetBackground);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) != background ? 1 : 0;
    return count;
}

} // namespace

class property_panel : public PropertiesFixture
{
};

TEST_F(property_panel, OneLabelWidthForAllRows)
{
    TarvoPropertyPanel panel;
    panel.SetProperties({Text(L"Name", L"a"), Text(L"Title", L"b")});
    // The expected widths fit a third of the panel, capped at 200: 450 gives 150 and 90 gives 30,
    // while 900 would give 300 and stops at 200.
    for (const auto& [width, label] : {std::pair{900, 200.0}, {450, 150.0}, {90, 30.0}})
    {
        panel.setSize(width, 300);
        EXPECT_EQ(panel.GetLabelWidth(), label) << width;
        for (TarvoPropertyComponent* editor : Editors(panel))
            EXPECT_EQ(editor->GetEditorBounds().getX(), static_cast<int>(label));
    }
    // A width set explicitly replaces the automatic one. The resize to 900 below would otherwise
    // bring back 200.
    panel.SetLabelWidth(false, 120);
    EXPECT_EQ(panel.GetLabelWidth(), 120.0);
    panel.setSize(900, 300);
    EXPECT_EQ(panel.GetLabelWidth(), 120.0);
    // The rows take the new width at their next layout.
    TarvoPropertyComponent* first = Editors(panel).front();
    first->resized();
    // The position is read from the row's second child, so this depends on the order in which a
    // row adds its children.
    EXPECT_EQ(first->getChildren()[1]->getX(), 120);
    // With true the rows move within this call: the last row is checked next, with no resized() in
    // between.
    panel.SetLabelWidth(true, 140);
    EXPECT_EQ(Editors(panel).back()->getChildren()[1]->getX(), 140);
}

TEST_F(property_panel, DraggingOneRowsDividerMovesTheLabelColumnOfEveryRow)
{
    TarvoPropertyPanel panel;
    panel.setSize(600, 300);
    panel.SetProperties({Text(L"Name", L"a"), Text(L"Title", L"b")});
    auto& bar = Find<juce::StretchableLayoutResizerBar>(panel, "k.divider");
    EXPECT_EQ(Editors(panel)[1]->GetEditorBounds().getX(), 200);
    // A press on the bar and a drag 40 pixels to the right, as the mouse sends them.
    const juce::Time now = juce::Time::getCurrentTime();
    // The press point stays at (2, 5) in the bar's own coordinates and only the current position
    // moves by dx. The last argument marks the event as a drag once dx is not zero.
    const auto event = [&](float dx)
    {
        const juce::Point<float> down(2.0f, 5.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), down.translated(dx, 0.0f),
                                {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &bar,
                                &bar, now, down, now, 1, dx != 0.0f);
    };
    // The press has to come first: the bar notes its position there, and mouseDrag adds the
    // distance to that.
    bar.mouseDown(event(0.0f));
    bar.mouseDrag(event(40.0f));
    // The new label column is the left part's width: up to where the bar now stands (5 pixels
    // left of the value, 40 further right), plus its share of the pixels the parts leave over.
    const double moved = panel.GetLabelWidth();
    // In numbers: 200 - 5 = 195 for the bar, 195 + 40 = 235 after the drag, and one leftover pixel
    // makes 236.
    EXPECT_EQ(moved, 236.0);
    for (TarvoPropertyComponent* editor : Editors(panel))
        EXPECT_EQ(editor->GetEditorBounds().getX(), static_cast<int>(moved));
}

TEST_F(property_panel, TheEmptyMessageComesAndGoesWithTheSections)
{
    CountingPanel panel;
    panel.setSize(300, 200);
    EXPECT_GT(MessagePixels(panel), 20);
    const int layouts = panel.layouts;
    panel.Clear(); // nothing to clear: no layout
    EXPECT_EQ(panel.layouts, layouts);
    panel.SetProperties({});
    EXPECT_EQ(MessagePixels(panel), 0); // a section without rows still counts
    EXPECT_TRUE(Editors(panel).empty());
    panel.Clear();
    EXPECT_GT(panel.layouts, layouts);
    EXPECT_GT(MessagePixels(panel), 20);
}

TEST_F(property_panel, MarkingADifferentValueClearsAndDimsTheRowOfTheLabel)
{
    TarvoPropertyPanel panel;
    panel.setSize(400, 200);
    panel.SetProperties(
        {Text(L"Name", L"one"), Text(L"Title", L"two"),
         TarvoPropertyRow{.type = TarvoPropertyType::Integer, .label = L"Pages", .key = "p", .editable = true}
             .Int(3)});
    // Read before anything is marked. Each case compares its row with this colour, which relies on
    // all rows starting out alike.
    const juce::Colour cell = Editors(panel)[0]->findColour(0x100E801);
    struct Case
    {
        const char* what;
        TarvoProperty property;
        size_t row;
        bool cleared;
    };
    // The cases share one panel, so marks stay from case to case. Row 1 is expected untouched
    // twice, which works because no case marks it. "NAME" still finds the row "Name", yet counts
    // as different although both values are "one"; Decimal 3.0 against Integer 3 does the same
    // through its type.
    const std::vector<Case> cases = {
        {"the same value", Text(L"Title", L"two"), 1, false},
        {"a label only in other case", Text(L"NAME", L"one"), 0, true},
        {"the same label, another type",
         TarvoPropertyRow{.type = TarvoPropertyType::Decimal, .label = L"Pages", .key = "p", .editable = true}
             .Decimal(3.0),
         2, true},
        {"a label of no row", Text(L"Author", L"x"), 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel.MarkDifferentValue(c.property);
        TarvoPropertyComponent& editor = *Editors(panel)[c.row];
        // A cleared text row reads as empty and a cleared integer row as "0". The starting values
        // "one", "two" and 3 are neither.
        EXPECT_EQ(editor.GetProperty().GetValueText().empty() || editor.GetProperty().GetValueText() == L"0",
                  c.cleared);
        EXPECT_EQ(editor.findColour(0x100E801) != cell, c.cleared);
        if (c.cleared)
        {
            EXPECT_NEAR(editor.findColour(0x100E801).getFloatAlpha(), 0.6f, 0.01f);
        }
    }
}

TEST_F(property_panel, ListenersHearEveryCommitUntilOneDeletesThePanel)
{
    auto panel = std::make_unique<TarvoPropertyPanel>();
    panel->setSize(400, 200);
    panel->SetProperties({Text(L"Name", L"one"), Text(L"Title", L"two")});
    RecordingPanelListener first;
    RecordingPanelListener last;
    struct Deleting : TarvoPropertyPanel::Listener
    {
        // Points at the test's own pointer, so the reset leaves it null and the test can see that
        // the panel is gone.
        std::unique_ptr<TarvoPropertyPanel>* owner = nullptr;
        bool armed = false;
        void PropertyChanged(TarvoProperty&) override
        {
            if (armed)
                owner->reset();
        }
    } deleting;
    deleting.owner = &panel;
    panel->AddListener(&first);
    // The place between the other two matters: listeners are called in the order added, so first
    // hears the fatal change and last does not.
    panel->AddListener(&deleting);
    panel->AddListener(&last);
    panel->AddListener(&first); // once only

    // CommitAll commits and tells only the modified rows.
    Find<juce::TextEditor>(*panel, "k").setText("changed", false);
    // setText was told to send no change message, so the edit waits in the field until this call.
    // One entry per listener also shows that the second add of first had no effect.
    panel->CommitAll();
    EXPECT_EQ(first.heard, std::vector<std::wstring>{L"changed"});
    EXPECT_EQ(last.heard, std::vector<std::wstring>{L"changed"});

    deleting.armed = true;
    // The panel is destroyed while this call is still running, so nothing after the callback may
    // touch the panel or go on to the next listener.
    Editors(*panel)[1]->NotifyChanged();
    EXPECT_EQ(panel, nullptr);
    EXPECT_EQ(first.heard.size(), 2u);
    EXPECT_EQ(last.heard.size(), 1u);
}

TEST_F(property_panel, AScrollBarThatAppearsLaysTheRowsOutAgainNarrower)
{
    TarvoPropertyPanel panel;
    panel.setSize(300, 100);
    std::vector<TarvoProperty> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Text(L"Row " + std::to_wstring(i), L"x"));
    panel.SetProperties(rows);
    // Three rows of 25 pixels need 75 of the 100 available. The row is 2 pixels narrower than the
    // panel.
    EXPECT_EQ(Editors(panel).front()->getWidth(), 298); // no scroll bar yet
    for (int i = 3; i < 10; ++i)
        rows.push_back(Text(L"Row " + std::to_wstring(i), L"x"));
    // Ten rows need 250 pixels, so the scroll bar appears. The new list replaces the old one;
    // added to it, the height below would be 13 * 25.
    panel.SetProperties(rows);
    const int visible = panel.GetViewport().getMaximumVisibleWidth();
    EXPECT_LT(visible, 300);
    EXPECT_EQ(panel.GetViewport().getViewedComponent()->getWidth(), visible);
    // The same 2 pixels come off the narrower width. With a single layout pass the rows would keep
    // 298 and run under the scroll bar.
    EXPECT_EQ(Editors(panel).front()->getWidth(), visible - 2);
    EXPECT_EQ(panel.GetViewport().getViewedComponent()->getHeight(), 10 * 25);
}

TEST_F(property_panel, OneRowPerTypeRenders)
{
    TarvoPropertyPanel panel;
    panel.setSize(460, 420);
    panel.SetProperties(OneRowPerType(kPanelColours));
    EXPECT_EQ(Editors(panel).size(), 11u);
    panel.MarkDifferentValue(Text(L"Name", L"Another page"));
    // Only the existence of the picture is checked, not how it looks.
    const auto file = SnapshotToGallery(panel, "properties/panel");
    EXPECT_TRUE(std::filesystem::exists(file));
}
