/*
 * Shows the rows in a table and lets the user settle each one, singly through the cell editors or
 * together through the batch menu and the upper combo box. Both ways write into rows_; the bulk
 * changes then have the table refresh its cells, which binds the editors to the rows again. Ok
 * reports 1 to the owner only after Validate has passed every row, while Cancel reports 0 without
 * a check. The number of rows is fixed at construction, so a row number stays valid for the life
 * of the dialog.
 */
#include "ui/images/InsertImagesDialogComp.h"

#include "ui/images/InsertImagesCells.h"
#include "ui/images/TarvoDAMAssetStore.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace
{
constexpr int kWidth = 520;
constexpr int kHeight = 380;
constexpr int kRowHeight = 75;
constexpr int kWarningIcon = 2;
constexpr int kTextInsetX = 7;
constexpr int kTextInsetY = 8;

// Tells whether an id is among the types the store lists now. A row whose type was never chosen
// holds 0 and passes only if the store lists a type with that id.
bool IsServerType(int32_t id)
{
    const auto& types = DAMAssetStore().fileTypes();
    return std::any_of(types.begin(), types.end(), [id](const TarvoBinaryFileType& t) { return t.id == id; });
}

// Turns a menu entry into a row choice; kNoneAll and any unknown entry give Nothing.
int32_t BatchChoice(int entry)
{
    switch (entry)
    {
    case InsertImagesDialogComp::kInsertAll:
        return TarvoBinariesToDAM::kInsert;
    case InsertImagesDialogComp::kIgnoreAll:
        return TarvoBinariesToDAM::kIgnore;
    default:
        return TarvoBinariesToDAM::kNothing;
    }
}
} // namespace

// rowCount_ is read from rows_, not from the parameter, which is already moved from; this relies
// on rows_ being declared first. table_ is declared last, so the rows are in place when it
// receives this object as its model.
InsertImagesDialogComp::InsertImagesDialogComp(std::vector<TarvoBinariesToDAM> rows)
    : NorlaJuceDialogComponent(0), rows_(std::move(rows)), rowCount_(static_cast<int>(rows_.size())),
      table_("table", this)
{
    setComponentID("insertImagesDialog");
    title_.setText(Translated(L"Images not in DAM:"), juce::dontSendNotification);
    title_.setJustificationType(juce::Justification::topLeft);
    applyLabel_.setText(Translated(L"Set all types to:"), juce::dontSendNotification);
    applyLabel_.setJustificationType(juce::Justification::topLeft);
    batch_.setButtonText(Translated(L"Batch choice"));
    batch_.setComponentID("batchChoice");
    // The menu cannot change a mandatory row, so the button is off when there is no other kind,
    // and also when there are no rows.
    batch_.setEnabled(
        std::any_of(rows_.begin(), rows_.end(), [](const auto& row) { return !row.mandatory; }));
    cancel_.setButtonText(Translated(L"Cancel"));
    cancel_.setComponentID("cancel");
    ok_.setButtonText(Translated(L"Ok"));
    ok_.setComponentID("ok");
    applyType_.setName("cbApplyBinaryType");
    applyType_.setComponentID("cbApplyBinaryType");
    for (const TarvoBinaryFileType& type : DAMAssetStore().fileTypes())
        applyType_.addItem(juce::String(type.name.c_str()), type.id);
    applyType_.addListener(this);
    for (juce::Button* button : {static_cast<juce::Button*>(&batch_), static_cast<juce::Button*>(&cancel_),
                                 static_cast<juce::Button*>(&ok_)})
        button->addListener(this);

    table_.setComponentID("table");
    table_.setOutlineThickness(2);
    // The radio group of a choice cell is 70 high and needs this row height of 75; a smaller one
    // would cut off its lower edge.
    table_.setRowHeight(kRowHeight);
    auto& header = table_.getHeader();
    const int flags = juce::TableHeaderComponent::defaultFlags;
    header.addColumn(Translated(L"Exchange file name"), kFileNameColumn, 310, 125, 310, flags);
    header.addColumn(Translated(L"Page number"), kPageColumn, 70, 70, 70, flags);
    header.addColumn(Translated(L"Choice"), kChoiceColumn, 100, 100, 100, flags);
    header.addColumn(Translated(L"Binary Type"), kTypeColumn, 100, 100, 100, flags);
    // The columns ask for 310 + 70 + 100 + 100 = 580 in a table 500 wide. Stretching to fit takes
    // the difference from the file name, the only column allowed to shrink, at the least to 125.
    header.setStretchToFitActive(true);
    header.addListener(this);

    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &title_, &batch_, &applyLabel_, &applyType_, &table_, &cancel_, &ok_})
        addAndMakeVisible(child);
    // Calls resized, which places the children.
    setSize(kWidth, kHeight);
}

