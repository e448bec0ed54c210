#pragma once
// How the items of one object kind are presented: columns, cells, icons, images, comparison,
// drag and drop and the context menu. One shared instance per strategy class, found by kind;
// lists, grids and views hold none of this knowledge. This base answers for kinds without
// columns; the per-kind strategies override what differs.

#include "ui/displays/TarvoMenuAction.h"
#include "ui/displays/TarvoSortValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TarvoItemsListContext;
class TarvoItem;

class TarvoItemDisplay
{
public:
    using Items = std::vector<TarvoItem*>;

    TarvoItemDisplay() = default;
    TarvoItemDisplay(const TarvoItemDisplay&) = delete;
    TarvoItemDisplay& operator=(const TarvoItemDisplay&) = delete;
    virtual ~TarvoItemDisplay();

    virtual int GetColumnCount(int32_t subType) const { return 0; }
    virtual juce::Font GetFont(const TarvoItem* item, int column) const;
    // Transparent black means no marker.
    virtual juce::Colour GetMarkerColour(const TarvoItem* item, int column) const { return {}; }
    // Also the fill of the item's icon; follows the current colour scheme.
    virtual juce::Colour GetTextColour(const TarvoItem* item, int column) const;
    virtual juce::String GetCellText(const TarvoItem* item, int column) const { return {}; }
    // The column adjustment, the custom cell's three queries and the key column with its flag
    // belong to every strategy's answers, though no list asks for them.
    virtual int AdjustColumn(int value) const { return 0; }
    virtual const juce::Path& GetIcon(const TarvoItem* item) const;
    virtual juce::String GetColumnTitle(int column, int32_t subType) const { return {}; }
    // Negative when a precedes b ascending; 0 for items of another kind or an unknown column.
    virtual int32_t Compare(const TarvoItem* a, const TarvoItem* b, int column) const { return 0; }
    // The item's value in the column, comparing as Compare does; none when the column has no such
    // values (sorts then call Compare).
    virtual std::optional<TarvoSortValue> GetSortValue(const TarvoItem* item, int column) const
    {
        return std::nullopt;
    }
    // 0 keeps the table's default width.
    virtual int GetColumnWidth(int column, int32_t subType) const { return 0; }
    // A null image shows the placeholder icon.
    virtual juce::Image GetThumbnail(TarvoItem* item) const { return {}; }
    virtual juce::Image GetPreview(TarvoItem* item) const { return {}; }
    // Empty: no drag starts.
    virtual juce::String GetDragDescription(TarvoItemsListContext& list) const { return {}; }
    virtual bool IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                    TarvoItemsListContext& list) const
    {
        return false;
    }
    virtual void ItemsDropped(TarvoItemsListContext& list,
                              const juce::DragAndDropTarget::SourceDetails& details,
                              const Items& draggedItems, TarvoItem* itemBefore, TarvoItem* itemAfter) const
    {
    }
    virtual void PaintCustomCell(const TarvoItem* item, juce::Graphics& g, int x, int y, int width,
                                 int height) const
    {
    }
    virtual bool HasCustomCell() const { return false; }
    virtual int CustomCellQuery(int value, int* code) const { return 0; }
    virtual void CustomCellNotify(int value, int* code) const {}
    virtual void ShowContextMenu(const Items& selectedItems) const {}
    // Owned by the caller; null without a menu action.
    virtual TarvoMenuAction* CreateMenuAction() const { return nullptr; }
    virtual int GetKeyColumn() const { return 0; }
    virtual bool GetKeyFlag() const { return false; }
    virtual bool CanReorder(int column, const Items& selectedItems) const { return false; }
    // modifierFlags: the JUCE modifier bits held when the entry was chosen.
    virtual void PerformMenuItem(int menuId, const Items& selectedItems, const int* modifierFlags) const {}

    // The comparison conventions of every strategy: natural text without regard to case;
    // numbers and dates three-way (-1, 0, 1), so no difference overflows and sorts get a strict
    // weak order.
    static int32_t CompareTexts(const juce::String& a, const juce::String& b);
    static int32_t CompareNumbers(int32_t a, int32_t b);
    // Server date texts; one that does not parse counts as 0.
    static int32_t CompareDates(const std::string& a, const std::string& b);
    static int32_t CompareTimes(int64_t a, int64_t b);

    // Nothing for id 0 (a dismissed menu); otherwise the entry with the modifier keys held now.
    void PerformMenuChoice(int menuId, const Items& selectedItems) const;

    // The strategy of the kind, or null for a kind without one. Does not allocate.
    static TarvoItemDisplay* ForType(int32_t kind);

    // Replaces the strategy of one kind while it lives (tests and test programs whose kind's
    // strategy is not built in).
    class ScopedOverride
    {
    public:
        ScopedOverride(int32_t kind, TarvoItemDisplay* display);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        int32_t kind_;
        TarvoItemDisplay* previous_;
    };

protected:
    // The context menu through a menu action of the strategy's own class: shown only when it
    // holds an entry that is not a separator, then the choice is performed (0 when dismissed).
    void ShowActionMenu(const Items& selectedItems) const;
    // Shows the menu at the mouse when it holds an entry that is not a separator and hands the
    // choice (0 when dismissed) to `then` once the menu closes; the items are held until then.
    // The menu runs asynchronously, so scripts and the host's event loop can drive it.
    void ShowMenuThen(juce::PopupMenu menu, const Items& selectedItems,
                      std::function<void(int chosen, const Items& items)> then) const;
    // Runs the entry on a fresh action with the modifier states of the flags.
    void PerformWithAction(int menuId, const Items& selectedItems, const int* modifierFlags) const;

    // True when a menu holds an entry that is not a separator.
    static bool HasEntries(const juce::PopupMenu& menu);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE(TarvoItemDisplay)
};
