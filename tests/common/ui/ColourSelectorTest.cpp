// The colour selector: its geometry, one notification per listener, and a listener that
// deletes it mid-notification.
#include "common/ui/TarvoColourSelector.h"

#include <gtest/gtest.h>

namespace
{
// Keeps each selected colour in order of arrival and counts cancellations, so a repeated
// notification shows up as an extra entry.
struct Recorder : TarvoColourSelector::Listener
{
    void ColourSelected(juce::Colour colour) override { selected.push_back(colour); }
    void SelectionCancelled() override { ++cancelled; }
    std::vector<juce::Colour> selected;
    int cancelled = 0;
};

// Searches direct children only. A missing name throws, and so does the reference cast if the
// child is not a button, so a caller never gets a null.
juce::Button& ButtonNamed(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<juce::Button&>(*child);
    throw std::runtime_error("no button " + name.toStdString());
}
} // namespace

TEST(TarvoColourSelector, LaysOutTheSelectorAboveOkAndCancel)
{
    TarvoColourSelector selector;
    selector.setSize(300, 400);
    juce::Button& ok = ButtonNamed(selector, "btOk");
    juce::Button& cancel = ButtonNamed(selector, "btCancel");
    EXPECT_EQ(ok.getButtonText(), "Ok");
    EXPECT_EQ(cancel.getButtonText(), "Cancel");
    // The buttons end at 370 + 24 = 394, 6 px above the bottom edge, and the colour area ends at
    // 364, 6 px above the buttons. Cancel ends at 280, 20 px from the right edge.
    EXPECT_EQ(ok.getBounds(), juce::Rectangle<int>(60, 370, 100, 24));
    EXPECT_EQ(cancel.getBounds(), juce::Rectangle<int>(180, 370, 100, 24));
    juce::Component* colours = selector.getChildComponent(0);
    EXPECT_NE(dynamic_cast<juce::ColourSelector*>(colours), nullptr);
    EXPECT_EQ(colours->getBounds(), juce::Rectangle<int>(0, 0, 300, 364));
}

TEST(TarvoColourSelector, OkAndCancelReachEachListenerOnce)
{
    TarvoColourSelector selector;
    Recorder recorder;
    selector.AddListener(&recorder);
    // Adding the same listener again or adding null must change nothing, so one click on Ok still
    // records a single colour.
    selector.AddListener(&recorder);
    selector.AddListener(nullptr);
    selector.SetCurrentColour(juce::Colour(0x80123456), juce::dontSendNotification);
    selector.buttonClicked(&ButtonNamed(selector, "btOk"));
    selector.buttonClicked(&ButtonNamed(selector, "btCancel"));
    // A button that is neither Ok nor Cancel must notify nobody, which the counts below confirm.
    juce::TextButton stranger("other");
    selector.buttonClicked(&stranger);
    ASSERT_EQ(recorder.selected.size(), 1u);
    EXPECT_EQ(recorder.selected[0], juce::Colour(0x80123456));
    EXPECT_EQ(recorder.cancelled, 1);
}

TEST(TarvoColourSelector, AListenerThatDeletesTheSelectorEndsTheNotification)
{
    auto* selector = new TarvoColourSelector();
    // Whichever listener hears first deletes the selector; the other is not called.
    int calls = 0;
    // Both listeners share one counter and the address of the test's own pointer. Were the second
    // one called as well, it would delete a null pointer harmlessly, and the counter would show 2.
    struct Deleting : TarvoColourSelector::Listener
    {
        void ColourSelected(juce::Colour) override
        {
            ++*calls;
            // This runs inside the selector's own buttonClicked, so once the listener returns, the
            // notification must not touch the selector or its remaining listeners.
            delete *owned;
            *owned = nullptr;
        }
        void SelectionCancelled() override {}
        TarvoColourSelector** owned = nullptr;
        int* calls = nullptr;
    } first, second;
    first.owned = second.owned = &selector;
    first.calls = second.calls = &calls;
    selector->AddListener(&first);
    selector->AddListener(&second);
    juce::Button& ok = ButtonNamed(*selector, "btOk");
    // The selector is gone when this returns, and ok refers to its child, so neither may be used
    // afterwards.
    selector->buttonClicked(&ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(selector, nullptr);
}
