// What a callback throws in the host's message loops (the runner's own, a dialog's modal loop, the
// driver's delivery of what is pending) is told in words, a line in the session's log and an alert
// naming what failed, and the loop goes on: a dialog that was up stays up.
#include "host/ui/MessageLoop.h"
#include "host/kernel/Session.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>

using namespace host;

namespace
{
// A session whose front end is scripted and whose log lines are kept.
struct ToldSession
{
    ToldSession()
    {
        auto scripted = std::make_unique<ScriptedFrontEnd>();
        ui = scripted.get();
        session.GetUserInterface().SetFrontEnd(std::move(scripted));
        session.SetLogListener([this](const std::string& line) { logged.push_back(line); });
    }

    std::vector<std::wstring> Alerts() const
    {
        std::vector<std::wstring> texts;
        for (const RecordedUI& alert : ui->GetRecorded("alert"))
            texts.push_back(alert.title + L": " + alert.text);
        return texts;
    }

    Session session;
    ScopedExecutionContext context{session};
    ScriptedFrontEnd* ui = nullptr;
    std::vector<std::string> logged;
};

struct Thrown
{
    const char* what;
    std::function<void()> thrower;
    std::wstring told;
};

const std::vector<Thrown>& ThrownKinds()
{
    static const std::vector<Thrown> kinds = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, L"out of memory"},
        {"a runtime_error", [] { throw std::runtime_error("the palette's list broke"); },
         L"the palette's list broke"},
        {"an int", [] { throw 7; }, L"an error of unknown kind"},
    };
    return kinds;
}

// Runs the loop until the flag is set; false after the limit.
bool DispatchUntil(const bool& flag, const std::function<void()>& dispatch)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < deadline)
        dispatch();
    return flag;
}
} // namespace

TEST(MessageLoop, ACallbackThatThrowsIsToldInWordsAndTheLoopGoesOn)
{
    struct Loop
    {
        const char* what;
        std::function<void()> dispatch;
    };
    const std::vector<Loop> loops = {
        {"the runner's loop", [] { DispatchMessages(20); }},
        {"the driver's delivery", [] { ComponentDriver::DeliverPendingMessages(); }},
    };
    for (const Loop& loop : loops)
        for (const Thrown& thrown : ThrownKinds())
        {
            SCOPED_TRACE(std::string(loop.what) + ", " + thrown.what);
            ToldSession told;
            bool after = false;
            juce::MessageManager::callAsync(thrown.thrower);
            juce::MessageManager::callAsync([&after] { after = true; });
            ASSERT_TRUE(DispatchUntil(after, loop.dispatch));
            EXPECT_EQ(told.Alerts(),
                      std::vector<std::wstring>{L"Tarvo host: An error stopped the work in progress: " +
                                                thrown.told + L"."});
            ASSERT_EQ(told.ui->GetRecorded("alert").size(), 1u);
            EXPECT_EQ(told.ui->GetRecorded("alert")[0].icon, AlertIcon::Error);
            EXPECT_EQ(told.logged, std::vector<std::string>{"a callback of the message loop failed: " +
                                                            juce::String(thrown.told.c_str()).toStdString()});
        }
}

// A dialog runs its own loop inside the callback that opened it: what a callback throws while it
// is up is told there, and the dialog stays up until its own end.
TEST(MessageLoop, ADialogStaysUpWhenACallbackThrowsWhileItRuns)
{
    for (const Thrown& thrown : ThrownKinds())
    {
        SCOPED_TRACE(thrown.what);
        ToldSession told;
        told.ui->SetAwaitingDialog(true);
        juce::Component content;
        content.setSize(200, 100);
        bool upAfterThrow = false;
        juce::MessageManager::callAsync(thrown.thrower);
        juce::MessageManager::callAsync(
            [&]
            {
                juce::Component* holder = content.getParentComponent();
                upAfterThrow = holder != nullptr && holder->isCurrentlyModal(false);
                if (holder != nullptr)
                    holder->exitModalState(5);
            });
        EXPECT_EQ(told.session.GetUserInterface().RunModal(content, L"Properties"), 5);
        EXPECT_TRUE(upAfterThrow);
        EXPECT_EQ(told.Alerts(),
                  std::vector<std::wstring>{L"Tarvo host: An error stopped the work in progress: " +
                                            thrown.told + L"."});
    }
}
