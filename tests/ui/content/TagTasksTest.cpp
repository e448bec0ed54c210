// The tag task manager: which reported edits it queues, and the undos and messages of a tick.

#include "tests/ui/content/ContentFixture.h"

#include "ui/content/TarvoTagTaskManager.h"

#include "commonVrell/document/KivraPageItem.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/MasterItems.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"
#include "soap/session/TarvoPrivileges.h"

namespace
{
// Checks a queue that works in two phases: an edit is reported to the manager first, and a later
// RunTasks call undoes it and shows one message. A report remembers the undo level at which it
// arrived, so the tick can go back to the state before the edit. Most tests make the report by
// hand and then add a frame as the undoable step; the last two send commands through the host, and
// the session makes the reports. The tests therefore compare undo counts before and after a tick,
// together with the alerts so far.
constexpr const wchar_t* kTagsMessage =
    L"El elemento contiene etiquetas y no se puede eliminar. Elimine las etiquetas primero.";
constexpr const wchar_t* kAnchoredMessage =
    L"You can not delete an anchored EI if you have not been checkout.";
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
        // This goes straight to the document and not through the command processor, so the manager
        // gets no report of it. A test that wants one calls the manager itself, before this step.
        return D().CreateFrame(D().GetSpreads().front(), D().GetLayers().front(), {0, 0, 50, 50},
                               host::FrameContent::Unassigned);
    }
    void Deny(std::set<int32_t> codes) { tarvo_.Privileges().Deny(std::move(codes)); }
    // Edits as the user makes them, through the host's command processor.
    bool Run(host::Command command) { return host::SessionHooks::Of(session_).commands.Process(command); }
    // Draws a frame as a command, so that the session reports it. The command is processed here
    // and not through Run, because Run takes a copy and the UIDs that Process leaves in made would
    // be lost with it. The result is kInvalidUID when nothing was made.
    host::UID Draw()
    {
        host::Command draw(host::command_id::kCreateFrame, &D(),
                           {std::to_wstring(D().GetSpreads().front()),
                            std::to_wstring(D().GetLayers().front()), L"10", L"10", L"40", L"40",
                            L"graphic"});
        host::SessionHooks::Of(session_).commands.Process(draw);
        return draw.made.empty() ? host::kInvalidUID : draw.made.front();
    }
    // Returns false when the host refuses the deletion, as it does for a locked anchored box.
    bool Delete(host::UID item)
    {
        return Run(host::Command(host::command_id::kDeleteItems, &D(), {std::to_wstring(item)}));
    }

    KivraDocument doc_;
    TarvoTagTaskManager tasks_;
};
} // namespace

TEST_F(tag_tasks, DeletingATagOfAProtectedEIWithoutTheRightIsUndoneWithTheSpanishMessage)
{
    Deny({1085});
    doc_.SetEIKind(40, 100);
    doc_.SetEIKind(41, 101);
    // EI 40 is of kind 100, and its tag may go even without the right; EI 41 of kind 101 is the
    // protected one.
    tasks_.TaggedElementDeleted(6, 40);
    EXPECT_TRUE(tasks_.GetDeletedTags().empty());
    // The session reports an edit while the host makes it, before its step is counted.
    const int before = D().CountUndoLevels();
    // With n undo levels before, this report marks n and the frame makes n + 1. The second report
    // leaves the mark alone and its frame makes n + 2, so one tick goes back to n.
    tasks_.TaggedElementDeleted(6, 41);
    AddFrame();
    tasks_.TaggedElementDeleted(6, 41);
    AddFrame();
    ASSERT_EQ(tasks_.GetDeletedTags().size(), 1u);
    tasks_.RunTasks();
    // Both deletions are undone: the mark of the first is kept.
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kTagsMessage});
    // The first tick emptied the queue, so a second one must not repeat the message.
    tasks_.RunTasks();
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(tag_tasks, WithTheRightTagsMayBeDeleted)
{
    doc_.SetEIKind(41, 101);
    // Nothing is denied in this test, so neither report gets into the queue.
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
    // Accepting drops the waiting addition, so the tick leaves the new frame in place and adds no
    // message.
    tasks_.AdditionsAccepted();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), before + 1);
    EXPECT_EQ(Alerts().size(), 1u);

    // With this right denied the report is not even queued.
    Deny({1123});
    tasks_.ItemsAdded();
    EXPECT_TRUE(tasks_.GetAddedItems().empty());
}

