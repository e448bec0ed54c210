#include "soap/errors/TarvoErrorDialog.h"

#include "common/DisplayTextLimit.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/Translated.h"
#include "host/ui/AlertIcons.h"

#include <fmt/xchar.h>

#include <algorithm>

TarvoErrorDialog::TarvoErrorDialog(int32_t code, const std::wstring& message,
                                   const std::vector<TarvoErrorInfo>& details)
    : NorlaJuceDialogComponent(1)
{
    detailsBox_.setName("DeveloperInfoText");
    detailsButton_.setButtonText(Translated(L"More Info"));

    const std::wstring labelText = LimitDisplayText(fmt::format(L"{:d} {}", code, message));
    label_.setName("ErrorLabel");
    label_.setText(juce::String(labelText.c_str()), juce::dontSendNotification);
    // What a screen reader reads, and what a host without a screen prints for the dialog.
    setDescription(label_.getText());
    label_.setJustificationType(juce::Justification::topLeft);
    label_.setFont(juce::Font(18.0f, juce::Font::bold));
    addAndMakeVisible(label_);

    std::wstring detailsText = labelText;
    for (const TarvoErrorInfo& detail : details)
        detailsText += L"\n\n" + LimitDisplayText(detail.GetText());
    addChildComponent(detailsBox_);
    detailsBox_.setMultiLine(true, true);
    detailsBox_.setText(juce::String(detailsText.c_str()), false);
    detailsBox_.setVisible(false);

    addChildComponent(detailsButton_);
    detailsButton_.setWantsKeyboardFocus(false);
    detailsButton_.addListener(this);
    hasDetails_ = !details.empty();
    detailsButton_.setVisible(hasDetails_);

    // As tall as the message, within bounds: the place of a label laid out in a dialog of the
    // smallest size, and the dialog grown by what the message needs more.
    setSize(kWidth, kHeight);
    const int needed = label_.TextHeight(LabelWidth(GetContentBounds().getWidth()));
    labelHeight_ = std::clamp(needed, kLabelHeight, kMostLabelHeight);
    setSize(kWidth, FittedHeight(kHeight + labelHeight_ - kLabelHeight));
}

int TarvoErrorDialog::FittedHeight(int height) const
{
    const auto room = GetScreenRoom();
    return room.isEmpty() ? height : std::min(height, std::max(room.getHeight(), kHeight));
}

void TarvoErrorDialog::paint(juce::Graphics& g)
{
    // The sign in the column beside the message, as an alert lays out its icon.
    const int side = host::kAlertIconColumn - 2 * GetMargin();
    host::DrawAlertIcon(g, host::AlertIcon::Warning,
                        juce::Rectangle<int>(GetMargin(), GetMargin(), side, side).toFloat(),
                        findColour(TarvoColourId::ErrorSign));
}

void TarvoErrorDialog::resized()
{
    const auto content = GetContentBounds();
    const int leastDetails = detailsBox_.isVisible() ? kGap + kLeastDetailsHeight : 0;
    const int labelHeight = std::clamp(content.getHeight() - leastDetails, 0, labelHeight_);
    label_.setBounds(content.getX() + kSignArea, content.getY(), LabelWidth(content.getWidth()), labelHeight);
    const int gap = std::min(kGap, content.getHeight() - labelHeight);
    detailsBox_.setBounds(content.getX(), content.getY() + labelHeight + gap, content.getWidth(),
                          content.getHeight() - labelHeight - gap);
    // A message longer than its place is read whole in the details.
    detailsButton_.setVisible(hasDetails_ || label_.TextHeight(label_.getWidth()) > label_.getHeight());
    const auto strip = GetButtonAreaBounds();
    detailsButton_.setBounds(strip.getX(), strip.getY(), std::min(strip.getWidth(), 80), strip.getHeight());
    NorlaJuceDialogComponent::resized();
}

void TarvoErrorDialog::buttonClicked(juce::Button* button)
{
    if (button != &detailsButton_)
    {
        NorlaJuceDialogComponent::buttonClicked(button);
        return;
    }
    const bool show = !detailsBox_.isVisible();
    detailsBox_.setVisible(show);
    detailsButton_.setButtonText(Translated(show ? L"Less Info" : L"More Info"));
    const int folded = kHeight + labelHeight_ - kLabelHeight;
    setSize(kWidth, FittedHeight(show ? folded + kDetailsHeight : folded));
    KeepWindowOnScreen();
}
