// A list of an answer streamed while it is read: over loopback against the stand-in server through
// the call wrapper, and from text for the entries that must outlive the read.
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/soap/SoapTestSupport.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/SoapResponseReader.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/access/TarvoServerCall.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kQuery = SCExecuteQuery::kCode;

// An information entity's record as a query answers it: kind, id, a name and a nested list.
WireItem Entity(int32_t id)
{
    std::vector<WireItem> items(30, WireItem::Empty());
    items[0] = WireItem::Int(6);
    items[1] = WireItem::Int(id);
    items[8] = WireItem::String(L"Entidad " + std::to_wstring(id));
    items[27] = WireItem::Array({WireItem::Array({WireItem::Int(id), WireItem::String(L"valor")})});
    return WireItem::Array(std::move(items));
}

// A query answer: object ids, the total, `count` records and a text after them.
ScriptedReply QueryAnswer(int count)
{
    std::vector<WireItem> ids;
    std::vector<WireItem> records;
    for (int32_t id = 1; id <= count; ++id)
    {
        ids.push_back(WireItem::Array({WireItem::Int(id), WireItem::Int(6)}));
        records.push_back(Entity(id));
    }
    ScriptedReply reply;
    reply.data = WireItem::Array({WireItem::Array(std::move(ids)), WireItem::Int(count),
                                  WireItem::Array(std::move(records)), WireItem::String(L"after")});
    reply.information = {{7, L"seven"}};
    reply.transactionId = 31;
    return reply;
}

struct Seen
{
    int index;
    int32_t id;
    std::wstring name;
};

// The class instances the context holds.
int InstanceCount(const struct soap* soap)
{
    int count = 0;
    for (const soap_clist* entry = soap->clist; entry != nullptr; entry = entry->next)
        ++count;
    return count;
}

class StreamedAnswerTest : public testing::Test
{
protected:
    void SetUp() override { StandInServer().ClearRequests(); }
    void TearDown() override { StandInServer().ClearScript(kQuery); }

    SessionFixture session;
};
} // namespace

TEST_F(StreamedAnswerTest, EachRecordReachesTheConsumerInOrderAndTheRestOfTheAnswerReadsAsBefore)
{
    StandInServer().ScriptReply(kQuery, QueryAnswer(40));
    SCExecuteQuery command;
    std::vector<Seen> seen;
    command.Stream(SCExecuteQuery::Items,
                   [&seen](int index, const SOBase& record) {
                       seen.push_back({index, record.Get(SOBase::Id), GetTextItem(record.GetArray(), 8)});
                   });
    TarvoServerCall call;
    ASSERT_TRUE(call.Perform(command, nullptr, true));

    ASSERT_EQ(seen.size(), 40u);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(seen[i].index, i);
        EXPECT_EQ(seen[i].id, i + 1);
        EXPECT_EQ(seen[i].name, L"Entidad " + std::to_wstring(i + 1));
    }
    // The list keeps its length; its records are gone.
    ASSERT_EQ(command.Count(SCExecuteQuery::Items), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(command.GetObject(SCExecuteQuery::Items, i), nullptr);
    EXPECT_EQ(command.Get(SCExecuteQuery::Total), 40);
    EXPECT_EQ(command.Count(SCExecuteQuery::Objects), 40);
    EXPECT_EQ(GetTextItem(command.GetResponse()->mData, 3), L"after");
    EXPECT_EQ(command.GetResponse()->mTransactionId, 31);
    ASSERT_EQ(command.GetInfoCount(), 1);
    EXPECT_EQ(command.GetInfoCode(0), 7);
    EXPECT_EQ(command.GetInfoText(0), L"seven");
}

TEST_F(StreamedAnswerTest, AStreamedAnswerLeavesNoRecordInTheConnectionsMemory)
{
    constexpr int kRecords = 2000;
    StandInServer().ScriptReply(kQuery, QueryAnswer(kRecords));
    const auto instancesAfter = [](bool streamed)
    {
        SCExecuteQuery command;
        int consumed = 0;
        if (streamed)
            command.Stream(SCExecuteQuery::Items, [&consumed](int, const SOBase&) { ++consumed; });
        TarvoServerCall call;
        EXPECT_TRUE(call.Perform(command, nullptr, true));
        EXPECT_EQ(consumed, streamed ? kRecords : 0);
        return InstanceCount(&call.GetConnection());
    };
    const int whole = instancesAfter(false);
    const int streamed = instancesAfter(true);
    // Each record is some thirty instances; streamed, only the object ids remain (three each).
    EXPECT_GT(whole, 30 * kRecords);
    EXPECT_LT(streamed, 4 * kRecords);
}

TEST_F(StreamedAnswerTest, AnAnswerWithAnErrorFailsWithItsCodeAndText)
{
    ScriptedReply reply = QueryAnswer(3);
    reply.error = std::make_pair(12, std::wstring(L"No such query"));
    StandInServer().ScriptReply(kQuery, reply);
    SCExecuteQuery command;
    command.Stream(SCExecuteQuery::Items, [](int, const SOBase&) {});
    TarvoServerCall call;
    EXPECT_FALSE(call.Perform(command, nullptr, false));
    EXPECT_TRUE(command.HasError());
    EXPECT_EQ(command.GetErrorCode(), 12);
    EXPECT_EQ(command.GetErrorText(), L"No such query");
}

