/*
 * Keeps a counted list of items and shows it through either a table or a thumbnail panel, with at
 * most one of the two existing at a time. Queries clear the list and refill it through OnQueryItem
 * and AddItem, while the table reads the items back through the model callbacks. The vector items_
 * holds the order, and ids_ mirrors its ids to refuse duplicates. Table column ids are one higher
 * than the display's column numbers. Selection is carried across a sort by item id, because row
 * numbers change their meaning.
 */
#include "ui/views/NorlaItemsList.h"

#include "common/ui/TarvoColourId.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/NorlaImagePreviewComponent.h"
#include "ui/views/ObjFuncTypeOf.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/TarvoItemsView.h"
#include "ui/views/ThumbnailDownloader.h"
#include "ui/views/ViewStatusText.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>

namespace
{
const char* const kListElement = "ITEMLISTLAYOUT";
} // namespace

void NorlaItemsList::InsertPointHighlight::paint(juce::Graphics& g)
{
    g.setColour(findColour(TarvoColourId::InsertionMark));
    // A gap between rows is a 2-pixel line along the top edge; a whole row gets a 2-pixel frame.
    if (betweenRows_)
        g.fillRect(0, 0, getWidth(), 2);
    else
        g.drawRect(getLocalBounds(), 2);
}

NorlaItemsList::NorlaItemsList(int32_t itemType, int32_t objFuncType, int32_t subType)
    : TarvoComponentStatus(this), itemType_(itemType), objFuncType_(objFuncType), subType_(subType)
{
    SetIdFromType();
    BuildTable();
}

NorlaItemsList::~NorlaItemsList()
{
    // The order matters: the mark is a child of the table and must go before it, and deselecting
    // calls back into selectedRowsChanged, so it happens while the items are still held.
    stopTimer();
    insertPoint_.reset();
    ClosePreview();
    if (table_ != nullptr)
        table_->deselectAllRows();
    TarvoItem::ReleaseItems(items_);
    items_.clear();
    table_.reset();
    thumbnails_.reset();
}

TarvoItemDisplay* NorlaItemsList::Display() const
{
    return TarvoItemDisplay::ForType(itemType_);
}

void NorlaItemsList::SetIdFromType()
{
    // The id carries all three type numbers, for example "TarvoItemsList(3)(0)(0)", so SetItemType
    // has to build it again.
    setComponentID(fmt::format("TarvoItemsList({:d})({:d})({:d})", itemType_, objFuncType_, subType_));
}

void NorlaItemsList::SetOwnerView(TarvoItemsView* view)
{
    SetSubstituteAncestor(view);
}

void NorlaItemsList::AddListener(NorlaItemsListListener* listener)
{
    if (listener != nullptr)
        listeners_.addIfNotAlreadyThere(listener);
}

int NorlaItemsList::FindIndexById(int32_t id) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

bool NorlaItemsList::AddItem(TarvoItem* item)
{
    // The insert doubles as the duplicate test, so a refused item is neither retained nor shown.
    if (!ids_.insert(item->GetId()).second)
        return false;
    // The list holds its own reference, given back in EraseAt, Clear or the destructor.
    item->Retain();
    items_.push_back(item);
    if (thumbnails_ != nullptr)
        thumbnails_->AddItem(item);
    else if (table_ != nullptr)
        table_->updateContent();
    return true;
}

void NorlaItemsList::EraseAt(int index)
{
    // The index must be valid; RemoveItemById checks it before calling.
    TarvoItem* item = items_[static_cast<std::size_t>(index)];
    if (table_ != nullptr)
        table_->deselectRow(index);
    if (thumbnails_ != nullptr)
        thumbnails_->RemoveItem(item);
    items_.erase(items_.begin() + index);
    if (FindIndexById(item->GetId()) < 0)
        ids_.erase(item->GetId());
    // Released last, because this may be the final reference and the id is still read above.
    item->Release();
    RefreshContent();
}

bool NorlaItemsList::RemoveItem(TarvoItem* item)
{
    // Matches by id, so a different object with the same id removes the listed one.
    return RemoveItemById(item->GetId());
}

bool NorlaItemsList::RemoveItemById(int32_t id)
{
    const int index = FindIndexById(id);
    if (index < 0)
        return false;
    EraseAt(index);
    return true;
}

