/*
 * Shows pages and EIs in two tables whose rows live in the dialog and are shared by the table
 * models and the stage combo boxes. The constructor builds the widgets, then fills the rows from
 * one server query, keeping objects whose present stage the user has the privilege for. A model
 * offers a row the stages reachable from its selected stage, and the combo box writes the choice
 * straight back into that row. Afterwards the changed rows are those whose selected and current
 * stages differ; nothing here sends them to the server.
 */
#include "commonVrell/orders/TarvoChangeStageDialog.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"

#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/records/SyncRecords.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/ui/Translated.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace
{
// The kind goes out with each id in the stage query and comes back in the answers, where it
// decides which table gets the row.
constexpr int32_t kPageKind = 5;
constexpr int32_t kEIKind = 6;
constexpr int32_t kPageStagePrivilege = 104;
constexpr int32_t kEIStagePrivilege = 1100;
// These are column ids, not positions: the EIs table shows number, name, stage, which is 1, 3, 2.
// JUCE needs them to be nonzero.
constexpr int kNumberColumn = 1;
constexpr int kStageColumn = 2;
constexpr int kNameColumn = 3;
constexpr int kBorder = 2;
constexpr int kLabelFlags = 0x8F0;
constexpr int kTableFlags = 0x20F0;
constexpr int kButtonFlags = 0x2F0;

// The table colours of the program's scheme.
juce::Colour TextColour(const juce::Component& table)
{
    return table.findColour(juce::ListBox::textColourId);
}
} // namespace

// StageTableListBoxModel

std::vector<TarvoChangeStageDialog::DataInfo>& TarvoChangeStageDialog::StageTableListBoxModel::Rows() const
{
    // The flag picks the dialog's live vector, so a choice stored by a combo box is seen at the
    // next read without any copying back.
    return pages_ ? dialog_.pageRows_ : dialog_.eiRows_;
}

int TarvoChangeStageDialog::StageTableListBoxModel::getNumRows()
{
    return static_cast<int>(Rows().size());
}

void TarvoChangeStageDialog::StageTableListBoxModel::paintRowBackground(juce::Graphics& g, int row, int, int,
                                                                        bool selected)
{
    if (table_ == nullptr)
        return;
    if (selected)
    {
        juce::Colour colour = table_->findColour(juce::TextEditor::highlightColourId);
        // Focus in a child counts too, so the highlight keeps its full strength while the user
        // works in a combo box inside the table.
        if (!table_->hasKeyboardFocus(true))
            colour = colour.withMultipliedAlpha(0.6f);
        g.fillAll(colour);
        return;
    }
    const juce::Colour background = table_->findColour(juce::ListBox::backgroundColourId);
    // Rows 1, 3 and 5 keep the plain background; rows 0, 2 and 4 get the slight contrast.
    g.fillAll(row % 2 == 1 ? background : background.contrasting(0.05f));
}

