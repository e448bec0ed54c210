// The tag task manager: which reported edits it queues, and the undos and messages of a tick.

#include "tests/ui/content/ContentFixture.h"

#include "ui/content/TarvoTagTaskManager.h"

#include "host/model/PageItems.h"
#include "soap/session/TarvoPrivileges.h"

namespace
{
constexpr const wchar_t* kTagsMessage =
    L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.";
constexpr const wchar_t* kAnchoredMessage = L"You can not delete an anchored EI if you have not been checkout.";
constexpr const wchar_t* kAddMessage = L"You do not have permission to add items.";
constexpr const wchar_t* kMasterMessage = L"You can not override master page items on this page.";

class tag_tasks : public ContentFixture
{
protected:
    tag_tasks() : doc_(NewServerDocument(L"tasks", 1, 70))
    {
        doc_.SetEIInfo(40, 40, 1001, true, true);
        doc_.SetEIInfo(41, 41, 1001, true, true);
    }

    host::Document& D() { return *dynamic_cast<host::Document*>(doc_.GetDatabase()); }
    // One undoable step: a new frame.
    host::UID AddFrame()
    {
        return D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 50, 50},
                               host::FrameContent::Unassigned);
    }
    void Deny(std::set<int32_t> codes) { tarvo_.Privileges().Deny(std::move(codes)); }

    KivraDocument doc_;
    TarvoTagTaskManager tasks_;
};
} // namespace

TEST_F(tag_tasks, DeletingATagOfAProtectedEIWithoutTheRightIsUndoneWithTheSpanishMessage)
{
    Deny({1085});
    doc_.SetEIKind(40, 100);
    doc_.SetEIKind(41, 101);
    tasks_.TaggedElementDeleted(6, 40);
    EXPECT_TRUE(tasks_.GetDeletedTags().empty());
    // The session reports an edit while the host makes it, before its step is counted.
    const int before = D().CountUndoLevels();
    tasks_.TaggedElementDeleted(6, 41);
    AddFrame();
    tasks_.TaggedElementDeleted(6, 41);
    AddFrame();
    ASSERT_EQ(tasks_.GetDeletedTags().size(), 1u);
    tasks_.RunTasks();
    // Both deletions are undone: the mark of the first is kept.
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kTagsMessage});
    tasks_.RunTasks();
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(tag_tasks, WithTheRightTagsMayBeDeleted)
{
    doc_.SetEIKind(41, 101);
    tasks_.TaggedElementDeleted(6, 41);
    tasks_.TaggedElementDeleted(3, 41);
    EXPECT_TRUE(tasks_.GetDeletedTags().empty());
}

TEST_F(tag_tasks, AdditionsAreUndoneTogetherUnlessAcceptedAndNeverWithoutTheRight)
{
    const int before = D().CountUndoLevels();
    tasks_.ItemsAdded();
    AddFrame();
    tasks_.ItemsAdded();
    AddFrame();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kAddMessage});

    tasks_.ItemsAdded();
    AddFrame();
    tasks_.AdditionsAccepted();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before + 1);
    EXPECT_EQ(Alerts().size(), 1u);

    Deny({1123});
    tasks_.ItemsAdded();
    EXPECT_TRUE(tasks_.GetAddedItems().empty());
}

TEST_F(tag_tasks, AnAnchoredDeletionGoesFirstAndTheAdditionWaitsForTheNextTick)
{
    const int before = D().CountUndoLevels();
    tasks_.ItemsAdded();
    AddFrame();
    tasks_.AnchoredEIDeleted();
    AddFrame();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before + 1);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kAnchoredMessage});
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{kAnchoredMessage, kAddMessage}));

    tasks_.AnchoredEIDeletionRefused();
    tasks_.RunTasks();
    EXPECT_EQ(Alerts().back(), kAnchoredMessage);
}

TEST_F(tag_tasks, MasterOverridesAreUndoneWithTheirMessage)
{
    const int before = D().CountUndoLevels();
    tasks_.MasterItemOverridden();
    AddFrame();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kMasterMessage});
}
