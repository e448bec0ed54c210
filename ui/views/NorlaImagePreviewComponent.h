#pragma once
// One image in a 300 x 300 box, or the no-image icon: the hover preview of an items list.

#include <juce_gui_basics/juce_gui_basics.h>

class NorlaImagePreviewComponent : public juce::Component
{
public:
    explicit NorlaImagePreviewComponent(const juce::Image& image);
    void paint(juce::Graphics& g) override;

private:
    juce::Image image_;
};
