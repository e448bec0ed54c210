#pragma once
// One image in a 300 x 300 box, or the no-image icon: the hover preview of an items list.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class NorlaImagePreviewComponent final : public juce::Component
{
public:
    explicit NorlaImagePreviewComponent(const juce::Image& image);
    void paint(juce::Graphics& g) override;

private:
    juce::Image image_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaImagePreviewComponent)
};
