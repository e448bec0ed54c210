/*
 * Connects a query box, a view-mode combo, a paginator and an import button to one items list,
 * which does the fetching and showing. A chosen query runs on the list and its total goes to the
 * paginator, whose page changes come back as further list calls. The table's column state lives in
 * the list while the table shows and in cachedListStatus_ while tiles show, so code that switches
 * modes or saves the status must first check which of the two is current. The children are built
 * before PostInit runs, since PostInit fills the query box and restores the saved status into the
 * combo and the list.
 */
#include "ui/images/NorlaDAMMainComp.h"

#include "common/ui/Translated.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "ui/assets/TarvoBinaryActions.h"
#include "ui/items/TarvoCurrentSelection.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/TarvoThumbnailViewComp.h"
#include "ui/views/ViewStatusText.h"

#include <algorithm>

namespace
{
// The one item type this browser takes: the list is built with it, and ItemsAdded skips items of
// another type.
constexpr int32_t kBinaryKind = 16;
// The list numbers its display modes from 0, while the combo's ids start at 1 because a ComboBox
// keeps id 0 for "nothing selected". ShowMode translates between the two.
constexpr int kTableMode = 0;
constexpr int kTilesMode = 1;
constexpr int kMargin = 4;
constexpr int kRowHeight = 24;
constexpr int kComboWidth = 113;
constexpr int kListTop = 40;
constexpr int kButtonX = 10;
constexpr int kButtonWidth = 80;
constexpr int kBottomRowHeight = 20;
constexpr int kBottomRowOffset = 25;
constexpr char kStatusElement[] = "DAMMainComponent";
constexpr char kModeAttribute[] = "DisplayModeViews";
constexpr char kListStatusAttribute[] = "ItemsListStatus";
} // namespace

NorlaDAMMainComp::NorlaDAMMainComp() : TarvoComponentStatus(this)
{
    setComponentID("NorlaDAMMainComponent");

    querySelector_ = std::make_unique<QuerySelectorComp>();
    addAndMakeVisible(*querySelector_);
    querySelector_->AddListener(this);

    viewModeCombo_ = std::make_unique<juce::ComboBox>("DAM Combo");
    viewModeCombo_->setComponentID("DAMCombo");
    viewModeCombo_->addItem(Translated(L"List"), kListMode);
    viewModeCombo_->addItem(Translated(L"Thumbnails"), kThumbnailsMode);
    // The notification is asynchronous, so it reaches the listener added two lines below.
    // comboBoxChanged then reads whatever mode is selected by that time, which may be one
    // SetStatus has restored.
    viewModeCombo_->setSelectedId(kListMode, juce::sendNotificationAsync);
    addAndMakeVisible(*viewModeCombo_);
    viewModeCombo_->addListener(this);

    itemsList_ = std::make_unique<NorlaItemsList>(kBinaryKind, 0, 0);
    itemsList_->SetPreviewOnClick(true);
    addAndMakeVisible(*itemsList_);
    itemsList_->AddListener(this);

    importButton_ = std::make_unique<juce::TextButton>(Translated(L"Import"));
    importButton_->setComponentID("DAMImport");
    addAndMakeVisible(*importButton_);
    importButton_->addListener(this);
    importButton_->setEnabled(DAMCanImport());

    paginator_ = std::make_unique<TarvoPaginatorComponent>();
    paginator_->setComponentID("DAMPaginator");
    addAndMakeVisible(*paginator_);
    paginator_->AddListener(this);

    // When registration returns false, the initialisation is done here at once.
    if (!NorlaPostInitManager::Instance().Register(this))
        PostInit();
}

NorlaDAMMainComp::~NorlaDAMMainComp()
{
    // From here on the list can no longer call back into a browser that is being torn down.
    itemsList_->RemoveListener(this);
    if (itemsList_->GetDisplayMode() == kTableMode)
        cachedListStatus_ = itemsList_->GetStatus();
    // The plug-in's shutdown may have saved it already, while the server was still there.
    auto& states = TarvoDisplayStatusManager::Instance();
    if (states.IsRegistered(this))
    {
        // Saving belongs in the destructor's body: GetStatus reads the combo and the list, and
        // these members are destroyed only after the body ends.
        states.SaveStatus(*this);
        states.Unregister(this);
    }
    NorlaPostInitManager::Instance().Unregister(this);
}

