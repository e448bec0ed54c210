#pragma once
// The choices of an image-description run: all images of the document or the selected ones,
// rendered at high or low resolution.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

class TarvoImageDescriptionDlg final : public NorlaJuceDialogComponent
{
public:
    static constexpr int kAllImages = 2;
    static constexpr int kSelectedImages = 1;
    static constexpr int kHighResolution = 2;
    static constexpr int kLowResolution = 1;

    TarvoImageDescriptionDlg();
    ~TarvoImageDescriptionDlg() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Turns on the radio button of the value (2: all images, otherwise the selected ones).
    void SetImagesToProcess(int value);
    int GetImagesToProcess() const { return imagesToProcess_; }
    int GetImageType() const { return imageType_; }

private:
    int imagesToProcess_ = kAllImages;
    int imageType_ = kLowResolution;
    juce::Label imagesLabel_;
    juce::ToggleButton allImages_;
    juce::ToggleButton selectedImages_;
    juce::Label typeLabel_;
    juce::ToggleButton highResolution_;
    juce::ToggleButton lowResolution_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoImageDescriptionDlg)
};
