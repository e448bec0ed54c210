#pragma once
// Binary assets: six columns, the pictures of their tiles and pop-up preview read from the
// repository's thumbnails folder, and a context menu of the asset actions, built here rather
// than through a menu action since its entries depend on who holds each binary.

#include "ui/displays/TarvoTableDisplay.h"
#include "ui/items/kinds/TarvoItemBinary.h"

class TarvoItemDisplayBinaries : public TarvoTableDisplay<TarvoItemBinary>
{
public:
    enum MenuEntry
    {
        kEdit = 1,
        kEditWith = 2,
        kCheckIn = 3,
        kUndoCheckOut = 4,
        kAssignEditableFile = 5,
        kDelete = 6,
    };

    const juce::Path& GetIcon(const TarvoItem* item) const override;
    juce::Image GetThumbnail(TarvoItem* item) const override;
    juce::Image GetPreview(TarvoItem* item) const override;
    void ShowContextMenu(const Items& selectedItems) const override;

    // The menu's entries for the selection (asks the server who holds each binary).
    static void AddMenuEntries(const Items& selectedItems, juce::PopupMenu& menu);
    // Runs the chosen entry; 0 and unknown ids do nothing.
    static void RunMenuEntry(int menuId, const Items& selectedItems);

protected:
    std::span<const Column> Columns() const override;

private:
    static juce::Image LoadPicture(TarvoItem* item, bool thumbnail);
};