void NorlaDAMMainComp::PostInit()
{
    // The queries come from a server call, so local mode leaves the box empty; the saved status is
    // loaded either way.
    if (!NorlaLocalLoginUtils::IsLocalModeActive())
        FillQueries();
    TarvoDisplayStatusManager::Instance().Register(this);
    TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

void NorlaDAMMainComp::FillQueries()
{
    TarvoServerCall call;
    SCGetQueriesBinaryData command;
    juce::ComboBox& box = querySelector_->GetComboBox();
    // Cleared before the call, so a failed call leaves an empty box and not stale queries. Each
    // query's id doubles as its combo item id, which must not be 0.
    box.clear(juce::dontSendNotification);
    if (!call.Perform(command, nullptr, true))
        return;
    for (int i = 0; i < command.GetPairCount(); ++i)
        box.addItem(juce::String(command.GetText(i).c_str()), command.GetId(i));
}

void NorlaDAMMainComp::GetSelectedItems(std::vector<TarvoItem*>& items) const
{
    itemsList_->GetSelectedItems(items);
}

void NorlaDAMMainComp::QuerySelected(int queryId)
{
    queryId_ = queryId;
    // The index goes back to 0 before the query runs, because the query starts at the paginator's
    // first index: after browsing at index 50, a new query must not begin at its own row 50.
    paginator_->SetFirstIndex(0);
    paginator_->SetTotal(itemsList_->ExecuteQuery(queryId, paginator_->GetFirstIndex(), true));
}

void NorlaDAMMainComp::PageChanged(int newFirstIndex)
{
    itemsList_->ExecuteQueryPage(newFirstIndex, false);
}

void NorlaDAMMainComp::RefreshRequested(const juce::ModifierKeys&)
{
    const std::vector<TarvoItem*> current = TarvoCurrentSelection::Instance().GetSelection();
    // With nothing selected, or only listed items, the rerun is given the remembered selection.
    // Otherwise the query runs without one and the current selection is remembered for later: if X
    // is selected but not listed, the next refresh with an empty selection passes X.
    if (current.empty() || itemsList_->ContainsAll(current))
        itemsList_->RerunQuery(rememberedSelection_);
    else
    {
        rememberedSelection_.clear();
        itemsList_->RerunQuery();
        rememberedSelection_ = current;
    }
    itemsList_->Refresh();
}

void NorlaDAMMainComp::buttonClicked(juce::Button* button)
{
    if (button == importButton_.get())
        TellingFailure("The binary import",
                       [this]
                       {
                           // The queries are fetched again only when the dialog returns true.
                           if (DAMShowImportBinaryDialog(0, false, -1))
                               FillQueries();
                       });
}

void NorlaDAMMainComp::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != viewModeCombo_.get())
        return;
    const int mode = viewModeCombo_->getSelectedId();
    // The table's state must be taken before ShowMode replaces the table with tiles. The
    // display-mode check keeps a repeated Thumbnails notification from overwriting it with the
    // state of the tiles.
    if (mode == kThumbnailsMode && itemsList_->GetDisplayMode() == kTableMode)
        cachedListStatus_ = itemsList_->GetStatus();
    ShowMode(mode);
    if (mode == kListMode && !cachedListStatus_.empty())
        itemsList_->SetStatus(cachedListStatus_);
}

// A mode other than the two known ids, such as 0, leaves the list as it is.
void NorlaDAMMainComp::ShowMode(int mode)
{
    if (mode == kThumbnailsMode)
        itemsList_->SetDisplayMode(kTilesMode);
    else if (mode == kListMode)
    {
        itemsList_->SetDisplayMode(kTableMode);
        itemsList_->SetPreviewOnClick(true);
    }
}

