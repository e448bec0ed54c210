#include "common/ui/NorlaJuceDialogComponent.h"

#include "common/ui/Translated.h"

void NorlaJuceDialogManager::OnDialogResult(int result)
{
    reported_ = result;
    for (auto* component = window_; component != nullptr; component = component->getParentComponent())
    {
        if (component->isCurrentlyModal(false))
        {
            component->exitModalState(result);
            return;
        }
    }
}

NorlaJuceDialogComponent::NorlaJuceDialogComponent(int buttonsMode) : buttonsMode_(buttonsMode)
{
    if (buttonsMode == 1 || buttonsMode == 3 || buttonsMode == 4)
    {
        okButton_ = std::make_unique<juce::TextButton>("btOk");
        okButton_->setComponentID("btOk");
        addAndMakeVisible(*okButton_);
        okButton_->setButtonText(Translated(buttonsMode == 4 ? L"Yes" : L"Ok"));
        okButton_->addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
        okButton_->setWantsKeyboardFocus(true);
        okButton_->addListener(this);
    }
    if (buttonsMode == 2 || buttonsMode == 3 || buttonsMode == 4)
    {
        cancelButton_ = std::make_unique<juce::TextButton>("btCancel");
        cancelButton_->setComponentID("btCancel");
        addAndMakeVisible(*cancelButton_);
        cancelButton_->setButtonText(Translated(buttonsMode == 4 ? L"No" : L"Cancel"));
        cancelButton_->addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
        cancelButton_->addListener(this);
    }
}

NorlaJuceDialogComponent::~NorlaJuceDialogComponent() = default;

juce::Rectangle<int> NorlaJuceDialogComponent::GetContentBounds() const
{
    const auto bounds = getBounds();
    const int below = buttonsMode_ != 0 ? kButtonStrip : kMargin;
    return {bounds.getX() + kMargin, bounds.getY() + kMargin, std::max(bounds.getWidth() - 2 * kMargin, 0),
            std::max(bounds.getHeight() - kMargin - below, 0)};
}

juce::Rectangle<int> NorlaJuceDialogComponent::GetButtonAreaBounds() const
{
    if (buttonsMode_ == 0)
        return {};
    const auto bounds = getBounds();
    const int strip = std::min(bounds.getHeight(), kButtonStrip);
    return {bounds.getX() + kMargin, bounds.getBottom() - strip + kMargin,
            std::max(bounds.getWidth() - 2 * kMargin, 0), std::max(strip - 2 * kMargin, 0)};
}

void NorlaJuceDialogComponent::resized()
{
    const int top = getHeight() - kMargin - kButtonHeight;
    int right = getWidth() - kMargin;
    if (cancelButton_ != nullptr)
    {
        cancelButton_->setBounds(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
        right -= kButtonWidth + kMargin;
    }
    if (okButton_ != nullptr)
        okButton_->setBounds(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
}

void NorlaJuceDialogComponent::buttonClicked(juce::Button* button)
{
    int result = 0;
    if (button != nullptr && button == okButton_.get())
    {
        if (!Validate())
            return;
        result = 1;
    }
    else if (button == nullptr || button != cancelButton_.get())
    {
        return;
    }
    if (owner_ != nullptr)
        owner_->OnDialogResult(result);
}
