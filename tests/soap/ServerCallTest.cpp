// Commands performed through the call wrapper against the stand-in content server over loopback.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"

#include "common/TextConversions.h"
#include "common/ThreadHeldMemory.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetQueries.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerAccess.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoShownErrors.h"
#include "soap/records/WorkflowRecords.h"
#include "tests/support/LargeValuesAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include <zlib.h>

#include <gtest/gtest.h>

namespace
{
std::vector<RecordedRequest> Commands()
{
    std::vector<RecordedRequest> commands;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.operation == "ExecCommand")
            commands.push_back(request);
    return commands;
}

// The connection probe of the first call may be recorded too; only commands count here.
bool WaitForCommands(size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Commands().size() < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        StandInServer().WaitForRequests(StandInServer().Requests().size() + 1,
                                        std::chrono::milliseconds(100));
    }
    return true;
}

// An answer of ExecCommand whose response data holds the members given, "@" standing for a text
// of so many "x"s, as a server sends it: plain, in pieces as they are taken, or compressed.
class AnswerWithText
{
public:
    AnswerWithText(const std::string& members, size_t chars, bool gzip)
    {
        const std::string start =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:norlas=\"http://tempuri.org/norlas.xsd\" "
            "xmlns:nskivra=\"urn:dunmark\"><SOAP-ENV:Body><nskivra:ExecCommandResponse>"
            "<data xsi:type=\"norlas:CResponseData\"><mCommandType>6</mCommandType>" +
            members.substr(0, members.find('@'));
        const std::string end = members.substr(members.find('@') + 1) +
                                "</data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
        if (gzip)
        {
            body_ = Gzip(start + std::string(chars, 'x') + end);
            head_ = status + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(body_.size()) +
                    "\r\n\r\n";
            return;
        }
        head_ = status + "Content-Length: " + std::to_string(start.size() + chars + end.size()) + "\r\n\r\n";
        pieces_ = [start, end, chars, sent = size_t{0}, ended = false](std::string& out) mutable
        {
            if (ended)
                return false;
            if (sent == 0)
                out = start;
            const size_t piece = std::min(chars - sent, size_t{1} << 20);
            out.append(piece, 'x');
            sent += piece;
            if (sent == chars)
            {
                out += end;
                ended = true;
            }
            return true;
        };
    }

    const std::string& Head() const { return head_; }
    BodyPieces Body() const
    {
        if (pieces_)
            return pieces_;
        return [body = body_, sent = false](std::string& out) mutable
        {
            out = std::exchange(sent, true) ? std::string() : body;
            return !out.empty();
        };
    }

private:
    static std::string Gzip(const std::string& bytes)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&stream, bytes.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }

    std::string head_;
    std::string body_;
    BodyPieces pieces_;
};

class ServerCallTest : public testing::Test
{
protected:
    void SetUp() override { StandInServer().ClearRequests(); }
    void TearDown() override { ClearScripts(); }

    static void ClearScripts()
    {
        for (int32_t code :
             {ProbeCommand::kCode, kFailing, kFaulting, kBlocking, kDownload, kHanging, kEarlier})
            StandInServer().ClearScript(code);
    }

    static constexpr int32_t kFailing = 9102;
    static constexpr int32_t kFaulting = 9103;
    static constexpr int32_t kBlocking = 9104;
    static constexpr int32_t kDownload = 9105;
    static constexpr int32_t kHanging = 9106;
    static constexpr int32_t kEarlier = 9107;

    SessionFixture session;
};
} // namespace

