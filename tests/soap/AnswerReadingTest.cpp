// What the client makes of an answer the runtime reads, beyond its markup's bounds:
//
// - the graph its references make: a value that holds itself, values nested too deep (as elements
//   or through references), and references whose values the plug-in would build once for every
//   path to them, past what the client gives an answer, are refused in words;
// - what the client really holds as it reads (a string's elements the runtime reads into it, tags
//   and blanks and all), refused past its bound, within a bounded address space;
// - what servers write that the runtime reads right: ">" after "/" in a text or a CDATA section,
//   elements passed over that hold one, names declared afresh on every element, references of any
//   length; and what it would read otherwise, refused: a "/>" inside a value's elements, a reference
//   to a character XML does not allow.
// Each call's connection works for the next call.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FilledText.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
constexpr size_t kMiB = size_t{1} << 20;

// The answer of ExecCommand whose data holds the count 42, the label and what follows.
std::string Answer(const std::string& label, const std::string& more = {})
{
    return kEnvelopeOpen + kEncodingNamespace +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\"><item "
           "xsi:type=\"xsd:int\">42</item>" +
           label + more +
           "</mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

std::string Label(const std::string& text)
{
    return "<item xsi:type=\"xsd:string\">" + text + "</item>";
}

// Reading up to a bound takes seconds, longer on a loaded machine: unless a test is of the
// time-out, a call has a minute. Its list at position 3 is streamed.
constexpr int kMinute = 60;

Called Serve(const FilledText& answer, Framing framing)
{
    const FramedAnswer framed = Framed(SoapStatusLines(200), answer, framing);
    OneAnswerServer server(framed.head, framed.body);
    return CallThenNext(server.Endpoint(), {.streamed = true, .receiveTimeout = kMinute});
}

const std::string kHeld =
    "a message that would take more than the 402653184 bytes of memory this client gives one.";

class AnswerReading : public AnswerCallTest
{
};

// `rows` records whose names refer to one string of `size` characters, the string after them.
FilledText RowsOfOneString(int rows, size_t size)
{
    std::string list = "<item xsi:type=\"norlas:array\">";
    for (int row = 0; row < rows; ++row)
        list += "<item xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">1</item><item "
                "SOAP-ENC:ref=\"s\"/></item>";
    list += "</item>";
    const std::string answer =
        Answer(Label("x"), list + "<item SOAP-ENC:id=\"s\" xsi:type=\"xsd:string\">@</item>");
    const size_t at = answer.find('@');
    return {answer.substr(0, at), size, answer.substr(at + 1)};
}

// Arrays nested `levels` deep as elements, or as a chain of references.
std::string Nested(int levels)
{
    std::string values;
    for (int level = 0; level < levels; ++level)
        values += "<item xsi:type=\"norlas:array\">";
    for (int level = 0; level < levels; ++level)
        values += "</item>";
    return values;
}

std::string Chained(int levels)
{
    std::string values;
    for (int level = 0; level < levels; ++level)
        values += fmt::format(
            "<item SOAP-ENC:id=\"c{}\" xsi:type=\"norlas:array\"><item SOAP-ENC:ref=\"c{}\"/></item>", level,
            level + 1);
    return values + fmt::format("<item SOAP-ENC:id=\"c{}\" xsi:type=\"xsd:int\">0</item>", levels);
}
} // namespace

