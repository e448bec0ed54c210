// tarvo-host behind a proxy that answers a stored query in the server's place with an answer
// that comes in little but that the client would hold or build without end, as a user meets it:
// an entity's extra property whose value holds itself through a reference (the plug-in's copy of
// it followed the reference until the stack ran out), references that fan out into gigabytes of
// copies, file items whose names the runtime copies from one long name once the answer is read,
// ids among which the runtime's own reader would walk every id for each item it saves, strings
// whose elements the runtime reads into them, tags and blanks and all, and rows kept whole (each
// holds an id) whose items the plug-in builds once the answer is read. The
// query is told in words within seconds, the host stays small, and once the proxy passes the
// server's answers on again the same query works.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AnswerXml.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/records/ServerObjects.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <zlib.h>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace
{
constexpr size_t kMiB = size_t{1} << 20;

std::string Status200(const std::string& what)
{
    return "The server answered with HTTP status 200 and " + what;
}

// An answer past the memory the client gives one, with the advice for the query's pages (50 a
// page, as the session leaves it).
const std::string kHeld = Status200(
    "a message that would take more than the 402653184 bytes of memory this client gives one. The query "
    "asked for pages of 50 records (PageSize=50 in the session's login settings): a smaller PageSize asks "
    "for fewer at a time.");

// A string item of the stand-in's answer that a test puts in as a marker for markup of its own.
std::string MarkerItem(const std::string& marker)
{
    return "<item xsi:type=\"xsd:string\">" + marker + "</item>";
}

// An extra property of an entity, as the server writes one: id, label, type, flags, and its value.
WireItem ExtraProperty(WireItem label, WireItem value)
{
    return WireItem::Array({WireItem::Int(1), std::move(label), WireItem::Int(0), WireItem::Bool(false),
                            WireItem::Bool(true), WireItem::Bool(false), std::move(value)});
}

// The stand-in's answer to the query whose first record (an entity) has the extra properties
// given; each string item "VALUE" in the answer is then made `value`.
std::string QueryAnswerWithExtraProperties(std::vector<WireItem> properties, const std::string& value)
{
    std::string xml = StandInQueryAnswerXml(
        [&properties](WireItem& record) {
            record.items.at(SOInfEntity::ExtraProperties.kPosition) = WireItem::Array(std::move(properties));
        });
    const std::string marker = MarkerItem("VALUE");
    for (size_t at = xml.find(marker); at != std::string::npos; at = xml.find(marker, at + value.size()))
        xml.replace(at, marker.size(), value);
    return xml;
}

AnsweringProxy::Answer AsProxyAnswer(FramedAnswer framed)
{
    return {std::move(framed.head), std::move(framed.body)};
}

AnsweringProxy::Answer GzipChunksOf(const FilledText& text)
{
    return AsProxyAnswer(Framed(SoapStatusLines(200), text, Framing::GzipChunks));
}

// An extra property's value: an array whose item is that array itself.
AnsweringProxy::Answer ValueThatHoldsItself()
{
    return GzipChunksOf(
        {QueryAnswerWithExtraProperties(
             {ExtraProperty(WireItem::String(L"Bucle"), WireItem::String(L"VALUE"))},
             "<item SOAP-ENC:id=\"c1\" xsi:type=\"norlas:array\"><item SOAP-ENC:ref=\"c1\"/></item>"),
         0, ""});
}

// An extra property's value: arrays 24 deep, each holding the next twice (a reference to it, then
// the array itself), the last a string: 2^24 paths to it, each of which the plug-in's copy of the
// value follows.
AnsweringProxy::Answer AValueOfArraysEachHoldingTheNextTwice()
{
    constexpr int kLevels = 24;
    std::string value = "<item SOAP-ENC:id=\"a0\" xsi:type=\"norlas:array\">";
    for (int level = 1; level < kLevels; ++level)
        value += fmt::format(
            "<item SOAP-ENC:ref=\"a{0}\"/><item SOAP-ENC:id=\"a{0}\" xsi:type=\"norlas:array\">", level);
    value += fmt::format("<item SOAP-ENC:ref=\"a{0}\"/><item SOAP-ENC:id=\"a{0}\" xsi:type=\"xsd:string\">"
                         "hoja</item>",
                         kLevels);
    for (int level = 0; level < kLevels; ++level)
        value += "</item>";
    return GzipChunksOf(
        {QueryAnswerWithExtraProperties(
             {ExtraProperty(WireItem::String(L"Abanico"), WireItem::String(L"VALUE"))}, value),
         0, ""});
}

// Fifty extra properties whose labels all refer to one string of 4 MiB, which comes as the value
// of one more after them: each property the plug-in builds copies its label.
AnsweringProxy::Answer RowsWhoseNamesAreOneString()
{
    constexpr int kRows = 50;
    std::vector<WireItem> rows;
    for (int row = 0; row < kRows; ++row)
        rows.push_back(ExtraProperty(WireItem::String(L"VALUE"), WireItem::Int(row)));
    rows.push_back(ExtraProperty(WireItem::String(L"Nombre"), WireItem::String(L"NAME")));
    const std::string xml = QueryAnswerWithExtraProperties(std::move(rows), "<item SOAP-ENC:ref=\"name\"/>");
    const std::string marker = MarkerItem("NAME");
    const size_t at = xml.find(marker);
    return GzipChunksOf({xml.substr(0, at) + "<item SOAP-ENC:id=\"name\" xsi:type=\"xsd:string\">", 4 * kMiB,
                         "</item>" + xml.substr(at + marker.size())});
}

// File items among an entity's extra properties whose names refer to the name of one more, of so
// many characters: the runtime copies the name into each once the answer is read.
AnsweringProxy::Answer FilesNamedByOneName(int files, size_t characters)
{
    std::vector<WireItem> properties;
    for (int file = 0; file < files; ++file)
        properties.push_back(ExtraProperty(WireItem::String(L"Fichero"), WireItem::String(L"VALUE")));
    properties.push_back(ExtraProperty(WireItem::String(L"Nombre"), WireItem::String(L"NAME")));
    const std::string xml = QueryAnswerWithExtraProperties(
        std::move(properties),
        "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:ref=\"name\"/></item>");
    const std::string marker = MarkerItem("NAME");
    const size_t at = xml.find(marker);
    return GzipChunksOf(
        {xml.substr(0, at) + "<item xsi:type=\"norlas:attachedDataFile\"><mName SOAP-ENC:id=\"name\">",
         characters, "</mName></item>" + xml.substr(at + marker.size())});
}

// 60,000 empty strings with ids as an entity's extra property, in data that names itself: the
// runtime's own reader reads such data, and walks every id held for each item of a list it saves.
AnsweringProxy::Answer SixtyThousandIdsInDataThatNamesItself()
{
    std::string ids = "<item xsi:type=\"norlas:array\">";
    for (int id = 0; id < 60000; ++id)
        ids += fmt::format("<item SOAP-ENC:id=\"s{}\" xsi:type=\"xsd:string\"/>", id);
    ids += "</item>";
    std::string xml = QueryAnswerWithExtraProperties(
        {ExtraProperty(WireItem::String(L"Ids"), WireItem::String(L"VALUE"))}, ids);
    const std::string data = "<data xsi:type=\"norlas:CResponseData\">";
    xml.replace(xml.find(data), data.size(), "<data SOAP-ENC:id=\"d\" xsi:type=\"norlas:CResponseData\">");
    return GzipChunksOf({xml, 0, ""});
}

// The texts, one after the other, gzip'd as one stream, in chunks of what each 64 KiB of them
// deflate to, made as they are sent. (GzipFilledText keeps every piece of a filler it has deflated,
// keyed by the filler: for a filler of 15 MiB, gigabytes.)
class GzipStream
{
public:
    explicit GzipStream(FilledText text) : GzipStream(std::vector<FilledText>{std::move(text)}) {}
    explicit GzipStream(std::vector<FilledText> texts) : texts_(std::move(texts))
    {
        deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    }
    ~GzipStream() { deflateEnd(&stream_); }
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    // The next chunk, or the last (empty) one; false after it.
    bool Next(std::string& out)
    {
        out.clear();
        while (out.empty() && !ended_)
        {
            const FilledText& text = texts_[index_];
            const std::string piece = text.Piece(taken_, std::min(kPiece, text.Size() - taken_));
            taken_ += piece.size();
            if (taken_ == text.Size() && index_ + 1 < texts_.size())
            {
                ++index_;
                taken_ = 0;
            }
            const bool last = index_ + 1 == texts_.size() && taken_ == texts_[index_].Size();
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream_.avail_in = static_cast<uInt>(piece.size());
            char buffer[1 << 16];
            int result = Z_OK;
            do
            {
                stream_.next_out = reinterpret_cast<Bytef*>(buffer);
                stream_.avail_out = sizeof buffer;
                result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer, sizeof buffer - stream_.avail_out);
            } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
            ended_ = last;
        }
        if (!out.empty())
        {
            out = HttpChunk(out);
            return true;
        }
        if (lastSent_)
            return false;
        out = "0\r\n\r\n";
        lastSent_ = true;
        return true;
    }

private:
    static constexpr size_t kPiece = size_t{1} << 16;

    std::vector<FilledText> texts_;
    z_stream stream_{};
    size_t index_ = 0;
    size_t taken_ = 0;
    bool ended_ = false;
    bool lastSent_ = false;
};

