// The stand-in content server: objects and files from a fixture folder, answers scripted in
// files, and the server run as its own process, also with the demo fixture.
#include "common/TextConversions.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCGetCE.h"
#include "soap/access/SoapUserContext.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/HostFileBytes.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/ScriptFolder.h"

#include <chrono>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
std::filesystem::path Fixture()
{
    // A macro that the code here doesn't define, so the build has to supply the folder's path.
    return TARVO_SOAP_FIXTURE;
}

constexpr int32_t kGetObject = 42; // a command taught to the server by the test: (kind, id) -> record
} // namespace

TEST(ContentServer, ServesObjectsAndFilesOfItsFixture)
{
    ContentServerOptions options;
    options.fixture = Fixture();
    ContentServer server(options);
    // The handler runs in the server for each request with command 42. A hit goes back as a
    // one-element array holding the record, which is why the client side unwraps items.at(0). A
    // miss fills the reply's error instead of its data.
    server.SetHandler(kGetObject,
                      [](const RecordedRequest& request, ScriptedReply& reply, FixtureStore& store)
                      {
                          // The first parameter is the kind and the second the id, so a request
                          // with 5 and 6 looks up page 6 of kind 5. With at(), a request that has
                          // fewer than two parameters throws instead of reading past the end.
                          const auto record = store.Find(request.params.items.at(0).integer,
                                                         request.params.items.at(1).integer);
                          if (record)
                              reply.data = WireItem::Array({*record});
                          else
                              reply.error = {4, L"No such object"};
                      });
    server.Start();
    // Kind 5 holds id 6 and nothing else, which is what lets the request for id 7 further down
    // count on finding no record.
    EXPECT_EQ(server.Store().Ids(5), std::vector<int>{6});
    EXPECT_EQ(server.Store().Ids(16), std::vector<int>{3});

    TempFolder target;
    SoapUserContext transfer;
    // The client puts files that come with an answer into this folder. It starts apart from the
    // fixture, so finding plano.pdf here shows that the file went through the transfer.
    transfer.SetTargetFolder(PathToWide(target.Path()));
    TestClient client(server.Endpoint());
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(
        client.Exec(kGetObject, WireItem::Array({WireItem::Int(5), WireItem::Int(6)}), response, &transfer),
        SOAP_OK)
        << client.Proxy().soap_fault_string();
    const WireItem record = ReadWireItem(response->mData).items.at(0);
    // Asserted, not merely expected, because the checks below index up to items[5].
    ASSERT_EQ(record.items.size(), 6u);
    EXPECT_EQ(record.items[1], WireItem::String(L"Página 6"));
    EXPECT_EQ(record.items[2], WireItem::Empty());
    EXPECT_EQ(record.items[4], WireItem::Array({WireItem::Int(101), WireItem::Bool(true)}));
    EXPECT_EQ(record.items[5].file.name, L"plano.pdf");
    // The whole content is compared, so a file that arrived cut short or altered fails here even
    // if its name is right.
    EXPECT_EQ(ReadWholeFile(target / "plano.pdf"), ReadWholeFile(Fixture() / "files" / "plano.pdf"));

    // A missing record is an answer and not a SOAP fault: the call still returns SOAP_OK, and the
    // code and text set by the handler arrive in mError. No transfer is passed, as no file is
    // expected.
    ASSERT_EQ(client.Exec(kGetObject, WireItem::Array({WireItem::Int(5), WireItem::Int(7)}), response),
              SOAP_OK);
    EXPECT_EQ(ReadWireItem(response->mError),
              WireItem::Array({WireItem::Int(4), WireItem::String(L"No such object")}));
}

TEST(ContentServer, ALaterFixtureFolderReplacesTheFileAnEarlierFoldersRecordNames)
{
    // Page 6 of the first folder names its plano.pdf; the later folder brings one of its own.
    TempFolder later;
    // This folder gets a file but no record. The page must therefore still be found through the
    // first folder, while the path of its file must point into this one.
    WriteWholeFile(later / "files" / "plano.pdf", "the later plan");
    FixtureStore store(Fixture());
    store.Add(later.Path());
    const auto page = store.Find(5, 6);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->items.at(5).file.source, later / "files" / "plano.pdf");
}

