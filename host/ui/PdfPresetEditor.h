#pragma once
// The host's small editor of one PDF export preset: its description, image resolution and
// page compression, with "OK" and "Cancel". Run modally; it ends the modal state with 1 for OK
// and 0 for Cancel.

#include "host/output/PdfPresets.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
class TARVO_HOST_API PdfPresetEditor final : public juce::Component, private juce::Button::Listener
{
public:
    explicit PdfPresetEditor(PdfPreset preset);

    // The preset as the fields hold it; a resolution that is not a number keeps the old one.
    PdfPreset GetEdited() const;
    bool IsChanged() const;

    void resized() override;
    // A window's background, so that the labels read on it wherever the editor is shown.
    void paint(juce::Graphics& g) override;

private:
    void buttonClicked(juce::Button* button) override;
    void Finish(int result);

    PdfPreset original_;
    juce::Label descriptionLabel_{{}, "Description"};
    juce::TextEditor description_;
    juce::Label resolutionLabel_{{}, "Image resolution (ppi)"};
    juce::TextEditor resolution_;
    juce::ToggleButton compress_{"Compress pages"};
    juce::TextButton ok_{"OK"};
    juce::TextButton cancel_{"Cancel"};

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PdfPresetEditor)
};
} // namespace host