TEST_F(ServerCallTest, CommandCarriesSessionIdsVersionHeaderAndEmptyItemsAndAnswersThroughGetters)
{
    ScriptedReply reply;
    reply.data = WireItem::Array({
        WireItem::Int(42),
        WireItem::String(L"Página doce"),
        WireItem::Bool(true),
        WireItem::DateTime("2026-03-01T10:20:30Z"),
        WireItem::Array({WireItem::Array(
            {WireItem::Int(7), WireItem::String(L"Proof"), WireItem::Int(0xFF0000), WireItem::Int(2)})}),
    });
    StandInServer().ScriptReply(ProbeCommand::kCode, reply);

    TarvoServerCall call;
    ProbeCommand command;
    command.SetPageId(12);
    command.SetName(L"p12");
    command.SetUserId(999); // the session's user id goes out instead
    command.SetTransactionStep(31);
    ASSERT_TRUE(call.Perform(command, nullptr, true));

    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    const RecordedRequest& request = commands[0];
    EXPECT_EQ(request.commandType, ProbeCommand::kCode);
    EXPECT_EQ(request.sessionId, 4711);
    EXPECT_EQ(request.userId, 5);
    ASSERT_TRUE(request.header.has_value());
    EXPECT_EQ(request.header->sessionId, 4711u);
    EXPECT_EQ(request.header->userId, 5u);
    EXPECT_TRUE(request.header->compressedResponse);
    EXPECT_EQ(request.clientVersion, std::optional<std::wstring>(L"6.1.16"));
    EXPECT_EQ(request.transaction, 2);
    EXPECT_EQ(request.transactionId, 31);
    EXPECT_TRUE(request.sessionNeeded);
    EXPECT_EQ(request.contentEncoding, "deflate");
    EXPECT_EQ(request.params, WireItem::Array({WireItem::Int(12), WireItem::Empty(), WireItem::String(L"p12"),
                                               WireItem::Empty(), WireItem::Empty()}));

    EXPECT_FALSE(command.HasError());
    EXPECT_EQ(command.GetResponse()->mCommandType, ProbeCommand::kCode);
    EXPECT_EQ(command.GetCount(), 42);
    EXPECT_EQ(command.GetLabel(), L"Página doce");
    EXPECT_TRUE(command.GetFlag());
    EXPECT_EQ(command.GetWhen(), "2026-03-01T10:20:30Z");
    ASSERT_EQ(ItemCount(command.GetList()), 1);
    const SDCEPageStage stage(GetSubArray(command.GetList(), 0));
    EXPECT_EQ(stage.Get(SDCEPageStage::Name), L"Proof");
    EXPECT_EQ(stage.Get(SDCEPageStage::Colour), 0xFF0000);
    // Wrong position or type: defaults.
    EXPECT_EQ(GetIntItem(command.GetResponse()->mData, 1), 0);
    EXPECT_EQ(GetTextItem(command.GetResponse()->mData, 9), L"");
    EXPECT_TRUE(session.UI().GetRecorded().empty());
}

TEST_F(ServerCallTest, ServerErrorReturnsFalseWithCodeTextAndDetailsAndShowsNothingUnasked)
{
    ScriptedReply reply;
    reply.error = {22, L"Page 12 is locked by eva"};
    reply.information = {{1, L"first detail"}, {2, L"second detail"}};
    StandInServer().ScriptReply(kFailing, reply);

    TarvoServerCall call;
    ProbeCommand command(kFailing);
    EXPECT_FALSE(call.Perform(command, nullptr, false));
    ASSERT_NE(command.GetResponse(), nullptr);
    EXPECT_TRUE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 22);
    EXPECT_EQ(command.GetErrorText(), L"Page 12 is locked by eva");
    ASSERT_EQ(command.GetInfoCount(), 2);
    EXPECT_EQ(command.GetInfoCode(1), 2);
    EXPECT_EQ(command.GetInfoText(0), L"first detail");
    EXPECT_EQ(command.GetInfoText(2), L"");
    EXPECT_TRUE(session.UI().GetRecorded().empty());
}

