#pragma once
// A list model whose rows are a tick box followed by the text, so the user can tick any
// number of rows. Clicking a tick box both ticks it and selects its row, and the keyboard
// stays with the list box.

#include "common/ui/NorlaSimpleListBoxModel.h"
#include "host/ui/LeakDetector.h"

#include <memory>

class TarvoCheckListBoxModel : public NorlaSimpleListBoxModel
{
public:
    class InternalCheckWrapper;

    // The tick box of one row.
    class InternalToggleButtonWrapper final : public juce::ToggleButton
    {
    public:
        explicit InternalToggleButtonWrapper(InternalCheckWrapper& row);
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;

    private:
        InternalCheckWrapper& row_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalToggleButtonWrapper)
    };

    // The component of one row: the tick box at the left, the text drawn beside it.
    class InternalCheckWrapper final : public juce::Component, public juce::Button::Listener
    {
    public:
        InternalCheckWrapper(TarvoCheckListBoxModel& model, int row);
        ~InternalCheckWrapper() override;

        void SetRow(int row);
        int GetRow() const { return row_; }
        InternalToggleButtonWrapper& GetToggle() { return *toggle_; }
        // Selects this row as a click with these modifiers would.
        void SelectRow(const juce::ModifierKeys& modifiers);
        void FocusList();

        void resized() override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void buttonClicked(juce::Button* button) override;

    private:
        std::unique_ptr<InternalToggleButtonWrapper> toggle_;
        TarvoCheckListBoxModel& model_;
        int row_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalCheckWrapper)
    };

    TarvoCheckListBoxModel() : NorlaSimpleListBoxModel(true, true) {}

    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
};
