// The rows of a streamed list that the reader keeps whole (each with an id, which something else in
// the message might name) go to the list's consumer once the answer is read, still within the
// exchange: over loopback, a reply read as the plug-in's connection reads one, under small bounds.
// What the consumer builds of them counts against the held bound from the figure the answer began
// with, as what it builds of the streamed rows does, and the deadline holds on it: past either, no
// more rows are built and the call fails in the words of a refused answer; within them every row
// is built, the kept ones after the streamed ones, each with its place in the list.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"

#include "common/ThreadHeldMemory.h"
#include "soap/access/SoapAnswerItems.h"
#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapKeptEntries.h"
#include "soap/access/SoapResponseReader.h"
#include "soap/access/SoapStreamedList.h"
#include "soapKivraSSvrProxy.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = size_t{1} << 20;
constexpr int kRowsPosition = 2;
const std::string kAdvice = "Ask for fewer rows.";

SoapAnswerBounds SmallBounds()
{
    SoapAnswerBounds bounds;
    bounds.heldBytes = 8 * kMiB;
    return bounds;
}

// What the process may come to hold past the bound before it is read again: a row or two.
constexpr size_t kHeldSlack = 3 * kMiB;

// A client context as the plug-in's connection sets one up, under the bounds given, that reads a
// reply as the connection does: the list streamed, the items judged, then the rows kept whole
// handed over.
class KeptRowsClient : public KivraSSvrProxy
{
public:
    KeptRowsClient(const SoapStreamedList& list, int timeoutSeconds)
        : KivraSSvrProxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK), list_(list)
    {
        SoapTransportSettings settings;
        settings.answerBounds = SmallBounds();
        settings.receiveTimeoutSeconds = timeoutSeconds;
        SoapClientTransport::Configure(this, settings);
        SetLargeAnswerAdvice(this, kAdvice);
    }

    int recv_ExecCommand(norlas__CResponseData*& data) override
    {
        const int result = ReceiveExecCommandReply(this, &list_, data);
        if (result != SOAP_OK || data == nullptr)
            return result;
        if (const int judged = JudgeAnswerItems(this, *data); judged != SOAP_OK)
            return judged;
        return HandOverKeptEntries(this, *data, list_);
    }

private:
    const SoapStreamedList& list_;
};

// A reply whose data's list holds `rows` records (kind, id, name), those that `kept` names with an
// id and a name of `keptName` characters, the others named shortly, gzip'd in chunks as the server
// sends it.
FramedAnswer RowsAnswer(int rows, bool (*kept)(int), size_t keptName)
{
    std::string items;
    for (int row = 0; row < rows; ++row)
        items += fmt::format("<item{} xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">6</item>"
                             "<item xsi:type=\"xsd:int\">{}</item><item xsi:type=\"xsd:string\">{}</item>"
                             "</item>",
                             kept(row) ? fmt::format(" SOAP-ENC:id=\"r{}\"", row) : "", row,
                             kept(row) ? std::string(keptName, 'n') : fmt::format("Fila {}", row));
    const std::string xml =
        kEnvelopeOpen + kEncodingNamespace +
        "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
        "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">" +
        std::to_string(rows) +
        "</item><item xsi:type=\"xsd:string\">filas</item><item xsi:type=\"norlas:array\">" + items +
        "</item></mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    return Framed(SoapStatusLines(200), {xml, 0, ""}, Framing::GzipChunks);
}

bool EveryOther(int row)
{
    return row % 2 == 1;
}

bool Every(int)
{
    return true;
}

struct KeptRowsCase
{
    const char* what;
    int rows;
    bool (*kept)(int);
    size_t keptName;                 // the characters of a kept row's name
    int copies;                      // of its name, which the consumer builds of each row
    std::chrono::milliseconds pause; // and how long it takes over it
    std::string words;               // empty: read whole
};

struct Outcome
{
    int result = SOAP_OK;
    std::string words;
    std::vector<int> built; // the rows' places, in the order they were built
    std::vector<int> ids;   // the ids the rows built carry
    size_t mostHeld = 0;
};

