/*
 * Locates the build's programs and the source tree through two environment variables, loads the
 * plug-in into a session of the test process, and prepares a home folder in which the host program
 * runs as a child. For the child, WriteConfig and WriteSession put down its input files, and
 * RunScript writes the script before starting the command. HostCommand only names s.ini and
 * run.script, so both must be written before that command is run.
 */
#include "tests/support/PluginHost.h"

#include "tests/support/LoopbackHttp.h"
#include "tests/support/StandInServer.h"

#include "host/kernel/PlugInResources.h"
#include "plugin/NorlaPlugin.h"

#include <cstdlib>

std::filesystem::path BuildFolder()
{
    const char* build = std::getenv("TARVO_BUILD_DIR");
    return build != nullptr ? build : ".";
}

std::filesystem::path SourceFolder()
{
    const char* data = std::getenv("TARVO_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "tests/data") / ".." / "..";
}

std::string HostProgram()
{
    return (BuildFolder() / "runner/tarvo-host").string();
}

std::string CompanionProgram()
{
    return (BuildFolder() / "tools/companion/tarvo-companion").string();
}

std::unique_ptr<host::PlugInHost> LoadRealPlugin(host::Session& session, const std::filesystem::path& folder,
                                                 bool withHostObject)
{
    auto plugins = std::make_unique<host::PlugInHost>(session);
    plugins->Attach(
        NorlaPlugin::Instance(),
        host::PlugInResources::Load(juce::File((SourceFolder() / "plugin/TarvoClient.rsc").string())),
        juce::File(folder.string()));
    plugins->Load(withHostObject);
    return plugins;
}

void UnloadRealPlugin(std::unique_ptr<host::PlugInHost>& plugins)
{
    // Takes a null pointer or a loader that is not loaded as well; the caller's pointer is null
    // afterwards, so a second call does nothing.
    if (plugins && plugins->IsLoaded())
        plugins->Unload();
    plugins.reset();
}

// The folder is the first member, so it exists before the two variables name it and outlives them
// at destruction.
HostHome::HostHome(const std::string& prefix)
    : folder_(prefix), homeEnv_("HOME", folder_.Path().string()),
      configEnv_("XDG_CONFIG_HOME", (folder_.Path() / "config").string()), localPort_(FreeLoopbackPort())
{
    std::filesystem::create_directories(folder_ / "config");
}

void HostHome::WriteConfig(const std::string& moreHostLines, uint16_t port) const
{
    WriteWholeFile(
        folder_ / "config" / "TarvoClient.cfg",
        "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(port != 0 ? port : StandInServer().Port()) +
            "\nLocalPort1=" + std::to_string(localPort_) + "\n" + moreHostLines);
}

std::filesystem::path HostHome::WriteSession(const std::string& mode, const std::string& more) const
{
    const std::filesystem::path file = folder_ / "s.ini";
    WriteWholeFile(file, "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=" + mode + "\n" + more);
    return file;
}

std::vector<std::string> HostHome::HostCommand(const std::vector<std::string>& prefix) const
{
    // The prefix comes first, so its program receives the host's whole command line as arguments.
    std::vector<std::string> command = prefix;
    for (const std::string& argument :
         {HostProgram(), std::string("--headless"), std::string("--session"), (folder_ / "s.ini").string(),
          std::string("--script"), (folder_ / "run.script").string()})
        command.push_back(argument);
    return command;
}

ProgramResult HostHome::RunScript(const std::string& script, const std::vector<std::string>& prefix) const
{
    WriteWholeFile(folder_ / "run.script", script);
    return RunChildProgram(HostCommand(prefix), folder_.Path());
}
