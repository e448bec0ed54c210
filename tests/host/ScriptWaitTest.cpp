// The runner's script waits for a dialog that comes later: one that a callback opens while the
// script waits (as an error raised on another thread is shown) stays open for the script's next
// lines; one that does not come fails the script in words once the bound has passed.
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
    // A callback opens it; the script's next run comes from inside its modal loop, as the
    // runner's next tick does.
    juce::MessageManager::callAsync(
        [&]
        {
            juce::Timer::callAfterDelay(1, [&] { outcome = script.RunUntilIdle(script_, ticks_); });
            result = session_.GetUserInterface().RunModal(dialog.content, L"Later");
        });
    ASSERT_TRUE(PumpUntil([&] { return result != -1 && outcome.has_value(); }));
    EXPECT_EQ(result, 5) << "ended by its own button";
    EXPECT_EQ(dialog.field.getText(), "Hola");
    EXPECT_EQ(outcome, RunnerScript::Outcome::Continue);
    EXPECT_TRUE(script.AtEnd());
    // The wait is over: a dialog that nothing waits for is cancelled at once, as before.
    EXPECT_EQ(session_.GetUserInterface().RunModal(dialog.content, L"Again"), 0);
}

TEST_F(ScriptWaits, ADialogThatDoesNotComeFailsTheScriptInWordsAfterTheBound)
{
    RunnerScript script = RunnerScript::Parse("waitfor dialog 1\n", "b");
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
    EXPECT_EQ(failure, "b:1: waitfor: no dialog opened within 1 seconds");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Given up: a dialog that opens now is cancelled at once.
    NamingDialog dialog;
    EXPECT_EQ(session_.GetUserInterface().RunModal(dialog.content, L"Late"), 0);
}
