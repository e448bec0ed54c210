#pragma once
// The dialog that asks which placed assets to update: the scope (all document items, the
// selected items, or the links selected in the Links panel) and the image type (all, or EPS
// images only).

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TarvoDAMUpdateDlg final : public NorlaJuceDialogComponent
{
public:
    enum Scope
    {
        kSelection = 1,
        kAllItems = 2,
        kLinksPanel = 3,
    };
    enum ImageType
    {
        kEPSImages = 1,
        kAllTypes = 2,
    };

    TarvoDAMUpdateDlg();
    ~TarvoDAMUpdateDlg() override;

    int32_t GetScope() const { return scope_; }
    int32_t GetImageType() const { return imageType_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    int32_t scope_ = kAllItems;
    int32_t imageType_ = kAllTypes;
    juce::GroupComponent resources_, types_;
    juce::ToggleButton allItems_, selectedItems_, linksPanel_, allTypes_, epsImages_;
    juce::TextButton cancel_, ok_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoDAMUpdateDlg)
};
