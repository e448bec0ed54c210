/*
 * Sets up and lays out the widgets inside a row and turns a user's change into a commit followed
 * by a notification. It works on the owning row's record by reference, so the row must outlive it.
 * The value widget has to be added before the operator box, which is handed that widget when it is
 * made.
 */
#include "ui/properties/TarvoPropertyInner.h"

TarvoPropertyInner::TarvoPropertyInner(TarvoPropertyComponent& owner, bool withOperator)
    : owner_(owner), property_(owner.GetProperty()), withOperator_(withOperator)
{
}

TarvoPropertyInner::~TarvoPropertyInner() = default;

void TarvoPropertyInner::AddValueWidget(juce::Component& widget)
{
    valueWidget_ = &widget;
    widget.setComponentID(TarvoPropertyComponent::WidgetId(property_));
    widget.setEnabled(property_.IsEditable());
    addAndMakeVisible(widget);
}

void TarvoPropertyInner::AddOperatorBoxIfWanted(int32_t valueKinds, juce::Component* secondField)
{
    if (!withOperator_)
        return;
    if (secondField != nullptr)
    {
        secondField->setComponentID(TarvoPropertyComponent::WidgetId(property_, "second"));
        addChildComponent(*secondField);
    }
    operatorBox_ = std::make_unique<TarvoOperatorFilterComponent>(valueKinds, valueWidget_, secondField);
    operatorBox_->setComponentID(TarvoPropertyComponent::WidgetId(property_, "operator"));
    addAndMakeVisible(*operatorBox_);
}

int TarvoPropertyInner::GetOperator() const
{
    return operatorBox_ != nullptr ? operatorBox_->getSelectedId() : 0;
}

void TarvoPropertyInner::SetOperator(int id)
{
    if (operatorBox_ != nullptr)
        operatorBox_->setSelectedId(id, juce::sendNotificationSync);
}

void TarvoPropertyInner::resized()
{
    if (valueWidget_ != nullptr)
        valueWidget_->setBounds(getLocalBounds());
    // The box is told by hand, after the value widget has its bounds, because nothing here sets
    // the box's own bounds.
    if (operatorBox_ != nullptr)
        operatorBox_->resized();
}

void TarvoPropertyInner::CommitAndNotify()
{
    CommitValue();
    // Has to stay last: a listener may delete the row, and this component goes with it.
    owner_.NotifyChanged();
}

void MakeOutlineTransparent(juce::TextEditor& editor)
{
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // Both states are set, or the outline would come back with the keyboard focus.
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
}

void MakeOutlineTransparent(juce::ComboBox& box)
{
    box.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setColour(juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);
}