void NorlaDAMMainComp::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // With a width of 500 the query box spans 4 to 379 and the combo 383 to 496, so the 125 covers
    // the combo and the margins on both sides.
    querySelector_->setBounds(kMargin, kMargin, width - 125, kRowHeight);
    viewModeCombo_->setBounds(width - kComboWidth - kMargin, kMargin, kComboWidth, kRowHeight);
    importButton_->setBounds(kButtonX, height - kBottomRowOffset, kButtonWidth, kBottomRowHeight);
    // Forty pixels stay free above and below: at a height of 400 the list spans 40 to 360 and the
    // bottom row 375 to 395.
    itemsList_->setBounds(0, kListTop, width, height - 2 * kListTop);
    const int right = importButton_->getRight();
    // Needs the import button's new bounds. At a width of 500 the button ends at 90, a third is
    // 136, and the paginator runs from 226 to 498.
    const int third = (width - right) / 3;
    paginator_->setBounds(right + third, height - kBottomRowOffset, 2 * third, kBottomRowHeight);
}

void NorlaDAMMainComp::ItemsChanged(const std::vector<TarvoItem*>&)
{
    itemsList_->Refresh();
}

void NorlaDAMMainComp::ItemsAdded(const std::vector<TarvoItem*>& items)
{
    for (TarvoItem* item : items)
        if (item->GetType() == kBinaryKind)
            itemsList_->AddItem(item);
    itemsList_->Refresh();
}

void NorlaDAMMainComp::ItemsRemoved(const std::vector<TarvoItem*>& items)
{
    // Removal is not filtered by type, so RemoveItem has to cope with items the list never held.
    for (TarvoItem* item : items)
        itemsList_->RemoveItem(item);
    itemsList_->Refresh();
}

std::wstring NorlaDAMMainComp::GetStatusKey() const
{
    return getComponentID().toWideCharPointer();
}

// Writes one element holding the mode id, the table's status text and whatever the list adds
// itself. SetStatus reads the same parts back, so the two must change together.
std::wstring NorlaDAMMainComp::GetStatus() const
{
    juce::XmlElement root(kStatusElement);
    root.setAttribute(kModeAttribute, viewModeCombo_->getSelectedId());
    // While the table shows, its own state is the one to keep.
    const std::wstring listStatus =
        itemsList_->GetDisplayMode() == kTableMode ? itemsList_->GetStatus() : cachedListStatus_;
    root.setAttribute(kListStatusAttribute, juce::String(listStatus.c_str()));
    itemsList_->AddStatusChild(root);
    return ViewStatusText(root).toWideCharPointer();
}

void NorlaDAMMainComp::SetStatus(const std::wstring& status)
{
    std::unique_ptr<juce::XmlElement> root = ParseViewStatus(status, kStatusElement);
    // Text that does not parse, or that belongs to another element, changes nothing.
    if (root == nullptr || root->getTagName() != kStatusElement)
        return;
    itemsList_->LoadStatusChild(*root);
    // Only stored here; comboBoxChanged hands it to the table when List mode is next notified.
    if (root->hasAttribute(kListStatusAttribute))
        cachedListStatus_ = root->getStringAttribute(kListStatusAttribute).toWideCharPointer();
    if (!root->hasAttribute(kModeAttribute))
        return;
    const int mode = root->getIntAttribute(kModeAttribute);
    if (mode != 0 && mode != viewModeCombo_->getSelectedId())
    {
        // Silent on purpose: a notified switch to thumbnails would make comboBoxChanged replace
        // the status just loaded with the table's present one.
        viewModeCombo_->setSelectedId(mode, juce::dontSendNotification);
        ShowMode(mode);
    }
}

bool NorlaDAMMainComp::IsMouseOverItem() const
{
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    juce::Component* start = mouse.getComponentUnderMouse();
    const juce::Point<int> screen = mouse.getScreenPosition().roundToInt();
    bool overRow = false;
    juce::Component* walked = start;
    // Climbs from the component under the mouse towards the items list, testing each ListBox on
    // the way for a row at that point. A list at screen position (100, 200) with the mouse at
    // (130, 260) is asked about (30, 60), and empty space below the last row gives -1.
    for (; walked != nullptr && walked != itemsList_.get(); walked = walked->getParentComponent())
        if (auto* list = dynamic_cast<juce::ListBox*>(walked))
        {
            const juce::Point<int> local = screen - list->getScreenPosition();
            overRow = overRow || list->getRowContainingPosition(local.x, local.y) >= 0;
        }
    // Running out of parents means the mouse is outside the items list, or over no component at
    // all.
    if (walked == nullptr)
        return false;
    return dynamic_cast<TarvoThumbnailViewComp*>(start) != nullptr || overRow;
}
