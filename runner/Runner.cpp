#include "runner/Runner.h"

#include "runner/LinkScriptCommands.h"

#include "common/IniSettingsFile.h"
#include "common/TextConversions.h"
#include "host/kernel/HostError.h"
#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/InteractiveFrontEnd.h"
#include "host/ui/MessageLoop.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/XDisplay.h"
#include "runner/FormulaPanelStandin.h"
#include "runner/HostWindowContent.h"
#include "runner/HtmlEventScriptCommand.h"
#include "runner/MainWindow.h"
#include "runner/UiScriptCommands.h"
#include "session/SessionFormulaAndNodes.h"
#include "session/TarvoSession.h"

#include <cstdlib>
#include <iostream>

namespace
{
std::string Utf8(const std::wstring& text)
{
    return juce::String(text.c_str()).toStdString();
}

const char* LocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return value;
    return "en_US";
}
} // namespace

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {}

Runner::~Runner()
{
    stopTimer();
}

// Engine mode is a setting of the plug-in's configuration file; the session file's mode is
// put there before the plug-in reads it.
void Runner::SetEngineMode(bool engine) const
{
    const auto file = host::PlatformServices::ConfigFolder() / "TarvoClient.cfg";
    IniSettingsFile config;
    if (std::filesystem::exists(file))
        config.Load(file);
    else if (!engine)
        return;
    if (config.GetBool("TARVOENGINE.EngineMode", false) == engine)
        return;
    config.SetBool("TARVOENGINE.EngineMode", engine);
    std::filesystem::create_directories(file.parent_path());
    config.Save(file);
    Print(std::string("host: TARVOENGINE.EngineMode set to ") + (engine ? "true" : "false") + " in " +
          file.string());
}

std::filesystem::path Runner::PaletteStateFile()
{
    return host::PlatformServices::ConfigFolder() / "tarvo-host" / "Palettes.xml";
}

void Runner::Print(const std::string& line) const
{
    std::cout << line << std::endl;
}

int Runner::Run()
{
    if (options_.configHome)
        setenv("XDG_CONFIG_HOME", options_.configHome->c_str(), 1);
    windowed_ = !options_.headless && host::IsDisplayAvailable();

    session_ = std::make_unique<host::Session>();
    host::ScopedExecutionContext context(*session_);
    SetUpSession();
    StartPlugIn();
    if (!finished_)
        RunUntilFinished();
    ShutDown();
    return status_;
}

void Runner::SetUpSession()
{
    session_->SetLogListener([](const std::string& line) { std::cerr << "host: " << line << std::endl; });
    session_->GetSettings().SetLanguageId(
        host::HostSettings::LanguageIdFromLocaleName(LocaleFromEnvironment()));
    session_->GetPalettes().SetWindowsAllowed(windowed_);
    if (options_.uiColour)
        session_->GetInterfaceColours().SetPanelColour(*options_.uiColour);
    session_->GetPlatform().SetBringToFrontHandler(
        [this]
        {
            if (window_)
                window_->toFront(true);
        });
    if (windowed_ && !options_.script)
        session_->GetUserInterface().SetFrontEnd(std::make_unique<host::InteractiveFrontEnd>());
    else
    {
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        scripted_ = scripted.get();
        session_->GetUserInterface().SetFrontEnd(std::move(scripted));
    }
    session_->GetUserInterface().SetTextListener([this](const std::string& kind, const std::wstring& text)
                                                 { Print(kind + ": " + Utf8(text)); });
}

