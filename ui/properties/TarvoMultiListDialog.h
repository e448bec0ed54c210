#pragma once
// The check list of a multi-choice row: one tick box per entry of the server's choice list
// (entries without text are left out), "Select All", "Deselect All", OK and Cancel. OK gives
// the ticked ids in row order, joined with ",".

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyEditors.h"

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "common/ui/TarvoCheckListBoxModel.h"

#include <string>

class TarvoMultiListPropertyComponent::InternalMultiListDialog final : public NorlaJuceDialogComponent
{
public:
    // `value` ticks the rows of its ids; pieces that are no number or no row are ignored.
    InternalMultiListDialog(int32_t choiceListId, const std::wstring& value);
    ~InternalMultiListDialog() override;

    // The ticked ids after OK.
    const std::wstring& GetResult() const { return result_; }
    TarvoCheckListBoxModel& GetModel() { return model_; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    bool Validate() override;

private:
    void TickAll(bool checked);

    juce::TextButton selectAll_;
    juce::TextButton deselectAll_;
    TarvoCheckListBoxModel model_;
    TarvoListBox list_;
    std::wstring result_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InternalMultiListDialog)
};
