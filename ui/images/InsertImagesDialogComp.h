#pragma once
// The dialog that lists the linked files of a document that are not in the asset store: per
// file its page, whether to insert it, ignore it or do nothing, and its binary type. It works
// on its own copy of the rows; after OK the caller takes them back with GetRows.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "host/ui/LeakDetector.h"
#include "ui/images/TarvoBinariesToDAM.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class InsertImagesDialogComp final : public NorlaJuceDialogComponent,
                                     public juce::TableListBoxModel,
                                     public juce::TableHeaderComponent::Listener,
                                     public juce::ComboBox::Listener
{
public:
    enum Column
    {
        kFileNameColumn = 1,
        kPageColumn = 2,
        kChoiceColumn = 3,
        kTypeColumn = 4,
    };
    // The batch menu's entries.
    enum BatchEntry
    {
        kInsertAll = 1,
        kIgnoreAll = 2,
        kNoneAll = 3,
    };

    explicit InsertImagesDialogComp(std::vector<TarvoBinariesToDAM> rows);
    ~InsertImagesDialogComp() override;

    const std::vector<TarvoBinariesToDAM>& GetRows() const { return rows_; }
    TarvoBinariesToDAM& Row(int row) { return rows_.at(static_cast<std::size_t>(row)); }
    juce::TableListBox& GetTable() { return table_; }

    // Every row's choice, mandatory rows always Insert; then the table is shown anew.
    void ApplyBatchChoice(int entry);
    static juce::PopupMenu MakeBatchMenu();
    void ShowBatchMenu();
    bool Validate() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void mouseDown(const juce::MouseEvent& e) override;

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
    void backgroundClicked(const juce::MouseEvent&) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;

    // juce::TableHeaderComponent::Listener
    void tableColumnsChanged(juce::TableHeaderComponent*) override {}
    void tableColumnsResized(juce::TableHeaderComponent*) override {}
    void tableSortOrderChanged(juce::TableHeaderComponent*) override {}

    // juce::ComboBox::Listener
    void comboBoxChanged(juce::ComboBox* combo) override;

    // The column the user last sorted on; 0 before any.
    int GetSortColumn() const { return sortColumn_; }

private:
    void Refuse(int row, const wchar_t* text);

    std::vector<TarvoBinariesToDAM> rows_;
    const int rowCount_;
    int sortColumn_ = 0;
    juce::Label title_, applyLabel_;
    juce::TextButton batch_, cancel_, ok_;
    juce::ComboBox applyType_;
    juce::TableListBox table_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InsertImagesDialogComp)
};
