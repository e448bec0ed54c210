// tarvo-companion and a hand-written SOAP client (curl) against tarvo-host with the plug-in, as a
// user runs them: separate processes, the host's own home folder, the stand-in server.
#include "ChildProgram.h"
#include "KivraDocument.h"
#include "LoopbackHttp.h"
#include "PluginFixture.h"
#include "StandInServer.h"

#include "Application.h"
#include "Database.h"

#include <thread>

namespace
{
using namespace std::chrono_literals;

std::filesystem::path BuildDir()
{
    const char* dir = std::getenv("TARVO_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

std::string Host()
{
    return (BuildDir() / "host/runner/tarvo-host").string();
}

std::string CompanionProgram()
{
    return (BuildDir() / "tools/companion/tarvo-companion").string();
}

const char* kGetInfoCurDoc =
    "<?xml version=\"1.0\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"\n"
    "               xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:k=\"urn:dunmark-mini\">\n"
    "  <soap:Body><k:Command><what xsi:type=\"k:GetInfoCurDoc-Request\"/></k:Command></soap:Body>\n"
    "</soap:Envelope>\n";
const char* kLoginUser = "<?xml version=\"1.0\"?>\n"
                         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                         "xmlns:k=\"urn:dunmark-mini\"><soap:Body><k:LoginInDesignUserID/></soap:Body>"
                         "</soap:Envelope>\n";
} // namespace

class CompanionWithRunner : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        std::filesystem::create_directories(home_ / "config");
        WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(StandInServer().Port()) +
                           "\nLocalPort1=" + std::to_string(port_) + "\n");
        WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=7\nSessionId=4711\nLoginName=ana\nMode=server\n");
    }

    // A document the server has checked out to this user: its record names server document 77.
    std::filesystem::path MakeCheckedOutCopy()
    {
        const auto file = home_ / "Trabajo.tdoc";
        host::Document& doc = session_->GetApplication().NewDocument(L"Trabajo", 2);
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(77);
        handle.SetDocKind(kKivraDocLayout);
        handle.SaveRecord();
        session_->GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
        session_->GetApplication().CloseAll();
        return file;
    }

    // Starts the host with the script and waits until its service answers and the script has run:
    // the script's first steps save a marker file, and orders run only after the whole script.
    std::unique_ptr<ChildProgram> StartHost(const std::string& script)
    {
        const auto marker = home_ / "marker.tdoc";
        std::filesystem::remove(marker);
        WriteWholeFile(home_ / "run.script", "new Marker\nsaveas " + marker.string() + "\nclose\n" + script);
        auto host = std::make_unique<ChildProgram>(
            std::vector<std::string>{Host(), "--headless", "--session", (home_ / "s.ini").string(),
                                     "--script", (home_ / "run.script").string()},
            home_.Path());
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (std::filesystem::exists(marker) && Companion({"AreYouReady"}).status == 0)
                return host;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "the host did not come up:\n" << host->Finish(true).out;
        return host;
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

    uint16_t port_ = FreeLoopbackPort();
    TempFolder home_{"tarvo-companion"};
    ScopedEnv homeEnv_{"HOME", home_.Path().string()};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", (home_.Path() / "config").string()};
};

TEST_F(CompanionWithRunner, AnswersAsTheHostStandsAndCurlGetsTheSameReplies)
{
    struct Case
    {
        const char* name;
        std::string script;
        int status;
        std::string answer;
    };
    const auto checkedOut = MakeCheckedOutCopy();
    const Case cases[] = {
        {"a new front document", "new Demo 2\n", 0, "Document: Demo\nPages: 2\n"},
        {"a checked-out copy", "open " + checkedOut.string() + "\n", 1,
         "Error 53: This document is already in the system.\n"},
        {"no document", "", 1, "Error 53: There is no active document.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto host = StartHost(c.script);
        const ProgramResult ready = Companion({"AreYouReady"});
        EXPECT_EQ(ready.status, 0) << ready.err;
        EXPECT_EQ(ready.out, "Ready: yes\nWindow: 0\n");
        const ProgramResult user = Companion({"LoginInDesignUserID"});
        EXPECT_EQ(user.status, 0) << user.err;
        EXPECT_EQ(user.out, "User id: 7\n");
        const ProgramResult info = Companion({"GetInfoCurDoc"});
        EXPECT_EQ(info.status, c.status) << info.err;
        EXPECT_EQ(info.out, c.answer);

        // The same envelope either way: a client of another make reads what the companion reads.
        const ProgramResult xml = Companion({"--xml", "GetInfoCurDoc"});
        const ProgramResult curl = Curl(kGetInfoCurDoc);
        EXPECT_EQ(curl.status, 0) << curl.err;
        EXPECT_FALSE(curl.out.empty());
        EXPECT_EQ(xml.out, curl.out + "\n");
        EXPECT_EQ(Companion({"--xml", "LoginInDesignUserID"}).out, Curl(kLoginUser).out + "\n");

        const ProgramResult end = host->Finish(true);
        EXPECT_EQ(end.status, 0) << end.out << end.err;
        EXPECT_NE(end.out.find("host: closed library"), std::string::npos) << end.out;
    }
}
