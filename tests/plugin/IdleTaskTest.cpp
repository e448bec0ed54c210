/*
 * Drives a NorlaIdleTask tick by tick and checks which steps it takes, in what order and how
 * often. The fixture's seams stand in for the steps and append their names to calls_, so the order
 * of work can be compared as a list of strings. Tick() calls RunTask directly, and time moves when
 * a test changes now_. Notices, the login data and the order queue are filled between ticks, and
 * the next tick shows what the task made of them. The order queue is a singleton, so TearDown has
 * to empty it.
 */
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/KivraOrdenManager.h"
#include "plugin/NorlaIdleTask.h"
#include "plugin/PluginLoginData.h"
#include "tests/plugin/PluginFixture.h"

#include <chrono>

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

namespace
{
// Writes its name into the same list as the recorded steps, which makes an order's place among
// them visible. The list is held by reference and must outlive the order.
class RecordingOrder : public KivraOrden
{
public:
    RecordingOrder(Calls& calls, std::string name)
        : KivraOrden(kOrdenImportDoc, false), calls_(calls), name_(name)
    {
    }
    void Ejecutar() override { calls_.push_back(name_); }

private:
    Calls& calls_;
    std::string name_;
};
} // namespace

class IdleTask : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        RecordSeams();
        // Replaced before the task is made, so that the task meets the test's clock from its
        // construction on. The lambda reads now_ at each call, so a later change to now_ is seen
        // at once.
        seams_->steadyNow = [this] { return now_; };
        PluginLoginData::Attach();
        task_ = std::make_unique<NorlaIdleTask>(nullptr);
    }
    void TearDown() override
    {
        task_.reset();
        PluginLoginData::Detach();
        // The queue outlives the test, and a test may leave an order in it, as order C below. The
        // orders are locals of the test body and already destroyed here, so the pointers are
        // dropped without being used.
        while (KivraOrdenManager::Instance().PopFront() != nullptr)
        {
        }
        PluginFixture::TearDown();
    }
    uint32_t Tick(uint32_t flags = 0) { return task_->RunTask(flags, nullptr); }

    std::chrono::steady_clock::time_point now_{};
    std::unique_ptr<NorlaIdleTask> task_;
};

TEST_F(IdleTask, FlagsBitsOneToFourSkipTheTick)
{
    struct Case
    {
        uint32_t flags;
        uint32_t answer;
    };
    // Bits 1 to 4 make the mask 0x1E. 0x1, 0x20 and 0xFFE0 share no bit with it and the steps run;
    // 0x1F does, although its bit 0 alone would not skip.
    const Case cases[] = {
        {0x0, NorlaIdleTask::kAgain},    {0x1, NorlaIdleTask::kAgain},    {0x20, NorlaIdleTask::kAgain},
        {0xFFE0, NorlaIdleTask::kAgain}, {0x2, NorlaIdleTask::kSkipped},  {0x4, NorlaIdleTask::kSkipped},
        {0x8, NorlaIdleTask::kSkipped},  {0x10, NorlaIdleTask::kSkipped}, {0x1F, NorlaIdleTask::kSkipped},
    };
    for (const auto& c : cases)
    {
        calls_.clear();
        EXPECT_EQ(Tick(c.flags), c.answer) << std::hex << c.flags;
        EXPECT_EQ(calls_.empty(), c.answer == NorlaIdleTask::kSkipped) << std::hex << c.flags;
    }
    EXPECT_EQ(task_->TaskName(), "0x186200kNorlaIdleTaskKey");
}

TEST_F(IdleTask, StepsRunInOrderAndANestedTickDoesNothing)
{
    Calls nested;
    seams_->followHostBrightness = [&]
    {
        calls_.push_back("brightness");
        // As if a step started a modal loop in which the host idles again.
        EXPECT_EQ(Tick(), NorlaIdleTask::kAgain);
        // Copied before the outer tick goes on: a nested tick that ran its steps would have left
        // more than one entry here.
        nested = calls_;
    };
    tarvo_->Notices().PostCheckin(42);
    EXPECT_EQ(Tick(), NorlaIdleTask::kAgain);
    EXPECT_EQ(nested, (Calls{"brightness"}));
    EXPECT_EQ(calls_, (Calls{"brightness", "tag tasks", "check-in notice 42", "local login"}));
}

