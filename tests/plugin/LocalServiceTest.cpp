// The plug-in's own service as start-up makes it by default: listening on loopback for the
// logged-in session, stopped at shutdown, and reported when its port is taken.
#include "host/kernel/StartupShutdownService.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/NorlaStartupShutdown.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/Pump.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

// The request carries no parameters, so the user number in the reply has to come from the session
// on the plug-in's side.
std::string LoginEnvelope()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope "
           "xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:m=\"urn:dunmark-mini\"><e:Body><m:LoginInDesignUserID/></e:Body></e:Envelope>";
}

// Something else listening on the port.
class PortHolder
{
public:
    // A constructor cannot use ASSERT macros, so the outcome of bind and listen is kept for the
    // test to check through Listening().
    explicit PortHolder(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(socket_, 1) == 0;
    }
    ~PortHolder() { ::close(socket_); }
    bool Listening() const { return listening_; }

private:
    int socket_;
    bool listening_ = false;
};
} // namespace

// Runs the real service factory behind a wrapper that changes only the port, and drives start-up
// and shutdown through a host object, as an implementation looked up by its interface ID.
class LocalServiceStartup : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        LoadPlugin();
        // The default service, on a port of the test's own.
        auto real = Seams().makeLocalService;
        // The factory was copied before this call, so the wrapper below still reaches the one set
        // at load, whatever the recording puts in its place.
        RecordSeams();
        // The requested port is left unnamed and dropped in favour of port_, which keeps the test
        // off the default port. Host and backlog pass through unchanged and are noted for the
        // test.
        seams_->makeLocalService = [this, real](const std::string& host, int, int backlog)
        {
            madeFor_ = host + " backlog " + std::to_string(backlog);
            return real(host, port_, backlog);
        };
        boss_ = std::make_unique<host::HostObject>("service", &session_->GetImplementations());
        boss_->AddImplementation(host::kStartupShutdownServiceIID, 0x186200);
    }
    void TearDown() override
    {
        // The host object was built from the session's implementations, so it goes before the base
        // fixture is torn down.
        boss_.reset();
        PluginFixture::TearDown();
    }
    NorlaStartupShutdown& Service()
    {
        return *boss_->Query<NorlaStartupShutdown>(host::kStartupShutdownServiceIID);
    }

    // Chosen when the fixture is constructed, so a test can occupy the port before it calls
    // Startup().
    uint16_t port_ = FreeLoopbackPort();
    std::string madeFor_;
    std::unique_ptr<host::HostObject> boss_;
};

TEST_F(LocalServiceStartup, StartupStartsItForTheLoggedInUserAndShutdownStopsIt)
{
    Service().Startup();
    EXPECT_EQ(madeFor_, "localhost backlog 100");
    EXPECT_TRUE(Service().HasLocalService());
    EXPECT_TRUE(ui_->GetRecorded("alert").empty());
    const HttpReply reply = PostSoap(port_, LoginEnvelope());
    EXPECT_NE(
        reply.body.find("<mkivra:LoginInDesignUserID-Response "
                        "SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\">"
                        "<mUserID xsi:type=\"xsd:int\">7</mUserID></mkivra:LoginInDesignUserID-Response>"),
        std::string::npos)
        << reply.body;

    Service().Shutdown();
    EXPECT_FALSE(Service().HasLocalService());
    // A refused connection shows that the port itself was closed, beyond the service object being
    // dropped.
    EXPECT_FALSE(PostSoap(port_, LoginEnvelope()).connected);
}

TEST_F(LocalServiceStartup, APortTakenGivesTheStartupAlertAndStartupGoesOn)
{
    // Must be listening before Startup() and lives to the end of the test, so the port stays taken
    // throughout.
    PortHolder other(port_);
    ASSERT_TRUE(other.Listening());
    Service().Startup();
    EXPECT_FALSE(Service().HasLocalService());
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    const std::wstring& text = alerts[0].text;
    // rfind with position 0 can match only at the very start, so this is a prefix test: 0 means
    // the alert begins with this text.
    EXPECT_EQ(text.rfind(L"Error initializing client comunications.\nSOAP 1.2 fault: SOAP-ENV:Receiver", 0),
              0u)
        << text;
    EXPECT_TRUE(Contains(text, L"Address already in use")) << text;
    const std::wstring tail = L"\nTarvo will not be available.\nPlease close InDesign and try again.";
    // Stops the test before the unsigned subtraction below could wrap on a text shorter than the
    // tail.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // The steps after the service ran.
    const std::vector<std::string> after = {"math init", "AI client"};
    // Guards the iterator arithmetic below, which steps back two entries from the end.
    ASSERT_GE(calls_.size(), after.size());
    EXPECT_EQ(std::vector<std::string>(calls_.end() - 2, calls_.end()), after);

    // The listener also showed the fault through the error manager, from its own thread.
    PumpUntil([&] { return !ui_->GetRecorded("dialog").empty(); }, std::chrono::seconds(30));
    const auto dialogs = ui_->GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(Contains(dialogs[0].text, L"Address already in use")) << dialogs[0].text;
    // Shutdown is also called when start-up left no local service, so it has to cope with that
    // state.
    Service().Shutdown();
}