TEST_F(ServerCallTest, ReportedServerErrorShowsTheCodesMessageTheTextAndTheDetails)
{
    ScriptedReply reply;
    reply.error = {22, L"Page 12 is locked by eva"};
    reply.information = {{1, L"first detail"}, {2, L"second detail"}};
    StandInServer().ScriptReply(kFailing, reply);

    TarvoServerCall call;
    ProbeCommand command(kFailing);
    EXPECT_FALSE(call.Perform(command, nullptr, true));

    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, L"Tarvo Error");
    const std::wstring label = L"22 Failure checking out document.\nPage 12 is locked by eva";
    // The label, then the details box: the label again and each detail text, codes left out.
    EXPECT_EQ(dialogs[0].text, label + L"\n" + label + L"\n\nfirst detail\n\nsecond detail");
}

TEST_F(ServerCallTest, TransportFaultReturnsFalseAndIsShownAsSoapError)
{
    ScriptedFault fault;
    fault.subcode = "nskivra:Busy";
    fault.reason = "Server too busy";
    fault.detail = "<reason>maintenance</reason>";
    StandInServer().ScriptFault(kFaulting, fault);

    TarvoServerCall call;
    ProbeCommand quiet(kFaulting);
    EXPECT_FALSE(call.Perform(quiet, nullptr, false));
    EXPECT_EQ(quiet.GetResponse(), nullptr);
    EXPECT_TRUE(session.UI().GetRecorded().empty());

    ProbeCommand reported(kFaulting);
    EXPECT_FALSE(call.Perform(reported, nullptr, true));
    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    const std::wstring& text = dialogs[0].text;
    EXPECT_EQ(text.rfind(L"7 SOAP connection failure\nSOAP 1.2 fault: SOAP-ENV:Receiver [nskivra:Busy]\n"
                         L"\"Server too busy\"\nDetail: <reason>maintenance</reason>\n",
                         0),
              0u)
        << juce::String(text.c_str());
}

TEST_F(ServerCallTest, TwoThreadsCallingAtOnceEachGetAConnectionAndThePoolEndsIdle)
{
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    StandInServer().SetHandler(kBlocking,
                               [&](const RecordedRequest& request, ScriptedReply& reply, FixtureStore&)
                               {
                                   std::unique_lock<std::mutex> guard(lock);
                                   changed.wait_for(guard, std::chrono::seconds(20), [&] { return release; });
                                   reply.data =
                                       WireItem::Array({WireItem::Int(request.params.items[0].integer)});
                               });

    std::vector<const KivraSSvrProxyConnect*> leased(2, nullptr);
    std::vector<int32_t> answers(2, -1);
    auto caller = [&](int index)
    {
        TarvoServerCall call;
        leased[index] = &call.GetConnection();
        ProbeCommand command(kBlocking);
        command.SetPageId(100 + index);
        if (call.Perform(command, nullptr, false))
            answers[index] = command.GetCount();
    };
    std::thread first(caller, 0);
    std::thread second(caller, 1);
    // Both exchanges are at the server at once.
    ASSERT_TRUE(WaitForCommands(2));
    EXPECT_TRUE(TarvoServerAccess::Instance().IsSharedBusy());
    EXPECT_EQ(TarvoServerAccess::Instance().GetPoolSize(), 1u);
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    changed.notify_all();
    first.join();
    second.join();

    EXPECT_NE(leased[0], leased[1]);
    EXPECT_EQ(answers, (std::vector<int32_t>{100, 101}));
    EXPECT_FALSE(TarvoServerAccess::Instance().IsSharedBusy());
    EXPECT_EQ(TarvoServerAccess::Instance().GetPoolSize(), 0u);
}

