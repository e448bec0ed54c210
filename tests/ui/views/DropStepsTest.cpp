// The drop steps of the strategies, called directly (a drop on a list only removes its marker):
// moving an entity or an object function in its contents sequence, reordering pages, and
// assigning tasks to the user of another task list; on the stand-in server's request log.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "soap/Commands/SCAssignTask.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCModifyContentSequence.h"
#include "soap/Commands/SCModifyPageOrder.h"
#include "tools/content-server/WireRecord.h"
#include "ui/displays/TarvoItemDisplayEI.h"
#include "ui/displays/TarvoItemDisplayObjFunc.h"
#include "ui/displays/TarvoItemDisplayPage.h"
#include "ui/displays/TarvoItemDisplayTask.h"
#include "ui/displays/TarvoReorderDrag.h"
#include "ui/items/TarvoCurrentSelection.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/ThumbnailDownloader.h"

#include <vector>

namespace
{
// Holds what the drop tests share: items built from records, and a look at the one sequence move
// that reached the server. The tests' lists are local variables and so are gone before this
// destructor releases the items they show.
class drop_steps : public QueriesFixture
{
protected:
    ~drop_steps() override
    {
        // The lists' queries start the thumbnail worker.
        ThumbnailDownloader::Stop();
        TarvoItem::ReleaseItems(made_);
    }

    // The raw pointer from Create is kept in made_, which the destructor releases; a test must not
    // delete the item itself.
    TarvoItem* Make(const RecordBuilder& record)
    {
        TarvoItem* item = TarvoItem::Create(record.Record(), false);
        made_.push_back(item);
        return item;
    }
    // Entities and object functions with their contents sequence.
    TarvoItem* Entity(int32_t id, int32_t sequence)
    {
        // The builder is a temporary that lives to the end of this statement, long enough for Make
        // to read its record. The sequence goes into field 24 for this kind but into field 20 for
        // the object functions below.
        return Make(std::move(RecordBuilder(6, id, 40).Text(8, L"e").Int(24, sequence)));
    }
    TarvoItem* Function(int32_t id, int32_t sequence)
    {
        return Make(std::move(RecordBuilder(4, id, 40).Text(8, L"f").Int(20, sequence)));
    }

    // The one sequence move sent, as (kind, id, reference); none: {0, 0, 0}.
    static std::vector<int32_t> SentMove()
    {
        // Reads the whole log, so a test that looks at several moves in turn needs a fresh log
        // before each of them. The three zeros cannot be mistaken for a move, as the kinds and ids
        // used here are not 0.
        const auto requests = RequestsOf(SCModifyContentSequence::kCode);
        if (requests.empty())
            return {0, 0, 0};
        // Not fatal: a second move fails the test, yet the first one is still returned and
        // compared.
        EXPECT_EQ(requests.size(), 1u);
        const WireItem& p = requests[0].params;
        return {wire::Get(p, SCModifyContentSequence::ObjectKind),
                wire::Get(p, SCModifyContentSequence::ObjectId),
                wire::Get(p, SCModifyContentSequence::NeighbourId)};
    }

    std::vector<TarvoItem*> made_;
};

// The strategies tell drags apart by the description. The source component stays null unless a
// test needs the list the drag came from.
juce::DragAndDropTarget::SourceDetails Drag(const char* description, juce::Component* source = nullptr)
{
    return juce::DragAndDropTarget::SourceDetails(juce::var(description), source, {});
}

struct SequenceCase
{
    const char* name;
    // Before is the row above and after the row below as the list is sorted. When descending, the
    // row above therefore has the higher sequence: W dropped between Z and Y has before 3 and
    // after 2.
    bool ascending;
    int dragged;
    int before; // index into W, X, Y, Z; -1 none
    int after;
    int reference; // index; -1 nothing sent
};
} // namespace