Outcome ReadAndBuild(const KeptRowsCase& c)
{
    FramedAnswer answer = RowsAnswer(c.rows, c.kept, c.keptName);
    OneAnswerServer server(answer.head, answer.body);
    Outcome outcome;
    std::vector<std::wstring> made;
    const size_t before = ThreadHeldBytes();
    const SoapStreamedList list(
        kRowsPosition,
        [&](int index, norlas__array* row)
        {
            outcome.built.push_back(index);
            outcome.ids.push_back(GetIntItem(row, 1));
            for (int copy = 0; copy < c.copies; ++copy)
                made.push_back(GetTextItem(row, 2));
            const size_t held = ThreadHeldBytes();
            outcome.mostHeld = std::max(outcome.mostHeld, held > before ? held - before : 0);
            std::this_thread::sleep_for(c.pause);
        },
        KeptEntries::ToTheConsumer);
    KeptRowsClient client(list, 2);
    client.soap_endpoint = server.Endpoint().c_str();
    ProbeCommand command;
    norlas__CResponseData* response = nullptr;
    outcome.result = client.ExecCommand(command.PrepareRequest(), response);
    if (outcome.result != SOAP_OK)
        outcome.words = client.soap_fault_string() != nullptr ? client.soap_fault_string() : "";
    client.destroy();
    return outcome;
}

std::vector<int> Places(int rows)
{
    std::vector<int> places(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        places[static_cast<size_t>(row)] = row;
    return places;
}
} // namespace

TEST(KeptRows, RowsKeptWholeAreBuiltWithinTheExchangesBoundsOrTheCallIsRefusedInWords)
{
    using std::chrono::milliseconds;
    const std::string held =
        "The server answered with HTTP status 200 and a message that would take more than "
        "the 8388608 bytes of memory this client gives one. " +
        kAdvice;
    const std::string late =
        "The server's answer did not end within the 2 seconds this client waits for one.";
    const KeptRowsCase cases[] = {
        {"every other row kept, all built within the bound", 12, EveryOther, 16384, 2, milliseconds(0), ""},
        {"every row kept, all built within the bound", 12, Every, 16384, 2, milliseconds(0), ""},
        {"every row kept, built past the bound", 24, Every, 32768, 4, milliseconds(0), held},
        {"every other row kept, built past the bound", 40, EveryOther, 32768, 4, milliseconds(0), held},
        {"every row kept, built past the deadline", 12, Every, 1024, 1, milliseconds(400), late},
    };
    for (const KeptRowsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        const Outcome outcome = ReadAndBuild(c);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ASSERT_EQ(outcome.built.size(), outcome.ids.size());
        for (size_t i = 0; i < outcome.built.size(); ++i)
            EXPECT_EQ(outcome.ids[i], outcome.built[i]);
        if (c.words.empty())
        {
            EXPECT_EQ(outcome.result, SOAP_OK) << outcome.words;
            // The streamed rows as they came, then the kept ones in their order: each row once.
            std::vector<int> expected;
            for (const bool kept : {false, true})
                for (int row = 0; row < c.rows; ++row)
                    if (c.kept(row) == kept)
                        expected.push_back(row);
            EXPECT_EQ(outcome.built, expected);
            std::vector<int> sorted = outcome.built;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, Places(c.rows));
            continue;
        }
        EXPECT_NE(outcome.result, SOAP_OK);
        EXPECT_EQ(outcome.words, c.words);
        // The building stopped among the kept rows: every streamed row was built, not every kept one.
        int streamed = 0;
        for (int row = 0; row < c.rows; ++row)
            streamed += c.kept(row) ? 0 : 1;
        EXPECT_GT(outcome.built.size(), static_cast<size_t>(streamed));
        EXPECT_LT(outcome.built.size(), static_cast<size_t>(c.rows));
        EXPECT_LT(outcome.mostHeld, SmallBounds().heldBytes + kHeldSlack);
        EXPECT_LT(seconds, 2 + 2 * 0.4 + 1);
    }
}
