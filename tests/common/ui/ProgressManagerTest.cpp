// The progress manager over the host's task and range bars, as the scripted front end shows them.
#include "common/ui/NorlaProgressManager.h"

#include "host/kernel/Session.h"
#include "host/ui/ProgressBars.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

namespace
{
// Checks the static progress manager by reading back the bars that a scripted front end holds
// open. Each test has its own host session, made current by the scope object, and calls the
// manager as a long job would: begin a task, perhaps a range inside it, move them, end them. The
// manager's state outlives a test, so the destructor ends the task while the session still exists.
class ProgressManager : public testing::Test
{
protected:
    ~ProgressManager() override { NorlaProgressManager::EndTask(); }

    // The cast to a reference throws if the session has another kind of front end, so a wrong
    // setup cannot pass unnoticed.
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    // A copy of the present state: fetch it again after each call that changes a bar.
    std::vector<host::ProgressState> Open() { return UI().GetOpenProgress(); }

    host::Session session_;
    // Built from session_, so it must be declared after it; it is also destroyed first.
    host::ScopedExecutionContext scope_{session_};
};
} // namespace

TEST_F(ProgressManager, CallsWithoutBarsDoNothing)
{
    NorlaProgressManager::StepTask();
    NorlaProgressManager::SetTaskPosition(3);
    NorlaProgressManager::SetTaskStatus(L"nobody sees this");
    NorlaProgressManager::EndRange();
    NorlaProgressManager::SetRangeValue(2);
    EXPECT_TRUE(Open().empty());
    // The record also covers bars opened and closed again, which the list of open bars would miss.
    EXPECT_TRUE(UI().GetRecorded("progress").empty());
}

TEST_F(ProgressManager, TaskStepsAndStatusThenRangeCountsItsItems)
{
    NorlaProgressManager::BeginTask(L"Check in", 4, true, false);
    NorlaProgressManager::SetTaskStatus(L"Sending pages");
    NorlaProgressManager::StepTask();
    auto open = Open();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, L"Check in");
    EXPECT_EQ(open[0].maximum, 4);
    EXPECT_EQ(open[0].position, 1);
    EXPECT_EQ(open[0].text, L"Sending pages");

    NorlaProgressManager::BeginRange(L"page.indd", 1, 12);
    // Item 3 of 12 goes into the range's text and position, and moves the task on from 1, where
    // StepTask left it.
    NorlaProgressManager::SetRangeValue(3);
    open = Open();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].text, L"(3/12) page.indd");
    EXPECT_EQ(open[1].position, 3);
    EXPECT_EQ(open[0].position, 3); // the item value also moves the task bar

    NorlaProgressManager::EndRange();
    EXPECT_EQ(Open().size(), 1u);
    NorlaProgressManager::EndTask();
    EXPECT_TRUE(Open().empty());
}

TEST_F(ProgressManager, ANewRangeStartsFromTheLastValueAndANewTaskEndsEverything)
{
    NorlaProgressManager::BeginTask(L"Check out", 2, true, false);
    NorlaProgressManager::BeginRange(L"a.pdf", 1, 7);
    NorlaProgressManager::SetRangeValue(7);
    // Replaces the open range, so there are still two bars. The count keeps 7 from a.pdf against
    // the new maximum of 4 until a new value is set.
    NorlaProgressManager::BeginRange(L"b.pdf", 1, 4);
    auto open = Open();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].title, L"(7/4) b.pdf");

    // Ends the old task together with its range, which leaves one bar.
    NorlaProgressManager::BeginTask(L"Import", 3, true, false);
    open = Open();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, L"Import");
}

TEST_F(ProgressManager, TaskScopeEndsTheBarsOnEveryWayOut)
{
    try
    {
        NorlaProgressTaskScope scope(L"Book", 2);
        NorlaProgressManager::BeginRange(L"one.indd", 1, 2);
        EXPECT_EQ(Open().size(), 2u);
        // Unwinding destroys the scope before the handler runs, so both bars are gone by the check
        // below.
        throw std::runtime_error("failed half-way");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(Open().empty());
}

TEST_F(ProgressManager, BarsCarryTheHostOptionsAndEveryEndResetsTheHostProgressState)
{
    // A reference to the live record, so later calls show in its count.
    const host::ProgressStatusRecord& status = session_.GetProgressStatus();
    NorlaProgressManager::BeginTask(L"Describe images", 3, false, false); // ends nothing, still resets
    EXPECT_EQ(status.GetCallCount(), 1);
    EXPECT_EQ(status.GetLastState(), 0);
    // Belongs to the present bar; not to be used once the next BeginTask replaces that bar.
    const host::TaskProgressOptions& task = NorlaProgressManager::GetTaskBar()->GetOptions();
    EXPECT_TRUE(task.first);
    EXPECT_FALSE(task.second);
    EXPECT_EQ(task.controlData, nullptr);
    EXPECT_FALSE(task.third);

    // The first flag arrives as the option "third": false above, true here. Ending the previous
    // task brings the reset count to 2.
    NorlaProgressManager::BeginTask(L"Check in", 2, true, false);
    EXPECT_TRUE(NorlaProgressManager::GetTaskBar()->GetOptions().third);
    NorlaProgressManager::BeginRange(L"page.indd", 1, 2);
    const host::RangeProgressOptions& range = NorlaProgressManager::GetRangeBar()->GetOptions();
    EXPECT_TRUE(range.first);
    EXPECT_FALSE(range.second);
    EXPECT_EQ(range.option, 1u);
    EXPECT_FALSE(range.callback);
    NorlaProgressManager::EndRange(); // a range alone does not touch the state
    EXPECT_EQ(status.GetCallCount(), 2);
    NorlaProgressManager::EndTask();
    EXPECT_EQ(status.GetCallCount(), 3);
    EXPECT_EQ(NorlaProgressManager::GetTaskBar(), nullptr);
}