TEST_F(drop_steps, AnEntityTakesThePlaceOfTheNeighbourItMovesPast)
{
    // W (1), X (2), Y (3), Z (4).
    const SequenceCase cases[] = {
        {"X between Y and Z, ascending", true, 1, 2, 3, 2},
        {"Z between W and X, ascending", true, 3, 0, 1, 1},
        {"W between Z and Y, descending", false, 0, 3, 2, 2},
        {"Z between X and W, descending", false, 3, 1, 0, 1},
        {"at the very end", true, 1, 3, -1, 3},
        {"above the first row", true, 2, -1, 0, 0},
        {"next to itself", true, 1, 1, 2, -1},
        {"no neighbour", true, 1, -1, -1, -1},
    };
    // The reference is the neighbour the dragged row passes last. X (2) dropped between Y (3) and
    // Z (4) moves up past Y, so Y is sent; Z dropped between W and X moves down past X, so X is
    // sent. The sort direction does not change this. With one neighbour that one is sent, and when
    // a neighbour is the dragged row itself nothing is.
    for (const SequenceCase& c : cases)
    {
        // The server is set up again for each case, since SentMove expects no more than one move
        // in the log.
        QuietStandInServer();
        ServeDemoFixture();
        std::vector<TarvoItem*> entities{Entity(9101, 1), Entity(9102, 2), Entity(9103, 3), Entity(9104, 4)};
        NorlaItemsList list(6, 0, 0);
        for (TarvoItem* entity : entities)
            list.AddItem(entity);
        // JUCE column ids start at 1 because 0 means no column, so the column's index is raised by
        // one. The strategy has to see the list sorted by its sequence.
        list.GetTable()->getHeader().setSortColumnId(TarvoItemDisplayEI::kSequenceColumn + 1, c.ascending);
        // The strategy is called through the registry, as a list would reach it. An index of -1
        // becomes a null neighbour, meaning the edge of the list.
        TarvoItemDisplay::ForType(6)->ItemsDropped(
            list, Drag(TarvoItemDisplayEI::kDragDescription), {entities[c.dragged]},
            c.before >= 0 ? entities[c.before] : nullptr, c.after >= 0 ? entities[c.after] : nullptr);
        // For the first case this is {6, 9102, 9103}: the kind, then X, then Y whose place it
        // takes.
        const std::vector<int32_t> expected =
            c.reference >= 0
                ? std::vector<int32_t>{6, entities[c.dragged]->GetId(), entities[c.reference]->GetId()}
                : std::vector<int32_t>{0, 0, 0};
        EXPECT_EQ(SentMove(), expected) << c.name;
        if (c.reference >= 0)
        {
            // The moved row must end up selected, though the test asks for this only where a move
            // was sent.
            EXPECT_EQ(list.GetSelectedItem(), entities[c.dragged]) << c.name;
        }
    }
}

TEST_F(drop_steps, ObjectFunctionsMoveByTheSameRuleAndRefuseOtherDrops)
{
    // Ids 11 to 14 with sequences 1 to 4, sorted ascending.
    const SequenceCase cases[] = {
        {"11 between 13 and 14", true, 0, 2, 3, 2},  {"14 between 11 and 12", true, 3, 0, 1, 1},
        {"12 to the top", true, 1, -1, 0, 0},        {"12 to the bottom", true, 1, 3, -1, 3},
        {"12 just below itself", true, 1, 1, 2, -1}, {"12 just above itself", true, 1, 0, 1, -1},
        {"11 up, descending", false, 0, 2, 1, 1},    {"14 down, descending", false, 3, 1, 0, 1},
    };
    // The first two rows move past a neighbour, the next two have an edge on one side, and the two
    // "itself" rows name the dragged function as before or after and send nothing. In "11 up,
    // descending" function 11 starts at the bottom and passes 12 last, so 12 is the reference.
    for (const SequenceCase& c : cases)
    {
        QuietStandInServer();
        ServeDemoFixture();
        std::vector<TarvoItem*> functions{Function(11, 1), Function(12, 2), Function(13, 3), Function(14, 4)};
        NorlaItemsList list(4, 0, 0);
        for (TarvoItem* function : functions)
            list.AddItem(function);
        list.GetTable()->getHeader().setSortColumnId(TarvoItemDisplayObjFunc::kSequenceColumn + 1,
                                                     c.ascending);
        TarvoItemDisplay::ForType(4)->ItemsDropped(
            list, Drag(TarvoItemDisplayObjFunc::kDragDescription), {functions[c.dragged]},
            c.before >= 0 ? functions[c.before] : nullptr, c.after >= 0 ? functions[c.after] : nullptr);
        const std::vector<int32_t> expected =
            c.reference >= 0
                ? std::vector<int32_t>{4, functions[c.dragged]->GetId(), functions[c.reference]->GetId()}
                : std::vector<int32_t>{0, 0, 0};
        EXPECT_EQ(SentMove(), expected) << c.name;
    }
    // Two dragged, another kind, or another description: nothing.
    QuietStandInServer();
    // The three refused drops below share one log and are checked once at the end; a move sent by
    // any of them would show there.
    ServeDemoFixture();
    NorlaItemsList list(4, 0, 0);
    TarvoItem* a = Function(21, 1);
    TarvoItem* b = Function(22, 2);
    const TarvoItemDisplay& functions = *TarvoItemDisplay::ForType(4);
    // Two functions at once are refused. The neighbour b is given in all three calls, so the
    // refusal cannot come from a missing neighbour.
    functions.ItemsDropped(list, Drag(TarvoItemDisplayObjFunc::kDragDescription), {a, b}, nullptr, b);
    // The dragged item is of kind 6 while the description is the object functions' own, so the
    // item's kind has to be checked as well.
    functions.ItemsDropped(list, Drag(TarvoItemDisplayObjFunc::kDragDescription), {Entity(23, 1)}, nullptr,
                           b);
    functions.ItemsDropped(list, Drag("page_NorlaItemsList"), {a}, nullptr, b);
    EXPECT_EQ(SentMove(), (std::vector<int32_t>{0, 0, 0}));
}