namespace
{
using Place = std::vector<int>;

WireItem& WireAt(WireItem& data, const Place& place)
{
    WireItem* item = &data;
    for (const int index : place)
        item = &item->items.at(static_cast<size_t>(index));
    return *item;
}

// The response data of the text in the reader's context, its list at position 2 streamed when
// one is given; null when it does not read whole.
norlas__CResponseData* ReadAnswerText(TestSoapContext& reader, std::istream& in, const SoapStreamedList* list)
{
    reader.soap->is = &in;
    if (soap_begin_recv(reader.soap) != SOAP_OK)
        return nullptr;
    norlas__CResponseData* response = ReadResponseData(reader.soap, "norlas:CResponseData", list);
    return response != nullptr && soap_end_recv(reader.soap) == SOAP_OK ? response : nullptr;
}

xsd__anyType* ItemAt(const norlas__array* data, const Place& place)
{
    const norlas__array* array = data;
    for (size_t level = 0; level + 1 < place.size(); ++level)
        array = GetSubArray(array, place[level]);
    return array != nullptr && place.back() < array->__sizeitem ? array->item[place.back()] : nullptr;
}
} // namespace

// Answers that write a value once, with an id, and refer to it from elsewhere (SOAP encoding's
// multi-reference), read with the list streamed and whole: each record reads once, with the
// values it refers to, whether it reached the consumer or stayed in its slot, and the places
// that refer to one value hold that one item.
TEST_F(StreamedAnswerTest, RecordsReferringToOneValueReadWithItStreamedOrWhole)
{
    constexpr int kRecords = 8;
    struct Case
    {
        const char* name;
        std::vector<std::pair<Place, Place>> shared;
    };
    const Case cases[] = {
        {"TwoRecordsAreAThird", {{{2, 3}, {2, 1}}, {{2, 4}, {2, 1}}}},
        {"ThreeRecordsShareAName", {{{2, 5, 8}, {2, 2, 8}}, {{2, 6, 8}, {2, 2, 8}}}},
        {"TheTextAfterTheListIsARecordsName", {{{3}, {2, 4, 8}}}},
    };
    for (const Case& c : cases)
        for (const bool streamed : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", whole"));
            ScriptedReply reply = QueryAnswer(kRecords);
            reply.sharedItems = c.shared;
            WireItem expected = reply.data;
            for (const auto& [place, other] : c.shared)
                WireAt(expected, place) = WireAt(expected, other);
            StandInServer().ScriptReply(kQuery, reply);

            SCExecuteQuery command;
            std::map<int, Seen> seen;
            int consumed = 0;
            const auto see = [&seen](int index, const SOBase& record)
            {
                EXPECT_FALSE(seen.contains(index)) << index;
                seen[index] = {index, record.Get(SOBase::Id), GetTextItem(record.GetArray(), 8)};
            };
            if (streamed)
                command.Stream(SCExecuteQuery::Items,
                               [&](int index, const SOBase& record)
                               {
                                   ++consumed;
                                   see(index, record);
                               });
            TarvoServerCall call;
            ASSERT_TRUE(call.Perform(command, nullptr, true));
            for (int i = 0; i < command.Count(SCExecuteQuery::Items); ++i)
                if (const std::unique_ptr<SOBase> record = command.GetObject(SCExecuteQuery::Items, i))
                    see(i, *record);

            ASSERT_EQ(seen.size(), static_cast<size_t>(kRecords));
            for (int i = 0; i < kRecords; ++i)
            {
                const WireItem& record = WireAt(expected, {2, i});
                EXPECT_EQ(seen[i].id, record.items[1].integer) << i;
                EXPECT_EQ(seen[i].name, record.items[8].text) << i;
            }
            EXPECT_EQ(GetTextItem(command.GetResponse()->mData, 3), WireAt(expected, {3}).text);
            for (const auto& [place, other] : c.shared)
            {
                const xsd__anyType* item = ItemAt(command.GetResponse()->mData, place);
                EXPECT_NE(item, nullptr);
                EXPECT_EQ(item, ItemAt(command.GetResponse()->mData, other));
            }
            // The records that hold a shared value stay; the others stream.
            if (streamed)
            {
                EXPECT_GT(consumed, 0);
                EXPECT_LT(consumed, kRecords);
            }
        }
}

