#pragma once
// The PDF export presets the content server keeps, with their versions, beside the host's own
// presets the server does not have yet. "Add" sends a host preset to the server, "Edit" edits a
// server preset in the host and stores it back; the preset manager does the work, this dialog
// lists, chooses and reports. The rows are read again after every change.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

struct PresetRow
{
    // 0 for a preset only the host has.
    int32_t serverId = 0;
    juce::String displayName;
    std::wstring name;
    // The server's version; 0 for a preset only the host has.
    int32_t version = 0;
    // -1 for a server preset; otherwise the position among the host's own presets.
    int32_t hostPosition = -1;
};

class NorlaPresetsDialog final : public NorlaJuceDialogComponent,
                                 public juce::TableListBoxModel,
                                 public juce::ComboBox::Listener
{
public:
    enum Column
    {
        NameColumn = 1,
        VersionColumn = 2,
    };

    NorlaPresetsDialog();
    ~NorlaPresetsDialog() override;

    const std::vector<PresetRow>& GetRows() const { return rows_; }
    juce::TableListBox& GetTable() { return *table_; }

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    void selectedRowsChanged(int lastRow) override;

    void comboBoxChanged(juce::ComboBox*) override { Refresh(); }
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void LoadRows();
    void Refresh();
    void UpdateButtons(int row);
    const PresetRow* SelectedRow() const;
    void AddSelected();
    void EditSelected();

    std::vector<PresetRow> rows_;
    std::unique_ptr<juce::TableListBox> table_;
    std::unique_ptr<juce::TextButton> addButton_;
    std::unique_ptr<juce::TextButton> editButton_;
    std::unique_ptr<juce::TextButton> exitButton_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NorlaPresetsDialog)
};

// The menu action's dialog, "Tarvo Presets", run modally at 415 x 300.
void RunPresetsDialog();