struct PageDropCase
{
    const char* name;
    // More than one page may be moved at a time, and they need not lie next to each other.
    std::vector<int> dragged; // indexes of the four pages
    int before;
    int after;
    // Also decides whether an answer is queued at all; with 0 no question may appear.
    int answer;       // 1 Yes, 2 No; 0 not asked
    int32_t previous; // parameter 0 sent (0: empty)
    int32_t next;     // parameter 1 sent (0: empty)
};

TEST_F(drop_steps, PagesAskThenSendTheirNeighboursAndTheMovedPages)
{
    // A neighbour that is itself being dragged cannot serve as one: page 1103 dropped between 1102
    // and itself sends 1102 and 0. The first page at the top and the last at the bottom would not
    // move, so nobody is asked. The -1 values of the case answered No are never compared.
    const PageDropCase cases[] = {
        {"the first page to the top", {0}, -1, 0, 0, 0, 0},
        {"the last page to the bottom", {3}, 3, -1, 0, 0, 0},
        {"into the gap above itself", {2}, 1, 2, 1, 1102, 0},
        {"two pages to the top", {2, 3}, -1, 0, 1, 0, 1101},
        {"to the bottom", {0}, 3, -1, 1, 1104, 0},
        {"between two, answered No", {0}, 1, 2, 2, -1, -1},
        {"between two", {0, 3}, 1, 2, 1, 1102, 1103},
    };
    for (const PageDropCase& c : cases)
    {
        QuietStandInServer();
        ServeDemoFixture();
        // The alerts counted below must be this case's own.
        ui_->ClearRecorded();
        std::vector<TarvoItem*> pages;
        for (int32_t id : {1101, 1102, 1103, 1104})
            pages.push_back(Make(std::move(RecordBuilder(5, id).Int(16, id - 1100))));
        std::vector<TarvoItem*> dragged;
        for (int index : c.dragged)
            dragged.push_back(pages[index]);
        // Queued before the drop because the question is asked while ItemsDropped runs.
        if (c.answer != 0)
            ui_->QueueAlertAnswer(c.answer);
        NorlaItemsList list(5, 0, 0);
        TarvoItemDisplayPage().ItemsDropped(list, Drag(TarvoItemDisplayPage::kDragDescription), dragged,
                                            c.before >= 0 ? pages[c.before] : nullptr,
                                            c.after >= 0 ? pages[c.after] : nullptr);
        EXPECT_EQ(ui_->GetRecorded("alert").size(), c.answer != 0 ? 1u : 0u) << c.name;
        const auto requests = RequestsOf(SCModifyPageOrder::kCode);
        // Either nobody was asked or the answer was No; both must leave the page order alone.
        if (c.answer != 1)
        {
            EXPECT_TRUE(requests.empty()) << c.name;
            continue;
        }
        // Fatal because the first request is read next, so a failure here also ends the cases that
        // follow.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        const WireItem& p = requests[0].params;
        EXPECT_EQ(wire::Get(p, SCModifyPageOrder::PreviousPageId), c.previous) << c.name;
        EXPECT_EQ(wire::Get(p, SCModifyPageOrder::NextPageId), c.next) << c.name;
        // The ids are expected in the order they were dragged: for {0, 3} that is 1101, then 1104.
        std::vector<int32_t> moved;
        for (TarvoItem* page : dragged)
            moved.push_back(page->GetId());
        EXPECT_EQ(wire::Get(p, SCModifyPageOrder::MovedPageIds), moved) << c.name;
    }
}

