// The markup of an answer as the client follows it before the runtime reads it, and where its
// envelope is in a DIME or MIME body: the same whether it comes whole or a byte at a time.
#include "soap/access/AnswerMarkupScanner.h"
#include "soap/access/SoapEnvelopeFraming.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Breach = AnswerMarkupScanner::Breach;

struct Scanned
{
    Breach breach = Breach::None;
    bool rootEnded = false;
};

Scanned Scan(const std::string& markup, const AnswerMarkupBounds& bounds, bool byteByByte)
{
    AnswerMarkupScanner scanner(bounds);
    Scanned scanned;
    if (byteByByte)
        for (const char c : markup)
            scanned.breach = scanner.Feed(&c, 1);
    else
        scanned.breach = scanner.Feed(markup.data(), markup.size());
    scanned.rootEnded = scanner.RootEnded();
    return scanned;
}
} // namespace

TEST(AnswerMarkup, TagsAttributesAndTextsAreCountedAsTheRuntimeReadsThem)
{
    struct Case
    {
        const char* what;
        std::string markup;
        Breach breach;
        bool rootEnded;
    };
    // Tags of at most 16 bytes, 2 attributes, texts of 4 bytes.
    const AnswerMarkupBounds bounds{16, 2, 4};
    const std::vector<Case> cases = {
        {"within every bound, what follows the root unread", "<a><b>1234</b></a><" + std::string(99, 'x'),
         Breach::None, true},
        {"an empty root", "<a/>" + std::string(99, 'x'), Breach::None, true},
        {"a start tag of 16 bytes", "<a b=\"12345678\"></a>", Breach::None, true},
        {"a start tag of 17 bytes", "<a b=\"123456789\"></a>", Breach::Tag, false},
        {"an end tag of 17 bytes", "<a></a             >", Breach::Tag, false},
        {"two attributes, an equals sign in a value", "<a x='=' y=\"=\"/>", Breach::None, true},
        {"three attributes", "<a x='' y='' z=''/>", Breach::Attributes, false},
        {"a text of 5 bytes", "<a>12345</a>", Breach::Text, false},
        {"blanks before an element", "<a>     <b/></a>", Breach::Text, false},
        {"a comment neither counts nor ends a text", "<a>12<!-- <b>345678 --->34</a>", Breach::None, true},
        {"a text across a comment", "<a>12<!---->345</a>", Breach::Text, false},
        {"an instruction likewise", "<a>12<?pi <b> 345678?>345</a>", Breach::Text, false},
        {"a CDATA section's content is text", "<a><![CDATA[123]]]]></a>", Breach::Text, false},
        {"a CDATA section within the bound", "<a>1<![CDATA[<b>]]></a>", Breach::None, true},
        {"a declaration's markup is passed over", "<!DOCTYPE a [<!ELEMENT a ANY>]><a>1234</a>", Breach::None,
         true},
        {"nested elements end with the root", "<a><a><a/></a>1</a>x", Breach::None, true},
    };
    for (const Case& c : cases)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", a byte at a time" : ""));
            const Scanned scanned = Scan(c.markup, bounds, byteByByte);
            EXPECT_EQ(scanned.breach, c.breach);
            EXPECT_EQ(scanned.rootEnded, c.rootEnded);
        }
}

namespace
{
struct Framed
{
    std::string envelope;
    bool ended = false;
};

Framed Frame(SoapEnvelopeFraming::Kind kind, const std::string& body, bool byteByByte)
{
    SoapEnvelopeFraming framing(kind);
    Framed framed;
    auto take = [&framed](const char* data, size_t size) { framed.envelope.append(data, size); };
    if (byteByByte)
        for (const char c : body)
            framing.Feed(&c, 1, take);
    else
        framing.Feed(body.data(), body.size(), take);
    framed.ended = framing.Ended();
    return framed;
}

// A DIME record: its flags, then the lengths of its (empty) options and id, of its type and of
// its data, each field padded to four bytes.
std::string DimeRecord(unsigned char flags, const std::string& type, const std::string& data)
{
    auto pad = [](std::string field) { return field + std::string((4 - field.size() % 4) % 4, '\0'); };
    std::string record{static_cast<char>(0x08 | flags), 0x20, 0, 0, 0, 0};
    record += static_cast<char>(type.size() >> 8);
    record += static_cast<char>(type.size() & 0xFF);
    for (const int shift : {24, 16, 8, 0})
        record += static_cast<char>((data.size() >> shift) & 0xFF);
    return record + pad(type) + pad(data);
}
} // namespace

TEST(AnswerMarkup, TheEnvelopeIsFoundInADimeOrMimeBody)
{
    // A length whose last byte is "<", a type that reads as a name after it.
    const std::string envelope = "<e:Envelope>" + std::string(0x13C - 25, ' ') + "</e:Envelope>";
    ASSERT_EQ(envelope.size(), 0x13Cu);
    const std::string soapType = "http://schemas.xmlsoap.org/soap/envelope/";
    const std::string attachment = DimeRecord(0x02, "application/octet-stream", "<a" + std::string(99, '='));
    struct Case
    {
        const char* what;
        SoapEnvelopeFraming::Kind kind;
        std::string body;
        std::string envelope;
        bool ended;
    };
    using Kind = SoapEnvelopeFraming::Kind;
    const std::vector<Case> cases = {
        {"plain", Kind::Plain, envelope, envelope, false},
        {"DIME, one record", Kind::Dime, DimeRecord(0x04, soapType, envelope) + attachment, envelope, true},
        {"DIME, a record continued twice", Kind::Dime,
         DimeRecord(0x05, soapType, envelope.substr(0, 7)) + DimeRecord(0x01, "", envelope.substr(7, 1)) +
             DimeRecord(0x00, "", envelope.substr(8)) + attachment,
         envelope, true},
        {"MIME", Kind::Mime,
         "preamble\r\n\r\n--b\r\nContent-ID: <root>\r\nContent-Type: text/xml\r\n\r\n" + envelope +
             "\r\n--b\r\n\r\n<a",
         envelope + "\r\n--b\r\n\r\n<a", false},
    };
    for (const Case& c : cases)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", a byte at a time" : ""));
            const Framed framed = Frame(c.kind, c.body, byteByByte);
            EXPECT_EQ(framed.envelope, c.envelope);
            EXPECT_EQ(framed.ended, c.ended);
        }
}