void NorlaItemsList::Clear()
{
    // Deselecting reports to the listeners, so it runs before the items are released. The tiles,
    // which refer to items, are cleared before that too.
    if (table_ != nullptr)
        table_->deselectAllRows();
    if (thumbnails_ != nullptr)
        thumbnails_->ClearTiles();
    TarvoItem::ReleaseItems(items_);
    items_.clear();
    ids_.clear();
    if (table_ != nullptr)
        table_->updateContent();
}

bool NorlaItemsList::ContainsAll(const Items& items) const
{
    // An empty request gives false, although all_of alone would give true for it.
    return !items.empty() && std::all_of(items.begin(), items.end(),
                                         [this](TarvoItem* item) { return ids_.count(item->GetId()) != 0; });
}

bool NorlaItemsList::ContainsAny(const Items& items) const
{
    return std::any_of(items.begin(), items.end(),
                       [this](TarvoItem* item) { return ids_.count(item->GetId()) != 0; });
}

void NorlaItemsList::GetSelectedItems(Items& items) const
{
    // Appends to the caller's vector without emptying it first, so callers pass in a fresh one.
    if (thumbnails_ != nullptr)
    {
        thumbnails_->GetSelectedItems(items);
        return;
    }
    if (table_ == nullptr)
        return;
    const juce::SparseSet<int> rows = table_->getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow(rows[i], GetItemCount()))
            items.push_back(items_[static_cast<std::size_t>(rows[i])]);
}

TarvoItem* NorlaItemsList::GetSelectedItem() const
{
    if (thumbnails_ != nullptr)
        return thumbnails_->GetSelectedItem();
    if (table_ == nullptr)
        return nullptr;
    // The table gives -1 when nothing is selected, which the range check turns into null. With
    // several rows selected this is the first of them.
    const int row = table_->getSelectedRow(0);
    return juce::isPositiveAndBelow(row, GetItemCount()) ? items_[static_cast<std::size_t>(row)] : nullptr;
}

bool NorlaItemsList::SelectItemById(int32_t id)
{
    if (id == 0)
    {
        if (table_ == nullptr)
            return false;
        table_->deselectAllRows();
        return true;
    }
    const int index = FindIndexById(id);
    if (index < 0)
        return false;
    if (table_ != nullptr)
    {
        // The last argument keeps the other rows selected, which lets sortOrderChanged restore a
        // multiple selection by calling this once per id.
        table_->selectRow(index, false, false);
        table_->scrollToEnsureRowIsOnscreen(index);
    }
    else if (thumbnails_ != nullptr)
        thumbnails_->Select(index);
    return true;
}

int32_t NorlaItemsList::ExecuteQuery(int32_t queryId, int32_t firstIndex, bool newQuery,
                                     const Selection& selection)
{
    // Items arrive through OnQueryItem while Execute runs, so the old ones must be gone by then.
    // The arguments are kept afterwards for RerunQuery: after query 7 from index 100, a rerun asks
    // for 7 from 100 again, while ExecuteQueryPage(200, false) keeps 7 and moves to 200.
    Clear();
    TarvoQueryExecuter executer(TarvoLoginData::Instance().GetUserId());
    const int32_t total = executer.Execute(queryId, *this, firstIndex, newQuery, selection);
    RefreshContent();
    queryId_ = queryId;
    firstIndex_ = firstIndex;
    newQuery_ = newQuery;
    return total;
}

int32_t NorlaItemsList::ExecuteQueryPage(int32_t firstIndex, bool newQuery, const Selection& selection)
{
    firstIndex_ = firstIndex;
    newQuery_ = newQuery;
    return ExecuteQuery(queryId_, firstIndex, newQuery, selection);
}

int32_t NorlaItemsList::RerunQuery(const Selection& selection)
{
    return ExecuteQuery(queryId_, firstIndex_, newQuery_, selection);
}

void NorlaItemsList::OnQueryItem(TarvoItem* item)
{
    // Results of another item type or function-object type are passed over and never retained, so
    // the list can hold fewer items than the returned total.
    if (item->GetType() == itemType_ && ObjFuncTypeOf(*item) == objFuncType_)
        AddItem(item);
}

void NorlaItemsList::OnQueryFinished()
{
    ThumbnailDownloader::Start(items_);
}

void NorlaItemsList::SetItemType(int32_t itemType)
{
    // Saved before anything changes: the component id still names the old kind and the header
    // still has the old columns.
    if (saveStatusOnTypeChange_ && !items_.empty())
        TarvoDisplayStatusManager::Instance().SaveStatus(*this);
    Clear();
    itemType_ = itemType;
    SetIdFromType();
    // Setting the same mode again rebuilds the table or panel, so that its columns or tiles belong
    // to the new kind.
    SetDisplayMode(displayMode_);
}

