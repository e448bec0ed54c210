#pragma once
// The error dialog: a warning sign, the code with its message, and the details (the message
// and every detail text) behind a "More Info" button, there when there are details or the message
// is longer than its place. The dialog grows to show a long message whole, up to a height that
// leaves it on any screen, and never past the screen it is on: unfolded, it stays inside that
// screen, the details scrolling in what is left and the message giving up what they need.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/WrappedTextLabel.h"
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
    // The details unfolded add this much; on a screen without room for it they keep the least,
    // and the message gives up what they need.
    static constexpr int kDetailsHeight = 190;
    static constexpr int kLeastDetailsHeight = 100;
    // Between the message and the details.
    static constexpr int kGap = 10;
    // The message's place: as tall as its text, from this to the most.
    static constexpr int kLabelHeight = 100;
    static constexpr int kMostLabelHeight = 400;
    // The sign's column left of the message, as wide as an alert's.
    static constexpr int kSignArea = 80;

    int LabelWidth(int contentWidth) const { return std::max(contentWidth - 2 * kSignArea, 0); }
    // The height asked for, no taller than the room on the screen (never below the smallest).
    int FittedHeight(int height) const;

    WrappedTextLabel label_;
    int labelHeight_ = kLabelHeight;
    juce::TextEditor detailsBox_;
    juce::TextButton detailsButton_;
    bool hasDetails_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoErrorDialog)
};