// References make a graph of the answer's values: each is refused before anything is built of it,
// in little memory, where building it would not end, would go too deep or would copy a value once
// for every path to it past the client's bound; a value reached a few times is read.
TEST_F(AnswerReading, ReferencesThatLoopNestOrFanOutPastTheBoundsAreRefusedInWords)
{
    struct Case
    {
        const char* what;
        FilledText answer;
        std::string words; // empty: read
    };
    const std::vector<Case> cases = {
        {"an array that holds itself",
         {Answer(Label("x"),
                 "<item SOAP-ENC:id=\"c1\" xsi:type=\"norlas:array\"><item SOAP-ENC:ref=\"c1\"/></item>"),
          0, ""},
         "a value that holds itself through a reference, which this client does not read."},
        {"two arrays that hold each other",
         {Answer(Label("x"),
                 "<item SOAP-ENC:ref=\"p\"/><item SOAP-ENC:id=\"p\" xsi:type=\"norlas:array\">"
                 "<item SOAP-ENC:ref=\"q\"/></item><item SOAP-ENC:id=\"q\" xsi:type=\"norlas:array\">"
                 "<item SOAP-ENC:ref=\"p\"/></item>"),
          0, ""},
         "a value that holds itself through a reference, which this client does not read."},
        {"arrays 24 deep, each holding the next twice",
         {Answer(Label("x"), ArraysEachHoldingTheNextTwice(24)), 0, ""},
         kHeld},
        {"arrays 10 deep, each holding the next twice",
         {Answer(Label("x"), ArraysEachHoldingTheNextTwice(10)), 0, ""},
         ""},
        {"50 rows whose names are one string of 4 MiB", RowsOfOneString(50, 4 * kMiB), kHeld},
        {"5 rows whose names are one string of 4 MiB", RowsOfOneString(5, 4 * kMiB), ""},
        {"arrays nested 200 deep",
         {Answer(Label("x"), Nested(200)), 0, ""},
         "values nested deeper than the 128 levels this client reads."},
        {"arrays nested 100 deep", {Answer(Label("x"), Nested(100)), 0, ""}, ""},
        {"a chain of 200 references",
         {Answer(Label("x"), Chained(200)), 0, ""},
         "values nested deeper than the 128 levels this client reads."},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Chunks, Framing::GzipToClose})
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(framing)));
            ExpectReadOrRefused(Serve(c.answer, framing), c.words);
        }
}

namespace
{
// The answer's body, each "@" in it replaced by `filler` over and over, `size` bytes of it, made
// as it is sent.
BodyPieces Filled(const std::string& answer, const std::string& filler, size_t size)
{
    std::vector<std::string> parts;
    for (size_t from = 0;;)
    {
        const size_t at = answer.find('@', from);
        parts.push_back(answer.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
    const size_t fill = size / filler.size() * filler.size();
    return [parts, filler, fill, part = size_t{0}, filled = fill](std::string& out) mutable
    {
        out.clear();
        if (filled < fill)
        {
            while (out.size() < (size_t{1} << 16) && filled < fill)
            {
                out += filler;
                filled += filler.size();
            }
            return true;
        }
        if (part == parts.size())
            return false;
        out = parts[part++];
        filled = part < parts.size() ? 0 : fill;
        return true;
    };
}
} // namespace

// The runtime reads a string's elements into it, tags and blanks and all: ten labels of 15 MiB of
// them, which would take gigabytes once read, are refused for what the client holds by then, in
// the words given, within an address space of 600 MiB more than the test's own.
TEST_F(AnswerReading, WhatTheClientHoldsAsItReadsIsBounded)
{
    std::string more;
    for (int i = 0; i < 9; ++i)
        more += Label("@");
    OneAnswerServer server(
        SoapStatusLines(200) + "Connection: close\r\n\r\n",
        Filled(Answer(Label("@"), more), "<b></b" + std::string(65000, ' ') + ">", 15 * kMiB));
    const Called called = CallThenNext(
        server.Endpoint(),
        {.streamed = true, .headroom = 600 * kMiB, .receiveTimeout = kMinute, .advice = "Ask for less."});
    EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
    EXPECT_EQ(called.fault, RefusedFault(kHeld + " Ask for less."));
    EXPECT_TRUE(server.CutOff());
    EXPECT_TRUE(called.nextWorks);
}

namespace
{
// A page of records whose every typed item declares a prefix of its own, numbered anew, as stacks
// of other makers write rpc/encoded answers.
std::string RecordsWithNumberedPrefixes(int records, int items)
{
    std::string list = "<item xsi:type=\"norlas:array\">";
    for (int record = 0, prefix = 0; record < records; ++record)
    {
        list += fmt::format("<item xsi:type=\"ns{0}:array\" xmlns:ns{0}=\"http://tempuri.org/norlas.xsd\">",
                            ++prefix);
        for (int item = 0; item < items; ++item, ++prefix)
            list += fmt::format(
                "<item xsi:type=\"ns{0}:string\" xmlns:ns{0}=\"http://www.w3.org/2001/XMLSchema\">v{0}"
                "</item>",
                prefix);
        list += "</item>";
    }
    return list + "</item>";
}
} // namespace

// What servers write that the runtime reads as it is meant, in every framing, whole and a byte at a
// time: the label as sent.
TEST_F(AnswerReading, WhatServersWriteIsReadAsSent)
{
    struct Case
    {
        const char* what;
        std::string answer;
        std::wstring label;
    };
    const std::vector<Case> cases = {
        {"\"/>\" in a text", Answer(Label("Pie &lt;br/> foto")), L"Pie <br/> foto"},
        {"\"/>\" in a CDATA section", Answer(Label("<![CDATA[Pie <br/> foto]]>")), L"Pie <br/> foto"},
        {"a layout kept as a string",
         Answer(Label("&lt;ITEMSVIEW ActiveItemType=\"6\" ActiveObjFuncType=\"0\"/>")),
         L"<ITEMSVIEW ActiveItemType=\"6\" ActiveObjFuncType=\"0\"/>"},
        {"elements passed over that hold \"/>\" in texts and CDATA sections",
         Answer(Label("x"), "<mMore><a>b/>c<![CDATA[/>]]><d e=\"/>\"/></a><f/>/></mMore>"), L"x"},
        {"references the runtime reads whole",
         Answer(Label("&#65535;&#x41;&#x00E9;&eacute;\xF0\x9F\x98\x80")),
         L"\uFFFF"
         L"A"
         L"\u00E9\u00C9"
         L"\U0001F600"},
        {"references it would read in part", Answer(Label("&#x1F600;&#128512;&#x10FFFF;&#x000E9;")),
         L"\U0001F600\U0001F600\U0010FFFF\u00E9"},
        {"200 records of 45 items, each with a prefix of its own",
         Answer(Label("x"), RecordsWithNumberedPrefixes(200, 45)), L"x"},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Length, Framing::ByteChunks, Framing::GzipChunks})
        {
            if (framing == Framing::ByteChunks && c.answer.size() > 100000)
                continue;
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(framing)));
            ExpectReadOrRefused(Serve({c.answer, 0, ""}, framing), "", c.label);
        }
    // A page of 1,000 such records, streamed: the runtime's work on their names grows with the page.
    const Called page = Serve({Answer(Label("x"), "<item xsi:type=\"xsd:boolean\">true</item>" +
                                                      RecordsWithNumberedPrefixes(1000, 45)),
                               0, ""},
                              Framing::GzipChunks);
    EXPECT_EQ(page.result, SOAP_OK) << page.fault;
    EXPECT_EQ(page.listed, 1000);
    EXPECT_LT(page.seconds, 10.0);
}