void NorlaItemsList::SetDisplayMode(int mode)
{
    // Ends the insert mode and drops the mark before its parent table is destroyed. The items
    // survive the switch: a new table reads them through the model, and a new panel is filled in
    // BuildThumbnails. The selection is not carried over. A mode other than the two leaves both
    // pointers null.
    SetDropMode(false, insertBetweenRows_);
    insertPoint_.reset();
    table_.reset();
    thumbnails_.reset();
    displayMode_ = mode;
    if (mode == kThumbnails)
        BuildThumbnails();
    else if (mode == kTable)
        BuildTable();
}

juce::Component* NorlaItemsList::GetListComponent() const
{
    if (table_ != nullptr)
        return table_.get();
    return thumbnails_.get();
}

juce::Colour NorlaItemsList::OutlineColour() const
{
    return findColour(juce::TabbedButtonBar::tabOutlineColourId);
}

void NorlaItemsList::BuildTable()
{
    table_ = std::make_unique<juce::TableListBox>("table name", this);
    table_->setMultipleSelectionEnabled(true);
    table_->setRowHeight(kRowHeight);
    table_->setHeaderHeight(kRowHeight);
    juce::TableHeaderComponent& header = table_->getHeader();
    header.setColour(juce::TableHeaderComponent::outlineColourId, OutlineColour());
    if (TarvoItemDisplay* display = Display())
        for (int i = 0; i < display->GetColumnCount(subType_); ++i)
        {
            // JUCE reserves column id 0 for "no column", so display column 0 gets id 1, and the
            // callbacks subtract 1 again. A new column is 60 pixels wide and at least 30.
            header.addColumn(display->GetColumnTitle(i, subType_), i + 1, 60, 30);
            // A width of 0 from the display keeps the 60 pixels set above.
            if (const int width = display->GetColumnWidth(i, subType_); width != 0)
                header.setColumnWidth(i + 1, width);
        }
    addAndMakeVisible(*table_);
    table_->setBounds(getLocalBounds());
}

void NorlaItemsList::BuildThumbnails()
{
    thumbnails_ = std::make_unique<TarvoThumbnailsPanel>();
    for (TarvoItem* item : items_)
        thumbnails_->AddItem(item);
    // Registered after the tiles are added, so filling the panel cannot call back into this list.
    thumbnails_->AddListener(this);
    addAndMakeVisible(*thumbnails_);
    thumbnails_->setBounds(getLocalBounds());
    // setBounds lays out the tiles only when the size changes, so the layout is also asked for
    // directly.
    thumbnails_->resized();
    // Going back to the table does not turn this on again; SetPreviewOnClick has to.
    previewOnClick_ = false;
}

void NorlaItemsList::SetFixedSortKeys(const TarvoSortKeys& keys)
{
    fixedSortKeys_ = keys;
    Resort();
}

void NorlaItemsList::Resort()
{
    if (table_ != nullptr)
    {
        const juce::TableHeaderComponent& header = table_->getHeader();
        // Calls the sort callback directly with the column the header already shows, so the items
        // are sorted again without a header click.
        sortOrderChanged(header.getSortColumnId(), header.isSortedForwards());
        table_->repaint();
    }
    else if (thumbnails_ != nullptr)
        thumbnails_->resized();
}

bool NorlaItemsList::IsSortedForwards() const
{
    return table_ != nullptr && table_->getHeader().isSortedForwards();
}

bool NorlaItemsList::CanReorder() const
{
    TarvoItemDisplay* display = Display();
    // With fixed sort keys the order is dictated by them, so moving items by hand is refused.
    if (display == nullptr || !fixedSortKeys_.empty())
        return false;
    Items selected;
    GetSelectedItems(selected);
    const int sortColumn = table_ != nullptr ? table_->getHeader().getSortColumnId() : 0;
    // The display counts columns from 0 and gets -1 when no column is sorted: id 3 becomes 2, id 0
    // becomes -1.
    return display->CanReorder(sortColumn - 1, selected);
}

void NorlaItemsList::SetDropMode(bool enabled, bool betweenRows)
{
    if (insertMode_ && !enabled)
        RemoveInsertPoint();
    insertMode_ = enabled;
    insertBetweenRows_ = betweenRows;
}

void NorlaItemsList::RemoveInsertPoint()
{
    insertPoint_.reset();
}

