#pragma once
// The error dialog: a warning sign, the code with its message, and the details (the message
// and every detail text) behind a "More Info" button, there when there are details or the message
// is longer than its place.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"
#include "soap/errors/TarvoErrorInfo.h"

#include <vector>

class TarvoErrorDialog final : public NorlaJuceDialogComponent
{
public:
    TarvoErrorDialog(int32_t code, const std::wstring& message, const std::vector<TarvoErrorInfo>& details);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    const juce::Label& GetLabel() const { return label_; }
    const juce::TextEditor& GetDetailsBox() const { return detailsBox_; }
    const juce::TextButton& GetDetailsButton() const { return detailsButton_; }

private:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 160;
    static constexpr int kExpandedHeight = 350;
    // The sign's column left of the message, as wide as an alert's.
    static constexpr int kSignArea = 80;

    juce::Label label_;
    juce::TextEditor detailsBox_;
    juce::TextButton detailsButton_;
    bool hasDetails_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoErrorDialog)
};
