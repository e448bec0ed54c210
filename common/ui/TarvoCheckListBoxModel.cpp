/*
 * Gives each list row its own component, with a toggle at the left and the text beside it, and
 * keeps the toggle in step with the model's checked flag. Pressing the mouse on either part
 * selects the row; releasing it returns the keyboard focus to the list. A click on the toggle
 * reaches buttonClicked, which stores the new state and then tells the model's listeners. JUCE
 * reuses row components, so one component can stand for different rows over time.
 */
#include "common/ui/TarvoCheckListBoxModel.h"

TarvoCheckListBoxModel::InternalToggleButtonWrapper::InternalToggleButtonWrapper(InternalCheckWrapper& row)
    : row_(row)
{
    // The keyboard stays with the list, whose arrow keys and selection colours depend on having
    // the focus.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void TarvoCheckListBoxModel::InternalToggleButtonWrapper::mouseDown(const juce::MouseEvent& event)
{
    // A child component receives the click instead of the list, so the row has to be selected by
    // hand.
    row_.SelectRow(event.mods);
    juce::ToggleButton::mouseDown(event);
}

void TarvoCheckListBoxModel::InternalToggleButtonWrapper::mouseUp(const juce::MouseEvent& event)
{
    // The click may end in the toggle's listener; the row is asked only while it lives.
    juce::Component::SafePointer<InternalCheckWrapper> row(&row_);
    juce::ToggleButton::mouseUp(event);
    if (row != nullptr)
        row->FocusList();
}

TarvoCheckListBoxModel::InternalCheckWrapper::InternalCheckWrapper(TarvoCheckListBoxModel& model, int row)
    : toggle_(std::make_unique<InternalToggleButtonWrapper>(*this)), model_(model), row_(row)
{
    addAndMakeVisible(*toggle_);
    // Set before the listener is attached and without notification, so showing the stored state
    // does not count as a user's change.
    toggle_->setToggleState(model_.IsChecked(row_), juce::dontSendNotification);
    toggle_->addListener(this);
    setWantsKeyboardFocus(false);
}

TarvoCheckListBoxModel::InternalCheckWrapper::~InternalCheckWrapper()
{
    // Detached while the toggle still exists, since the member is destroyed after this body.
    toggle_->removeListener(this);
}

void TarvoCheckListBoxModel::InternalCheckWrapper::SetRow(int row)
{
    row_ = row;
    // The tick is read again from the model because the component may have shown another row
    // before. A row out of range shows as unchecked with an empty text.
    toggle_->setToggleState(model_.IsChecked(row_), juce::dontSendNotification);
}

void TarvoCheckListBoxModel::InternalCheckWrapper::SelectRow(const juce::ModifierKeys& modifiers)
{
    if (juce::ListBox* list = model_.GetListBox())
        list->selectRowsBasedOnModifierKeys(row_, modifiers, true);
}

void TarvoCheckListBoxModel::InternalCheckWrapper::FocusList()
{
    if (juce::ListBox* list = model_.GetListBox())
        list->grabKeyboardFocus();
}

void TarvoCheckListBoxModel::InternalCheckWrapper::resized()
{
    // In a row 200 by 24 the toggle is 22 by 22 and ends at x 24, clear of the text at 29. A row
    // 10 wide narrows it to 6, and the limits at 0 prevent negative sizes.
    toggle_->setBounds(2, 1, std::min(std::max(getWidth() - 4, 0), 22), std::max(getHeight() - 2, 0));
}

void TarvoCheckListBoxModel::InternalCheckWrapper::paint(juce::Graphics& g)
{
    constexpr float kFontHeight = 15.0f;
    juce::ListBox* list = model_.GetListBox();
    const bool disabled = list != nullptr && !list->isEnabled();
    g.setColour(findColour(juce::ListBox::textColourId).withMultipliedAlpha(disabled ? 0.5f : 1.0f));
    g.setFont(kFontHeight);
    const int h = getHeight();
    // As many lines as fit at 15 pixels each, but at least one: height 24 gives 22 / 15 = 1,
    // height 34 gives 32 / 15 = 2.
    const int lines = std::max(1, static_cast<int>(static_cast<float>(h - 2) / kFontHeight));
    // The width less 31 leaves two pixels free at the right edge, and the final 1.0 forbids
    // squeezing the letters.
    g.drawFittedText(model_.GetItemText(row_), 29, 1, std::max(getWidth() - 31, 0), std::max(h - 2, 0),
                     juce::Justification::centredLeft, lines, 1.0f);
}

void TarvoCheckListBoxModel::InternalCheckWrapper::mouseDown(const juce::MouseEvent& event)
{
    SelectRow(event.mods);
    juce::Component::mouseDown(event);
}

void TarvoCheckListBoxModel::InternalCheckWrapper::mouseUp(const juce::MouseEvent& event)
{
    juce::Component::mouseUp(event);
    FocusList();
}

void TarvoCheckListBoxModel::InternalCheckWrapper::buttonClicked(juce::Button* button)
{
    const bool checked = button->getToggleState();
    // The model changes first, so a listener that asks IsChecked during the notification gets the
    // new state.
    model_.SetChecked(row_, checked);
    model_.TellCheckChanged(row_, checked);
}

void TarvoCheckListBoxModel::paintListBoxItem(int row, juce::Graphics& g, int, int, bool selected)
{
    // Only the background is painted here, since the row component draws the text on top.
    // Selection is highlighted whatever the model was constructed with.
    PaintRowBackground(row, g, selected, true);
}

juce::Component* TarvoCheckListBoxModel::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    auto* wrapper = dynamic_cast<InternalCheckWrapper*>(existing);
    if (wrapper == nullptr)
    {
        // JUCE hands over the old component with this call, so one that is not returned must be
        // deleted here.
        delete existing;
        wrapper = new InternalCheckWrapper(*this, row);
    }
    // Needed for a reused component even when the row number is unchanged, as its checked flag may
    // have changed. The list box owns whatever is returned.
    wrapper->SetRow(row);
    return wrapper;
}