TEST_F(ServerCallTest, SharedConnectionStaysOnPlainHttpAndItsMemoryIsClearedAfterEachLease)
{
    StandInServer().ScriptReply(ProbeCommand::kCode, {});
    {
        TarvoServerCall call;
        ProbeCommand command;
        ASSERT_TRUE(call.Perform(command, nullptr, false));
        EXPECT_NE(call.GetConnection().header, nullptr);
        // A lease may perform several exchanges in turn.
        ProbeCommand again;
        ASSERT_TRUE(call.Perform(again, nullptr, false));
    }
    EXPECT_FALSE(TarvoServerAccess::Instance().UsesHttps());
    TarvoServerCall next;
    // The time-outs of the client configuration.
    EXPECT_EQ(next.GetConnection().connect_timeout, 60);
    EXPECT_EQ(next.GetConnection().send_timeout, 300);
    EXPECT_EQ(next.GetConnection().recv_timeout, kTestReceiveTimeout);
    EXPECT_EQ(next.GetConnection().header, nullptr);
    EXPECT_EQ(std::string(next.GetConnection().GetEndpoint()),
              "http://127.0.0.1:" + std::to_string(StandInServer().Port()));
    EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(ServerCallTest, FileAttachedToTheAnswerLandsInTheTargetFolder)
{
    TempFolder folder;
    const auto source = folder / "server-copy.indd";
    WriteWholeFile(source, std::string(70000, 'x') + "end");
    std::filesystem::create_directories(folder / "target");
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::AttachedFile(source, L"p12(00003).indd", "PaginaInDesign")});
    StandInServer().ScriptReply(kDownload, reply);

    TarvoServerCall call;
    ProbeCommand command(kDownload);
    SoapUserContext transfer;
    transfer.SetTargetFolder((folder / "target").wstring());
    ASSERT_TRUE(call.Perform(command, &transfer, true));
    EXPECT_EQ(ReadWholeFile(folder / "target" / "p12(00003).indd"), ReadWholeFile(source));
    EXPECT_EQ(transfer.GetAttachmentName(), L"p12(00003).indd");
    EXPECT_EQ(transfer.GetExpectedSize(), 70003u);
    EXPECT_EQ(transfer.GetBytesTransferred(), 70003u);
    EXPECT_EQ(GetFileNameItem(command.GetResponse()->mData, 0), L"p12(00003).indd");
}

// A server may answer plain (its files do not compress); the connection's later requests still
// travel deflated, as the protocol wants.
TEST_F(ServerCallTest, RequestsAfterAPlainAnswerStillTravelDeflated)
{
    TempFolder folder;
    const auto source = folder / "server-copy.indd";
    WriteWholeFile(source, PatternBytes(300000, 3));
    std::filesystem::create_directories(folder / "target");
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::AttachedFile(source, L"p12(00003).indd", "PaginaInDesign")});
    StandInServer().ScriptReply(kDownload, reply);

    for (int i = 0; i < 2; ++i)
    {
        TarvoServerCall call;
        ProbeCommand command(kDownload);
        SoapUserContext transfer;
        transfer.SetTargetFolder((folder / "target").wstring());
        ASSERT_TRUE(call.Perform(command, &transfer, true));
        EXPECT_EQ(ReadWholeFile(folder / "target" / "p12(00003).indd"), ReadWholeFile(source));
    }
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    for (const RecordedRequest& request : commands)
    {
        EXPECT_EQ(request.contentEncoding, "deflate");
        EXPECT_TRUE(request.header->compressedResponse);
    }
}

TEST_F(ServerCallTest, AServerThatNeverAnswersTimesOutAndTheCallFails)
{
    // Shared with the handler, which may still be called once the test is over: a connection
    // the server takes up late, under load, must find the call returned and end at once.
    struct Hold
    {
        std::mutex lock;
        std::condition_variable changed;
        bool callReturned = false;
    };
    const auto hold = std::make_shared<Hold>();
    StandInServer().SetHandler(kHanging,
                               [hold](const RecordedRequest&, ScriptedReply&, FixtureStore&)
                               {
                                   std::unique_lock<std::mutex> guard(hold->lock);
                                   hold->changed.wait_for(guard, std::chrono::seconds(60),
                                                          [&] { return hold->callReturned; });
                               });
    const auto started = std::chrono::steady_clock::now();
    bool result = true;
    {
        TarvoServerCall call;
        ProbeCommand command(kHanging);
        result = call.Perform(command, nullptr, true);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    {
        std::lock_guard<std::mutex> guard(hold->lock);
        hold->callReturned = true;
    }
    hold->changed.notify_all();
    EXPECT_FALSE(result);
    EXPECT_LT(waited, std::chrono::seconds(30));
    const auto dialogs = session.UI().GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text.rfind(L"7 SOAP connection failure\n", 0), 0u);
    EXPECT_EQ(TarvoServerAccess::Instance().GetPoolSize(), 0u);
}

