// Character references of any length, read as XML means them, through a client context reading a
// server's answer: the runtime reads at most seven characters after "&", and the client hands it
// each longer reference as the runtime reads the same character. In texts and in attribute
// values, in every framing of the body (plain with a length, in chunks of a byte, in chunks cut
// at every byte of a reference, gzip'd; a DIME record before an attachment; a MIME message's
// first part), and where pieces of an inflated answer that fill the runtime's buffer cut them; a
// number read through 8-bit text never reads another number. What XML does not allow is refused
// in words, and each call's connection works for the next call.
#include "tests/soap/AnswerCalls.h"
#include "tests/soap/ServerAccessTestSupport.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace
{
// The answer of ExecCommand whose data holds the first item (the count 42 unless given) and the
// label, the second item.
std::string Answer(const std::string& label,
                   const std::string& first = "<item xsi:type=\"xsd:int\">42</item>",
                   const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
    std::string open = kEnvelopeOpen;
    open.replace(0, open.find('<', 1), declaration);
    return open +
           "><SOAP-ENV:Body><nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\">" +
           first + label +
           "</mData></data></nskivra:ExecCommandResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

std::string Label(const std::string& text, const std::string& type = "xsd:string")
{
    return "<item xsi:type=\"" + type + "\">" + text + "</item>";
}

constexpr int kMinute = 60;
constexpr unsigned char kFirstRecord = 0x04;
constexpr unsigned char kLastRecord = 0x02;

const std::string kDimeHead = "HTTP/1.1 200 OK\r\nContent-Type: application/dime\r\n";
const std::string kMimeHead = "HTTP/1.1 200 OK\r\nContent-Type: multipart/related; boundary=\"part\"; "
                              "type=\"application/soap+xml\"; start=\"<root>\"\r\n";

enum class Body
{
    Plain,
    Dime, // the envelope's record, then a file's
    Mime, // the envelope as the first part, then another part
};

struct Framings
{
    Body body;
    Framing framing;
};

const Framings kEveryFraming[] = {
    {Body::Plain, Framing::Length},    {Body::Plain, Framing::Chunks},     {Body::Plain, Framing::ByteChunks},
    {Body::Plain, Framing::Gzip},      {Body::Plain, Framing::GzipChunks}, {Body::Dime, Framing::Length},
    {Body::Dime, Framing::ByteChunks}, {Body::Dime, Framing::GzipChunks},  {Body::Mime, Framing::Length},
    {Body::Mime, Framing::ByteChunks}, {Body::Mime, Framing::GzipChunks},
};

std::string NameOf(const Framings& f)
{
    return fmt::format("{} {}",
                       f.body == Body::Plain  ? "plain"
                       : f.body == Body::Dime ? "DIME"
                                              : "MIME",
                       ::NameOf(f.framing));
}

Called Serve(const std::string& envelope, const Framings& f, const TempFolder& files)
{
    std::string head = SoapStatusLines(200);
    std::string body = envelope;
    if (f.body == Body::Dime)
    {
        head = kDimeHead;
        const std::string name = "page.bin:5";
        body = DimeRecord(kFirstRecord, 0x20, "", "", "http://www.w3.org/2003/05/soap-envelope", envelope) +
               DimeRecord(kLastRecord, 0x10, std::string{0, 0, 0, static_cast<char>(name.size())} + name,
                          "cid:page", "application/octet-stream", "bytes");
    }
    else if (f.body == Body::Mime)
    {
        head = kMimeHead;
        body = "--part\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-ID: <root>\r\n\r\n" +
               envelope + "\r\n--part\r\nContent-ID: <more>\r\n\r\nmore\r\n--part--\r\n";
    }
    const FramedAnswer framed = Framed(head, {body, 0, ""}, f.framing);
    OneAnswerServer server(framed.head, framed.body);
    return CallThenNext(server.Endpoint(), {.receiveTimeout = kMinute, .files = files.Path()});
}

std::string Refused(const std::string& what)
{
    return fmt::format(
        "Error 29 fault: detected [no subcode]\n\"The server answered with HTTP status 200 and "
        "markup this client does not read: {}.\"\nDetail: [no detail]\n",
        what);
}

class AnswerCharacterReferences : public testing::Test
{
protected:
    AnswerCharacterReferences()
    {
        ScriptedReply reply;
        reply.data = WireItem::Array({WireItem::Int(42)});
        StandInServer().ScriptReply(ProbeCommand::kCode, reply);
    }

    const TempFolder files_{"tarvo-references"};
};
} // namespace

// References of every length read as the characters meant, in a text and in an attribute value
// (the item's type, which the runtime reads), as sent, in every framing.
TEST_F(AnswerCharacterReferences, AReferenceOfAnyLengthIsReadAsTheCharacterItMeans)
{
    struct Case
    {
        const char* what;
        std::string label;
        std::wstring read;
    };
    const std::vector<Case> cases = {
        {"past U+FFFF, hexadecimal", Label("Cara &#x1F600;"), L"Cara \U0001F600"},
        {"past U+FFFF, decimal", Label("Cara &#128512;"), L"Cara \U0001F600"},
        {"the last character", Label("&#x10FFFF;&#1114111;"), L"\U0010FFFF\U0010FFFF"},
        {"leading zeros", Label("caf&#x000E9; caf&#0000233; &#x0004E2D;&#x000000041;"),
         L"caf\u00E9 caf\u00E9 \u4E2DA"},
        {"characters of the markup", Label("&#x0003C;b&#x0003E; &#00038;amp; &#x00022;&#x00027;"),
         L"<b> &amp; \"'"},
        {"beside references the runtime reads whole", Label("&#xE9;&#x1F600;&lt;&#65;&#x0001F600;&eacute;"),
         L"\u00E9\U0001F600<A\U0001F600\u00C9"},
        {"in an attribute value", Label("x&#x1F600;", "xsd:str&#x00069;ng"), L"x\U0001F600"},
        {"in an ISO-8859-1 answer's string",
         Answer(Label("caf\xE9 caf&#x000E9; &#x00041; &#x1F600; &#128512; &#x04E2D; &#x0FFFD;"),
                "<item xsi:type=\"xsd:int\">42</item>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
         L"caf\u00E9 caf\u00E9 A \U0001F600 \U0001F600 \u4E2D \uFFFD"},
    };
    for (const Case& c : cases)
        for (const Framings& f : kEveryFraming)
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(f)));
            const Called called = Serve(c.label.starts_with("<?xml") ? c.label : Answer(c.label), f, files_);
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_EQ(called.label, c.read);
            EXPECT_TRUE(called.nextWorks);
        }
}

