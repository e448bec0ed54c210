/*
 * Renames an entity on the server or takes the selected entities off the frames of the front
 * document. AddItems enables each entry through its Can method and Perform maps the chosen id to
 * the action. Renaming sends a property change and then applies the update group held by the
 * command, while removal edits the document inside one command sequence. Each Can method attaches
 * a KivraDocument of its own, so its answer is about the document in front at that moment.
 */
#include "ui/displays/TarvoMenuActionEI.h"

#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "host/kernel/CommandSequence.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/TarvoObjectKind.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/TarvoDisplayText.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoUpdateManager.h"

#include <set>

using display_cells::Translated;

namespace
{
// Taking an entity off its frames takes its tags off them: what the content palette's Unmark needs.
constexpr int kRemoveTagsPrivilege = 1085;
} // namespace

void TarvoMenuActionEI::AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu)
{
    // CanRename accepts several entities but Rename changes only the first, hence the extra demand
    // for exactly one. With any other count the document is not even looked at.
    menu.addItem(kRename, Translated(L"Rename"), selectedItems.size() == 1 && CanRename(selectedItems));
    menu.addItem(kRemoveFromDocument, Translated(L"Remove from document"),
                 CanRemoveFromDocument(selectedItems));
}

void TarvoMenuActionEI::Perform(int menuId, const std::vector<TarvoItem*>& selectedItems)
{
    if (menuId == kRename)
        Rename(selectedItems);
    else if (menuId == kRemoveFromDocument)
        RemoveFromDocument(selectedItems);
}

bool TarvoMenuActionEI::CanRename(const std::vector<TarvoItem*>& selectedItems)
{
    KivraDocument front;
    if (selectedItems.empty() || !front.AttachToFrontDocument())
        return false;
    for (const TarvoItem* item : selectedItems)
        if (item->GetType() != kObjectKindEI || !front.IsEIFlagB(item->GetId()) ||
            !front.IsEIFlagA(item->GetId()))
            return false;
    return true;
}

void TarvoMenuActionEI::Rename(const std::vector<TarvoItem*>& selectedItems)
{
    // Only the kind is tested here; the check-out flags are read by CanRename, which a caller has
    // to ask first.
    if (selectedItems.empty() || selectedItems.front()->GetType() != kObjectKindEI)
        return;
    const TarvoItem& entity = *selectedItems.front();
    std::wstring name = entity.GetName();
    // The box starts from the current name and leaves the typed one in the same variable. An
    // answer other than 1 sends nothing.
    if (AskText(1, Translated(L"Tarvo Rename EI"), Translated(L"Enter the new name for the IE:"), name) != 1)
        return;
    TarvoServerCall call;
    SCSetProperty command;
    command.Set(SCSetProperty::ObjectKind, kObjectKindEI);
    command.Append(SCSetProperty::ObjectIds, entity.GetId());
    command.Set(SCSetProperty::Key, std::string("Ei.ItemName"));
    // An empty name is sent too: the server decides.
    command.Set(SCSetProperty::TextValue, name);
    if (call.Perform(command, nullptr, true))
        TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
}

bool TarvoMenuActionEI::CanRemoveFromDocument(const std::vector<TarvoItem*>& selectedItems)
{
    KivraDocument front;
    if (selectedItems.empty() || !front.AttachToFrontDocument() || front.IsReadOnly() ||
        !TarvoPrivileges::Instance().HasPrivilege(kRemoveTagsPrivilege, 0, 0))
        return false;
    for (const TarvoItem* item : selectedItems)
        if (item->GetType() != kObjectKindEI)
            return false;
    return true;
}

void TarvoMenuActionEI::RemoveFromDocument(const std::vector<TarvoItem*>& selectedItems)
{
    if (AskYesNo(3, "Tarvo", Translated(L"Do you want to remove selected EI?")) != 1)
        return;
    KivraDocument front;
    // The conditions are tested after the question, so they hold for the document in front once
    // the user has answered. The check attaches a local object, so this one has to attach too.
    if (!CanRemoveFromDocument(selectedItems) || !front.AttachToFrontDocument())
        return;
    // A frame's stored id is first translated by EIIdFromLinkedId, then looked up in this set:
    // with 7 and 9 selected, a frame that translates to 12 keeps its entity.
    std::set<int32_t> eiIds;
    for (const TarvoItem* item : selectedItems)
        eiIds.insert(item->GetId());
    // One undo step, named as the entry the user chose.
    host::CommandSequence sequence(*front.GetDatabase(), Translated(L"Remove from document"));
    std::vector<KivraPageItem> frames, tied;
    // The range grows in two steps: the items of the chosen entities, then the frames chained to
    // them, gathered in the second list, which is the one cleared.
    front.GetPageItemsOfEIs(eiIds, frames, true, true);
    KivraItemUtils::GroupItemsByFrameChain(frames, tied, true);
    // A frame threaded with one of the entities' may belong to another entity: it keeps it.
    const std::vector<KivraPageItem> cleared = KivraItemUtils::ClearEIOfItems(
        tied, [&](int32_t stored) { return eiIds.contains(front.EIIdFromLinkedId(stored)); });
    // Only the items ClearEIOfItems returned are refreshed, not the whole chain.
    KivraItemUtils::RefreshItems(cleared);
}
