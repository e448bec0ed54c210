#pragma once
// The cell editors of the images-to-insert table: the row's choice as three radio buttons, and
// its binary type as a combo box. Each is bound to one row by the table; a pop-up click on
// either opens the dialog's batch menu instead of changing the row.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertImagesDialogComp;

class ToggleButtonGroupComp final : public juce::Component
{
public:
    explicit ToggleButtonGroupComp(InsertImagesDialogComp& dialog);
    ~ToggleButtonGroupComp() override;

    // A mandatory row is set to Insert and its group disabled; otherwise the row's choice is
    // shown, without notification.
    void BindRow(int row);
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    class ChoiceButton;
    void Choose(int32_t choice);

    InsertImagesDialogComp& dialog_;
    int row_ = -1;
    juce::GroupComponent group_;
    std::unique_ptr<ChoiceButton> insert_, ignore_, nothing_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToggleButtonGroupComp)
};

class ComboBoxCustomComp final : public juce::Component
{
public:
    explicit ComboBoxCustomComp(InsertImagesDialogComp& dialog);
    ~ComboBoxCustomComp() override;

    // Shows the row's binary type (nothing for 0), without notification.
    void BindRow(int row);
    void resized() override;
    juce::ComboBox& GetComboBox();

private:
    class TypeCombo;

    InsertImagesDialogComp& dialog_;
    int row_ = -1;
    std::unique_ptr<TypeCombo> combo_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ComboBoxCustomComp)
};
