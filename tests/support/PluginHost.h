#pragma once
// The real plug-in in a host, as the tests use it: linked into the test program and loaded into a
// session of the substitute host as tarvo-host loads it; or tarvo-host of the build run as a
// separate process, as a user runs it, from a home folder of its own with the client
// configuration, the session file and a script.

#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The build folder (TARVO_BUILD_DIR, which the test registration sets; else the working folder).
std::filesystem::path BuildFolder();
// The source tree (the folder two above TARVO_TEST_DATA, which the test registration sets).
std::filesystem::path SourceFolder();
// Programs of the build.
std::string HostProgram();
std::string CompanionProgram();

// The plug-in linked into the test program attached to a plug-in loader of the session as
// tarvo-host attaches it (the resource file of the sources, the folder as its own), and loaded.
std::unique_ptr<host::PlugInHost> LoadRealPlugin(host::Session& session, const std::filesystem::path& folder,
                                                 bool withHostObject = true);
// Unloads it when it is loaded, and lets the loader go.
void UnloadRealPlugin(std::unique_ptr<host::PlugInHost>& plugins);

// tarvo-host's surroundings for a test: a home folder of its own, which HOME and XDG_CONFIG_HOME
// (its "config" folder) name while the object lives; the client configuration names this test
// program's stand-in server, and a free loopback port for the plug-in's own service.
class HostHome
{
public:
    explicit HostHome(const std::string& prefix = "tarvo-host");
    HostHome(const HostHome&) = delete;
    HostHome& operator=(const HostHome&) = delete;

    const std::filesystem::path& Path() const { return folder_.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }
    uint16_t LocalPort() const { return localPort_; }

    // config/TarvoClient.cfg: the server (the stand-in, or what listens on the port given: a proxy in
    // its place) and the local port, then the further [HOST] lines.
    void WriteConfig(const std::string& moreHostLines = {}, uint16_t port = 0) const;
    // s.ini: user 7 ("ana") in session 4711 in the mode, then the further lines (sections of
    // their own); the file.
    std::filesystem::path WriteSession(const std::string& mode = "server",
                                       const std::string& more = {}) const;
    // The host run with the session file and run.script, behind the prefix (a shell that lowers a
    // limit first, say).
    std::vector<std::string> HostCommand(const std::vector<std::string>& prefix = {}) const;
    // Writes run.script and runs the host with it to its end (the script ends it with `quit`).
    ProgramResult RunScript(const std::string& script, const std::vector<std::string>& prefix = {}) const;

private:
    TempFolder folder_;
    ScopedEnv homeEnv_;
    ScopedEnv configEnv_;
    uint16_t localPort_;
};