TEST_F(tag_tasks, AnAnchoredDeletionGoesFirstAndTheAdditionWaitsForTheNextTick)
{
    const int before = D().CountUndoLevels();
    // The addition is marked at n and the anchored deletion at n + 1, with n + 2 levels in the
    // end. The first tick goes back to n + 1 and the second to n. In the other order, undoing the
    // addition would take the later deletion with it.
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

    // A refused deletion changed nothing, so the tick has a message to show but no step to undo.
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

// The host's own edits reach the tasks through the session: drawn frames go back together on
// the tick, the session's paste of an EI stays, a deleted anchored EI box comes back and a
// locked one is never deleted; each with its message.
TEST_F(tag_tasks, TheHostsOwnEditsReachTheTasksThroughTheSession)
{
    const int before = D().CountUndoLevels();
    const host::UID first = Draw(), second = Draw();
    ASSERT_EQ(D().CountUndoLevels(), before + 2);
    tasks_.RunTasks();
    EXPECT_FALSE(D().Contains(first));
    EXPECT_FALSE(D().Contains(second)) << "both additions go back together";
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kAddMessage});

    KivraPageItem(&D(), AddFrame()).SetEIId(40);
    tarvo_.Data().SetSelectionEI(40);
    ASSERT_TRUE(tarvo_.Data().CopyEI());
    ASSERT_TRUE(tarvo_.Data().PasteEI());
    // Counted after the paste, so the check fails if the tick takes back any part of it.
    const int pasted = D().CountUndoLevels();
    tasks_.RunTasks();
    EXPECT_EQ(D().CountUndoLevels(), pasted) << "the session's own paste is accepted";
    EXPECT_EQ(Alerts().size(), 1u);

    const host::UID text = host::TextStories::CreateTextFrame(
        D(), D().GetSpreads().front(), D().GetLayers().front(), {0, 100, 200, 40}, u"Hola");
    const host::UID anchored = host::TextStories::CreateInlineFrame(
        D(), host::TextStories::GetStory(D(), text), 1, {0, 0, 20, 20}, host::FrameContent::Graphic);
    // The EI id makes this inline frame an anchored EI box; without it the deletion would not
    // concern an EI.
    KivraPageItem(&D(), anchored).SetEIId(40);
    ASSERT_TRUE(Delete(anchored));
    EXPECT_FALSE(D().Contains(anchored));
    tasks_.RunTasks();
    EXPECT_TRUE(D().Contains(anchored)) << "the anchored EI box is back";
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{kAddMessage, kAnchoredMessage}));

    host::PageItems::SetLocked(D(), {&D(), {anchored}}, true);
    // Counted after locking, so that a step made by the lock itself is not mistaken for one left
    // by the refused delete.
    const int locked = D().CountUndoLevels();
    EXPECT_FALSE(Delete(anchored));
    tasks_.RunTasks();
    EXPECT_TRUE(D().Contains(anchored));
    EXPECT_EQ(D().CountUndoLevels(), locked) << "a refused delete leaves nothing to undo";
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{kAddMessage, kAnchoredMessage, kAnchoredMessage}));
}

TEST_F(tag_tasks, AMasterItemOverriddenByTheUserIsUndoneWithItsMessage)
{
    const host::UID master = D().CreateMasterSpread(L"A-Maestra");
    D().AddPage(master, {0, 0, 400, 600});
    const host::UID item =
        D().CreateFrame(master, D().GetLayers().front(), {10, 10, 50, 50}, host::FrameContent::Graphic);
    const host::UID page = D().GetAllPages().front();
    D().SetAppliedMaster(page, master);
    const int before = D().CountUndoLevels();
    ASSERT_TRUE(Run(host::Command(host::command_id::kOverrideMasterItem, &D(),
                                  {std::to_wstring(page), std::to_wstring(item)})));
    // Shows that the override really happened; otherwise the check after the tick would hold
    // without any undo.
    EXPECT_TRUE(host::MasterItems::IsOverridden(D(), page, item));
    tasks_.RunTasks();
    EXPECT_FALSE(host::MasterItems::IsOverridden(D(), page, item));
    EXPECT_EQ(D().CountUndoLevels(), before);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{kMasterMessage});
}
