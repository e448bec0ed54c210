#pragma once
// tarvo-host: plays the host application around the plug-in. It configures the session
// substitute, loads the plug-in and calls load and start-up in the host's order, pumps idle
// tasks from a timer (running the script between ticks) until quit or the tick limit, then
// closes the documents and calls shutdown and unload.

#include "runner/RunnerOptions.h"
#include "runner/RunnerScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

namespace host
{
class PlugInHost;
class ScriptedFrontEnd;
class Session;
} // namespace host
namespace tarvo::session
{
class TarvoSession;
}
class MainWindow;
class HostWindowContent;
struct UiScriptEnvironment;

class Runner : private juce::Timer
{
public:
    explicit Runner(RunnerOptions options);
    ~Runner() override;

    // The process's exit status.
    int Run();
    // From a signal handler: quit at the next tick.
    static void RequestQuit() { quitRequested_ = true; }

private:
    // The steps of a run: the host session and its front end, the session substitute and the
    // plug-in, the message loop, and the shutdown.
    void SetUpSession();
    void StartPlugIn();
    void RunUntilFinished();
    void ShutDown();
    void timerCallback() override;
    void Tick();
    // An idle cycle asked for between the regular ticks; it runs no script and counts no tick.
    void RequestedCycle();
    // Runs the script up to its next idle; false when the run ended the runner.
    bool RunScript();
    // While a command waits in a dialog that it opened live, the script goes on inside it.
    bool ScriptMayRun() const;
    void Finish(int status);
    uint32_t CurrentIdleFlags() const;
    void PrintPrivilegesState() const;
    void PrintFormulaAndNodeMarks() const;
    void Print(const std::string& line) const;
    void SetEngineMode(bool engine) const;
    // Where the palettes' state is kept from one run to the next.
    static std::filesystem::path PaletteStateFile();

    static constexpr int kIdlePeriodMs = 20;
    static inline std::atomic<bool> quitRequested_{false};
    std::atomic<bool> cyclePosted_{false};

    RunnerOptions options_;
    bool windowed_ = false;
    std::unique_ptr<host::Session> session_;
    std::unique_ptr<tarvo::session::TarvoSession> tarvoSession_;
    std::unique_ptr<host::PlugInHost> plugIns_;
    std::unique_ptr<HostWindowContent> content_;
    std::unique_ptr<UiScriptEnvironment> ui_;
    std::unique_ptr<MainWindow> window_;
    // The live dialogs open when each running script run began, innermost last.
    std::vector<int> liveDialogsAtRun_;
    host::ScriptedFrontEnd* scripted_ = nullptr;
    std::optional<RunnerScript> script_;
    long scriptIdleTicks_ = 0;
    long ticks_ = 0;
    bool inScript_ = false;
    bool finished_ = false;
    int status_ = 0;
};
