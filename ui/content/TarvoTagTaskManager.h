#pragma once
// Undoes the layout edits that touch tagged content and that the user or the document may not
// make. While the session reports an edit, the manager decides and remembers where the
// document's undo history stood; on the next idle tick it tells the user why and goes back.

#include "host/kernel/HostTypes.h"
#include "session/api/ITarvoTagUtils.h"

#include <vector>

class TarvoTagTaskManager : public ITarvoTagUtils::Listener
{
public:
    // Listens to the session's tag utilities from construction to destruction.
    TarvoTagTaskManager();
    ~TarvoTagTaskManager() override;
    TarvoTagTaskManager(const TarvoTagTaskManager&) = delete;
    TarvoTagTaskManager& operator=(const TarvoTagTaskManager&) = delete;

    void TaggedElementDeleted(int32_t objectType, int32_t objectId) override;
    void ItemsAdded() override;
    void AdditionsAccepted() override { additionsAccepted_ = true; }
    void AnchoredEIDeleted() override;
    void AnchoredEIDeletionRefused() override { anchoredDeletion_ = true; }
    void MasterItemOverridden() override;

    // One idle tick: the queued undos with their messages.
    void RunTasks();

    // Where a document's undo history stood when an edit was reported.
    struct UndoMark
    {
        host::UIDRef document;
        int undoCount = 0;
    };
    const std::vector<UndoMark>& GetDeletedTags() const { return deletedTags_; }
    const std::vector<UndoMark>& GetAddedItems() const { return addedItems_; }

private:
    ITarvoTagUtils* tags_ = nullptr;
    std::vector<UndoMark> deletedTags_;
    std::vector<UndoMark> addedItems_;
    std::vector<UndoMark> anchoredDeletions_;
    bool additionsAccepted_ = false;
    bool anchoredDeletion_ = false;
    std::vector<UndoMark> masterOverrides_;
};
