/*
 * The constructor attaches the given component and resized stretches it over the panel.
 * ReleaseDialogComponent undoes the attachment, so that the destructor, which deletes whatever
 * children remain, no longer reaches it.
 */
#include "plugin/views/NorlaJuceDialogMainPanel.h"

NorlaJuceDialogMainPanel::NorlaJuceDialogMainPanel(juce::Component* dialogComponent)
    : dialogComponent_(dialogComponent)
{
    setOpaque(true);
    if (dialogComponent_ != nullptr)
        addAndMakeVisible(dialogComponent_, -1);
}

NorlaJuceDialogMainPanel::~NorlaJuceDialogMainPanel()
{
    deleteAllChildren();
}

juce::Component* NorlaJuceDialogMainPanel::ReleaseDialogComponent()
{
    juce::Component* released = dialogComponent_;
    if (released != nullptr)
        removeChildComponent(released);
    dialogComponent_ = nullptr;
    return released;
}

void NorlaJuceDialogMainPanel::resized()
{
    if (dialogComponent_ != nullptr)
        dialogComponent_->setSize(getWidth(), getHeight());
}
