#pragma once
// The modal dialog in which the user fills in a stored query's parameters: a table of the
// parameter's label and its own editor, one row per parameter. The editors write straight into
// the parameters, so the dialog keeps no values.

#include "host/ui/LeakDetector.h"
#include "ui/queries/TarvoQueryParameter.h"

#include "common/ui/NorlaJuceDialogComponent.h"

#include <vector>

class TarvoQueryPramsDlg final : public NorlaJuceDialogComponent, public juce::TableListBoxModel
{
public:
    // The list and its parameters stay the caller's.
    explicit TarvoQueryPramsDlg(std::vector<TarvoQueryParameter*>* parameters);
    ~TarvoQueryPramsDlg() override;

    void resized() override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected,
                                             juce::Component* existing) override;

    juce::TableListBox& GetTable() { return table_; }

private:
    juce::TableListBox table_;
    std::vector<TarvoQueryParameter*>* parameters_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoQueryPramsDlg)
};
