#pragma once
// What the server-access tests share: one stand-in content server per test process, serving the
// demo fixture, that the client configuration points at (so the process's connections reach it), a host
// session with the substitute session's login and a scripted front end, and a small command.

#include "session/TarvoSession.h"
#include "soap/access/SoapCommand.h"
#include "tools/content-server/ContentServer.h"

#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <filesystem>

// Seconds; what the tests' client configuration sets.
inline constexpr int kTestReceiveTimeout = 3;

// The demo fixture, and the host files made for it at build time (a second fixture folder).
std::filesystem::path DemoFixture();
std::filesystem::path DemoFixtureFiles();
// Started before the first test with the demo fixture and every operation it answers; the
// client configuration names its port. Each test starts with it as started: what an earlier test
// scripted, changed or sent is gone.
ContentServer& StandInServer();
// Writes TarvoClient.cfg with the [HOST] lines given (before the configuration is first read).
void WriteClientConfig(const std::string& hostLines);

// A host session whose workspace holds the substitute login (user 5, session 4711) and whose
// front end is scripted; the login-data facade is attached for its lifetime.
class SessionFixture
{
public:
    explicit SessionFixture(const tarvo::session::SessionSettings& settings = DefaultSettings());
    ~SessionFixture();

    static tarvo::session::SessionSettings DefaultSettings();
    host::ScriptedFrontEnd& UI();
    host::Session& Session() { return session_; }

private:
    host::Session session_;
    host::ScopedExecutionContext scope_{session_};
    tarvo::session::TarvoSession substitute_;
};

// A command of five parameters whose answer is read by position.
class ProbeCommand : public SoapCommand
{
public:
    static constexpr int32_t kCode = 9101;
    static constexpr int kParamCount = 5;

    explicit ProbeCommand(int32_t code = kCode) : SoapCommand(code) { CreateParams(kParamCount); }

    void SetPageId(int32_t id) { SetIntItem(Params(), 0, id); }
    void SetName(const std::wstring& name) { SetTextItem(Params(), 2, name); }
    int32_t GetCount() const { return GetIntItem(Data(), 0); }
    std::wstring GetLabel() const { return GetTextItem(Data(), 1); }
    bool GetFlag() const { return GetBoolItem(Data(), 2); }
    std::string GetWhen() const { return GetDateTimeItem(Data(), 3); }
    norlas__array* GetList() const { return GetSubArray(Data(), 4); }
};
