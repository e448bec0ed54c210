/*
 * Lists the server's presets together with the host's and lets the user add or edit one. LoadRows
 * builds rows_, which the table reads through the model callbacks, and a change of selection goes
 * to UpdateButtons, which enables Add or Edit by the preset's version. Both actions take the
 * selected row, hand the work to NorlaPDFPresetManager and end in Refresh. That reload clears
 * rows_, so a pointer from SelectedRow must not be used after it.
 */
#include "ui/presets/NorlaPresetsDialog.h"

#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/TarvoColourId.h"
#include "commonVrell/orders/NorlaPDFPresetManager.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int kGap = 10;

std::unique_ptr<juce::TextButton> MakeButton(const char* text, const char* id)
{
    auto button = std::make_unique<juce::TextButton>(text);
    button->setComponentID(id);
    return button;
}

// Whether a comes before b for the column and direction the header asks for.
bool ComesBefore(const PresetRow& a, const PresetRow& b, int columnId, bool forwards)
{
    if (columnId == NorlaPresetsDialog::VersionColumn)
        return forwards ? a.version > b.version : a.version < b.version;
    if (columnId == NorlaPresetsDialog::NameColumn)
    {
        const int order = a.displayName.compareNatural(b.displayName, false);
        return forwards ? order > 0 : order < 0;
    }
    // For other columns all rows count as equal. This is still a valid order for std::sort, which
    // however does not promise to keep equal rows in their present order.
    return false;
}

void ShowFailure(const wchar_t* what, const std::wstring& error)
{
    ShowMessage(2, juce::String(what) + juce::String(error.c_str()), {});
}
} // namespace

NorlaPresetsDialog::NorlaPresetsDialog() : NorlaJuceDialogComponent(0)
{
    table_ = std::make_unique<juce::TableListBox>("Presets Table", this);
    table_->setComponentID("presetsTable");
    addButton_ = MakeButton("Add", "btAdd");
    editButton_ = MakeButton("Edit", "btEdit");
    exitButton_ = MakeButton("Exit", "btExit");
    auto& header = table_->getHeader();
    header.addColumn("Name", NameColumn, 250, 250, 250);
    header.addColumn("Version", VersionColumn, 145, 145, 145);
    header.setStretchToFitActive(true);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             table_.get(), addButton_.get(), editButton_.get(), exitButton_.get()})
        addAndMakeVisible(child);
    for (juce::Button* button : {addButton_.get(), editButton_.get(), exitButton_.get()})
        button->addListener(this);
    // Setting the size can call resized, which dereferences the table and the buttons, so they
    // must exist by now.
    setSize(420, 300);

    LoadRows();
    table_->updateContent();
    table_->repaint();
    // Nothing is selected yet, so Add and Edit both start disabled.
    UpdateButtons(0);
}

NorlaPresetsDialog::~NorlaPresetsDialog()
{
    // The table lets go of its model first, so that it cannot call back into this dialog while the
    // members are being destroyed.
    table_->setModel(nullptr);
}

// The server's presets first, then the host's own that the server does not have by that name.
void NorlaPresetsDialog::LoadRows()
{
    rows_.clear();
    SCGetPresets command;
    command.Set(SCGetPresets::PresetId, 0);
    command.Set(SCGetPresets::Item1, true);
    TarvoServerCall call;
    // rows_ is already cleared here, so after a failed call or a server error the table is empty,
    // without the host's presets too.
    if (!call.Perform(command, nullptr, true) || command.HasError())
        return;
    // Names are matched exactly, case included: "Print" on the server does not hide "print" on the
    // host.
    std::set<std::wstring> serverNames;
    for (int i = 0; i < command.Count(SCGetPresets::Presets); ++i)
    {
        SDPresetInfo record;
        command.GetElement(SCGetPresets::Presets, i, record);
        const std::wstring name = record.Get(SDPresetInfo::Name);
        rows_.push_back({record.Get(SDPresetInfo::Id), juce::String(name.c_str()), name,
                         record.Get(SDPresetInfo::Version), -1});
        serverNames.insert(name);
    }
    std::vector<std::wstring> hostNames;
    NorlaPDFPresetManager::ListHostPresets(hostNames, false);
    // The position counts skipped names as well: with A, B and C listed and B on the server, C
    // keeps hostPosition 2.
    for (std::size_t position = 0; position < hostNames.size(); ++position)
        if (!serverNames.contains(hostNames[position]))
            rows_.push_back({0, juce::String(hostNames[position].c_str()), hostNames[position], 0,
                             static_cast<int32_t>(position)});
}

void NorlaPresetsDialog::Refresh()
{
    LoadRows();
    // updateContent makes the table ask for the row count again; the repaint is for rows whose
    // text changed while the count stayed the same.
    table_->updateContent();
    table_->repaint();
}

int NorlaPresetsDialog::getNumRows()
{
    return static_cast<int>(rows_.size());
}

void NorlaPresetsDialog::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
    {
        juce::Colour colour = findColour(TarvoColourId::SelectedRowFill);
        // The highlight drops to 60 per cent of its alpha when neither the dialog nor one of its
        // children has the keyboard focus.
        if (!hasKeyboardFocus(true))
            colour = colour.withMultipliedAlpha(0.6f);
        g.fillAll(colour);
        return;
    }
    // Rows count from 0, so the first one gets EvenRowFill.
    g.fillAll(findColour(row % 2 == 1 ? TarvoColourId::OddRowFill : TarvoColourId::EvenRowFill));
}

