#pragma once
// The entity menu: "Rename", for one entity checked out into the front document, and taking the
// selected entities off the front document's frames.

#include "ui/displays/TarvoMenuAction.h"

class TarvoMenuActionEI : public TarvoMenuAction
{
public:
    static constexpr int kRemoveFromDocument = 1052;
    static constexpr int kRename = 1053;

    void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) override;
    void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) override;

    // Every item is an entity whose record in the front document holds both check-out flags.
    static bool CanRename(const std::vector<TarvoItem*>& selectedItems);
    // Asks for the new name of the first item and sends it.
    static void Rename(const std::vector<TarvoItem*>& selectedItems);
    // There is a front document, not read-only, the user may take tags off (as Unmark), and
    // every item, at least one, is an entity.
    static bool CanRemoveFromDocument(const std::vector<TarvoItem*>& selectedItems);
    // Asks, then every frame of the entities in the front document, with the frames threaded
    // with it and anchored in its text, leaves its entity, as one undo step named as the entry;
    // only the document changes, the server is not told.
    static void RemoveFromDocument(const std::vector<TarvoItem*>& selectedItems);
};
