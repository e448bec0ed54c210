#pragma once
// The base of every modal dialog: up to two standard buttons in the bottom-right corner with
// Return and Escape as shortcuts, the content area for the derived dialog's children, and a
// validation hook asked before OK may end the dialog.

#include "common/ui/NorlaDialogManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NorlaJuceDialogComponent : public juce::Component, public juce::Button::Listener
{
public:
    // 0 no buttons, 1 "Ok", 2 "Cancel", 3 "Ok" and "Cancel", 4 "Yes" and "No".
    explicit NorlaJuceDialogComponent(int buttonsMode);
    ~NorlaJuceDialogComponent() override;

    void SetOwner(NorlaDialogManager* owner) { owner_ = owner; }
    NorlaDialogManager* GetOwner() const { return owner_; }

    // Where a derived dialog lays out its children, inside the margins and above the buttons.
    juce::Rectangle<int> GetContentBounds() const;
    // The row of the standard buttons across the dialog's inner width; empty in mode 0.
    juce::Rectangle<int> GetButtonAreaBounds() const;
    static constexpr int GetMargin() { return kMargin; }
    static constexpr int GetButtonWidth() { return kButtonWidth; }
    static constexpr int GetButtonHeight() { return kButtonHeight; }

    void resized() override;
    // OK reports 1 once Validate accepts, Cancel reports 0; other buttons are ignored here.
    void buttonClicked(juce::Button* button) override;
    virtual bool Validate() { return true; }

protected:
    juce::TextButton* GetOkButton() const { return okButton_.get(); }
    juce::TextButton* GetCancelButton() const { return cancelButton_.get(); }

    // Where the dialog may stand on the screen: the user area of the display its window is on (of
    // the main display before it has a window), less the window's frame; empty without a display.
    juce::Rectangle<int> GetScreenRoom() const;
    // Moves the dialog's window, with its frame, inside the user area of its display as far as it
    // fits there: a window that follows its dialog's growth keeps its top and goes down.
    void KeepWindowOnScreen();

private:
    static constexpr int kMargin = 10;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonStrip = kMargin + kButtonHeight + kMargin;

    // Declared before the Cancel button so that it is destroyed after it.
    std::unique_ptr<juce::TextButton> okButton_;
    std::unique_ptr<juce::TextButton> cancelButton_;
    NorlaDialogManager* owner_ = nullptr;
    int buttonsMode_;
};