void NorlaPresetsDialog::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // A row number outside rows_ paints nothing instead of being used as an index.
    if (row < 0 || row >= getNumRows())
        return;
    const PresetRow& preset = rows_[static_cast<std::size_t>(row)];
    g.setColour(findColour(TarvoColourId::DefaultText));
    if (column == NameColumn)
        g.drawText(preset.displayName, 3, 0, width - 4, height, juce::Justification::centredLeft, true);
    else if (column == VersionColumn)
        g.drawText(juce::String(preset.version), 0, 0, width - 4, height, juce::Justification::centredLeft,
                   true);
}

void NorlaPresetsDialog::backgroundClicked(const juce::MouseEvent&)
{
    table_->deselectAllRows();
}

void NorlaPresetsDialog::sortOrderChanged(int columnId, bool forwards)
{
    // Sorts the rows in memory only; the next Refresh puts them back in load order, server presets
    // first.
    std::sort(rows_.begin(), rows_.end(),
              [&](const PresetRow& a, const PresetRow& b) { return ComesBefore(a, b, columnId, forwards); });
    table_->updateContent();
}

void NorlaPresetsDialog::selectedRowsChanged(int lastRow)
{
    UpdateButtons(lastRow);
}

void NorlaPresetsDialog::UpdateButtons(int row)
{
    const PresetRow* selected = row < 0 || row > getNumRows() ? nullptr : SelectedRow();
    // Version 0 enables Add and a version above 0 enables Edit, so the two are not enabled
    // together.
    addButton_->setEnabled(selected != nullptr && selected->version == 0);
    editButton_->setEnabled(selected != nullptr && selected->version > 0);
}

// The pointer leads into rows_, so it holds good only until the rows are reloaded or sorted. It is
// null when nothing is selected or the index is out of range; with several rows selected, the
// first one counts.
const PresetRow* NorlaPresetsDialog::SelectedRow() const
{
    if (table_->getNumSelectedRows() == 0)
        return nullptr;
    const int row = table_->getSelectedRow(0);
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

void NorlaPresetsDialog::resized()
{
    auto content = GetContentBounds();
    // The minimum keeps the button strip inside a dialog that is too low; the one in the loop does
    // the same for the width.
    const int buttonHeight = std::min(GetButtonHeight(), content.getHeight());
    auto buttons = content.removeFromBottom(buttonHeight);
    table_->setBounds(content.withTrimmedBottom(kGap));
    // Each pass cuts a button and a gap off the right end, so the buttons read Add, Edit, Exit
    // from left to right. With 80 wide buttons in a 400 wide strip, Exit starts at 320, Edit at
    // 230 and Add at 140.
    for (juce::TextButton* button : {exitButton_.get(), editButton_.get(), addButton_.get()})
    {
        button->setBounds(buttons.removeFromRight(std::min(GetButtonWidth(), buttons.getWidth())));
        buttons.removeFromRight(kGap);
    }
}

void NorlaPresetsDialog::buttonClicked(juce::Button* button)
{
    if (button == exitButton_.get())
    {
        // Exit reports result 0 to the owner and does nothing when there is none.
        if (GetOwner() != nullptr)
            GetOwner()->OnDialogResult(0);
    }
    else if (button == editButton_.get())
        TellingFailure("The preset's edit", [this] { EditSelected(); });
    else if (button == addButton_.get())
        TellingFailure("The preset's upload", [this] { AddSelected(); });
}

void NorlaPresetsDialog::EditSelected()
{
    if (const PresetRow* row = SelectedRow())
    {
        NorlaPDFPresetManager manager;
        if (manager.EditPreset(row->serverId) == -1)
            ShowFailure(L"Error editing preset: ", manager.GetErrorText());
    }
    // Runs after a reported failure and without a selection too, so the list is read from the
    // server again in these cases as well.
    Refresh();
}

// A host preset goes to the server as a new preset; its index is its place in the host's whole
// list, found by name.
void NorlaPresetsDialog::AddSelected()
{
    // Server presets have hostPosition -1 and are therefore not uploaded from here.
    if (const PresetRow* row = SelectedRow(); row != nullptr && row->hostPosition >= 0)
    {
        std::vector<std::wstring> all;
        NorlaPDFPresetManager::ListHostPresets(all, true);
        // hostPosition cannot serve as the index, because it counts places in the list LoadRows
        // asks for, which is requested with a different flag.
        const auto found = std::find(all.begin(), all.end(), row->name);
        NorlaPDFPresetManager manager;
        // The order of the tests matters: a name that is no longer listed stops here, before
        // Upload could get an index past the end.
        if (found == all.end() || !manager.Upload(static_cast<int>(found - all.begin()), 0, row->name))
            ShowFailure(L"Error adding preset: ", manager.GetErrorText());
    }
    Refresh();
}

void RunPresetsDialog()
{
    // The dialog is a local object, so nothing may refer to it once RunDialog has returned.
    NorlaPresetsDialog dialog;
    dialog.setBounds(0, 0, 415, 300);
    RunDialog(dialog, L"Tarvo Presets");
}
