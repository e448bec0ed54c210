#pragma once
// The object-property palette: the object-property component with the chosen kind's import
// button under it. Set up once the login session exists; disabled without the palette's right.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"
#include "ui/properties/palette/TarvoObjectPropertyComponent.h"

#include <memory>

class TarvoObjectPropertyPalette final : public JuceIDPanel,
                                         public juce::Button::Listener,
                                         public TarvoObjectPropertyComponent::ObjectPropertyListener,
                                         public NorlaPostInit
{
public:
    TarvoObjectPropertyPalette();
    ~TarvoObjectPropertyPalette() override;

    void buttonClicked(juce::Button* button) override;
    void ObjectKindChanged(const TarvoObjectProperty* objectProperty) override;
    void PostInit() override;
    void resized() override;

    TarvoObjectPropertyComponent* GetComponent() const { return component_.get(); }
    juce::TextButton* GetImportButton() const { return import_.get(); }

private:
    std::unique_ptr<TarvoObjectPropertyComponent> component_;
    std::unique_ptr<juce::TextButton> import_;
    const TarvoObjectProperty* kind_ = nullptr;
    // Set by PostInit when the component is to restore its layout; cleared once it has.
    bool statusPending_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoObjectPropertyPalette)
};
