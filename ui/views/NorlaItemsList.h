#pragma once
// The reusable list of server items of one kind, as a sortable table or a grid of thumbnail
// tiles. Everything that depends on the kind comes from the kind's display strategy. It runs
// a stored query itself or is filled by its owner, tells its listeners about selection and
// double clicks, opens a hover preview on click when asked, marks the insert point of a reorder
// drag and remembers its table layout on the server.
// One class of about 640 lines: it is at once the table's model, the query's listener, the
// tiles' listener, a drag source and a drop target, as JUCE and the query executer call them,
// and those callbacks share one state (the items, their order, the selection kept across sorts
// and refills); the kind's display strategy, the sorter and the tiles already live apart.

#include "host/ui/LeakDetector.h"
#include "ui/displays/TarvoItemSorter.h"
#include "ui/displays/TarvoItemsListContext.h"
#include "ui/queries/TarvoQueryExecuter.h"
#include "ui/views/TarvoComponentStatus.h"
#include "ui/views/TarvoThumbnailsPanel.h"

#include "host/ui/TableCellTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TarvoItem;
class TarvoItemDisplay;
class NorlaImagePreviewComponent;
class TarvoItemsView;

class NorlaItemsList final : public juce::Component,
                             public juce::TableListBoxModel,
                             public host::TableCellTexts,
                             public TarvoQueryExecuterListener,
                             public TarvoThumbnailsPanel::TarvoThumbnailsPanelListener,
                             public juce::Timer,
                             public juce::DragAndDropContainer,
                             public juce::DragAndDropTarget,
                             public TarvoComponentStatus,
                             public TarvoItemsListContext,
                             public juce::AsyncUpdater
{
public:
    class NorlaItemsListListener
    {
    public:
        virtual ~NorlaItemsListListener() = default;
        virtual void ItemSelected(TarvoItem* item) {}
        virtual void ItemDoubleClicked(TarvoItem* item) {}
    };

    // The red mark of where a reorder drag would insert.
    class InsertPointHighlight final : public juce::Component
    {
    public:
        InsertPointHighlight() = default;
        void SetBetweenRows(bool between) { betweenRows_ = between; }
        bool IsBetweenRows() const { return betweenRows_; }
        void paint(juce::Graphics& g) override;

    private:
        bool betweenRows_ = false;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InsertPointHighlight)
    };

    static constexpr int kRowHeight = 20;
    static constexpr int kPreviewCheckMs = 200;

    NorlaItemsList(int32_t itemType, int32_t objFuncType, int32_t subType);
    ~NorlaItemsList() override;

    // False, with nothing changed, when an item with the same id is listed.
    bool AddItem(TarvoItem* item);
    bool RemoveItem(TarvoItem* item);
    bool RemoveItemById(int32_t id);
    void Clear();
    const Items& GetItems() const { return items_; }
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    bool ContainsAll(const Items& items) const;
    bool ContainsAny(const Items& items) const;

    void GetSelectedItems(Items& items) const override;
    TarvoItem* GetSelectedItem() const;
    // Id 0 deselects all rows (table mode only); otherwise adds the item to the selection.
    bool SelectItemById(int32_t id) override;

    // The total the server reports; 0 when cancelled or failed.
    int32_t ExecuteQuery(int32_t queryId, int32_t firstIndex, bool newQuery,
                         const Selection& selection = std::nullopt);
    int32_t ExecuteQueryPage(int32_t firstIndex, bool newQuery, const Selection& selection = std::nullopt);
    int32_t RerunQuery(const Selection& selection = std::nullopt) override;
    void OnQueryItem(TarvoItem* item) override;
    void OnQueryFinished() override;

    void SetItemType(int32_t itemType);
    int32_t GetItemType() const override { return itemType_; }
    int32_t GetObjFuncType() const { return objFuncType_; }
    int32_t GetSubType() const { return subType_; }
    void SetDisplayMode(int mode);
    int GetDisplayMode() const override { return displayMode_; }
    juce::Component* GetListComponent() const override;
    juce::TableListBox* GetTable() const { return table_.get(); }
    TarvoThumbnailsPanel* GetThumbnailsPanel() const { return thumbnails_.get(); }
    void SetFixedSortKeys(const TarvoSortKeys& keys);
    bool IsSortedForwards() const override;
    bool CanReorder() const override;
    void SetDropMode(bool enabled, bool betweenRows) override;
    InsertPointHighlight* GetInsertPointHighlight() const { return insertPoint_.get(); }

    void SetPreviewOnClick(bool enabled) { previewOnClick_ = enabled; }
    // When set, a kind change saves the state of a list that holds items before it empties it.
    void SetSaveStatusOnTypeChange(bool enabled) { saveStatusOnTypeChange_ = enabled; }
    bool GetSaveStatusOnTypeChange() const { return saveStatusOnTypeChange_; }
    void SetOwnerView(TarvoItemsView* view);
    void SetQueryUserId(int32_t id) { queryUserId_ = id; }
    int32_t GetQueryUserId() const override { return queryUserId_; }
    void AddListener(NorlaItemsListListener* listener);
    void RemoveListener(NorlaItemsListListener* listener) { listeners_.removeFirstMatchingValue(listener); }

    // From any thread: off the message thread it only schedules itself.
    void Refresh();
    void ShowPreview(TarvoItem* item);
    bool IsPreviewOpen() const { return previewBox_ != nullptr; }

    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;
    void AddStatusChild(juce::XmlElement& parent) const;
    void LoadStatusChild(const juce::XmlElement& parent);

    // juce::TableListBoxModel
    int getNumRows() override { return GetItemCount(); }
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    void selectedRowsChanged(int lastRowSelected) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;

    // host::TableCellTexts
    juce::String GetCellText(int row, int columnId) const override;

    void resized() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void timerCallback() override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override {}
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    void handleAsyncUpdate() override;

    // TarvoThumbnailsPanel::TarvoThumbnailsPanelListener
    void SelectionChanged() override;
    void TileClicked(TarvoThumbnailViewComp* tile, const juce::MouseEvent& event) override;

