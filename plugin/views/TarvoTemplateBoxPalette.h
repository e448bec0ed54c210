#pragma once
// The template-box palette: two check boxes that show and set the template and replace-tags
// flags of the selected page items. A flag the items disagree on shows off and in red; a click
// sets it on every item. At most one exists.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"

#include "commonVrell/document/KivraPageItem.h"

#include <memory>
#include <vector>

class TarvoTemplateBoxPalette final : public JuceIDPanel, public juce::Button::Listener, public NorlaPostInit
{
public:
    TarvoTemplateBoxPalette();
    ~TarvoTemplateBoxPalette() override;

    static TarvoTemplateBoxPalette* GetInstance();

    // The page items of the layout selection (none when the selection has no page-item suite or
    // is a text selection).
    void UpdateFromSelection();

    juce::ToggleButton& GetTemplateToggle() { return *template_; }
    juce::ToggleButton& GetReplaceTagsToggle() { return *replaceTags_; }

    juce::Point<int> ConstrainSize(juce::Point<int> proposed) override;
    void resized() override;
    void PostInit() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::ToggleButton> template_;
    std::unique_ptr<juce::ToggleButton> replaceTags_;
    std::vector<KivraPageItem> items_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoTemplateBoxPalette)
};