TEST_F(IdleTask, RunsAtMostOneOrderPerTickOldestFirst)
{
    RecordingOrder a(calls_, "order A");
    RecordingOrder b(calls_, "order B");
    KivraOrdenManager::Instance().Push(&a);
    KivraOrdenManager::Instance().Push(&b);
    // Silences the three steps that record on a plain tick, leaving the orders alone in calls_.
    seams_->followHostBrightness = [] {};
    seams_->runTagTasks = [] {};
    seams_->checkPendingLocalLogin = [] {};
    Tick();
    EXPECT_EQ(calls_, Calls{"order A"});
    EXPECT_EQ(KivraOrdenManager::Instance().Count(), 1u);
    Tick();
    EXPECT_EQ(calls_, (Calls{"order A", "order B"}));
    Tick();
    EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(IdleTask, QueuedOrdersAskTheHostForIdleCyclesUntilTheQueueIsEmpty)
{
    int requests = 0;
    host::SetIdleCycleRequester([&] { ++requests; });
    RecordingOrder a(calls_, "order A");
    RecordingOrder b(calls_, "order B");
    KivraOrdenManager::Instance().Push(&a);
    KivraOrdenManager::Instance().Push(&b);
    EXPECT_EQ(requests, 2); // one per push
    Tick();
    EXPECT_EQ(requests, 3); // B still waits
    Tick();
    Tick();
    EXPECT_EQ(requests, 3); // nothing left
    // The requester captures the local counter by reference, so it has to go before the test ends.
    // The push that follows shows that queuing also works with no requester set.
    host::SetIdleCycleRequester(nullptr);
    RecordingOrder c(calls_, "order C");
    KivraOrdenManager::Instance().Push(&c);
    EXPECT_EQ(requests, 3);
}

TEST_F(IdleTask, AFailingStepIsLoggedAndTheLaterStepsAndTicksStillRun)
{
    int failures = 0;
    // Throws before recording anything, so "brightness" is missing from the expected list, while
    // the second tick raises the count to 2.
    seams_->followHostBrightness = [&]
    {
        ++failures;
        throw std::runtime_error("scheme missing");
    };
    RecordingOrder a(calls_, "order A");
    KivraOrdenManager::Instance().Push(&a);
    Tick();
    Tick();
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(calls_, (Calls{"tag tasks", "order A", "local login", "tag tasks", "local login"}));
}

TEST_F(IdleTask, AKillUserNoticeForTheCurrentUserDisconnectsOnce)
{
    // User 8 is not the logged-in one, so this notice must pass without an alert; the one for user
    // 7 below takes effect.
    tarvo_->Notices().PostKillUser(8);
    Tick();
    EXPECT_TRUE(ui_->GetRecorded("alert").empty());
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "display status off"), 0);

    tarvo_->Notices().PostKillUser(7);
    Tick();
    Tick();
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Tarvo");
    EXPECT_EQ(alerts[0].text,
              L"You have been disconnected.\nSave your documents locally and close indesign.");
    EXPECT_EQ(alerts[0].icon, host::AlertIcon::Warning);
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "display status off"), 1);
    EXPECT_TRUE(tarvo_->Notices().IsDisconnected());
}

TEST_F(IdleTask, ARefusedLinkIsReportedOnceAndItsMarkCleared)
{
    tarvo_->Data().SetLinkRefused(true);
    Tick();
    Tick();
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, L"You can not link elements belonging to different eis");
    EXPECT_FALSE(tarvo_->Data().WasLinkRefused());
}

TEST_F(IdleTask, APausedCheckinNoticeWaitsForTheEndOfThePause)
{
    tarvo_->Notices().PostCheckin(5);
    tarvo_->Notices().SetPause(true);
    Tick();
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "check-in notice 5"), 0);
    tarvo_->Notices().SetPause(false);
    Tick();
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "check-in notice 5"), 1);
}

TEST_F(IdleTask, AutosavesWritableServerDocumentsWhenTheIntervalHasPassed)
{
    host::Application& app = session_->GetApplication();
    host::Document& server = app.NewDocument(L"server");
    host::Document& readOnly = app.NewDocument(L"read-only");
    app.NewDocument(L"local");
    // Lets one of the three open documents qualify, so the saved names also show that the other
    // two were passed over.
    seams_->isWritableServerDocument = [&](host::Document& d) { return &d == &server; };
    Calls saved;
    seams_->saveDocument = [&](host::Document& d)
    {
        saved.push_back(juce::String(d.GetName().c_str()).toStdString());
        now_ += 2s; // the round takes time; the interval counts from its end
    };
    tarvo_->LoginData().SetAutoSaveMinutes(3);
    task_ = std::make_unique<NorlaIdleTask>(nullptr); // made at time 0

    struct Step
    {
        std::chrono::seconds at;
        std::size_t saves;
    };
    // Three minutes are 180 s, so 179 s is too early and 180 s saves. That save moves the clock to
    // 182 s, which makes 361 s (179 s later) too early and 362 s due. It ends at 364 s; by 1000 s
    // more than three intervals have passed, yet one save follows, as missed rounds are not made
    // up.
    const Step steps[] = {{179s, 0}, {180s, 1}, {181s, 1}, {361s, 1}, {362s, 2}, {1000s, 3}};
    for (const auto& s : steps)
    {
        now_ = std::chrono::steady_clock::time_point{} + s.at;
        Tick();
        EXPECT_EQ(saved.size(), s.saves) << "at " << s.at.count() << " s";
    }
    EXPECT_EQ(saved, (Calls{"server", "server", "server"}));
    (void)readOnly;

    tarvo_->LoginData().SetAutoSaveMinutes(0);
    // Zero minutes turns autosave off: even a wait far beyond the former interval saves nothing.
    now_ += 10000s;
    Tick();
    EXPECT_EQ(saved.size(), 3u);
}
