/*
 * Gives dialogs their standard buttons, their layout areas and their way of ending, and keeps
 * their windows on the screen. A click reaches buttonClicked, which asks Validate for OK and hands
 * the result to the owner; NorlaJuceDialogManager, as owner, stores it and ends the modal state.
 * The area methods and resized share the same margin and button sizes, so a change to one has to
 * be matched in the others.
 */
#include "common/ui/NorlaJuceDialogComponent.h"

#include "common/ui/Translated.h"

namespace
{
// A window manager's title bar, over a window whose frame the system has not told (yet).
constexpr int kUntoldTitleBar = 30;

juce::BorderSize<int> FrameOf(const juce::Component& window)
{
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {kUntoldTitleBar, 0, 0, 0};
}

const juce::Displays::Display* DisplayOf(const juce::Component& window)
{
    // A window not yet on the desktop has no screen position to go by, hence the main display. The
    // answer can be null, which the callers check.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    return window.isOnDesktop() ? displays.getDisplayForRect(window.getScreenBounds())
                                : displays.getPrimaryDisplay();
}
} // namespace

void NorlaJuceDialogManager::OnDialogResult(int result)
{
    // Stored first, so the result is kept even when no component up the chain is modal.
    reported_ = result;
    for (auto* component = window_; component != nullptr; component = component->getParentComponent())
    {
        // With false, a modal component counts even when another one lies in front of it.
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
    // With buttons, a dialog of 400 by 300 at 0, 0 leaves 380 by 246 for its content (300 - 10 -
    // 44); without them, 380 by 280.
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
    // Placed from right to left: at a width of 400 Cancel starts at 310 and OK at 220. Without a
    // Cancel button OK takes the corner. A derived dialog that overrides resized must call this
    // one, or the buttons get no bounds.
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

juce::Rectangle<int> NorlaJuceDialogComponent::GetScreenRoom() const
{
    const juce::Component& window = *getTopLevelComponent();
    const auto* display = DisplayOf(window);
    return display != nullptr ? FrameOf(window).subtractedFrom(display->userArea) : juce::Rectangle<int>();
}

void NorlaJuceDialogComponent::KeepWindowOnScreen()
{
    juce::Component& window = *getTopLevelComponent();
    const auto* display = window.isOnDesktop() ? DisplayOf(window) : nullptr;
    if (display == nullptr)
        return;
    const auto frame = FrameOf(window);
    // The frame is added for the comparison and taken off again for the position. With a user area
    // from 0 to 1040 and a title bar of 30, a window 600 high at 500 spans 470 to 1100 with its
    // frame, so it moves up to 440. Only the position is applied, never a reduced size.
    const auto framed = frame.addedTo(window.getBounds()).constrainedWithin(display->userArea);
    window.setTopLeftPosition(framed.getX() + frame.getLeft(), framed.getY() + frame.getTop());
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