void Runner::StartPlugIn()
{
    using tarvo::session::SessionMode;
    using tarvo::session::SessionSettings;
    try
    {
        if (options_.script)
            script_ = RunnerScript::Load(*options_.script);
        const SessionSettings settings =
            options_.session ? SessionSettings::Load(*options_.session) : SessionSettings::Default();
        Print(std::string("host: session of user ") + std::to_string(settings.userId) + " (" +
              Utf8(settings.loginName) + "), " + tarvo::session::ModeName(settings.mode) + " mode");
        SetEngineMode(settings.mode == SessionMode::Engine);
        tarvoSession_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvoSession_->Register(*session_);
        PrintLinkNotices(*session_, *tarvoSession_, [this](const std::string& line) { Print(line); });
        PrintHtmlEvents(*session_, [this](const std::string& line) { Print(line); });

        plugIns_ = std::make_unique<host::PlugInHost>(*session_, [this](const std::string& line)
                                                      { Print("host: " + line); });
        plugIns_->OpenLibrary(juce::File(juce::String(Utf8ToWide(options_.plugin.string()).c_str())));
        plugIns_->Load();
        Print("host: start-up");
        plugIns_->Startup();
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-host: " << e.what() << std::endl;
        status_ = 1;
        finished_ = true;
    }
}

void Runner::RunUntilFinished()
{
    content_ = std::make_unique<HostWindowContent>(*session_, [] { RequestQuit(); });
    // Headless, the content stands for the window a user would see: shown, so that scripts
    // find and dump what it holds.
    content_->setVisible(true);
    ui_ = std::make_unique<UiScriptEnvironment>(*session_, *content_);
    if (windowed_)
    {
        window_ = std::make_unique<MainWindow>(*content_, [this] { content_->Quit(); });
        // The formula editor's HTML panel is not here: a stand-in takes its place, shown until
        // the user hides it.
        host::Palette& formula = session_->GetPalettes().Create(
            L"FormulaEditor", std::make_unique<FormulaPanelStandin>(*session_));
        formula.SetTitle(L"Formula Editor");
        formula.Show();
    }
    // The palettes as the last run left them.
    session_->GetPalettes().RestoreState(PaletteStateFile());
    // Queued work gets its idle cycle at once; one posted cycle stands for every request
    // made before it runs.
    host::SetIdleCycleRequester(
        [this]
        {
            if (!cyclePosted_.exchange(true))
                juce::MessageManager::callAsync([this] { RequestedCycle(); });
        });
    startTimer(kIdlePeriodMs);
    // The loop ends when the run finishes, whether or not the quit message posted from inside
    // a dialog's modal loop reaches this loop. What a callback throws is told and the loop goes
    // on, with every open document still open.
    while (!finished_)
        host::DispatchMessages(kIdlePeriodMs);
    stopTimer();
    host::SetIdleCycleRequester(nullptr);
}

void Runner::ShutDown()
{
    // While the palettes are still where the user left them: the dock floats its palettes as
    // it goes. A run without a window has no places to keep, and leaves the file to the runs
    // that have one.
    if (content_ && windowed_)
        try
        {
            session_->GetPalettes().SaveState(PaletteStateFile());
        }
        catch (const std::exception& e)
        {
            std::cerr << "tarvo-host: " << e.what() << std::endl;
        }
    window_.reset();
    ui_.reset();
    content_.reset();
    if (plugIns_ && plugIns_->IsLoaded())
    {
        session_->GetApplication().CloseAll();
        Print("host: shutdown");
        plugIns_->Shutdown();
        PrintPrivilegesState();
        PrintFormulaAndNodeMarks();
        plugIns_->Unload();
    }
    plugIns_.reset();
    tarvoSession_.reset();
    session_.reset();
}

// What the session substitute was told of formulas and changed node texts, once the plug-in shut down.
void Runner::PrintFormulaAndNodeMarks() const
{
    using namespace tarvo::session;
    if (const auto* data = dynamic_cast<const SessionDataWithFormulaSwitch*>(&tarvoSession_->Data());
        data != nullptr && data->CountFormulaSwitchChanges() > 0)
        Print(std::string("session: the formula switch is ") + (data->IsFormulaSwitchOn() ? "on" : "off") +
              " after " + std::to_string(data->CountFormulaSwitchChanges()) + " changes");
    for (const auto& node : tarvoSession_->TagUtils().GetChangedNodes())
        Print("session: node text changed: kind " + std::to_string(node.objectType) + ", object " +
              std::to_string(node.objectId) + ", node " + std::to_string(node.nodeId));
}

