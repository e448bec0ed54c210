#pragma once
// What a kind's display strategy reads and asks of the items list it serves while a drag starts,
// passes over it or ends on it: its mode and kind, its selection, the sort direction, the insert
// marker, a new run of its query. The list (NorlaItemsList, in the views) implements it, so the
// strategies stand below the components that show them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

class TarvoItem;

class TarvoItemsListContext
{
public:
    using Items = std::vector<TarvoItem*>;
    using Selection = std::optional<Items>;

    enum DisplayMode
    {
        kTable = 0,
        kThumbnails = 1,
    };

    virtual int GetDisplayMode() const = 0;
    virtual int32_t GetItemType() const = 0;
    // The user the list's query was asked about; 0 when none.
    virtual int32_t GetQueryUserId() const = 0;
    // The table or the grid, whichever shows.
    virtual juce::Component* GetListComponent() const = 0;
    virtual void GetSelectedItems(Items& items) const = 0;
    // Id 0 deselects all rows (table mode only); otherwise adds the item to the selection.
    virtual bool SelectItemById(int32_t id) = 0;
    virtual bool IsSortedForwards() const = 0;
    virtual bool CanReorder() const = 0;
    virtual void SetDropMode(bool enabled, bool betweenRows) = 0;
    // The total the server reports; 0 when cancelled or failed.
    virtual int32_t RerunQuery(const Selection& selection = std::nullopt) = 0;

protected:
    ~TarvoItemsListContext() = default;
};