InsertImagesDialogComp::~InsertImagesDialogComp()
{
    table_.getHeader().removeListener(this);
    applyType_.removeListener(this);
}

void InsertImagesDialogComp::resized()
{
    title_.setBounds(15, 16, 250, 22);
    batch_.setBounds(370, 14, 140, 24);
    applyLabel_.setBounds(15, 48, 130, 22);
    applyType_.setBounds(150, 45, 360, 24);
    table_.setBounds(10, 85, 500, 250);
    cancel_.setBounds(430, 348, 80, 24);
    ok_.setBounds(340, 348, 80, 24);
}

// Validate stands before the owner test, so a refused Ok shows its message and leaves the dialog
// open without a result.
void InsertImagesDialogComp::buttonClicked(juce::Button* button)
{
    if (button == &batch_)
        ShowBatchMenu();
    else if (button == &cancel_ && GetOwner() != nullptr)
        GetOwner()->OnDialogResult(0);
    else if (button == &ok_ && Validate() && GetOwner() != nullptr)
        GetOwner()->OnDialogResult(1);
}

void InsertImagesDialogComp::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        table_.deselectAllRows();
}

juce::PopupMenu InsertImagesDialogComp::MakeBatchMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kInsertAll, Translated(L"Choose \"insert all\"."));
    menu.addItem(kIgnoreAll, Translated(L"Choose \"ignore all\"."));
    menu.addItem(kNoneAll, Translated(L"Choose \"none all\"."));
    return menu;
}

void InsertImagesDialogComp::ShowBatchMenu()
{
    // The menu returns at once and answers later, when the dialog may be gone; the SafePointer is
    // then null. An entry of 0 means the menu was closed without a choice.
    juce::Component::SafePointer<InsertImagesDialogComp> self(this);
    MakeBatchMenu().showMenuAsync(juce::PopupMenu::Options(),
                                  [self](int entry)
                                  {
                                      if (self != nullptr && entry != 0)
                                          self->ApplyBatchChoice(entry);
                                  });
}

void InsertImagesDialogComp::ApplyBatchChoice(int entry)
{
    // With "ignore all", a free row becomes Ignore and a mandatory one Insert, even if it held
    // something else before.
    for (TarvoBinariesToDAM& row : rows_)
        row.choice = row.mandatory ? TarvoBinariesToDAM::kInsert : BatchChoice(entry);
    // Makes the table ask for its visible cells again, so that BindRow shows the new choices; a
    // repaint alone would leave the radio buttons as they were.
    table_.updateContent();
    table_.repaint();
}

// Stops at the first row that fails, so the user gets one message at a time and is led to that
// row.
bool InsertImagesDialogComp::Validate()
{
    for (int i = 0; i < rowCount_; ++i)
    {
        const TarvoBinariesToDAM& row = rows_[static_cast<std::size_t>(i)];
        if (row.mandatory && row.choice != TarvoBinariesToDAM::kInsert)
        {
            Refuse(i, L"The exchange file name '{}' is mandatory and not being inserted.");
            return false;
        }
        // A type is needed only for a file that will be uploaded: a row on Ignore with type 0
        // passes.
        if ((row.mandatory || row.choice == TarvoBinariesToDAM::kInsert) && !IsServerType(row.binaryType))
        {
            Refuse(i, L"The exchange file name '{}' does not have the binary type selected.");
            return false;
        }
    }
    return true;
}

