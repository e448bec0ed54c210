/*
 * Fills its fields from a copy of a preset and builds an edited preset from them on request,
 * leaving that copy untouched. IsChanged goes through GetEdited, so both treat odd input alike.
 * The buttons only end the modal state and store nothing, so the result has to be read through
 * GetEdited while the editor still exists.
 */
#include "host/ui/PdfPresetEditor.h"

namespace host
{
PdfPresetEditor::PdfPresetEditor(PdfPreset preset) : original_(std::move(preset))
{
    setComponentID("pdfPresetEditor");
    description_.setComponentID("description");
    description_.setMultiLine(true, true);
    description_.setReturnKeyStartsNewLine(true);
    description_.setText(juce::String(original_.description.c_str()), false);
    resolution_.setComponentID("resolution");
    resolution_.setInputRestrictions(6, "0123456789");
    resolution_.setText(juce::String(original_.imageResolution), false);
    compress_.setComponentID("compress");
    compress_.setToggleState(original_.compressPages, juce::dontSendNotification);
    ok_.setComponentID("ok");
    cancel_.setComponentID("cancel");
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &descriptionLabel_, &description_, &resolutionLabel_, &resolution_, &compress_, &ok_, &cancel_})
        addAndMakeVisible(child);
    ok_.addListener(this);
    cancel_.addListener(this);
    // Setting the size calls resized(), which lays out the children added above.
    setSize(360, 240);
}

PdfPreset PdfPresetEditor::GetEdited() const
{
    PdfPreset edited = original_;
    edited.description = description_.getText().toWideCharPointer();
    // containsOnly is true for an empty string too, so emptiness is tested separately; a cleared
    // field then keeps the original resolution instead of becoming 0.
    if (const juce::String text = resolution_.getText().trim();
        text.containsOnly("0123456789") && text.isNotEmpty())
        edited.imageResolution = text.getIntValue();
    edited.compressPages = compress_.getToggleState();
    return edited;
}

bool PdfPresetEditor::IsChanged() const
{
    // Values are compared, not keystrokes: 0300 typed over 300 reads back as 300 and counts as no
    // change.
    const PdfPreset edited = GetEdited();
    return edited.description != original_.description ||
           edited.imageResolution != original_.imageResolution ||
           edited.compressPages != original_.compressPages;
}

void PdfPresetEditor::resized()
{
    auto area = getLocalBounds().reduced(10);
    auto buttons = area.removeFromBottom(24);
    cancel_.setBounds(buttons.removeFromRight(80));
    buttons.removeFromRight(10);
    ok_.setBounds(buttons.removeFromRight(80));
    area.removeFromBottom(10);
    descriptionLabel_.setBounds(area.removeFromTop(20));
    compress_.setBounds(area.removeFromBottom(24));
    auto resolutionRow = area.removeFromBottom(24);
    resolutionLabel_.setBounds(resolutionRow.removeFromLeft(170));
    resolution_.setBounds(resolutionRow.removeFromLeft(80));
    area.removeFromBottom(6);
    // The description takes what the fixed rows leave: at 360 by 240 it spans y 30 to 142.
    description_.setBounds(area);
}

void PdfPresetEditor::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

void PdfPresetEditor::buttonClicked(juce::Button* button)
{
    Finish(button == &ok_ ? 1 : 0);
}

// The front end runs this editor inside a window or holder; whichever is modal ends.
void PdfPresetEditor::Finish(int result)
{
    // Ends only the nearest modal component, starting with the editor itself; false also accepts
    // one with another modal component in front of it. With none modal, nothing happens.
    for (juce::Component* component = this; component != nullptr; component = component->getParentComponent())
        if (component->isCurrentlyModal(false))
        {
            component->exitModalState(result);
            return;
        }
}
} // namespace host
