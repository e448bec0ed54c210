/*
 * Collects changes that may have to be taken back, then warns the user and undoes them in
 * RunTasks. The tag and item callbacks only note the front document with its undo count, in a
 * separate queue for each kind of change. RunTasks later shows one message per kind and reverts
 * each noted document to its count.
 */
#include "ui/content/TarvoTagTaskManager.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int kWarning = 2;
constexpr int32_t kEIObjectType = 6;
constexpr int32_t kFirstProtectedEIType = 101;
constexpr int kDeleteTagsPrivilege = 1085;
constexpr int kAddItemsPrivilege = 1123;

bool Has(int code)
{
    return TarvoPrivileges::Instance().HasPrivilege(code, 0, 0);
}

std::optional<KivraDocument> Front()
{
    // Without a front document the result is empty, and the callbacks then record no mark.
    KivraDocument front;
    if (!front.AttachToFrontDocument())
        return std::nullopt;
    return front;
}

TarvoTagTaskManager::UndoMark MarkOf(const KivraDocument& document)
{
    const host::UIDRef ref = document.GetUIDRef();
    return {ref, GetWorkspaceIntValue(ref)};
}

// A mark of the same document stays; the undo then goes back to the oldest count.
void KeepOldest(std::vector<TarvoTagTaskManager::UndoMark>& queue, const TarvoTagTaskManager::UndoMark& mark)
{
    // Only the document is compared, not the count: marks of 5 and then 8 for one document leave
    // 5, while a second document gets its own entry.
    if (std::none_of(queue.begin(), queue.end(),
                     [&](const auto& kept) { return kept.document == mark.document; }))
        queue.push_back(mark);
}

void UndoAll(std::vector<TarvoTagTaskManager::UndoMark>& queue)
{
    for (const TarvoTagTaskManager::UndoMark& mark : queue)
        RevertToWorkspaceLevel(mark.document, mark.undoCount);
    // Emptied so that the next RunTasks doesn't warn and revert again for the same marks.
    queue.clear();
}

void Warn(const wchar_t* text)
{
    ShowMessage(kWarning, "Tarvo", TranslateText(text).c_str());
}
} // namespace

TarvoTagTaskManager::TarvoTagTaskManager()
    : tags_(QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID))
{
    // The interface may be null; then no listener is registered, and the destructor has none to
    // remove.
    if (tags_ != nullptr)
        tags_->AddListener(this);
}

TarvoTagTaskManager::~TarvoTagTaskManager()
{
    if (tags_ != nullptr)
        tags_->RemoveListener(this);
}

void TarvoTagTaskManager::TaggedElementDeleted(int32_t objectType, int32_t objectId)
{
    const std::optional<KivraDocument> front = Front();
    if (!front || Has(kDeleteTagsPrivilege))
        return;
    // An EI whose kind is below 101 may be deleted, so kind 100 leaves no mark and 101 does. Other
    // object types skip this test and are recorded.
    if (objectType == kEIObjectType && front->GetEIKind(objectId) < kFirstProtectedEIType)
        return;
    // Two forbidden deletions before a tick are both undone: the oldest count is kept.
    KeepOldest(deletedTags_, MarkOf(*front));
}

void TarvoTagTaskManager::ItemsAdded()
{
    const std::optional<KivraDocument> front = Front();
    if (front && Has(kAddItemsPrivilege) && front->GetDocId() != 0 && !front->IsReadOnly())
        KeepOldest(addedItems_, MarkOf(*front));
}

void TarvoTagTaskManager::AnchoredEIDeleted()
{
    // Set before the document is looked up, so RunTasks warns even when no mark could be kept;
    // UndoAll then has nothing to revert.
    anchoredDeletion_ = true;
    if (const std::optional<KivraDocument> front = Front(); front && front->GetDocId() != 0)
        KeepOldest(anchoredDeletions_, MarkOf(*front));
}

void TarvoTagTaskManager::MasterItemOverridden()
{
    const std::optional<KivraDocument> front = Front();
    if (front && front->GetDocId() != 0 && !front->IsReadOnly())
        KeepOldest(masterOverrides_, MarkOf(*front));
}

void TarvoTagTaskManager::RunTasks()
{
    if (!deletedTags_.empty())
    {
        Warn(L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.");
        UndoAll(deletedTags_);
    }
    // One chain, so only one branch runs per call. After an anchored deletion, addedItems_ and
    // additionsAccepted_ stay untouched until a later call.
    if (anchoredDeletion_)
    {
        Warn(L"You can not delete an anchored EI if you have not been checkout.");
        anchoredDeletion_ = false;
        UndoAll(anchoredDeletions_);
    }
    else if (additionsAccepted_)
    {
        // Accepted additions lose their marks without a warning or an undo. The flag is reset with
        // them, so it covers this batch only and later additions are judged afresh.
        addedItems_.clear();
        additionsAccepted_ = false;
    }
    else if (!addedItems_.empty())
    {
        Warn(L"You do not have permission to add items.");
        UndoAll(addedItems_);
    }
    // Stands outside the chain above, so overrides are handled in the same call whichever branch
    // ran.
    if (!masterOverrides_.empty())
    {
        Warn(L"You can not override master page items on this page.");
        UndoAll(masterOverrides_);
    }
}
