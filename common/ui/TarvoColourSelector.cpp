/*
 * Shows a colour selector over two buttons and turns button presses into listener calls. Adjusting
 * the colour changes only the inner selector; nothing is announced until OK sends the colour then
 * showing, or Cancel sends a call without one. The buttons report to this object, which passes the
 * press on to its own listeners.
 */
#include "common/ui/TarvoColourSelector.h"

#include "common/ui/Translated.h"

TarvoColourSelector::TarvoColourSelector()
    : selector_(std::make_unique<juce::ColourSelector>(juce::ColourSelector::showAlphaChannel |
                                                           juce::ColourSelector::showColourspace |
                                                           juce::ColourSelector::editableColour,
                                                       4, 7)),
      okButton_(std::make_unique<juce::TextButton>("btOk")),
      cancelButton_(std::make_unique<juce::TextButton>("btCancel"))
{
    okButton_->setButtonText(Translated(L"Ok"));
    cancelButton_->setButtonText(Translated(L"Cancel"));
    for (juce::Component* child :
         {static_cast<juce::Component*>(selector_.get()), static_cast<juce::Component*>(okButton_.get()),
          static_cast<juce::Component*>(cancelButton_.get())})
        addAndMakeVisible(child);
    okButton_->addListener(this);
    cancelButton_->addListener(this);
}

TarvoColourSelector::~TarvoColourSelector()
{
    // Listeners go first, so nothing can be announced during teardown; each child then leaves its
    // parent while the Component base still exists.
    listeners_.clear();
    cancelButton_.reset();
    okButton_.reset();
    selector_.reset();
}

void TarvoColourSelector::SetCurrentColour(juce::Colour colour, juce::NotificationType notification)
{
    selector_->setCurrentColour(colour, notification);
}

void TarvoColourSelector::AddListener(Listener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener); // the list keeps one entry per listener
}

void TarvoColourSelector::resized()
{
    // The lowest 36 pixels hold the buttons: in 300 by 300 the selector is 264 high, OK spans 60
    // to 160 and Cancel 180 to 280, both from 270 down to 294.
    const int w = getWidth();
    const int h = getHeight();
    selector_->setBounds(0, 0, w, h - 36);
    okButton_->setBounds(w - 240, h - 30, 100, 24);
    cancelButton_->setBounds(w - 120, h - 30, 100, 24);
}

void TarvoColourSelector::buttonClicked(juce::Button* button)
{
    // A listener may delete this selector: the checker ends the calls at once.
    juce::Component::BailOutChecker checker(this);
    if (button == okButton_.get())
    {
        // Copied before the calls, as the inner selector goes too if a listener deletes this
        // object.
        const juce::Colour colour = selector_->getCurrentColour();
        listeners_.callChecked(checker, [colour](Listener& l) { l.ColourSelected(colour); });
    }
    else if (button == cancelButton_.get())
        listeners_.callChecked(checker, [](Listener& l) { l.SelectionCancelled(); });
}