void NorlaItemsList::NotifySelectionChanged(TarvoItem* item)
{
    TellingFailure("A list's selection",
                   [this, item]
                   {
                       // The loop runs over a copy, so a listener may add or remove listeners from
                       // within its callback.
                       const auto listeners = listeners_;
                       for (NorlaItemsListListener* listener : listeners)
                           listener->ItemSelected(item);
                   });
}

void NorlaItemsList::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (selected)
    {
        juce::Colour fill = findColour(TarvoColourId::SelectedRowFill);
        // Counts focus in child components too, since it is usually the table that has it. Without
        // focus the selected fill fades to 60 percent of its opacity.
        if (!hasKeyboardFocus(true))
            fill = fill.withMultipliedAlpha(0.6f);
        g.fillAll(fill);
    }
    else
        g.fillAll(findColour(row % 2 != 0 ? TarvoColourId::OddRowFill : TarvoColourId::EvenRowFill));
}

void NorlaItemsList::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    TarvoItemDisplay* display = Display();
    // JUCE may ask for a row past the last item, so the row is checked before it is used as an
    // index.
    if (display == nullptr || !juce::isPositiveAndBelow(row, GetItemCount()))
        return;
    const TarvoItem* item = items_[static_cast<std::size_t>(row)];
    const int column = columnId - 1;
    int x = 0;
    // The icon goes into the leftmost visible column, whichever that is after the user has moved
    // or hidden columns. In a 20-pixel row it is 16 pixels wide and the text moves right by 22.
    if (table_ != nullptr && table_->getHeader().getColumnIdOfIndex(0, true) == columnId)
    {
        g.setColour(display->GetTextColour(item, column));
        const float side = float(std::max(0, height - 4));
        const juce::Path& icon = display->GetIcon(item);
        g.fillPath(icon, icon.getTransformToScaleToFit(2.0f, 2.0f, side, side, true));
        x = static_cast<int>(side + 6.0f);
    }
    // A fully zero colour means no marker. In a 20-pixel row the marker is a 16-pixel square and
    // moves the text another 24 pixels, from 22 to 46 when an icon is there as well.
    if (const juce::Colour marker = display->GetMarkerColour(item, column); marker.getARGB() != 0)
    {
        g.setColour(marker);
        g.fillRoundedRectangle(float(x + 2), 2.0f, float(height - 4), float(height - 4), 4.0f);
        x += height + 4;
    }
    g.setFont(display->GetFont(item, column));
    g.setColour(display->GetTextColour(item, column));
    // Whatever x has become, the text ends 2 pixels before the right edge: with x at 46 it starts
    // at 48 and is width - 50 wide.
    g.drawText(display->GetCellText(item, column), x + 2, 0, width - x - 4, height,
               juce::Justification::centredLeft, true);
    g.setColour(OutlineColour());
    g.drawLine(float(width), 0.0f, float(width), float(height));
}

juce::String NorlaItemsList::GetCellText(int row, int columnId) const
{
    const TarvoItemDisplay* display = Display();
    if (display == nullptr || !juce::isPositiveAndBelow(row, GetItemCount()))
        return {};
    return display->GetCellText(items_[static_cast<std::size_t>(row)], columnId - 1);
}

void NorlaItemsList::HandleClick(const juce::MouseEvent& event, int selectedCount)
{
    TellingFailure("A click in a list",
                   [&]
                   {
                       // An open preview is closed on any click, before the menu or a new preview
                       // appears.
                       if (previewOnClick_)
                       {
                           stopTimer();
                           ClosePreview();
                       }
                       if (event.mods.isPopupMenu())
                       {
                           if (TarvoItemDisplay* display = Display())
                           {
                               Items selected;
                               GetSelectedItems(selected);
                               display->ShowContextMenu(selected);
                           }
                           return;
                       }
                       // A preview needs exactly one selected item; clicks that extend the
                       // selection just close the old one.
                       if (previewOnClick_ && selectedCount == 1)
                           ShowPreview(GetSelectedItem());
                   });
}

void NorlaItemsList::cellClicked(int row, int columnId, const juce::MouseEvent& event)
{
    HandleClick(event, table_ != nullptr ? table_->getNumSelectedRows() : 0);
}

void NorlaItemsList::cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event)
{
    if (!juce::isPositiveAndBelow(row, GetItemCount()))
        return;
    TarvoItem* item = items_[static_cast<std::size_t>(row)];
    TellingFailure("A double click in a list",
                   [this, item]
                   {
                       const auto listeners = listeners_;
                       for (NorlaItemsListListener* listener : listeners)
                           listener->ItemDoubleClicked(item);
                   });
}