// A reference cut between two pieces, at each of its bytes, in a text and in a value: read whole.
TEST_F(AnswerCharacterReferences, AReferenceCutBetweenTwoPiecesAtAnyByteIsReadWhole)
{
    struct Case
    {
        std::string label;
        std::string reference; // where the label is cut
        std::wstring read;
    };
    const std::vector<Case> cases = {
        {Label("x&#x1F600;y"), "&#x1F600;", L"x\U0001F600y"},
        {Label("x&#0000233;y"), "&#0000233;", L"x\u00E9y"},
        {Label("x&#x0003C;y"), "&#x0003C;", L"x<y"},
        {Label("x&#65;y"), "&#65;", L"xAy"},
        {Label("x&lt;y"), "&lt;", L"x<y"},
        {Label("x", "xsd:str&#x00069;ng"), "&#x00069;", L"x"},
        {Label("x", "xsd:str&#105;ng"), "&#105;", L"x"},
    };
    const std::string head = SoapStatusLines(200) + "Transfer-Encoding: chunked\r\n\r\n";
    for (const Case& c : cases)
    {
        const std::string answer = Answer(c.label);
        const size_t at = answer.find(c.reference);
        for (size_t cut = at + 1; cut < at + c.reference.size(); ++cut)
        {
            SCOPED_TRACE(fmt::format("{} cut after {} bytes", c.label, cut - at));
            OneAnswerServer server(head,
                                   [answer, cut, sent = 0](std::string& out) mutable
                                   {
                                       out = sent == 0   ? HttpChunk(answer.substr(0, cut))
                                             : sent == 1 ? HttpChunk(answer.substr(cut))
                                                         : "0\r\n\r\n";
                                       return ++sent <= 3;
                                   });
            const Called called = CallThenNext(server.Endpoint(), {.receiveTimeout = kMinute});
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_EQ(called.label, c.read);
            EXPECT_TRUE(called.nextWorks);
        }
    }
}

// An inflated answer comes in pieces that fill the runtime's buffer (64 KiB each, the answer being
// at hand): references cut where they end, whose pieces then come out longer than the buffer, and
// pieces thick with references are read whole.
TEST_F(AnswerCharacterReferences, ReferencesWherePiecesOfAnInflatedAnswerEndAreReadWhole)
{
    const std::string empty = Answer(Label(""));
    const size_t labelAt = empty.find("</item></mData>");
    const std::vector<std::pair<std::string, std::wstring>> references = {{"&lt;", L"<"},
                                                                          {"&#x1F600;", L"\U0001F600"},
                                                                          {"&#0000233;", L"\u00E9"},
                                                                          {"&#x10FFFF;", L"\U0010FFFF"}};
    std::string cut;
    std::wstring cutRead;
    for (size_t piece = 1; piece <= 8; ++piece)
    {
        const auto& [reference, character] = references[piece % references.size()];
        // Cut after 1, 2 or 3 of its bytes.
        const size_t at = piece * 65536 - labelAt - (piece % 3 + 1);
        const size_t pad = at - cut.size();
        cut += std::string(pad, 'x') + reference;
        cutRead += std::wstring(pad, L'x') + character;
    }
    std::string thick;
    std::wstring thickRead;
    for (int i = 0; thick.size() < 300000; ++i)
    {
        thick += fmt::format("{}&#x1F600;&#0000233;&lt;&#x10FFFF;", i);
        thickRead += std::to_wstring(i) + L"\U0001F600\u00E9<\U0010FFFF";
    }
    struct Case
    {
        const char* what;
        const std::string& text;
        const std::wstring& read;
    };
    for (const Case& c : {Case{"cut where pieces end", cut, cutRead}, Case{"thick", thick, thickRead}})
        for (const Framings f :
             {Framings{Body::Plain, Framing::Gzip}, Framings{Body::Plain, Framing::GzipChunks},
              Framings{Body::Dime, Framing::GzipChunks}, Framings{Body::Mime, Framing::Gzip}})
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(f)));
            const Called called = Serve(Answer(Label(c.text)), f, files_);
            EXPECT_EQ(called.result, SOAP_OK) << called.fault;
            EXPECT_EQ(called.label, c.read);
            EXPECT_TRUE(called.nextWorks);
        }
}