// What the session substitute saw of the plug-in's hold on the privileges, once it shut down.
void Runner::PrintPrivilegesState() const
{
    const auto& privileges = tarvoSession_->Privileges();
    if (privileges.CountHolders() > 0)
        Print("session: the privileges are still held");
    else if (privileges.CountReleases() > 0)
        Print("session: the privileges were released");
}

uint32_t Runner::CurrentIdleFlags() const
{
    uint32_t flags = host::IdleFlags::kNone;
    if (session_->GetUserInterface().IsModalRunning() ||
        juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        flags |= host::IdleFlags::kModalDialog;
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        flags |= host::IdleFlags::kMouseTracking;
    if (session_->GetApplication().GetFrontDocument() != nullptr)
        flags |= host::IdleFlags::kDocumentOpen;
    return flags;
}

void Runner::timerCallback()
{
    Tick();
}

void Runner::Tick()
{
    if (finished_)
        return;
    if (quitRequested_)
        return Finish(status_);

    if (ScriptMayRun() && !RunScript())
        return;

    if (options_.ticks && ticks_ >= *options_.ticks)
        return Finish(status_);
    ++ticks_;
    if (scriptIdleTicks_ > 0)
        --scriptIdleTicks_;
    session_->GetIdleTasks().RunIdleTasks(CurrentIdleFlags());
    if (options_.ticks && ticks_ >= *options_.ticks)
        Finish(status_);
}

bool Runner::ScriptMayRun() const
{
    if (!script_ || scriptIdleTicks_ != 0 || script_->AtEnd())
        return false;
    // A dialog awaited outside any command, once ended, lets the code that opened it go on first.
    if (!inScript_)
        return scripted_ == nullptr || !scripted_->IsLiveDialogEnding();
    // Inside a modal loop that a command started only a live dialog lets the script go on;
    // an alert or a scripted dialog only idles.
    return scripted_ != nullptr && scripted_->CountLiveDialogs() > liveDialogsAtRun_.back();
}

bool Runner::RunScript()
{
    const int liveAtStart = scripted_ != nullptr ? scripted_->CountLiveDialogs() : 0;
    // A run inside a live dialog ends when that dialog closes, so the command that opened
    // it finishes before the next one starts (and the code that opened an awaited one, outside
    // any command, goes on before the script does).
    // A run that ended the runner from inside a dialog ends the runs around it too.
    std::function<bool()> stop = [this] { return finished_; };
    if (inScript_ || liveAtStart > 0)
        stop = [this, liveAtStart] { return finished_ || scripted_->CountLiveDialogs() < liveAtStart; };
    const bool outer = !inScript_;
    inScript_ = true;
    liveDialogsAtRun_.push_back(liveAtStart);
    RunnerScript::Context context{*session_, *tarvoSession_, scripted_, ui_.get()};
    RunnerScript::Outcome outcome = RunnerScript::Outcome::Continue;
    try
    {
        outcome = script_->RunUntilIdle(context, scriptIdleTicks_, stop);
    }
    catch (...)
    {
        std::cerr << "tarvo-host: " << Utf8(host::DescribeThrown(std::current_exception())) << std::endl;
        liveDialogsAtRun_.pop_back();
        inScript_ = !outer;
        Finish(1);
        return false;
    }
    liveDialogsAtRun_.pop_back();
    inScript_ = !outer;
    if (outcome == RunnerScript::Outcome::Quit)
    {
        Finish(status_);
        return false;
    }
    return !finished_;
}

void Runner::RequestedCycle()
{
    cyclePosted_ = false;
    if (!finished_)
        session_->GetIdleTasks().RunIdleTasks(CurrentIdleFlags());
}

void Runner::Finish(int status)
{
    if (finished_)
        return;
    finished_ = true;
    status_ = status;
    Print("host: ran " + std::to_string(ticks_) + " idle ticks");
    stopTimer();
    // A pop-up menu still open closes first, as Escape closes it, while the loop still delivers
    // its end: its window uses the plug-in's look-and-feel and its end runs the plug-in's code,
    // neither of which is there after the unload.
    if (juce::PopupMenu::dismissAllActiveMenus())
        host::ComponentDriver::DeliverPendingMessages();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
