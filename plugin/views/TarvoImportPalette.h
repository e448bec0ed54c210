#pragma once
// The virtual-path import palette: its host view (TarvoImportView) and its panel, which holds
// one TarvoImportComponent. The selection observer feeds the one live palette through the
// static entries; in local mode the view has no content.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"
#include "plugin/views/JuceView.h"
#include "ui/images/TarvoImportComponent.h"

#include <cstdint>
#include <memory>

class TarvoImportPalette final : public JuceIDPanel, public NorlaPostInit
{
public:
    TarvoImportPalette();
    ~TarvoImportPalette() override;

    // Null while no palette exists.
    static TarvoImportPalette* GetInstance();
    static void UpdateSelection(const host::UIDRef& document);
    static void SetCEId(int32_t ceId);
    static int32_t GetCEId();

    void PostInit() override;
    void resized() override;
    TarvoImportComponent& GetComponent() { return *component_; }

private:
    std::unique_ptr<TarvoImportComponent> component_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoImportPalette)
};

class TarvoImportView : public JuceView
{
public:
    using JuceView::JuceView;

protected:
    std::unique_ptr<JuceIDPanel> CreateComponent() override;
};
