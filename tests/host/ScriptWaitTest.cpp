// The runner's script waits for what comes later: a dialog that a callback opens while the
// script waits (as an error raised on another thread is shown) stays open for the script's next
// lines, and a condition that a plug-in serves is waited for until it holds; what does not come
// fails the script in words once the bound has passed.
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"
#include "runner/HostWindowContent.h"
#include "runner/RunnerScript.h"
#include "runner/UiScriptCommands.h"
#include "session/TarvoSession.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// A dialog with a field and an OK button that ends it with 5.
struct NamingDialog
{
    NamingDialog()
    {
        field.setComponentID("title");
        ok.setComponentID("ok");
        ok.onClick = [this] { content.getParentComponent()->exitModalState(5); };
        content.addAndMakeVisible(field);
        content.addAndMakeVisible(ok);
        content.setSize(200, 80);
        field.setBounds(0, 0, 200, 24);
        ok.setBounds(0, 40, 60, 24);
    }
    juce::Component content;
    juce::TextEditor field;
    juce::TextButton ok{"OK"};
};

// A condition served for the length of the scope, as a plug-in serves one while it is loaded.
class ScopedCondition
{
public:
    ScopedCondition(std::string name, host::ScriptHooks::Condition condition) : name_(std::move(name))
    {
        host::ScriptHooks::Instance().RegisterCondition(name_, std::move(condition));
    }
    ~ScopedCondition() { host::ScriptHooks::Instance().UnregisterCondition(name_); }
    ScopedCondition(const ScopedCondition&) = delete;
    ScopedCondition& operator=(const ScopedCondition&) = delete;

private:
    std::string name_;
};

class ScriptWaits : public testing::Test
{
protected:
    ScriptWaits()
    {
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        frontEnd_ = scripted.get();
        session_.GetUserInterface().SetFrontEnd(std::move(scripted));
        script_.scripted = frontEnd_;
    }
    void SetUp() override
    {
        if (!host::IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    host::ScriptedFrontEnd* frontEnd_ = nullptr;
    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
    HostWindowContent window_{session_, [] {}};
    UiScriptEnvironment ui_{session_, window_};
    RunnerScript::Context script_{session_, tarvo_, nullptr, &ui_};
    long ticks_ = 0;
};
} // namespace

TEST_F(ScriptWaits, ADialogThatOpensWhileTheScriptWaitsStaysOpenForItsNextLines)
{
    NamingDialog dialog;
    RunnerScript script = RunnerScript::Parse("waitfor dialog 30\nui set title Hola\nui press ok\n", "w");
    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Idle) << "no dialog yet";
    EXPECT_EQ(ticks_, 1);
    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Idle) << "still none";

    int result = -1;
    std::optional<RunnerScript::Outcome> outcome;
    bool endingWhileOpen = true, endingOnceEnded = false;
    // A callback opens it; the script's next run comes from inside its modal loop, as the
    // runner's next tick does.
    juce::MessageManager::callAsync(
        [&]
        {
            juce::Timer::callAfterDelay(1,
                                        [&]
                                        {
                                            endingWhileOpen = frontEnd_->IsLiveDialogEnding();
                                            outcome = script.RunUntilIdle(script_, ticks_);
                                            endingOnceEnded = frontEnd_->IsLiveDialogEnding();
                                        });
            result = session_.GetUserInterface().RunModal(dialog.content, L"Later");
        });
    ASSERT_TRUE(PumpUntil([&] { return result != -1 && outcome.has_value(); }));
    EXPECT_FALSE(endingWhileOpen);
    // Ended by its button, its loop still runs a moment: the runner lets the code that opened it
    // go on before the script's next line.
    EXPECT_TRUE(endingOnceEnded);
    EXPECT_FALSE(frontEnd_->IsLiveDialogEnding());
    EXPECT_EQ(result, 5) << "ended by its own button";
    EXPECT_EQ(dialog.field.getText(), "Hola");
    EXPECT_EQ(outcome, RunnerScript::Outcome::Continue);
    EXPECT_TRUE(script.AtEnd());
    // The wait is over: a dialog that nothing waits for is cancelled at once, as before.
    EXPECT_EQ(session_.GetUserInterface().RunModal(dialog.content, L"Again"), 0);
}

TEST_F(ScriptWaits, AConditionThatAPlugInServesIsWaitedForUntilItHolds)
{
    bool done = false;
    const ScopedCondition served("downloads", {[&done] { return done; }, "the downloads did not end"});
    RunnerScript script = RunnerScript::Parse("waitfor downloads 30\n", "c");
    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Idle) << "not yet";
    EXPECT_EQ(ticks_, 1);
    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Idle) << "still not";
    done = true;
    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Continue);
    EXPECT_TRUE(script.AtEnd());
}

TEST_F(ScriptWaits, WhatDoesNotComeFailsTheScriptInWordsAfterTheBound)
{
    const ScopedCondition never("downloads", {[] { return false; }, "the downloads did not end"});
    struct Case
    {
        const char* line;
        const char* failure;
    };
    const Case cases[] = {
        {"waitfor dialog 1\n", "b:1: waitfor: no dialog opened within 1 seconds"},
        {"waitfor downloads 1\n", "b:1: waitfor: the downloads did not end within 1 seconds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        RunnerScript script = RunnerScript::Parse(c.line, "b");
        const auto start = std::chrono::steady_clock::now();
        std::string failure;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                try
                {
                    EXPECT_EQ(script.RunUntilIdle(script_, ticks_), RunnerScript::Outcome::Idle);
                }
                catch (const std::runtime_error& e)
                {
                    failure = e.what();
                }
                return !failure.empty();
            },
            std::chrono::seconds(30)));
        EXPECT_EQ(failure, c.failure);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    // Given up: a dialog that opens now is cancelled at once.
    NamingDialog dialog;
    EXPECT_EQ(session_.GetUserInterface().RunModal(dialog.content, L"Late"), 0);

    // A condition no plug-in serves is no wait at all.
    RunnerScript unknown = RunnerScript::Parse("waitfor nothing 1\n", "u");
    EXPECT_THROW(unknown.RunUntilIdle(script_, ticks_), std::runtime_error);
}