// Ten strings after the first record's items, each of an empty element whose end tag holds 65,000
// blanks, over and over to 15 MiB: the runtime reads them into the strings.
AnsweringProxy::Answer TenStringsOfElements()
{
    const std::string xml =
        StandInQueryAnswerXml([](WireItem& record) { record.items.push_back(WireItem::String(L"STRINGS")); });
    const std::string marker = MarkerItem("STRINGS");
    const size_t at = xml.find(marker);
    const std::string element = "<b></b" + std::string(65000, ' ') + ">";
    std::string item = "<item xsi:type=\"xsd:string\">";
    while (item.size() < 15 * kMiB)
        item += element;
    item += "</item>";
    auto gzip = std::make_shared<GzipStream>(
        FilledText{xml.substr(0, at), 10 * item.size(), xml.substr(at + marker.size()), item});
    return {SoapStatusLines(200) + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
            [gzip](std::string& out) { return gzip->Next(out); }};
}

// Thirty entities, each with a name of 1.6 million CJK characters that carries an id: the reader
// keeps such a row whole, for the plug-in to build its item once the answer is read.
AnsweringProxy::Answer ThirtyRowsWithIdsWhoseNamesAreLong()
{
    constexpr int kRows = 30;
    constexpr int32_t kFirstId = 930001;
    constexpr size_t kNameCharacters = 1'600'000;
    const std::string kCjk = "\xE4\xB8\xAD"; // U+4E2D, three bytes in UTF-8
    const WireItem entity = *StandInServer().Store().Find(6, StandInServer().Store().Ids(6).front());
    std::vector<WireItem> ids;
    std::vector<WireItem> records;
    for (int row = 0; row < kRows; ++row)
    {
        WireItem record = entity;
        record.items.at(SOBase::Id.kPosition) = WireItem::Int(kFirstId + row);
        record.items.at(SOInfEntity::Name.kPosition) = WireItem::String(L"NAME" + std::to_wstring(row));
        ids.push_back(WireItem::Array(
            {WireItem::Int(kFirstId + row), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        records.push_back(std::move(record));
    }
    const std::string xml = ExecCommandAnswerXml(
        SCExecuteQuery::kCode, WireItem::Array({WireItem::Array(std::move(ids)), WireItem::Int(kRows),
                                                WireItem::Array(std::move(records))}));
    std::string filler;
    for (int character = 0; character < 1024; ++character)
        filler += kCjk;
    std::vector<FilledText> texts;
    size_t at = 0;
    for (int row = 0; row < kRows; ++row)
    {
        const std::string marker = MarkerItem(fmt::format("NAME{}", row));
        const size_t name = xml.find(marker, at);
        texts.push_back({xml.substr(at, name - at) +
                             fmt::format("<item SOAP-ENC:id=\"name{}\" xsi:type=\"xsd:string\">", row),
                         kNameCharacters * kCjk.size(), "</item>", filler});
        at = name + marker.size();
    }
    texts.push_back({xml.substr(at), 0, ""});
    auto gzip = std::make_shared<GzipStream>(std::move(texts));
    return {SoapStatusLines(200) + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
            [gzip](std::string& out) { return gzip->Next(out); }};
}

struct HeldAnswer
{
    const char* name;
    std::function<AnsweringProxy::Answer()> answer;
    std::string words;
};

std::string CaseName(const testing::TestParamInfo<HeldAnswer>& info)
{
    return info.param.name;
}

// A failure names the case, not its bytes.
void PrintTo(const HeldAnswer& held, std::ostream* out)
{
    *out << held.name;
}

const HeldAnswer kHeldAnswers[] = {
    {"AValueThatHoldsItselfThroughAReference", ValueThatHoldsItself,
     Status200("a value that holds itself through a reference, which this client does not read.")},
    {"ArraysTwentyFourDeepEachHoldingTheNextTwice", AValueOfArraysEachHoldingTheNextTwice, kHeld},
    {"FiftyNamesThatAreOneStringOf4MiB", RowsWhoseNamesAreOneString, kHeld},
    {"TenStringsOf15MiBOfElementsTheRuntimeReadsIntoThem", TenStringsOfElements, kHeld},
    {"ThirtyRowsWithIdsWhoseNamesAre1600000CjkCharacters", ThirtyRowsWithIdsWhoseNamesAreLong, kHeld},
    {"TwentyFilesNamedByOneNameOf4MiCharacters", [] { return FilesNamedByOneName(20, 4 * kMiB); }, kHeld},
    {"SixtyFilesNamedByOneNameOf16MiCharacters", [] { return FilesNamedByOneName(60, 16 * kMiB); }, kHeld},
    {"SixtyThousandIdsInDataThatNamesItself", SixtyThousandIdsInDataThatNamesItself,
     Status200("a message whose ids and references this client would resolve in more than the 67108864 steps "
               "it takes for one.")},
};

class AnswerHoldingRunner : public ProxyRunner, public testing::WithParamInterface<HeldAnswer>
{
};
} // namespace

// Headless: the query works through the proxy, then the proxy answers it in the server's place,
// then passes the server's answers on again.
TEST_P(AnswerHoldingRunner, AnAnswerThePlugInWouldHoldWithoutEndIsRefusedInWordsAndTheNextQueryWorks)
{
    ServeDemoFixture();
    const HeldAnswer& held = GetParam();
    AnsweringProxy proxy(held.answer, StandInServer().Port());
    home_.WriteConfig({}, proxy.Port());
    bool told = false;
    const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(30), told);
    ASSERT_TRUE(told) << run.out;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_GT(proxy.Answered(), 0);
    EXPECT_THAT(run.out, HasSubstr(Told(held.words))) << run.out;
    ExpectTheSameQueryBeforeAndAfter(run);
    EXPECT_LT(run.peakMegabytes, 600);
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), testing::Not(HasSubstr("xxxxxxxx")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerHoldingRunner, testing::ValuesIn(kHeldAnswers), CaseName);
