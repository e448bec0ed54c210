/*
 * Edits two fields of a dialog row in place: its choice and its binary type. The table binds a
 * cell to a row with BindRow, which copies the row's values into the controls without
 * notification; from then on a user's change goes straight into the dialog's row through row_.
 * Cells are reused for other rows, so nothing about a row may be kept here except its number.
 * Pop-up clicks are taken out before the JUCE controls see them and go to the dialog's batch menu.
 */
#include "ui/images/InsertImagesCells.h"

#include "host/ui/LeakDetector.h"
#include "ui/images/InsertImagesDialogComp.h"
#include "ui/images/TarvoDAMAssetStore.h"

#include "common/ui/Translated.h"

namespace
{
// One id serves the groups of all rows, because JUCE switches off only radio buttons that share
// the same parent component.
constexpr int kChoiceRadioGroup = 1234;

// Gives the controls ids that differ per row: row 3 and "type" make "row3.type".
std::string RowID(int row, const char* part)
{
    return "row" + std::to_string(row) + "." + part;
}
} // namespace

// A radio button whose pop-up click belongs to the group, not to the choice.
class ToggleButtonGroupComp::ChoiceButton final : public juce::ToggleButton
{
public:
    ChoiceButton(const juce::String& text, std::function<void()> popup)
        : ToggleButton(text), popup_(std::move(popup))
    {
        setRadioGroupId(kChoiceRadioGroup);
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            popup_();
        else
            ToggleButton::mouseDown(e);
    }
    // The release of a pop-up click is held back like its press, so the button never sees half a
    // click.
    void mouseUp(const juce::MouseEvent& e) override
    {
        if (!e.mods.isPopupMenu())
            ToggleButton::mouseUp(e);
    }

private:
    std::function<void()> popup_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceButton)
};

ToggleButtonGroupComp::ToggleButtonGroupComp(InsertImagesDialogComp& dialog) : dialog_(dialog)
{
    const auto popup = [this] { dialog_.ShowBatchMenu(); };
    insert_ = std::make_unique<ChoiceButton>(Translated(L"Insert"), popup);
    ignore_ = std::make_unique<ChoiceButton>(Translated(L"Ignore"), popup);
    nothing_ = std::make_unique<ChoiceButton>(Translated(L"Nothing"), popup);
    addAndMakeVisible(group_);
    // The frame lets clicks through, so one beside the buttons arrives at this component's own
    // mouseDown.
    group_.setInterceptsMouseClicks(false, false);
    const std::pair<ChoiceButton*, int32_t> buttons[] = {{insert_.get(), TarvoBinariesToDAM::kInsert},
                                                         {ignore_.get(), TarvoBinariesToDAM::kIgnore},
                                                         {nothing_.get(), TarvoBinariesToDAM::kNothing}};
    for (auto [button, choice] : buttons)
    {
        addAndMakeVisible(*button);
        button->onClick = [this, button = button, choice = choice]
        {
            // JUCE also sends a click to the button that the group switches off; only the one now
            // on may write its choice.
            if (button->getToggleState())
                Choose(choice);
        };
    }
    nothing_->setToggleState(true, juce::dontSendNotification);
}

// Defined here because the unique_ptr members need the complete ChoiceButton to delete it, and the
// header only declares it. ComboBoxCustomComp does the same for TypeCombo.
ToggleButtonGroupComp::~ToggleButtonGroupComp() = default;

void ToggleButtonGroupComp::BindRow(int row)
{
    row_ = row;
    setComponentID(RowID(row, "choice"));
    insert_->setComponentID(RowID(row, "insert"));
    ignore_->setComponentID(RowID(row, "ignore"));
    nothing_->setComponentID(RowID(row, "nothing"));
    TarvoBinariesToDAM& bound = dialog_.Row(row);
    if (bound.mandatory)
    {
        // Binding writes to the row here, so a mandatory row that has been shown holds Insert
        // whatever it held before.
        bound.choice = TarvoBinariesToDAM::kInsert;
        insert_->setToggleState(true, juce::dontSendNotification);
        setEnabled(false);
        return;
    }
    // Undoes the disabling left by a mandatory row that this cell may have shown earlier.
    setEnabled(true);
    // A choice that is neither Insert nor Ignore is shown as Nothing.
    ChoiceButton* shown = bound.choice == TarvoBinariesToDAM::kInsert   ? insert_.get()
                          : bound.choice == TarvoBinariesToDAM::kIgnore ? ignore_.get()
                                                                        : nothing_.get();
    shown->setToggleState(true, juce::dontSendNotification);
}

void ToggleButtonGroupComp::resized()
{
    group_.setBounds(0, 0, 100, 70);
    insert_->setBounds(5, 8, 90, 22);
    ignore_->setBounds(5, 28, 90, 22);
    nothing_->setBounds(5, 48, 90, 22);
}

void ToggleButtonGroupComp::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        dialog_.ShowBatchMenu();
}

void ToggleButtonGroupComp::Choose(int32_t choice)
{
    // row_ is -1 until the first BindRow, and there is no row to write to.
    if (row_ >= 0)
        dialog_.Row(row_).choice = choice;
}

// A combo box whose pop-up click opens the batch menu instead of its list.
class ComboBoxCustomComp::TypeCombo final : public juce::ComboBox
{
public:
    explicit TypeCombo(std::function<void()> popup) : ComboBox("tagtypecombo"), popup_(std::move(popup)) {}
    void mouseDown(const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            popup_();
        else
            ComboBox::mouseDown(e);
    }

private:
    std::function<void()> popup_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TypeCombo)
};

ComboBoxCustomComp::ComboBoxCustomComp(InsertImagesDialogComp& dialog) : dialog_(dialog)
{
    combo_ = std::make_unique<TypeCombo>([this] { dialog_.ShowBatchMenu(); });
    // The type's id is also the item id, so the selected id can be stored in the row without a
    // lookup.
    for (const TarvoBinaryFileType& type : DAMAssetStore().fileTypes())
        combo_->addItem(juce::String(type.name.c_str()), type.id);
    combo_->onChange = [this]
    {
        if (row_ >= 0)
            dialog_.Row(row_).binaryType = combo_->getSelectedId();
    };
    addAndMakeVisible(*combo_);
}

ComboBoxCustomComp::~ComboBoxCustomComp() = default;

void ComboBoxCustomComp::BindRow(int row)
{
    row_ = row;
    combo_->setComponentID(RowID(row, "type"));
    // Type 0 (and a type the server does not list) shows nothing selected.
    combo_->setSelectedId(dialog_.Row(row).binaryType, juce::dontSendNotification);
}

void ComboBoxCustomComp::resized()
{
    combo_->setBounds(0, 0, 100, 25);
}

juce::ComboBox& ComboBoxCustomComp::GetComboBox()
{
    return *combo_;
}
