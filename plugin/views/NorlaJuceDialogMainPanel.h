#pragma once
// The main component of a host dialog's JUCE view: an opaque panel that shows one dialog
// component over its whole area. The component is not the panel's until the panel is destroyed
// with it still attached: releasing it first keeps it alive for whoever set it.

#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"

class NorlaJuceDialogMainPanel final : public JuceIDPanel
{
public:
    // The component (may be none) becomes a visible child, on top of the others.
    explicit NorlaJuceDialogMainPanel(juce::Component* dialogComponent);
    // Deletes every child still attached.
    ~NorlaJuceDialogMainPanel() override;

    // Takes the component out of the panel and forgets it; none when there is none.
    juce::Component* ReleaseDialogComponent();
    juce::Component* GetDialogComponent() const { return dialogComponent_; }

    void resized() override;

private:
    juce::Component* dialogComponent_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaJuceDialogMainPanel)
};