// Whatever the exchange throws, in the answer (memory running out as a record of a list is taken
// in, as the query lists take theirs; a consumer's exception of any kind) or in the report of it
// (a server error's text too large to copy), the call fails as a failed call does, told in words,
// and the connection is cleared, its memory freed: the next call over it, and over the next
// lease, works.
TEST_F(ServerCallTest, AnExchangeThatThrowsIsAFailedCallToldInWordsAndTheNextCallWorks)
{
    constexpr size_t kHuge = 16'000'000; // within the bound of one text; 64 MB as wide characters
    const std::string list = "<mData xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">7</item>"
                             "<item xsi:type=\"norlas:array\"><item xsi:type=\"norlas:array\">"
                             "<item xsi:type=\"xsd:string\">@</item></item></item></mData>";
    const std::string error = "<mError xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">22</item>"
                              "<item xsi:type=\"xsd:string\">@</item></mError>";
    enum class Taker
    {
        None,    // the list is not streamed
        Copies,  // each record's text is kept as it arrives, many times over: more than the memory left
        Refuses, // a record is refused with something that is no std::exception
    };
    struct Case
    {
        const char* what;
        std::string members;
        size_t chars;
        bool gzip;
        Taker taker;
        bool report;
        std::wstring shown; // empty: nothing
    };
    const std::wstring outOfMemory =
        L"7 SOAP connection failure\nThe server's answer to Get queries could not be read: out of memory.";
    const std::vector<Case> cases = {
        {"a record too large to copy as it comes", list, kHuge, false, Taker::Copies, true, outOfMemory},
        {"the same, compressed", list, kHuge, true, Taker::Copies, true, outOfMemory},
        {"a server error whose text is too large to report", error, kHuge, false, Taker::None, true,
         outOfMemory},
        {"a record refused with an int", list, 5, false, Taker::Refuses, true,
         L"7 SOAP connection failure\nThe server's answer to Get queries could not be read: an error of "
         L"unknown "
         L"kind."},
        {"the same, not reported", list, 5, false, Taker::Refuses, false, L""},
    };
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Int(42)});
    StandInServer().ScriptReply(ProbeCommand::kCode, reply);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        session.UI().ClearRecorded();
        const AnswerWithText answer(c.members, c.chars, c.gzip);
        OneAnswerServer server(answer.Head(), answer.Body());
        const size_t before = ThreadHeldBytes();
        {
            TarvoServerCall call;
            ProbeCommand command(SCGetQueries::kCode);
            size_t copied = 0;
            if (c.taker != Taker::None)
                command.StreamList(1,
                                   [&copied, refuse = c.taker == Taker::Refuses](int, norlas__array* record)
                                   {
                                       if (refuse)
                                           throw 7;
                                       std::vector<std::wstring> kept;
                                       for (int i = 0; i < 64; ++i)
                                           kept.push_back(GetTextItem(record, 0));
                                       copied += kept.size();
                                   });
            call.GetConnection().soap_endpoint = server.Endpoint().c_str();
            bool performed = true;
            {
                // Room for the answer as the runtime reads it (twice its text as it takes the text
                // in), and for a report of a server's error; not for what a taker keeps.
                const ScopedAddressSpaceHeadroom headroom(std::max(
                    c.chars * sizeof(wchar_t) * (c.taker == Taker::Copies ? 6 : 5) / 2, size_t{64} << 20));
                performed = call.Perform(command, nullptr, c.report);
            }
            EXPECT_FALSE(performed);
            EXPECT_EQ(copied, 0u);
            EXPECT_EQ(command.GetResponse(), nullptr);
            const auto dialogs = session.UI().GetRecorded("dialog");
            if (c.shown.empty())
            {
                EXPECT_TRUE(dialogs.empty());
            }
            else
            {
                ASSERT_EQ(dialogs.size(), 1u);
                EXPECT_EQ(dialogs[0].text.substr(0, c.shown.size()), c.shown) << WideToUtf8(dialogs[0].text);
            }
            // What the answer took is given back at once, not when the lease ends.
            EXPECT_LT(ThreadHeldSince(before), size_t{16} << 20);

            // The same connection, back at the stand-in.
            call.GetConnection().SetTransport(false);
            ProbeCommand next;
            ASSERT_TRUE(call.Perform(next, nullptr, true));
            EXPECT_EQ(next.GetCount(), 42);
        }
        TarvoServerCall call;
        ProbeCommand again;
        ASSERT_TRUE(call.Perform(again, nullptr, true));
        EXPECT_EQ(again.GetCount(), 42);
        EXPECT_EQ(session.UI().GetRecorded("dialog").size(), c.shown.empty() ? 0u : 1u);
    }
}

