#pragma once
// tarvo-host with the plug-in as a separate process, driven by a script, and the companion
// application's requests sent to it with tarvo-companion, as a user runs them: the host's own
// home folder, the session file, the stand-in server.

#include "commonVrell/document/KivraDocument.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PluginHost.h"
#include "tests/support/StandInServer.h"

#include "host/kernel/Application.h"
#include "host/model/Database.h"

#include <functional>
#include <thread>

class CompanionWithRunner : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        home_.WriteConfig();
        home_.WriteSession();
    }

    // A document the server has checked out to this user: its record names server document 77;
    // what the test adds goes in before it is saved.
    std::filesystem::path MakeCheckedOutCopy(const std::function<void(host::Document&)>& fill = {})
    {
        const auto file = home_ / "Trabajo.tdoc";
        host::Document& doc = session_->GetApplication().NewDocument(L"Trabajo", 2);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(77);
        handle.SetDocKind(kKivraDocLayout);
        handle.SaveRecord();
        if (fill)
            fill(doc);
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
        return file;
    }

    // Runs the host with a script that ends it (with `quit`), to its end.
    ProgramResult RunHostScript(const std::string& script) { return home_.RunScript(script, hostPrefix_); }

    // The host with the session file and run.script, behind the prefix (a debugger, a limit).
    std::vector<std::string> HostCommand() const { return home_.HostCommand(hostPrefix_); }

    // Starts the host with the script and waits until its service answers and the script has run:
    // the script's first steps save a marker file, and orders run only after the whole script.
    std::unique_ptr<ChildProgram> StartHost(const std::string& script)
    {
        const auto marker = home_ / "marker.tdoc";
        std::filesystem::remove(marker);
        WriteWholeFile(home_ / "run.script", "new Marker\nsaveas " + marker.string() + "\nclose\n" + script);
        auto host = std::make_unique<ChildProgram>(HostCommand(), home_.Path());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (std::filesystem::exists(marker) && Companion({"AreYouReady"}).status == 0)
                return host;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the host did not come up:\n" << host->Finish(true).out;
        return host;
    }

    // Waits until the file exists (a script's last step saves it); false after the limit.
    static bool WaitForFile(const std::filesystem::path& file,
                            std::chrono::seconds limit = std::chrono::seconds(120))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (std::filesystem::exists(file))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    ProgramResult Companion(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
                         {CompanionProgram(), "--port", std::to_string(port_), "--timeout", "60"});
        return RunChildProgram(arguments, home_.Path());
    }

    ProgramResult Curl(const std::string& envelope)
    {
        const auto request = home_ / "request.xml";
        WriteWholeFile(request, envelope);
        return RunChildProgram({"/usr/bin/curl", "--silent", "--show-error", "--max-time", "60", "--header",
                                "Content-Type: application/soap+xml; charset=utf-8", "--data-binary",
                                "@" + request.string(), "http://127.0.0.1:" + std::to_string(port_) + "/"},
                               home_.Path());
    }

    // The stand-in server's requests of one command, in the order they came.
    static std::vector<RecordedRequest> RequestsOf(int32_t command)
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : StandInServer().Requests())
            if (request.commandType == command)
                found.push_back(request);
        return found;
    }
    // Runs before the host's own command line, e.g. a shell that lowers a limit first.
    std::vector<std::string> hostPrefix_;
    // Its home, with the plug-in's service on a port of its own.
    HostHome home_{"tarvo-companion"};
    uint16_t port_ = home_.LocalPort();
};
