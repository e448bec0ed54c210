/*
 * Paints the preview image scaled to fit and centred, or an icon in the text colour when the image
 * is invalid.
 */
#include "ui/views/NorlaImagePreviewComponent.h"

#include "common/ui/TarvoColourId.h"
#include "ui/displays/JuceIcons.h"

NorlaImagePreviewComponent::NorlaImagePreviewComponent(const juce::Image& image) : image_(image)
{
    setSize(300, 300);
}

void NorlaImagePreviewComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(TarvoColourId::WidgetBackground));
    if (image_.isValid())
    {
        g.drawImageWithin(image_, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
        return;
    }
    g.setColour(findColour(TarvoColourId::DefaultText));
    const juce::Path& icon = JuceIcons::Instance().GetNoImageIcon();
    // Leaves 10 pixels on each side, so 300 gives 280; below 20 the size stops at 0 instead of
    // going negative.
    const juce::Rectangle<float> box(10.0f, 10.0f, float(std::max(getWidth() - 20, 0)),
                                     float(std::max(getHeight() - 20, 0)));
    g.fillPath(icon, icon.getTransformToScaleToFit(box, true));
}