namespace
{
// What the context of a call holds: its newest allocation and its class instances.
struct ContextHolding
{
    const void* newest = nullptr;
    int instances = 0;

    static ContextHolding Of(const struct soap& context)
    {
        ContextHolding holding{context.alist, 0};
        for (const soap_clist* entry = context.clist; entry != nullptr; entry = entry->next)
            ++holding.instances;
        return holding;
    }
    bool operator==(const ContextHolding&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ContextHolding& holding)
{
    return out << "newest allocation " << holding.newest << ", " << holding.instances << " instances";
}

// A first exchange of the lease, whose answer its caller still reads after the failed one.
class EarlierAnswer
{
public:
    EarlierAnswer(TarvoServerCall& call, int32_t code)
    {
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Int(42), WireItem::String(L"Página doce")});
        StandInServer().ScriptReply(code, reply);
        command_ = std::make_unique<ProbeCommand>(code);
        answered_ = call.Perform(*command_, nullptr, true);
    }

    bool Answered() const { return answered_; }
    bool StillReadable() const
    {
        return command_->GetCount() == 42 && command_->GetLabel() == L"Página doce";
    }

private:
    std::unique_ptr<ProbeCommand> command_;
    bool answered_ = false;
};
} // namespace

// However an exchange fails without an answer (the server's fault, a connection that ends, an
// attachment cut off, a proxy's HTTP error), its words are kept and it is told only once the
// connection is closed and everything the exchange read is freed: at the telling the context holds
// what it held before the exchange, an earlier answer of the lease among it, which is still read
// afterwards. The next call over the lease works.
TEST_F(ServerCallTest, AFailedExchangeIsToldOnlyOnceWhatItReadIsFreedAndTheNextCallWorks)
{
    TempFolder folder;
    const auto source = folder / "server-copy.indd";
    WriteWholeFile(source, PatternBytes(4 << 20, 5));
    std::filesystem::create_directories(folder / "target");
    const std::string down = "<html><body>The service is down for maintenance.</body></html>";
    const std::string proxyAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\nContent-Length: " +
        std::to_string(down.size()) + "\r\n\r\n" + down;
    const std::wstring lost = L"7 SOAP connection failure\nThe connection to the server 127.0.0.1:" +
                              std::to_wstring(StandInServer().Port()) + L" was lost before it answered.";
    struct Case
    {
        const char* what;
        int32_t code;
        std::function<void()> arrange;
        bool proxied;       // answered by a proxy in the stand-in server's place
        std::wstring shown; // how the dialog's text begins
    };
    const std::vector<Case> cases = {
        {"a fault of the server's", kFaulting,
         []
         {
             ScriptedFault fault;
             fault.subcode = "nskivra:Busy";
             fault.reason = "Server too busy";
             fault.detail = "<reason>" + std::string(200000, 'm') + "</reason>";
             StandInServer().ScriptFault(kFaulting, fault);
         },
         false,
         L"7 SOAP connection failure\nSOAP 1.2 fault: SOAP-ENV:Receiver [nskivra:Busy]\n\"Server too busy\""},
        {"a connection that ends without an answer", kFailing,
         []
         {
             ScriptedFault fault;
             fault.kind = ScriptedFault::Kind::CloseConnection;
             StandInServer().ScriptFault(kFailing, fault);
         },
         false, lost},
        {"an attachment cut off", kDownload,
         [&source]
         {
             ScriptedReply reply;
             reply.data = WireItem::Array({WireItem::AttachedFile(source, L"p12.indd", "PaginaInDesign")});
             StandInServer().ScriptReply(kDownload, reply);
             ScriptedFault cut;
             cut.kind = ScriptedFault::Kind::CutAttachments;
             cut.cutAfterBytes = 1 << 20;
             StandInServer().ScriptFault(kDownload, cut);
         },
         false, lost},
        {"a proxy's HTTP error", ProbeCommand::kCode, [] {}, true,
         L"7 SOAP connection failure\nError 503 fault: detected [no subcode]\n\"HTTP Error\""},
    };
    ScriptedReply next;
    next.data = WireItem::Array({WireItem::Int(42)});
    for (const Case& c : cases)
        for (const bool earlier : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (earlier ? ", after an earlier answer" : ""));
            session.UI().ClearRecorded();
            // Each round is a session of its own: a lost connection's error is shown again.
            TarvoShownErrors::Instance().Clear();
            ClearScripts();
            c.arrange();
            TarvoServerCall call;
            std::optional<EarlierAnswer> answer;
            if (earlier)
            {
                answer.emplace(call, kEarlier);
                ASSERT_TRUE(answer->Answered());
            }
            const ContextHolding before = ContextHolding::Of(call.GetConnection());
            std::optional<ContextHolding> told;
            session.UI().QueueDialogAnswer(
                [&](juce::Component&)
                {
                    told = ContextHolding::Of(call.GetConnection());
                    return 0;
                });
            ProbeCommand command(c.code);
            SoapUserContext transfer;
            transfer.SetTargetFolder((folder / "target").wstring());
            std::optional<OneAnswerServer> proxy;
            if (c.proxied)
                call.GetConnection().soap_endpoint = proxy.emplace(proxyAnswer).Endpoint().c_str();
            EXPECT_FALSE(call.Perform(command, &transfer, true));
            EXPECT_EQ(command.GetResponse(), nullptr);
            const auto dialogs = session.UI().GetRecorded("dialog");
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].text.rfind(c.shown, 0), 0u) << WideToUtf8(dialogs[0].text);
            EXPECT_TRUE(call.GetFailure().Failed());
            EXPECT_FALSE(call.GetFailure().text.empty());
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(*told, before);
            EXPECT_EQ(ContextHolding::Of(call.GetConnection()), before);
            if (answer)
                EXPECT_TRUE(answer->StillReadable());

            call.GetConnection().SetTransport(false);
            StandInServer().ScriptReply(ProbeCommand::kCode, next);
            ProbeCommand again;
            ASSERT_TRUE(call.Perform(again, nullptr, true));
            EXPECT_EQ(again.GetCount(), 42);
            EXPECT_FALSE(call.GetFailure().Failed());
            if (answer)
                EXPECT_TRUE(answer->StillReadable());
        }
}