TEST(ContentServer, RunsAsAProcessWithScriptedAnswersAndARecord)
{
    const std::filesystem::path program = TARVO_CONTENT_SERVER;
    TempFolder folder;
    const auto record = folder / "requests.log";
    // Its first line of output names its endpoint.
    ChildProgram process(
        {program.string(), "--port", "0", "--fixture", Fixture().string(), "--record", record.string()},
        folder.Path());
    // With port 0 the test can't know the endpoint beforehand, so it has to read it from this
    // line. Waiting for the line also keeps the client from calling before the server has said
    // that it listens.
    const std::string line = process.FirstLine(std::chrono::seconds(20));
    const std::string prefix = "listening on ";
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix. It must stop the test on failure, as the lengths computed next rely on the prefix
    // being there.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string endpoint = line.substr(prefix.size(), line.size() - prefix.size() - 1);

    TestClient client(endpoint);
    client.SetHeader(8, 9);
    norlas__CResponseData* response = nullptr;
    // No handler can be set in a separate process, so the answers to 300 and 301 have to come from
    // the fixture folder named on the command line.
    ASSERT_EQ(client.Exec(300, WireItem::Array({WireItem::Int(1)}), response), SOAP_OK);
    EXPECT_EQ(ReadWireItem(response->mData), WireItem::Array({WireItem::String(L"scripted answer")}));
    EXPECT_EQ(ReadWireItem(response->mWarnings),
              WireItem::Array({WireItem::Int(2), WireItem::String(L"careful")}));

    // Unlike an error inside an answer, a scripted fault makes the call itself fail, and its parts
    // are read from the proxy instead of the response.
    EXPECT_EQ(client.Exec(301, WireItem::Array({}), response), SOAP_SVR_FAULT);
    EXPECT_STREQ(client.Proxy().soap_fault_subcode(), "nskivra:Maintenance");
    EXPECT_STREQ(client.Proxy().soap_fault_string(), "Down for maintenance");
    EXPECT_STREQ(client.Proxy().soap_fault_detail(), "<until>12:00</until>");

    // The process is stopped before its record is read, so the log can no longer be growing when
    // it is searched.
    EXPECT_EQ(process.Stop(SIGTERM).status, 0);
    const std::string log = ReadWholeFile(record);
    // The 8 and 9 are the values given to SetHeader above. The space after 300 keeps a longer
    // number, such as 3001, from matching.
    EXPECT_NE(
        log.find("ExecCommand soap=1.2 header={sessionid=8,compresedResponse=true,userId=9} command=300 "),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("params=array[int:1]"), std::string::npos) << log;
    EXPECT_NE(log.find("command=301"), std::string::npos) << log;
}

TEST(ContentServer, ServesTheDemoFixtureOnTheConfiguredPort)
{
    // A port that is free now.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces leave the port at zero, which makes bind pick a free one. getsockname then tells
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The port is stored in network byte order. Without ntohs, 8080 (0x1F90) would read as 36895
    // (0x901F) on a little-endian machine.
    const int port = ntohs(address.sin_port);
    ::close(probe);

    TempFolder output;
    // The option --fixture is given twice, so one server draws on two folders.
    ChildProgram process({std::filesystem::path(TARVO_CONTENT_SERVER).string(), "--port",
                          std::to_string(port), "--fixture", std::string(TARVO_DEMO_FIXTURE), "--fixture",
                          std::string(TARVO_DEMO_FIXTURE_FILES)},
                         output.Path());
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    // Here the port is known beforehand, so the whole line can be compared, newline included.
    ASSERT_EQ(process.FirstLine(std::chrono::seconds(20)), "listening on " + endpoint + "\n");

    TestClient client(endpoint);
    client.SetHeader(4711, 5);
    norlas__CResponseData* response = nullptr;
    ASSERT_EQ(client.Exec(SCGetCE::kCode, WireItem::Array({}), response), SOAP_OK);
    const WireItem workflows = ReadWireItem(response->mData);
    // These sizes are asserted first because the next check indexes into the nested arrays.
    ASSERT_EQ(workflows.items.size(), 1u);
    ASSERT_EQ(workflows.items[0].items.size(), 3u);
    EXPECT_EQ(workflows.items[0].items[1].items[1], WireItem::String(L"Revista"));

    TempFolder target;
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(target.Path()));
    ASSERT_EQ(client.Exec(SCDownloadDoc::kCode,
                          WireItem::Array({WireItem::String(L"rh-14-p01.indd"), WireItem::Int(1),
                                           WireItem::Empty(), WireItem::Int(0)}),
                          response, &transfer),
              SOAP_OK);
    // An answer without an error leaves this pointer null, whereas a failed lookup, as in the
    // first test, gives an array of code and text.
    EXPECT_EQ(response->mError, nullptr);
    EXPECT_TRUE(IsHostFileBytes(ReadWholeFile(target / "rh-14-p01.indd")));
    EXPECT_EQ(process.Stop(SIGTERM).status, 0);
}