void NorlaItemsList::sortOrderChanged(int columnId, bool forwards)
{
    // The selection is remembered as ids, because the table keeps row numbers: if item 42 moves
    // from row 0 to row 5, row 0 would then select some other item.
    Items selected;
    GetSelectedItems(selected);
    std::vector<int32_t> selectedIds;
    for (TarvoItem* item : selected)
        selectedIds.push_back(item->GetId());
    // Fixed keys override the header's column and direction, whatever the user clicks.
    if (fixedSortKeys_.empty())
        sorter_.SetSortKey(columnId - 1, forwards ? TarvoSortKey::kAscending : 0);
    else
        sorter_.SetSortKeys(fixedSortKeys_);
    sorter_.Sort(items_);
    if (table_ == nullptr)
        return;
    table_->updateContent();
    // Both steps report through selectedRowsChanged, so listeners can hear null before the
    // restored selection.
    table_->deselectAllRows();
    for (int32_t id : selectedIds)
        SelectItemById(id);
}

void NorlaItemsList::selectedRowsChanged(int lastRowSelected)
{
    // Listeners get an item only for a single selected row; none or several are both reported as
    // null.
    if (table_ != nullptr && table_->getNumSelectedRows() == 1)
        NotifySelectionChanged(GetSelectedItem());
    else
        NotifySelectionChanged(nullptr);
}

juce::var NorlaItemsList::getDragSourceDescription(const juce::SparseSet<int>& rows)
{
    TarvoItemDisplay* display = Display();
    // JUCE starts no drag for an empty description, so a kind without a display cannot be dragged.
    return display != nullptr ? display->GetDragDescription(*this) : juce::String();
}

void NorlaItemsList::resized()
{
    if (juce::Component* child = GetListComponent())
        child->setBounds(getLocalBounds());
}

void NorlaItemsList::focusOfChildComponentChanged(FocusChangeType cause)
{
    NotifySelectionChanged(GetSelectedItem());
    // The selected rows are painted differently with and without focus, so they are drawn again
    // here.
    repaint();
}

void NorlaItemsList::ShowPreview(TarvoItem* item)
{
    // Any earlier preview goes first, so a null item simply closes what is open.
    stopTimer();
    ClosePreview();
    if (item == nullptr)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    TarvoItemDisplay* display = TarvoItemDisplay::ForType(item->GetType());
    // The box is anchored to the focused component, so without one no preview opens.
    if (display != nullptr && focused != nullptr)
    {
        auto content = std::make_unique<NorlaImagePreviewComponent>(display->GetPreview(item));
        // The box keeps a reference to the content, so both are stored as members. The null parent
        // puts the box on the desktop, where it can reach beyond this window.
        auto box = std::make_unique<juce::CallOutBox>(*content, focused->getScreenBounds(), nullptr);
        box->setAlwaysOnTop(true);
        box->setWantsKeyboardFocus(false);
        box->setVisible(true);
        previewContent_ = std::move(content);
        previewBox_ = std::move(box);
        startTimer(kPreviewCheckMs);
    }
    // Focus returns to where it was, so the keyboard keeps working in the list while the preview
    // is open.
    if (focused != nullptr)
        focused->grabKeyboardFocus();
}

void NorlaItemsList::ClosePreview()
{
    // The box refers to the content and has to be destroyed before it.
    previewBox_.reset();
    previewContent_.reset();
}

void NorlaItemsList::timerCallback()
{
    // Runs every 200 ms while a preview is open and closes it once the mouse is neither over a
    // child component nor inside the list's bounds.
    if (!isParentOf(juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()) &&
        !getLocalBounds().contains(getMouseXYRelative()))
    {
        stopTimer();
        ClosePreview();
    }
}

bool NorlaItemsList::isInterestedInDragSource(const SourceDetails& details)
{
    TarvoItemDisplay* display = Display();
    return display != nullptr && display->IsInterestedInDrag(details, *this);
}