// The answer of a query whose record carries 40 names of 1 MiB (480 MiB of what the client may
// hold once it has read them, under its 512 MiB), each of which is taken in as wide characters
// twice (the runtime's copy, then the string made of it): 320 MiB, more than any heap keeps free
// from earlier work. Most of the first name has come (and been read) when the process may map only
// 16 MiB more: memory runs out taking in the rest, in the runtime ("Out of memory") or in the
// string it makes, and the exchange fails saying so in words. When that is told, what the exchange
// read is free again, an earlier answer of the lease is still there, and the next call works.
TEST_F(ServerCallTest, AnAnswerThatRunsTheRuntimeOutOfMemoryIsToldInWordsOnceItsMemoryIsFree)
{
    const LargeValuesAnswer answer(LargeValuesAnswer::Kind::Names, 40, size_t{1} << 20);
    ScriptedReply next;
    next.data = WireItem::Array({WireItem::Int(42)});
    for (const bool earlier : {false, true})
    {
        SCOPED_TRACE(earlier ? "after an earlier answer" : "the lease's first exchange");
        session.UI().ClearRecorded();
        TarvoServerCall call;
        std::optional<EarlierAnswer> answered;
        if (earlier)
        {
            answered.emplace(call, kEarlier);
            ASSERT_TRUE(answered->Answered());
        }
        const size_t before = ThreadHeldBytes();
        std::optional<size_t> allocatedWhenTold;
        session.UI().QueueDialogAnswer(
            [&](juce::Component&)
            {
                allocatedWhenTold = ThreadHeldSince(before);
                return 0;
            });

        std::optional<ScopedAddressSpaceHeadroom> bound;
        uint16_t port = 0;
        bool allRead = false;
        OneAnswerServer server(answer.Head(), answer.Body({0, answer.WireSize() * 3 / 4,
                                                           [&]
                                                           {
                                                               allRead = WaitUntilReadFromPort(
                                                                   port, std::chrono::seconds(60));
                                                               bound.emplace(size_t{16} << 20);
                                                           }}));
        port = static_cast<uint16_t>(std::stoi(server.Endpoint().substr(server.Endpoint().rfind(':') + 1)));
        call.GetConnection().soap_endpoint = server.Endpoint().c_str();
        ProbeCommand command(SCExecuteQuery::kCode);
        const bool performed = call.Perform(command, nullptr, true);
        server.CutOff();
        bound.reset();

        EXPECT_TRUE(allRead);
        EXPECT_FALSE(performed);
        EXPECT_EQ(command.GetResponse(), nullptr);
        const auto dialogs = session.UI().GetRecorded("dialog");
        ASSERT_EQ(dialogs.size(), 1u);
        const bool inTheRuntime =
            call.GetFailure().error == SOAP_EOM &&
            dialogs[0].text.rfind(L"7 SOAP connection failure\nSOAP 1.2 fault: SOAP-ENV:Sender [no subcode]\n"
                                  L"\"Out of memory\"",
                                  0) == 0;
        const bool inItsString =
            dialogs[0].text.rfind(L"7 SOAP connection failure\nThe server's answer to Execute "
                                  L"query could not be read: out of memory.",
                                  0) == 0;
        EXPECT_TRUE(inTheRuntime || inItsString) << WideToUtf8(dialogs[0].text);
        // Names were held; at the telling none is.
        ASSERT_TRUE(allocatedWhenTold.has_value());
        EXPECT_LT(*allocatedWhenTold, size_t{8} << 20);
        if (answered)
            EXPECT_TRUE(answered->StillReadable());

        call.GetConnection().SetTransport(false);
        StandInServer().ScriptReply(ProbeCommand::kCode, next);
        ProbeCommand again;
        ASSERT_TRUE(call.Perform(again, nullptr, true));
        EXPECT_EQ(again.GetCount(), 42);
        if (answered)
            EXPECT_TRUE(answered->StillReadable());
    }
}
