/*
 * Lays the caller's parameters out as a two-column table, one row per list entry, with painted
 * text in the first column and a live editor component in the second. The table calls back into
 * the dialog as its model: getNumRows sizes it, paintCell draws text and refreshComponentForCell
 * supplies the editors. The list is borrowed and its entries are dereferenced unchecked, so it
 * must outlive the dialog and hold no null pointers.
 */
#include "ui/queries/TarvoQueryPramsDlg.h"

#include "common/MessageCatalog.h"
#include "common/ui/TarvoColourId.h"

namespace
{
constexpr int kButtonsOkCancel = 3;
constexpr int kLabelColumn = 1;
constexpr int kValueColumn = 2;
constexpr int kColumnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                             juce::TableHeaderComponent::draggable |
                             juce::TableHeaderComponent::appearsOnColumnMenu;
} // namespace

TarvoQueryPramsDlg::TarvoQueryPramsDlg(std::vector<TarvoQueryParameter*>* parameters)
    : NorlaJuceDialogComponent(kButtonsOkCancel), table_("table", this), parameters_(parameters)
{
    // The user can drag columns into another order, so the cell callbacks test the column id,
    // which moves with the column, and not its position.
    auto& header = table_.getHeader();
    header.addColumn(juce::String(TranslateText(L"Parameter").c_str()), kLabelColumn, 200, 30, -1,
                     kColumnFlags);
    header.addColumn(juce::String(TranslateText(L"Value").c_str()), kValueColumn, 380, 30, -1, kColumnFlags);
    table_.setOutlineThickness(1);
    table_.setRowHeight(24);
    table_.setHeaderHeight(24);
    table_.setWantsKeyboardFocus(false);
    table_.setComponentID("parameters");
    addAndMakeVisible(table_);
    // setSize calls resized() at once, which places the table, so it follows the table's setup.
    setSize(600, 400);
}

TarvoQueryPramsDlg::~TarvoQueryPramsDlg()
{
    // The editors in the table point at the parameters; they go first.
    table_.setModel(nullptr);
    // The table is a member, so it is detached here and not deleted.
    removeChildComponent(&table_);
}

void TarvoQueryPramsDlg::resized()
{
    table_.setBounds(GetContentBounds());
    NorlaJuceDialogComponent::resized();
}

int TarvoQueryPramsDlg::getNumRows()
{
    // A null list counts as empty; the row checks in the cell callbacks then stop before the list
    // is touched.
    return parameters_ != nullptr ? static_cast<int>(parameters_->size()) : 0;
}

void TarvoQueryPramsDlg::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // JUCE may pass row numbers past the end of the list.
    if (row < 0 || row >= getNumRows())
        return;
    const TarvoQueryParameter& parameter = *(*parameters_)[static_cast<size_t>(row)];
    g.setColour(findColour(TarvoColourId::DefaultText));
    std::wstring text;
    if (columnId == kLabelColumn)
        text = parameter.GetName();
    else if (columnId == kValueColumn)
        text = parameter.GetDisplayText();
    g.drawText(juce::String(text.c_str()), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* TarvoQueryPramsDlg::refreshComponentForCell(int row, int columnId, bool,
                                                             juce::Component* existing)
{
    // Each refresh makes a fresh editor from the parameter's current value.
    delete existing;
    // With null returned, the table paints the cell through paintCell instead.
    if (columnId != kValueColumn || row < 0 || row >= getNumRows())
        return nullptr;
    juce::Component* editor = (*parameters_)[static_cast<size_t>(row)]->CreateEditor();
    // The ids count from 1: row 0 gets "value.1".
    if (editor != nullptr)
        editor->setComponentID("value." + juce::String(row + 1));
    return editor;
}