// What the runtime would read otherwise than it was sent is refused in words: a ">" after "/" in
// an element inside a value, where the runtime takes it for an empty element's end and loses its
// place; a reference of a character XML does not allow, which the runtime would read in part.
TEST_F(AnswerReading, WhatTheRuntimeWouldReadOtherwiseIsRefusedInWords)
{
    const std::string notACharacter =
        "markup this client does not read: a character reference to a character that XML does not allow (a "
        "NUL "
        "or another control character, a surrogate, U+FFFE, U+FFFF, or U+110000 and past it).";
    struct Case
    {
        const char* what;
        std::string answer;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"\"/>\" in an element inside a string", Answer(Label("a<b>c/>d</b>e")),
         "markup this client does not read: an end tag \"</b>\" where the end of \"item\" was due, as a "
         "\"/>\" "
         "in a text makes one where the runtime passes over elements."},
        {"\"/>\" in an element inside a number", Answer("<item xsi:type=\"xsd:int\">4<b>c/>d</b></item>"),
         "markup this client does not read: an end tag \"</b>\" where the end of \"item\" was due, as a "
         "\"/>\" "
         "in a text makes one where the runtime passes over elements."},
        {"a reference past the last character", Answer(Label("&#x110000;")), notACharacter},
        {"a NUL as a reference with leading zeros",
         Answer(Label("x"), "<item xsi:type=\"xsd:string\" a=\"&#x00000;\">y</item>"), notACharacter},
    };
    for (const Case& c : cases)
        for (const Framing framing : {Framing::Length, Framing::ByteChunks, Framing::GzipChunks})
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(framing)));
            ExpectReadOrRefused(Serve({c.answer, 0, ""}, framing), c.words);
        }
}