TEST(ContentServer, ARequestCutAtItsAnnouncedLengthGetsItsFaultAtOnce)
{
    ContentServer server{{}};
    server.Start();
    const std::string envelope =
        "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:nskivra=\"urn:dunmark\"><env:Body><nskivra:testConnection></nskivra:testConnection>"
        "</env:Body></env:Envelope>";
    // The first cut falls inside the opening Envelope tag. The second comes after the complete
    // testConnection element, so only the closing tags of Body and Envelope are lacking.
    for (const std::string& body :
         {envelope.substr(0, envelope.size() / 2), envelope.substr(0, envelope.find("</env:Body>"))})
    {
        // A steady clock can't jump when the system time is set, so the measured span is real
        // waiting time.
        const auto start = std::chrono::steady_clock::now();
        const HttpReply reply = PostSoap(server.Port(), body);
        EXPECT_NE(reply.body.find("SOAP-ENV:Fault"), std::string::npos) << reply.head << reply.body;
        // Not after the server's receive time-out of 60 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Neither request may be recorded, not even the second one, whose operation had arrived whole.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(ContentServer, AnOperationItDeclaresButDoesNotAnswerGetsAFaultNamingIt)
{
    ContentServer server{{}};
    server.Start();
    // The envelope is posted as raw text, so the test can look at the fault exactly as the server
    // wrote it.
    const HttpReply reply =
        PostSoap(server.Port(),
                 "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                 "xmlns:nskivra=\"urn:dunmark\"><env:Body><nskivra:clientConnect><sessionId>4</sessionId>"
                 "</nskivra:clientConnect></env:Body></env:Envelope>");
    EXPECT_NE(reply.body.find("SOAP-ENV:Fault"), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("clientConnect"), std::string::npos) << reply.body;
    EXPECT_TRUE(server.Requests().empty());
}

// The server keeps the runtime from looking through an answer for values it holds twice when
// none is (a page of tens of thousands of records took minutes so): the answer's bytes are the
// same as when it looks, as it does for an answer that names a place as sharing its own item.
TEST(ContentServer, AnAnswerWithNoSharedValueIsWrittenAsWhenItsValuesAreLookedThrough)
{
    // Three records that between them use many kinds of item, among them empty, missing and nested
    // ones, so that the comparison covers how each is written. The Base64 bytes start with a zero,
    // so their string needs its explicit length of 4; without it, it would end up empty.
    std::vector<WireItem> records;
    for (int i = 0; i < 3; ++i)
        records.push_back(WireItem::Array(
            {WireItem::Int(i), WireItem::String(L"Página <" + std::to_wstring(i) + L"> & \"más\""),
             WireItem::CString("en_US"), WireItem::Double(0.1 * i), WireItem::Float(2.5F),
             WireItem::Bool(i == 1), WireItem::DateTime("2026-03-02T09:00:00Z"), WireItem::Date("2026-03-02"),
             WireItem::Time("09:00:00"), WireItem::Base64(std::string("\0\x01\xFFx", 4)), WireItem::Empty(),
             WireItem::Missing(), WireItem::Of(WireItem::Kind::AnyType),
             WireItem::Of(WireItem::Kind::AnySimpleType),
             WireItem::Array({WireItem::Array({WireItem::Int(i)}), WireItem::Array({})})}));
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Int(3), WireItem::Array(std::move(records))});
    ContentServer server{{}};
    server.Start();
    // The command type in this text is kGetObject written out, so the two have to change together.
    const std::string request =
        "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:nskivra=\"urn:dunmark\"><env:Body><nskivra:ExecCommand><command>"
        "<mCommandType>42</mCommandType></command></nskivra:ExecCommand></env:Body></env:Envelope>";
    server.ScriptReply(kGetObject, reply);
    const HttpReply unshared = PostSoap(server.Port(), request);
    // Both paths are the same and lead from the data to index 1, the array of records, and there
    // to index 2, the last record. Naming a place as its own partner adds no real sharing, so the
    // values stay as they were.
    reply.sharedItems = {{{1, 2}, {1, 2}}};
    server.ScriptReply(kGetObject, reply);
    const HttpReply lookedThrough = PostSoap(server.Port(), request);
    // Without this check, two identical faults would pass the comparison below.
    ASSERT_NE(unshared.body.find("<mData"), std::string::npos) << unshared.head << unshared.body;
    EXPECT_EQ(unshared.body, lookedThrough.body);
}