TEST_F(drop_steps, TasksGoToTheTargetsUserOnceEachAndBothListsRunAgain)
{
    // Two tasks are another user's; one is already user 3's.
    TarvoItem* first = Make(std::move(RecordBuilder(12, 9001, 30).Text(7, L"Primera").Int(4, 2)));
    TarvoItem* second = Make(std::move(RecordBuilder(12, 9002, 30).Text(7, L"Segunda").Int(4, 2)));
    // Dropped between the other two, so skipping it must not stop the task that comes after it.
    TarvoItem* own = Make(std::move(RecordBuilder(12, 9003, 30).Text(7, L"Propia").Int(4, 3)));
    NorlaItemsList source(12, 0, 0);
    NorlaItemsList target(12, 0, 0);
    // This user is the one the dropped tasks are assigned to.
    target.SetQueryUserId(3);
    // Both lists show a stored query, which a successful assignment runs again.
    constexpr int32_t kAllEntities = 15;
    source.ExecuteQuery(kAllEntities, 0, true);
    target.ExecuteQuery(kAllEntities, 0, true);
    // Running the two lists has just logged queries of its own. They are cleared so that the count
    // below holds only those the drop causes.
    StandInServer().ClearRequests();
    ScriptedReply notRefused;
    notRefused.data = WireItem::Array({WireItem::Bool(false)});
    StandInServer().ScriptReply(SCAssignTask::kCode, notRefused);
    const TarvoItemDisplay& tasks = *TarvoItemDisplay::ForType(12);
    // The source's table goes along as the dragging component, which lets the strategy find the
    // source list and run it again as well as the target.
    tasks.ItemsDropped(target, Drag("task_NorlaItemsList_1", source.GetTable()), {first, own, second},
                       nullptr, nullptr);
    const auto requests = RequestsOf(SCAssignTask::kCode);
    // Three tasks were dropped, but the one that already belongs to user 3 needs no request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(wire::Get(requests[0].params, SCAssignTask::TaskId), 9001);
    EXPECT_EQ(wire::Get(requests[1].params, SCAssignTask::TaskId), 9002);
    EXPECT_EQ(wire::Get(requests[1].params, SCAssignTask::UserId), 3);
    // One query for each list once the tasks are through; running both lists after each of the two
    // tasks would give four.
    EXPECT_EQ(RequestsOf(SCExecuteQuery::kCode).size(), 2u);

    // A refusal names the task and, with nothing assigned, runs no list again.
    QuietStandInServer();
    ServeDemoFixture();
    ScriptedReply refused;
    refused.data = WireItem::Array({WireItem::Bool(true)});
    StandInServer().ScriptReply(SCAssignTask::kCode, refused);
    ui_->ClearRecorded();
    // The refusal is reported in an alert, which needs its answer ready before the drop.
    ui_->QueueAlertAnswer(1);
    StandInServer().ClearRequests();
    tasks.ItemsDropped(target, Drag("task_NorlaItemsList_1", source.GetTable()), {first}, nullptr, nullptr);
    // The refusing reply is withdrawn so that it cannot affect the drops that follow.
    StandInServer().ClearScript(SCAssignTask::kCode);
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find(L"Primera"), std::wstring::npos);
    EXPECT_TRUE(RequestsOf(SCExecuteQuery::kCode).empty());

    // From the list itself, or onto a list of no user: nothing is sent.
    QuietStandInServer();
    ServeDemoFixture();
    target.AddItem(first);
    target.SelectItemById(first->GetId());
    // Asked of the target itself, so the drag below carries the target's own description and not
    // the "_1" used for the foreign list.
    const juce::String ownDescription = tasks.GetDragDescription(target);
    ASSERT_TRUE(ownDescription.startsWith("task_NorlaItemsList_"));
    // No source component is given, so the description alone has to reveal that the drag began in
    // this list.
    tasks.ItemsDropped(target, Drag(ownDescription.toRawUTF8()), {first}, nullptr, nullptr);
    // This list was never given a query user, so there is nobody to assign the task to.
    NorlaItemsList nobody(12, 0, 0);
    tasks.ItemsDropped(nobody, Drag("task_NorlaItemsList_1"), {first}, nullptr, nullptr);
    EXPECT_TRUE(RequestsOf(SCAssignTask::kCode).empty());
}

TEST_F(drop_steps, TaskDropsAreRefusedWhileTheSelectionIsEmpty)
{
    NorlaItemsList source(12, 0, 0);
    NorlaItemsList target(12, 0, 0);
    // With a user set, the refusal below cannot be put down to a target without one.
    target.SetQueryUserId(3);
    // The selection is shared by the whole process. One left over from elsewhere would make the
    // refusals below prove nothing, so the test stops here.
    ASSERT_TRUE(TarvoCurrentSelection::Instance().GetSelection().empty());
    EXPECT_FALSE(TarvoItemDisplayTask::CanAcceptTasks(source, target));
    // The hover check has to agree with CanAcceptTasks, so that the list does not invite a drop it
    // would refuse.
    EXPECT_FALSE(TarvoItemDisplay::ForType(12)->IsInterestedInDrag(
        Drag("task_NorlaItemsList_1", source.GetTable()), target));
}