namespace
{
constexpr unsigned char kFirstRecord = 0x04;
constexpr unsigned char kLastRecord = 0x02;

// The envelope's record, of the answer with the label.
std::string EnvelopeRecord(unsigned char flags = kFirstRecord)
{
    return DimeRecord(flags, 0x20, "", "", "http://www.w3.org/2003/05/soap-envelope", Answer(Label("x")));
}

// A file "page.bin" of these bytes, the message's last record.
std::string FileRecord(const std::string& bytes)
{
    const std::string name = "page.bin:" + std::to_string(bytes.size());
    return DimeRecord(kLastRecord, 0x10, std::string{0, 0, 0, static_cast<char>(name.size())} + name,
                      "cid:page", "application/octet-stream", bytes);
}

// In chunks: `whole`, then `trickle` in pieces of `piece` bytes, one every 200 ms, over and over for a
// minute at most, or once and then the last chunk.
BodyPieces Trickling(const std::string& whole, const std::string& trickle, bool again = true,
                     size_t piece = 1)
{
    return [whole, trickle, again, piece, sent = std::optional<size_t>(),
            until = std::chrono::steady_clock::now() + std::chrono::minutes(1)](std::string& out) mutable
    {
        if (!sent)
        {
            sent = 0;
            out = HttpChunk(whole);
            return true;
        }
        if (!again && *sent > trickle.size())
            return false;
        if (!again && *sent == trickle.size())
        {
            ++*sent;
            out = "0\r\n\r\n";
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string bytes = trickle.substr(*sent % trickle.size(), piece);
        out = HttpChunk(bytes);
        *sent += bytes.size();
        return std::chrono::steady_clock::now() < until;
    };
}
} // namespace

// Of a DIME answer only an attachment's bytes, while they are streamed into a file, may take longer
// than the receive time-out, as long as they come faster than the floor on their pace: a tail after
// the message's last record, or a record's header that trickles, ends the call at the time-out in
// words, and so do a file's bytes that trickle below the floor for as long; the next call works. A
// file whose bytes come above the floor for longer than the time-out arrives whole.
TEST_F(AnswerReading, OfADimeAnswerOnlyAFilesBytesMayTakeLongerThanTheTimeOut)
{
    const TempFolder files("tarvo-dime-tail");
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/dime\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string setting =
        fmt::format("(HOST.ReceiveTimeout in {})", TarvoClientConfig::Instance().Path().string());
    const std::string deadline = fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server's answer did not end within the {} seconds "
        "this client waits for one {}.\"\nDetail: [no detail]\n",
        kTestReceiveTimeout, setting);
    const std::string trickled = fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server sent a file's data slower than the 1024 bytes a "
        "second this client takes, for {} seconds, the time it waits for an answer {}.\"\nDetail: [no "
        "detail]\n",
        kTestReceiveTimeout, setting);
    struct Case
    {
        const char* what;
        BodyPieces body;
        std::string fault; // empty: read whole
    };
    // The file's record whole but for its last bytes, which trickle: 40 s of them a byte at a time
    // (5 bytes a second), or 4 s of them in pieces of 1 KiB (5 KiB a second).
    const std::string slow = FileRecord(std::string(4096, 'p') + std::string(200, 'q'));
    const std::string earnest = FileRecord(std::string(4096, 'p') + std::string(size_t{20} << 10, 'q'));
    std::vector<Case> cases;
    cases.push_back({"blanks after the message's last record",
                     Trickling(EnvelopeRecord() + FileRecord("bytes"), " "), deadline});
    cases.push_back({"the id of the record after the envelope's, a byte at a time",
                     Trickling(EnvelopeRecord() + slow.substr(0, 16), "cid:page"), deadline});
    cases.push_back({"the file's bytes, a byte at a time",
                     Trickling(EnvelopeRecord() + slow.substr(0, slow.size() - 200),
                               slow.substr(slow.size() - 200), false),
                     trickled});
    cases.push_back({"the file's bytes, a KiB at a time",
                     Trickling(EnvelopeRecord() + earnest.substr(0, earnest.size() - (size_t{20} << 10)),
                               earnest.substr(earnest.size() - (size_t{20} << 10)), false, 1024),
                     ""});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneAnswerServer server(head, std::move(c.body));
        const Called called = CallThenNext(server.Endpoint(), {.streamed = true, .files = files.Path()});
        if (c.fault.empty())
        {
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_GT(called.seconds, kTestReceiveTimeout);
        }
        else
        {
            EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
            EXPECT_EQ(called.fault, c.fault);
            EXPECT_LT(called.seconds, kTestReceiveTimeout + 2);
        }
        EXPECT_TRUE(called.nextWorks);
    }
}