void InsertImagesDialogComp::Refuse(int row, const wchar_t* text)
{
    // The text is the key for the translation and a format string in one. A translation must
    // therefore keep a valid format, with at most the one '{}' for the file name; fmt throws on a
    // bad one.
    const std::wstring message =
        fmt::format(fmt::runtime(TranslateText(text)), rows_[static_cast<std::size_t>(row)].fileName);
    ShowMessage(kWarningIcon, "Tarvo", juce::String(message.c_str()));
    table_.selectRow(row);
    table_.scrollToEnsureRowIsOnscreen(row);
}

int InsertImagesDialogComp::getNumRows()
{
    return rowCount_;
}

void InsertImagesDialogComp::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
    {
        juce::Colour colour = findColour(juce::TextEditor::highlightColourId);
        // The selection fades to 60 percent when neither the dialog nor a child has the keyboard
        // focus.
        if (!hasKeyboardFocus(true))
            colour = colour.withMultipliedAlpha(0.6f);
        g.fillAll(colour);
        return;
    }
    const juce::Colour background = findColour(juce::ListBox::backgroundColourId);
    // Rows 1, 3, 5 take the plain background and rows 0, 2, 4 a slightly contrasting one.
    g.fillAll(row % 2 == 1 ? background : background.contrasting(0.05f));
}

void InsertImagesDialogComp::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // The other two columns are filled by components. JUCE may also ask for rows past the end,
    // hence the range test.
    if (row < 0 || row >= rowCount_ || (column != kFileNameColumn && column != kPageColumn))
        return;
    const TarvoBinariesToDAM& shown = rows_[static_cast<std::size_t>(row)];
    g.setColour(findColour(juce::ListBox::textColourId));
    const std::wstring& text = column == kFileNameColumn ? shown.fileName : shown.pageName;
    g.drawText(juce::String(text.c_str()), kTextInsetX, kTextInsetY, width - kTextInsetX,
               height - kTextInsetY, juce::Justification::topLeft, true);
}

// The table owns what is returned, but a component passed in must be either returned or deleted
// here. Each path does one of the two; dropping it would leak, and deleting it while returning it
// would leave the table with a dead pointer.
juce::Component* InsertImagesDialogComp::refreshComponentForCell(int row, int column, bool,
                                                                 juce::Component* existing)
{
    if (row < 0 || row >= rowCount_ || (column != kChoiceColumn && column != kTypeColumn))
    {
        delete existing;
        return nullptr;
    }
    if (column == kChoiceColumn)
    {
        // Null when there is no component yet or when it is of another type; deleting a null
        // pointer does nothing, so one branch covers both.
        auto* group = dynamic_cast<ToggleButtonGroupComp*>(existing);
        if (group == nullptr)
        {
            delete existing;
            group = new ToggleButtonGroupComp(*this);
        }
        // Bound on each refresh, reused or new, since a reused editor may still point at another
        // row.
        group->BindRow(row);
        return group;
    }
    auto* combo = dynamic_cast<ComboBoxCustomComp*>(existing);
    if (combo == nullptr)
    {
        delete existing;
        combo = new ComboBoxCustomComp(*this);
    }
    combo->BindRow(row);
    return combo;
}

void InsertImagesDialogComp::backgroundClicked(const juce::MouseEvent&)
{
    table_.deselectAllRows();
}

void InsertImagesDialogComp::sortOrderChanged(int newSortColumnId, bool)
{
    // Only remembered: the rows keep the order in which the document showed them.
    sortColumn_ = newSortColumnId;
}

void InsertImagesDialogComp::comboBoxChanged(juce::ComboBox* combo)
{
    // 0 means that nothing is selected, and it must not wipe the types of the rows.
    if (combo != &applyType_ || applyType_.getSelectedId() == 0)
        return;
    // Unlike the batch choice, this reaches mandatory rows too, because they also need a type.
    for (TarvoBinariesToDAM& row : rows_)
        row.binaryType = applyType_.getSelectedId();
    table_.updateContent();
    table_.repaint();
}
