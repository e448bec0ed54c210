// What an answer holds is counted on the thread that reads it: another thread that takes a great
// deal of memory while the answer comes does not have it refused, and another thread that gives a
// great deal back does not hide what the answer holds.
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/LargeValuesAnswer.h"
#include "tests/support/LoopbackHttp.h"

#include "common/TextConversions.h"
#include "common/ThreadHeldMemory.h"
#include "soap/access/SoapFaultText.h"
#include "soap/records/NorlasItemAccess.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
constexpr size_t kMiB = size_t{1} << 20;

using Blocks = std::vector<std::unique_ptr<char[]>>;

// `count` blocks of a MiB, each written to once (one page of it resident).
void Allocate(Blocks& blocks, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        blocks.push_back(std::unique_ptr<char[]>(new char[kMiB]));
        blocks.back()[i] = 1;
    }
}

uint16_t PortOf(const std::string& endpoint)
{
    return static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}
} // namespace

TEST(AnswerHeldMemory, IsTheReadingThreadsOwnWhateverAnotherThreadAllocatesOrFrees)
{
    if (!ThreadHeldBytesAreTheThreads())
        GTEST_SKIP() << "jemalloc is not the allocator (a sanitizer's build): the figure is the process's";
    SoapAnswerBounds bounds;
    bounds.heldBytes = 32 * kMiB;
    struct Case
    {
        const char* what;
        size_t values;    // names of the query's one record
        size_t size;      // characters of each
        bool taken;       // whether the other thread takes its memory while the answer comes, or frees it
        size_t elsewhere; // MiB it takes or frees
        bool read;        // whether the answer is read whole
    };
    // A name of 2 Mi characters takes some 20 MiB as the runtime reads it; four of 4 Mi, 128 MiB.
    const Case cases[] = {
        {"another thread takes 256 MiB while a name of 2 Mi characters comes", 1, 2 * kMiB, true, 256, true},
        {"another thread frees 512 MiB while four names of 4 Mi characters come", 4, 4 * kMiB, false, 512,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Blocks elsewhere;
        if (!c.taken)
            Allocate(elsewhere, c.elsewhere);
        const LargeValuesAnswer answer(LargeValuesAnswer::Kind::Names, c.values, c.size);
        uint16_t port = 0;
        bool allRead = false;
        // A MiB into the first name, once the client has read what came before (its reading has
        // begun): the server's thread takes or frees the memory.
        OneAnswerServer server(answer.Head(), answer.Body({0, kMiB,
                                                           [&]
                                                           {
                                                               allRead = WaitUntilReadFromPort(
                                                                   port, std::chrono::seconds(60));
                                                               if (c.taken)
                                                                   Allocate(elsewhere, c.elsewhere);
                                                               else
                                                                   elsewhere.clear();
                                                           }}));
        port = PortOf(server.Endpoint());
        SoapTransportSettings settings;
        settings.answerBounds = bounds;
        TestClient client(server.Endpoint(), settings);
        norlas__CResponseData* response = nullptr;
        const int result = client.Exec(267, WireItem::Array({WireItem::Int(1)}), response);
        EXPECT_TRUE(allRead);
        EXPECT_EQ(elsewhere.size(), c.taken ? c.elsewhere : 0u) << "the other thread's work was done";
        if (c.read)
        {
            EXPECT_EQ(result, SOAP_OK) << WideToUtf8(FormatSoapFault(&client.Proxy(), L""));
            if (result == SOAP_OK && response != nullptr)
                EXPECT_EQ(GetTextItem(GetSubArray(GetSubArray(response->mData, 2), 0), 2).size(), c.size);
        }
        else
        {
            EXPECT_NE(result, SOAP_OK);
            EXPECT_NE(WideToUtf8(FormatSoapFault(&client.Proxy(), L""))
                          .find("a message that would take more than the 33554432 bytes of memory this "
                                "client gives one."),
                      std::string::npos)
                << WideToUtf8(FormatSoapFault(&client.Proxy(), L""));
        }
    }
}
