#pragma once
// The small square button that shows a built-in vector icon, chosen by icon type, instead of
// its text. It remembers the modifier keys of its last click, so a listener can tell a plain
// click from a shift-click.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TarvoButtonIcon final : public juce::Button
{
public:
    // Types 0 to 18 (see ButtonIcons.h); any other type shows no icon.
    TarvoButtonIcon(int iconType, const juce::String& name);

    juce::ModifierKeys GetLastClickModifiers() const { return lastClickModifiers_; }
    const juce::Path& GetIcon() const { return icon_; }
    int GetMargin() const { return margin_; }
    // The local bounds less the margin on each side, never negative.
    juce::Rectangle<int> GetIconArea() const;

protected:
    void clicked(const juce::ModifierKeys& modifiers) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::ModifierKeys lastClickModifiers_;
    juce::Path icon_;
    uint8_t margin_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoButtonIcon)
};