// A number the runtime reads through 8-bit text: a reference within ASCII reads as its digit, one
// past U+00FF never as another digit.
TEST_F(AnswerCharacterReferences, ANumbersReferencesReadAsTheirDigitsOrNotAtAll)
{
    for (const Framings& f :
         {Framings{Body::Plain, Framing::Length}, Framings{Body::Plain, Framing::ByteChunks}})
    {
        SCOPED_TRACE(NameOf(f));
        const Called digit =
            Serve(Answer(Label("x"), "<item xsi:type=\"xsd:int\">4&#x00032;</item>"), f, files_);
        EXPECT_EQ(digit.result, SOAP_OK) << digit.fault;
        EXPECT_EQ(digit.label, L"x");
        // U+0132 and U+1F630 keep a "2" and a "0" in their low bytes.
        for (const char* past : {"4&#x00132;", "4&#x1F630;", "&#x10031;"})
        {
            const Called other = Serve(
                Answer(Label("x"), fmt::format("<item xsi:type=\"xsd:int\">{}</item>", past)), f, files_);
            EXPECT_NE(other.result, SOAP_OK) << past;
            EXPECT_TRUE(other.nextWorks);
        }
    }
}

// What XML does not allow is refused in words, as is, in an answer declared ISO-8859-1, a character
// past U+00FF outside a string, which the runtime would read there as its low byte, or past U+FFFFF,
// which no reference it reads whole names.
TEST_F(AnswerCharacterReferences, WhatXmlDoesNotAllowIsRefusedInWords)
{
    const std::string notACharacter =
        "a character reference to a character that XML does not allow (a NUL or another control character, a "
        "surrogate, U+FFFE, U+FFFF, or U+110000 and past it)";
    const std::string unreadable =
        "a character reference that XML does not read (one without digits, with other "
        "characters among its digits, or with an upper-case X)";
    const std::string pastLatin = "a character reference of more than six characters between \"&\" and \";\" "
                                  "to a character past U+00FF "
                                  "outside a string, or past U+FFFFF, in an answer declared ISO-8859 or "
                                  "Latin, which this client does not "
                                  "read whole";
    struct Case
    {
        const char* what;
        std::string answer;
        std::string words;
    };
    const std::vector<Case> cases = {
        {"past U+10FFFF", Answer(Label("&#x110000;")), notACharacter},
        {"far past it", Answer(Label("&#99999999999999999999;")), notACharacter},
        {"a NUL", Answer(Label("&#0000000;")), notACharacter},
        {"a surrogate", Answer(Label("&#x0D83D;")), notACharacter},
        {"U+FFFF", Answer(Label("&#x0FFFF;")), notACharacter},
        {"a control character", Answer(Label("x", "xsd:str&#x0001B;ng")), notACharacter},
        {"an upper-case X", Answer(Label("&#X1F600;")), unreadable},
        {"a letter among the digits", Answer(Label("&#x1F60G0;")), unreadable},
        {"a named reference", Answer(Label("&eacutes;")),
         "a named reference of more than six characters between \"&\" and \";\", which this client does not "
         "read whole"},
        {"past U+00FF in an ISO-8859-1 answer's number",
         Answer(Label("x"), "<item xsi:type=\"xsd:int\">4&#x1F630;</item>",
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
         pastLatin},
        {"past U+FFFFF in an ISO-8859-1 answer's string",
         Answer(Label("&#x10FFFF;"), "<item xsi:type=\"xsd:int\">42</item>",
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
         pastLatin},
    };
    for (const Case& c : cases)
        for (const Framings& f :
             {Framings{Body::Plain, Framing::Length}, Framings{Body::Plain, Framing::ByteChunks},
              Framings{Body::Dime, Framing::Length}})
        {
            SCOPED_TRACE(fmt::format("{}, {}", c.what, NameOf(f)));
            const Called called = Serve(c.answer, f, files_);
            EXPECT_EQ(called.result, SOAP_HTTP_ERROR);
            EXPECT_EQ(called.fault, Refused(c.words));
            EXPECT_TRUE(called.nextWorks);
        }
}
