/*
 * Shows a label and two arrow buttons, and passes their clicks on. The buttons report to
 * buttonClicked, which tells the registered listeners to go to the previous or next insertion
 * point; the strip itself moves nothing. Both buttons start disabled, so no click gets through
 * until the owner calls EnablePrevious or EnableNext.
 */
#include "ui/content/TarvoInsertionPointsMainComp.h"

TarvoInsertionPointsMainComp::TarvoInsertionPointsMainComp()
    : label_(std::make_unique<juce::Label>("type", juce::String())),
      previous_(std::make_unique<TarvoButtonIcon>(9, "previousInsPoint")),
      next_(std::make_unique<TarvoButtonIcon>(7, "nextInsPoint"))
{
    // Neither the strip nor its buttons take the keyboard focus on a click, so the focus stays
    // where the user was working.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    label_->setJustificationType(juce::Justification::centredLeft);
    label_->setBorderSize({});
    previous_->setComponentID("previousInsPoint");
    next_->setComponentID("nextInsPoint");
    label_->setComponentID("insPointLabel");
    for (juce::Component* part :
         {static_cast<juce::Component*>(label_.get()), static_cast<juce::Component*>(previous_.get()),
          static_cast<juce::Component*>(next_.get())})
        addAndMakeVisible(part);
    for (TarvoButtonIcon* button : {previous_.get(), next_.get()})
    {
        button->addListener(this);
        button->setMouseClickGrabsKeyboardFocus(false);
        button->setEnabled(false);
    }
}

TarvoInsertionPointsMainComp::~TarvoInsertionPointsMainComp()
{
    // The list holds plain pointers, so clearing it forgets the listeners without deleting them.
    listeners_.clear();
    next_.reset();
    previous_.reset();
    label_.reset();
}

void TarvoInsertionPointsMainComp::SetLabel(const juce::String& text)
{
    label_->setText(text.isEmpty() ? juce::String("EI none") : text, juce::dontSendNotification);
}

void TarvoInsertionPointsMainComp::resized()
{
    previous_->setBounds(10, 15, 16, 16);
    next_->setBounds(35, 15, 16, 16);
    // The label starts right of both buttons and keeps 5 pixels free at the right edge: in a strip
    // 200 wide it is 135 wide and ends at 195.
    label_->setBounds(60, 15, getWidth() - 65, 20);
}

void TarvoInsertionPointsMainComp::buttonClicked(juce::Button* button)
{
    if (button == previous_.get())
        listeners_.call([](TarvoInsertionPointsMainCompListener& l) { l.PreviousInsertionPoint(); });
    else if (button == next_.get())
        listeners_.call([](TarvoInsertionPointsMainCompListener& l) { l.NextInsertionPoint(); });
}
