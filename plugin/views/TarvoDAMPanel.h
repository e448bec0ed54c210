#pragma once
// The asset palette's panel: it holds the asset browser, is switched on after start-up only
// for a user with the assets right outside local mode, and is the palette's drag source, which
// hands the last selected binary to the drag under the flavour 'DAMF'.

#include "common/ui/NorlaPostInit.h"
#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"
#include "ui/images/NorlaDAMMainComp.h"

#include <cstdint>
#include <memory>
#include <vector>

class TarvoDAMPanel final : public JuceIDPanel, public NorlaPostInit
{
public:
    static constexpr int kMinWidth = 165;
    static constexpr int kMinHeight = 325;

    TarvoDAMPanel();
    ~TarvoDAMPanel() override;

    void resized() override;
    juce::Point<int> ConstrainSize(juce::Point<int> proposed) override;
    bool CanStartDrag(const juce::MouseEvent& event) override;
    bool AddDragContent(host::DragDropController* controller) override;
    bool MakeDragOutline(juce::Path& outline) override;
    void PostInit() override;

    NorlaDAMMainComp* GetBrowser() const { return browser_.get(); }

    // The binary a drag carries: the last selected one, each replacing the one before it; 0
    // when none of the items is a binary.
    static int32_t DraggedBinaryId(const std::vector<TarvoItem*>& selected);

private:
    std::unique_ptr<NorlaDAMMainComp> browser_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoDAMPanel)
};