// An entry that holds a value named elsewhere in the message (written once with an id, then
// referred to) must outlive the read: it stays in its slot, resolved, and only the others stream.
TEST(StreamedAnswerReaderTest, EntriesSharingValuesStayInTheirSlotsAndTheOthersStream)
{
    std::string text;
    {
        TestSoapContext writer;
        norlas__CResponseData response;
        response.soap_default(writer.soap);
        std::vector<WireItem> records;
        for (int32_t id = 0; id < 8; ++id)
            records.push_back(Entity(id));
        response.mData = MakeSoapArray(writer.soap, WireItem::Array({WireItem::Int(0), WireItem::Int(8),
                                                                     WireItem::Array(std::move(records))}));
        norlas__array* list = GetSubArray(response.mData, 2);
        // Entry 3 is entry 1 again; entries 5 and 6 share their name.
        list->item[3] = list->item[1];
        GetSubArray(list, 6)->item[8] = GetSubArray(list, 5)->item[8];
        std::ostringstream out;
        writer.soap->os = &out;
        // SOAP encoding, as the services speak it: a value met twice is written once with an id.
        writer.soap->encodingStyle = "";
        soap_begin_send(writer.soap);
        response.soap_serialize(writer.soap);
        response.soap_put(writer.soap, "norlas:CResponseData", "");
        soap_end_send(writer.soap);
        text = out.str();
    }
    // Otherwise the case would test nothing.
    ASSERT_NE(text.find("SOAP-ENC:id"), std::string::npos) << text.substr(0, 2000);

    TestSoapContext reader;
    std::istringstream in(text);
    std::set<int> streamed;
    const SoapStreamedList list(2,
                                [&streamed](int index, norlas__array* entry)
                                {
                                    EXPECT_EQ(GetIntItem(entry, 1), index);
                                    streamed.insert(index);
                                });
    norlas__CResponseData* response = ReadAnswerText(reader, in, &list);
    ASSERT_NE(response, nullptr);

    EXPECT_EQ(streamed, (std::set<int>{0, 2, 4, 7}));
    const norlas__array* entries = GetSubArray(response->mData, 2);
    ASSERT_EQ(ItemCount(entries), 8);
    for (int i : {0, 2, 4, 7})
        EXPECT_EQ(entries->item[i], nullptr);
    ASSERT_NE(entries->item[1], nullptr);
    EXPECT_EQ(entries->item[3], entries->item[1]);
    EXPECT_EQ(GetIntItem(GetSubArray(entries, 1), 1), 1);
    EXPECT_EQ(GetTextItem(GetSubArray(entries, 5), 8), L"Entidad 5");
    EXPECT_EQ(GetTextItem(GetSubArray(entries, 6), 8), L"Entidad 5");
    EXPECT_EQ(GetIntItem(GetSubArray(entries, 6), 1), 6);
    EXPECT_EQ(GetIntItem(response->mData, 1), 8);
}

// A value with an id that stops reading half-way (its second item's tag is malformed) is skipped
// by the runtime as an element it does not know, and a record referring to it still gets it, its
// count of items read but without them. Such a record reads, streamed and whole, as an empty one,
// and so copies; the record beside it, which held that value, reads whole.
TEST(StreamedAnswerReaderTest, ARecordReferringToAValueThatStoppedHalfWayReadsEmpty)
{
    const std::string text =
        R"(<norlas:CResponseData xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope")"
        R"( xmlns:SOAP-ENC="http://www.w3.org/2003/05/soap-encoding")"
        R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
        R"( xmlns:norlas="http://tempuri.org/norlas.xsd")"
        R"( SOAP-ENV:encodingStyle="http://www.w3.org/2003/05/soap-encoding"><mData xsi:type="norlas:array">)"
        R"(<item xsi:type="norlas:array"/><item xsi:type="xsd:int">2</item><item xsi:type="norlas:array">)"
        R"(<item SOAP-ENC:ref="half"/>)"
        R"(<item xsi:type="norlas:array"><item xsi:type="xsd:int">7</item>)"
        R"(<value SOAP-ENC:id="half" xsi:type="norlas:array"><item xsi:type="xsd:int">6</item><item a="1" a="2"/></value>)"
        R"(</item></item></mData></norlas:CResponseData>)";
    for (const bool streamed : {true, false})
    {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        TestSoapContext reader;
        std::istringstream in(text);
        std::vector<int> consumed;
        const SoapStreamedList list(2,
                                    [&consumed](int index, norlas__array* entry)
                                    {
                                        EXPECT_EQ(GetIntItem(entry, 0), 7);
                                        consumed.push_back(index);
                                    });
        norlas__CResponseData* response = ReadAnswerText(reader, in, streamed ? &list : nullptr);
        ASSERT_NE(response, nullptr);

        const norlas__array* entries = GetSubArray(response->mData, 2);
        ASSERT_EQ(ItemCount(entries), 2);
        const norlas__array* referring = GetSubArray(entries, 0);
        ASSERT_NE(referring, nullptr);
        EXPECT_EQ(GetRawItem(referring, 0), nullptr);
        norlas__array* copy = CopyArray(referring, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ItemCount(copy), 0);
        FreeItem(copy);
        if (streamed)
            EXPECT_EQ(consumed, std::vector<int>{1});
        else
            EXPECT_EQ(GetIntItem(GetSubArray(entries, 1), 0), 7);
    }
}