void NorlaItemsList::itemDragMove(const SourceDetails& details)
{
    if (!insertMode_ || table_ == nullptr)
        return;
    const juce::Point<int> where = table_->getLocalPoint(this, details.localPosition);
    // A gap is found by rounding to the nearest row edge, a row by where the point lies. In an
    // unscrolled table with a 20-pixel header and at least two rows, y = 55 gives gap 2 but row 1.
    const int index = insertBetweenRows_ ? table_->getInsertionIndexForPosition(where.x, where.y)
                                         : table_->getRowContainingPosition(where.x, where.y);
    if (index < 0)
    {
        RemoveInsertPoint();
        return;
    }
    // Made on the first move and reused until the drag leaves or ends. It lets mouse clicks
    // through to the table.
    if (insertPoint_ == nullptr)
    {
        insertPoint_ = std::make_unique<InsertPointHighlight>();
        insertPoint_->setSize(100, 12);
        insertPoint_->setAlwaysOnTop(true);
        insertPoint_->setInterceptsMouseClicks(false, false);
        table_->addAndMakeVisible(*insertPoint_);
    }
    insertPoint_->SetBetweenRows(insertBetweenRows_);
    // The mark takes the bounds of the row at the index, relative to the table. In gap mode its
    // line is on that row's top edge, which is where an item would go in.
    insertPoint_->setBounds(table_->getRowPosition(index, true));
}

void NorlaItemsList::itemDragExit(const SourceDetails& details)
{
    RemoveInsertPoint();
}

void NorlaItemsList::itemDropped(const SourceDetails& details)
{
    // Insert mode lasts for one drop; SetDropMode must enable it again before another drag shows a
    // mark.
    insertMode_ = false;
    RemoveInsertPoint();
}

void NorlaItemsList::Refresh()
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // The update comes back on the message thread through handleAsyncUpdate. Requests made
        // before it runs are merged into one.
        triggerAsyncUpdate();
        return;
    }
    RefreshContent();
    Resort();
}

void NorlaItemsList::RefreshContent()
{
    // Makes the table ask getNumRows again; a grid is laid out anew instead.
    if (table_ != nullptr)
        table_->updateContent();
    else if (thumbnails_ != nullptr)
        thumbnails_->resized();
}

void NorlaItemsList::handleAsyncUpdate()
{
    Refresh();
}

void NorlaItemsList::SelectionChanged()
{
    NotifySelectionChanged(GetSelectedItem());
}

void NorlaItemsList::TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event)
{
    juce::Array<TarvoThumbnailViewComp*> tiles;
    if (thumbnails_ != nullptr)
        thumbnails_->GetSelectedTiles(tiles);
    if (previewOnClick_)
    {
        stopTimer();
        ClosePreview();
    }
    if (event.mods.isPopupMenu())
    {
        // The context menu is shared with the table, and the number of selected tiles stands in
        // for the number of selected rows.
        HandleClick(event, tiles.size());
        return;
    }
    if (previewOnClick_ && tiles.size() == 1)
        TellingFailure("A click in a list", [this, tile] { ShowPreview(tile->GetItem()); });
}

std::wstring NorlaItemsList::GetStatus() const
{
    juce::XmlElement root(kListElement);
    // The header's own XML is nested below the list element, which takes ownership of it. Without
    // a table the element stays empty, and LoadStatusChild ignores such an element.
    if (table_ != nullptr)
        if (std::unique_ptr<juce::XmlElement> layout = juce::parseXML(table_->getHeader().toString()))
            root.addChildElement(layout.release());
    return ViewStatusText(root).toWideCharPointer();
}

void NorlaItemsList::SetStatus(const std::wstring& status)
{
    if (table_ == nullptr)
        return;
    std::unique_ptr<juce::XmlElement> root = ParseViewStatus(status, kListElement);
    if (root != nullptr)
        LoadStatusChild(*root);
}

void NorlaItemsList::AddStatusChild(juce::XmlElement& parent) const
{
    // Goes through the text form, so the parent receives the same layout that GetStatus returns.
    // The parent owns the added element.
    std::unique_ptr<juce::XmlElement> own = ParseViewStatus(GetStatus(), kListElement);
    if (own != nullptr)
        parent.addChildElement(own.release());
}

void NorlaItemsList::LoadStatusChild(const juce::XmlElement& parent)
{
    if (table_ == nullptr)
        return;
    // Accepts the list element itself, as SetStatus passes it, or a parent holding it, as
    // AddStatusChild leaves it.
    const juce::XmlElement* layout =
        parent.hasTagNameIgnoringNamespace(kListElement) ? &parent : parent.getChildByName(kListElement);
    if (layout == nullptr || layout->getFirstChildElement() == nullptr)
        return;
    // The header restores itself from text, so the nested element is written out as a string
    // again.
    table_->getHeader().restoreFromString(ViewStatusText(*layout->getFirstChildElement()));
}