void TarvoChangeStageDialog::StageTableListBoxModel::paintCell(juce::Graphics& g, int row, int column,
                                                               int width, int height, bool)
{
    const std::vector<DataInfo>& rows = Rows();
    if (table_ == nullptr || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const DataInfo& info = rows[static_cast<std::size_t>(row)];
    std::wstring text;
    // The pages table shows the page number here, not the object id. The EIs table shows the id
    // itself and has a separate column for the name.
    if (column == kNumberColumn)
        text = pages_ ? info.displayText : fmt::format(L"{:d}", info.objectId);
    else if (column == kStageColumn)
        text = StageName(info.selectedStage);
    else if (column == kNameColumn)
        text = info.displayText;
    const juce::Colour colour = TextColour(*table_);
    g.setColour(colour);
    g.drawText(juce::String(text.c_str()), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    g.setColour(colour.withAlpha(0.2f));
    g.fillRect(0, height - 1, width, 1);
}

juce::Component*
TarvoChangeStageDialog::StageTableListBoxModel::refreshComponentForCell(int row, int column, bool,
                                                                        juce::Component* existing)
{
    if (column != kStageColumn)
        return nullptr;
    // JUCE hands over the cell's old component and takes the returned one, so a box is reused for
    // whatever row it now shows, and a component of another type has to be deleted here. On a
    // first call the pointer is null: the cast gives null and the delete does nothing.
    auto* combo = dynamic_cast<StageComboBox*>(existing);
    if (combo == nullptr)
    {
        delete existing;
        combo = new StageComboBox(dialog_, pages_);
    }
    combo->Fill(*this, row);
    return combo;
}

// Gives an empty name when the id is unknown or the stages have not been set.
std::wstring TarvoChangeStageDialog::StageTableListBoxModel::StageName(int32_t stageId) const
{
    if (pages_ && pageStages_ != nullptr)
        if (const auto found = pageStages_->find(stageId); found != pageStages_->end())
            return found->second.name;
    if (!pages_ && eiStages_ != nullptr)
        for (const TarvoEiStageData& stage : *eiStages_)
            if (stage.id == stageId)
                return stage.name;
    return {};
}

// Filters the workflow's stages by the transitions valid from the row's selected stage, not its
// current one: once a row has been moved from 10 to 20, the next refill lists what 20 may move to.
// Stages not yet set, or a row out of range, give an empty list.
std::vector<std::pair<int32_t, std::wstring>>
TarvoChangeStageDialog::StageTableListBoxModel::OfferedStages(int row) const
{
    std::vector<std::pair<int32_t, std::wstring>> offered;
    const std::vector<DataInfo>& rows = Rows();
    if (validNext_ == nullptr || (pages_ ? pageStages_ == nullptr : eiStages_ == nullptr) || row < 0 ||
        row >= static_cast<int>(rows.size()))
        return offered;
    const int32_t from = rows[static_cast<std::size_t>(row)].selectedStage;
    const auto allowed = [this, from](int32_t to)
    {
        // One matching rule is enough to allow a stage; with no rules, none is offered.
        return std::any_of(validNext_->begin(), validNext_->end(),
                           [from, to](const TarvoValidNextStageData& valid) {
                               return valid.IsValidTransition({from, to});
                           });
    };
    if (pages_)
    {
        // The map runs in id order, and the stable sort keeps that order between equal order
        // values: ids 10, 20, 30 with orders 2, 1, 1 come out as 20, 30, 10. Pointers avoid
        // copying the stages and stay valid because the map is not changed meanwhile.
        std::vector<const TarvoPageStageData*> kept;
        for (const auto& [id, stage] : *pageStages_)
            if (allowed(id))
                kept.push_back(&stage);
        std::stable_sort(kept.begin(), kept.end(),
                         [](const TarvoPageStageData* a, const TarvoPageStageData* b)
                         { return a->order < b->order; });
        for (const TarvoPageStageData* stage : kept)
            offered.emplace_back(stage->id, stage->name);
    }
    else
    {
        // EI stages are offered in the order of their vector, without sorting.
        for (const TarvoEiStageData& stage : *eiStages_)
            if (allowed(stage.id))
                offered.emplace_back(stage.id, stage.name);
    }
    return offered;
}

// StageComboBox

TarvoChangeStageDialog::StageComboBox::StageComboBox(TarvoChangeStageDialog& dialog, bool pages)
    : dialog_(dialog), pages_(pages)
{
    addAndMakeVisible(combo_);
    combo_.addListener(this);
}

TarvoChangeStageDialog::StageComboBox::~StageComboBox()
{
    combo_.removeListener(this);
}

void TarvoChangeStageDialog::StageComboBox::Fill(const StageTableListBoxModel& model, int row)
{
    // Scripts and tests reach a row's choice by its ID: "page0.stage", "ei1.stage".
    combo_.setComponentID((pages_ ? "page" : "ei") + juce::String(row) + ".stage");
    // A reused box still has its former row in row_ at this point. A notification from the
    // clearing would reach comboBoxChanged and store 0 as that row's stage, so the changes made
    // here are silent.
    combo_.clear(juce::dontSendNotification);
    for (const auto& [id, name] : model.OfferedStages(row))
        combo_.addItem(juce::String(name.c_str()), id);
    row_ = row;
    const std::vector<DataInfo>& rows = pages_ ? dialog_.pageRows_ : dialog_.eiRows_;
    if (row >= 0 && row < static_cast<int>(rows.size()))
        combo_.setSelectedId(rows[static_cast<std::size_t>(row)].selectedStage, juce::dontSendNotification);
}

void TarvoChangeStageDialog::StageComboBox::resized()
{
    combo_.setBounds(getLocalBounds().reduced(2));
}

// The selected item id can be stored as the stage because Fill uses stage ids as item ids; JUCE
// reserves item id 0 for no selection. The list is not refilled here, so it follows the new stage
// only when the table refreshes the cell. A box not yet filled has row -1 and writes nothing.
void TarvoChangeStageDialog::StageComboBox::comboBoxChanged(juce::ComboBox*)
{
    std::vector<DataInfo>& rows = pages_ ? dialog_.pageRows_ : dialog_.eiRows_;
    if (row_ >= 0 && row_ < static_cast<int>(rows.size()))
        rows[static_cast<std::size_t>(row_)].selectedStage = combo_.getSelectedId();
}

// TarvoChangeStageDialog

TarvoChangeStageDialog::TarvoChangeStageDialog(int32_t docId, const std::set<int32_t>& pageIds,
                                               const std::set<int32_t>& eiIds)
    : NorlaJuceDialogComponent(0)
{
    okButton_.setName("btOk");
    okButton_.setComponentID("btOk");
    okButton_.setButtonText(Translated(L"Ok"));
    okButton_.addListener(this);
    addAndMakeVisible(okButton_);

    const auto setUpLabel = [this](juce::Label& label, const char* name, const wchar_t* text)
    {
        label.setName(name);
        label.setText(Translated(text), juce::dontSendNotification);
        label.setFont(juce::Font(15.0f, juce::Font::plain));
        label.setJustificationType(juce::Justification::centredLeft);
        label.setEditable(false);
        addAndMakeVisible(label);
    };
    setUpLabel(pagesLabel_, "lbPages", L"Pages");
    setUpLabel(eisLabel_, "lbEIs", L"Information entities");

    pagesTable_.setName("Pages Table");
    pagesTable_.setComponentID("pagesTable");
    pagesTable_.setModel(&pagesModel_);
    // The model takes its colours and focus state from the table; without this pointer it paints
    // nothing.
    pagesModel_.SetTable(&pagesTable_);
    SetUpTable(pagesTable_,
               {{L"Tarvo Number", kNumberColumn, 170, 50, 550}, {L"Stage", kStageColumn, 330, 45, 445}});
    eisTable_.setName("EIs Table");
    eisTable_.setComponentID("eisTable");
    eisTable_.setModel(&eisModel_);
    eisModel_.SetTable(&eisTable_);
    SetUpTable(eisTable_, {{L"EI Number", kNumberColumn, 110, 50, 550},
                           {L"Name", kNameColumn, 200, 45, 445},
                           {L"Stage", kStageColumn, 200, 45, 445}});
    addAndMakeVisible(pagesTable_);
    addAndMakeVisible(eisTable_);

    layout_.AddComponent(&pagesLabel_, 0, kLabelFlags, kBorder);
    layout_.AddComponent(&pagesTable_, 1, kTableFlags, kBorder);
    layout_.AddComponent(&eisLabel_, 0, kLabelFlags, kBorder);
    layout_.AddComponent(&eisTable_, 1, kTableFlags, kBorder);
    layout_.AddComponent(&okButton_, 0, kButtonFlags, kBorder);
    // Setting the size calls resized(), which lays out the components, so they join the layout
    // first.
    setSize(550, 340);
    setComponentID("changeStageDialog");

    // Comes last because it refreshes both tables, which need their models and columns by then.
    LoadRows(docId, pageIds, eiIds);
}

TarvoChangeStageDialog::~TarvoChangeStageDialog()
{
    // The tables' cell components refer to the models and rows: they go first.
    pagesTable_.setModel(nullptr);
    eisTable_.setModel(nullptr);
}

// Each tuple holds title, column id, width, minimum and maximum: the pages table's stage column is
// given width 330 and may range from 45 to 445.
void TarvoChangeStageDialog::SetUpTable(
    juce::TableListBox& table, std::initializer_list<std::tuple<const wchar_t*, int, int, int, int>> columns)
{
    juce::TableHeaderComponent& header = table.getHeader();
    header.setBounds(5, 5, 395, 22);
    header.setStretchToFitActive(true);
    for (const auto& [title, id, width, minimum, maximum] : columns)
        header.addColumn(Translated(title), id, width, minimum, maximum,
                         juce::TableHeaderComponent::defaultFlags);
    // With stretching off, the columns no longer adapt their widths when the table is resized.
    header.setStretchToFitActive(false);
    table.setOutlineThickness(2);
    table.setSize(200, 110);
}

// Each early return leaves both row vectors empty, which HasRows() shows to the caller.
void TarvoChangeStageDialog::LoadRows(int32_t docId, const std::set<int32_t>& pageIds,
                                      const std::set<int32_t>& eiIds)
{
    const KivraDocument document(docId, kKivraDocLayout);
    if (!document.IsValid() || document.GetDocId() == 0)
        return;
    const int32_t ceId = document.GetCEId();
    const int32_t contextId = document.GetDocDataValue2();

    SCGetObjectStageInfo query;
    const auto add = [&query](int32_t kind, int32_t id)
    {
        SDObjectStageInfo object;
        object.Set(SDObjectStageInfo::ObjectKind, kind);
        object.Set(SDObjectStageInfo::ObjectId, id);
        query.Append(SCGetObjectStageInfo::Objects, object);
    };
    for (int32_t id : pageIds)
        add(kPageKind, id);
    for (int32_t id : eiIds)
        add(kEIKind, id);
    // Without ids there is nothing to ask, so the server call is skipped.
    if (pageIds.empty() && eiIds.empty())
        return;
    TarvoServerCall call;
    if (!call.Perform(query, nullptr, true))
        return;

    TarvoCEManager& workflows = TarvoCEManager::Instance();
    // The models keep pointers to the manager's own collections, so these must stay in place as
    // long as the dialog uses them. They are set before any row is added, so a row never appears
    // without its stages.
    pagesModel_.SetPageStages(&workflows.GetPageStages(ceId));
    pagesModel_.SetValidNext(&workflows.GetValidNextPageStages(ceId));
    eisModel_.SetEIStages(&workflows.GetEiStages(ceId));
    eisModel_.SetValidNext(&workflows.GetValidNextEiStages(ceId));

    const TarvoPrivileges& privileges = TarvoPrivileges::Instance();
    // Rows follow the order of the server's answers, not that of the id sets; an answer of another
    // kind is passed over.
    for (int i = 0; i < query.Count(SCGetObjectStageInfo::Stages); ++i)
    {
        SDObjectStageInfo answer;
        query.GetElement(SCGetObjectStageInfo::Stages, i, answer);
        const int32_t id = answer.Get(SDObjectStageInfo::ObjectId);
        const int32_t stage = answer.Get(SDObjectStageInfo::StageId);
        const int32_t kind = answer.Get(SDObjectStageInfo::ObjectKind);
        if (kind == kPageKind)
        {
            KivraDocument holder;
            const KivraPage page(id, kKivraDocLayout, holder);
            // The privilege is checked for the stage the page is in now, not for the stages it may
            // move to. A page that cannot be loaded gets no row. The stage is passed twice, as
            // selected and as current, so a new row counts as unchanged.
            if (page.IsValid() && privileges.HasStagePrivilege(kPageStagePrivilege, stage, ceId, contextId))
                pageRows_.emplace_back(id, stage, fmt::format(L"{:d}", page.GetPageNumber()), stage);
        }
        else if (kind == kEIKind && privileges.HasStagePrivilege(kEIStagePrivilege, stage, ceId, contextId))
        {
            // The name comes with the answer, so unlike a page, an EI needs no further loading.
            eiRows_.emplace_back(id, stage, answer.Get(SDObjectStageInfo::Name), stage);
        }
    }
    // Both tables learn of their rows; the EIs table would otherwise stay empty.
    pagesTable_.updateContent();
    eisTable_.updateContent();
}

// Compares only the end state: a page taken from 10 to 20 is reported with 20, but one taken on to
// 20 and back to 10 is not reported.
void TarvoChangeStageDialog::GetChangedPages(std::map<int32_t, int32_t>& changed) const
{
    for (const DataInfo& row : pageRows_)
        if (row.selectedStage != row.currentStage)
            changed.emplace(row.objectId, row.selectedStage);
}

void TarvoChangeStageDialog::GetChangedEIs(std::map<int32_t, int32_t>& changed) const
{
    for (const DataInfo& row : eiRows_)
        if (row.selectedStage != row.currentStage)
            changed.emplace(row.objectId, row.selectedStage);
}

void TarvoChangeStageDialog::buttonClicked(juce::Button* button)
{
    // The click only reports the result to the owner; without an owner it does nothing.
    if (button == &okButton_ && GetOwner() != nullptr)
        GetOwner()->OnDialogResult(1);
}

void TarvoChangeStageDialog::resized()
{
    layout_.SetDimension(0, 0, getWidth(), getHeight());
}