private:
    TarvoItemDisplay* Display() const;
    void SetIdFromType();
    void BuildTable();
    void BuildThumbnails();
    void RefreshContent();
    // Sorts again by the header's column and direction (or the fixed keys); relayouts a grid.
    void Resort();
    void HandleClick(const juce::MouseEvent& event, int selectedCount);
    void NotifySelectionChanged(TarvoItem* item);
    void ClosePreview();
    void RemoveInsertPoint();
    juce::Colour OutlineColour() const;
    int FindIndexById(int32_t id) const;
    void EraseAt(int index);

    int32_t itemType_;
    int32_t objFuncType_;
    int32_t subType_;
    Items items_;
    // The listed ids, so a page of thousands fills without a search per item.
    std::unordered_set<int32_t> ids_;
    int displayMode_ = kTable;
    std::unique_ptr<juce::TableListBox> table_;
    std::unique_ptr<TarvoThumbnailsPanel> thumbnails_;
    TarvoItemSorter sorter_;
    TarvoSortKeys fixedSortKeys_;
    juce::Array<NorlaItemsListListener*> listeners_;
    bool saveStatusOnTypeChange_ = false;
    bool previewOnClick_ = false;
    bool insertMode_ = false;
    bool insertBetweenRows_ = false;
    std::unique_ptr<NorlaImagePreviewComponent> previewContent_;
    std::unique_ptr<juce::CallOutBox> previewBox_;
    std::unique_ptr<InsertPointHighlight> insertPoint_;
    int32_t queryId_ = 0;
    int32_t firstIndex_ = 0;
    bool newQuery_ = false;
    int32_t queryUserId_ = 0;
};
