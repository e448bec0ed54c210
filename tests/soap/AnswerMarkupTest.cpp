// The markup of an answer as the client follows it before the runtime reads it, and where its
// envelope is in a DIME or MIME body: the same whether it comes whole or a byte at a time. Markup
// or framing that the runtime would read otherwise is refused, saying what it is.
#include "soap/access/AnswerMarkupScanner.h"
#include "soap/access/SoapEnvelopeFraming.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using Breach = AnswerMarkupScanner::Breach;

// What one scan leaves behind: the answer of the last Feed, then whether the root element closed
// and, for refused markup, the words that say why.
struct Scanned
{
    Breach breach = Breach::None;
    bool rootEnded = false;
    std::string unreadable;
};

// Runs one new scanner over the markup, in a single Feed or in one Feed for each byte, and asks
// for the rest only once all of it is fed.
Scanned Scan(const std::string& markup, const AnswerMarkupBounds& bounds, bool byteByByte)
{
    AnswerMarkupScanner scanner(bounds);
    Scanned scanned;
    // Each Feed overwrites the breach, and feeding goes on after a refusal, so the last answer is
    // the one kept. The tests thus also need a breach to stay reported: in "<a
    // b=\"123456789\"></a>" the start tag is over its bound, yet "</a>" is still fed after it and
    // Breach::Tag is still expected.
    if (byteByByte)
        for (const char c : markup)
            scanned.breach = scanner.Feed(&c, 1);
    else
        scanned.breach = scanner.Feed(markup.data(), markup.size());
    scanned.rootEnded = scanner.RootEnded();
    scanned.unreadable = scanner.Unreadable();
    return scanned;
}
} // namespace

// Each bound is approached from both sides: markup that just meets it passes and the root ends,
// while markup one step over is refused with the breach of that bound, the root still open.
TEST(AnswerMarkup, TagsAttributesAndTextsAreCountedAsTheRuntimeReadsThem)
{
    struct Case
    {
        const char* what;
        std::string markup;
        Breach breach;
        // A refused answer expects false here, since the scan stops short of the root's end; a
        // passed one expects true, even with bytes after the root.
        bool rootEnded;
    };
    // Tags of at most 16 bytes, 2 attributes, attribute names looked up in 12 steps, texts of 4
    // bytes.
    const AnswerMarkupBounds bounds{.tagBytes = 16, .attributes = 2, .nameLookups = 12, .textBytes = 4};
    // A text counts its raw bytes, summed over comments and CDATA sections: "&amp;" is 5 bytes
    // though it is one character, "12" and "34" around a comment make 4 and pass, "12" and "345"
    // make 5. The CDATA section "123]]]]>" closes at its last "]]>", so its content "123]]" is 5
    // bytes, while "1" and then "<b>" in CDATA make 4. The name lookups come to 1+4+2+1 = 8,
    // within 12; the tag e adds 5, and 13 is refused.
    const std::vector<Case> cases = {
        {"within every bound, what follows the root unread", "<a><b>1234</b></a><" + std::string(99, 'x'),
         Breach::None, true},
        {"an empty root", "<a/>" + std::string(99, 'x'), Breach::None, true},
        {"a start tag of 16 bytes", "<a b=\"12345678\"></a>", Breach::None, true},
        {"a start tag of 17 bytes", "<a b=\"123456789\"></a>", Breach::Tag, false},
        {"an end tag of 17 bytes", "<a></a             >", Breach::Tag, false},
        {"two attributes, an equals sign in a value", "<a x='=' y=\"=\"/>", Breach::None, true},
        {"three attributes", "<a x='' y='' z=''/>", Breach::Attributes, false},
        // The runtime keeps only the names of the last start tag: at each start tag it walks them,
        // goes along them to each name of the tag (to their end for a new one), and walks them
        // with the tag's new names again (a: 0+0+1, b: 1+1+2, c: 1+1, d: 0+0+1, e: 1+1+1+2).
        {"eight steps, names declared afresh on each tag", "<a x=''><b y=''/><c/><d y=''/></a>", Breach::None,
         true},
        {"thirteen steps", "<a x=''><b y=''/><c/><d y=''/><e x='' y=''/></a>", Breach::NameLookups, false},
        {"a text of 5 bytes", "<a>12345</a>", Breach::Text, false},
        {"a reference counts its bytes", "<a>&amp;</a>", Breach::Text, false},
        {"blanks before an element", "<a>     <b/></a>", Breach::Text, false},
        {"a comment neither counts nor ends a text", "<a>12<!-- <b>345678 - -->34</a>", Breach::None, true},
        {"a text across a comment", "<a>12<!---->345</a>", Breach::Text, false},
        {"a CDATA section's content is text", "<a><![CDATA[123]]]]></a>", Breach::Text, false},
        {"a CDATA section within the bound", "<a>1<![CDATA[<b>]]></a>", Breach::None, true},
        {"the XML declaration", "<?xml a='1'?>\n<a>1</a>", Breach::None, true},
        {"nested elements end with the root", "<a><a><a/></a>1</a>x", Breach::None, true},
    };
    // A byte at a time cuts each tag, reference and delimiter at every place it can be cut, so
    // what the scanner knows must carry over from one Feed to the next.
    for (const Case& c : cases)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", a byte at a time" : ""));
            const Scanned scanned = Scan(c.markup, bounds, byteByByte);
            EXPECT_EQ(scanned.breach, c.breach) << scanned.unreadable;
            EXPECT_EQ(scanned.rootEnded, c.rootEnded);
        }
}

// What the runtime reads its own way, where the scanner would read XML's: each is refused, where
// it stands, whatever follows (here an attribute the bounds would refuse, which the runtime would
// take in unseen).
TEST(AnswerMarkup, MarkupTheRuntimeReadsItsOwnWayIsRefused)
{
    struct Case
    {
        const char* what;
        std::string markup;
        // Compared word for word, so a change to the scanner's wording has to be made here too.
        std::string unreadable;
    };
    // Stands behind the malformed markup in many of the cases, so that the expected breach must be
    // the markup's own and not one that this attribute might cause.
    const std::string huge = " a=\"" + std::string(100, 'x') + "\"";
    // Several cases turn on where a reader thinks a construct ends. The byte E0 announces a UTF-8
    // sequence of three bytes, so a reader that takes the next two unchecked swallows the quote or
    // "<" after "\x80", and reads the rest of the tag as something else. "&eacutes;" has seven
    // characters between "&" and ";", one more than is read whole; "&eacute;", with six, passes in
    // the next test. The bytes EF BB BF are three ordinary characters in ISO-8859-1, but are
    // refused there as they read as a byte order mark.
    const std::vector<Case> cases = {
        {"<!> before the root", "<!><a" + huge + "/>", "a document type or other declaration"},
        {"<!-> before the root", "<!-><a" + huge + "/>", "a malformed comment"},
        {"a document type declaration", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>",
         "a document type or other declaration"},
        {"-- inside a comment", "<!-- a -- b --><a" + huge + "/>", "\"--\" inside a comment"},
        {"a processing instruction", "<a><?pi x?></a>", "a processing instruction"},
        {"an instruction that ends at the last >", "<a><?a?<?></a>>><b" + huge + "/></a>",
         "a processing instruction"},
        {"an instruction with a ? before its ?>", "<?xml a?b?><a/>", "a malformed XML declaration"},
        {"an instruction other than the declaration first", "<?pi x?><a/>", "a processing instruction"},
        {"the declaration after the root began", "<a><?xml version='1.0'?></a>", "a processing instruction"},
        {"a blank after <", "< a" + huge + "/>", "a blank after \"<\""},
        {"< before a blank in a text", "<a>1 < 2</a>", "a blank after \"<\""},
        {"<% ", "<a><%x%></a>", "a \"<\" that begins no tag, comment or CDATA section"},
        {"x=/ in a start tag", "<a x=/" + huge + ">", "an attribute value without quotes"},
        {"an unquoted value", "<a x=1/>", "an attribute value without quotes"},
        {"an attribute without a value", "<a x/>", "an attribute without a value"},
        {"a quote in an attribute's name", "<a x\"=\"\" y=\"/><b" + huge + "/>",
         "a quote in an attribute's name"},
        {"a quote that begins a name", "<a \"x\"=\"\"/>", "a quote in an attribute's name"},
        {"<!-- inside a quoted value", "<a x=\"<!-- \"" + huge + " -->\"/>", "\"<\" in an attribute value"},
        {"<! inside a quoted value", "<a x=\"<!x\"" + huge + ">\"/>", "\"<\" in an attribute value"},
        {"<? inside a quoted value", "<a x=\"<?x\"" + huge + "?>\"/>", "\"<\" in an attribute value"},
        {"a CDATA opener inside a quoted value", "<a x=\"<![CDATA[\"" + huge + "]]>\"/>",
         "\"<\" in an attribute value"},
        {"an ampersand that reads the quote after it", "<a x=\"&\"" + huge + "/>",
         "an ampersand that begins no reference"},
        {"an ampersand without a semicolon", "<a>a & b</a>", "an ampersand that begins no reference"},
        {"a lead byte that reads the quote after it", "<a x=\"\xE0\x80\"" + huge + "\"/>",
         "bytes that are not UTF-8"},
        {"a lead byte that reads the < after it", "<a>\xE0\x80<b" + huge + "/></a>",
         "bytes that are not UTF-8"},
        {"a byte that is no UTF-8 at all", "<a>\xFF</a>", "bytes that are not UTF-8"},
        {"a Latin-1 byte order mark", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xEF\xBB\xBF</a>",
         "bytes that read as a byte order mark"},
        {"a control character", "<a>\x01</a>", "a control character"},
        {"a name the runtime reads in part", "<a>&eacutes;</a>",
         "a named reference of more than six characters between \"&\" and \";\", which this client does not "
         "read whole"},
        {"a / in a tag that does not end it", "<a/ x>", "a \"/\" in a tag that does not end it"},
        {"attributes not set apart", "<a x=\"1\"y=\"2\"/>", "attributes not set apart by blanks"},
        {"text before the root", "x<a/>", "text outside the root element"},
        {"an end tag first", "</a>", "an end tag with no element open"},
        {"a CDATA section before the root", "<![CDATA[x]]><a/>", "a CDATA section outside the root element"},
        {"a malformed CDATA opener", "<a><![CDAT[x]]></a>", "a malformed CDATA section"},
        {"a character no name holds", "<a&b/>", "a character that no name holds"},
    };
    // Fed singly, "<!" may still begin a comment, a CDATA section or a declaration, and only later
    // calls settle which: "<!>" must be named a declaration and "<!->" a malformed comment, just
    // as when they come whole.
    for (const Case& c : cases)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", a byte at a time" : ""));
            const Scanned scanned = Scan(c.markup, AnswerMarkupBounds{}, byteByByte);
            EXPECT_EQ(scanned.breach, Breach::Markup);
            EXPECT_EQ(scanned.unreadable, c.unreadable);
        }
}

// What both read alike passes: the forms servers write.
TEST(AnswerMarkup, MarkupBothReadAlikeIsRead)
{
    // Counterparts of the refused cases. A byte order mark is accepted at the very start, before
    // the declaration. The lone bytes E9 and FF pass because the declaration names ISO-8859-1,
    // whereas FF without one is refused above as no UTF-8. Blanks around "=" and before the ">" of
    // an end tag are fine, as is one kind of quote inside a value set in the other.
    const std::vector<std::string> answers = {
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e:E xmlns:e='u' a = \"1\" >\r\n"
        "\t<b x=\"&lt;&#60;&#x3C;&quot;'&gt;/\">caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 &amp; ] ]]> "
        "&apos;</b>"
        "<!-- c - d --><![CDATA[<x y='>']]><c/><d /></e:E >\r\n",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9 \xFF</a>",
        // ">" after "/" is XML's in a text, a CDATA section and a value; references the runtime
        // reads whole.
        "<a x=\"/>\">Pie &lt;br/> foto<![CDATA[Pie <br/> foto]]>&#65535;&#x0041;&eacute;</a>",
        // Character references of any length, which the runtime is handed as it reads their
        // characters (AnswerCharacterReferences).
        "<a x=\"&#x00041;\">&#x1F600;&#128512;&#x10FFFF;&#0000233;</a>",
    };
    for (const std::string& answer : answers)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(answer);
            const Scanned scanned = Scan(answer, AnswerMarkupBounds{}, byteByByte);
            EXPECT_EQ(scanned.breach, Breach::None) << scanned.unreadable;
            // The line break after the first answer's end tag must not undo this.
            EXPECT_TRUE(scanned.rootEnded);
        }
}

namespace
{
// What the framing makes of a body: the bytes it handed on as the envelope, whether it saw the
// envelope's end, and its reason if it refused the body.
struct Framed
{
    // Keeps what was handed on before a refusal, so it can hold the beginning of an envelope.
    std::string envelope;
    bool ended = false;
    std::string unreadable;
};

// Passes a body through one framing, whole or a byte at a time. The start names the MIME part that
// should hold the envelope; left empty, it names none.
Framed Frame(SoapEnvelopeFraming::Kind kind, const std::string& body, bool byteByByte,
             const std::string& start = {})
{
    SoapEnvelopeFraming framing(kind, start);
    Framed framed;
    // Appends, because the envelope may come in pieces: over many Feed calls, or from several
    // records of one body.
    auto take = [&framed](const char* data, size_t size) { framed.envelope.append(data, size); };
    if (byteByByte)
        for (const char c : body)
            framing.Feed(&c, 1, take);
    else
        framing.Feed(body.data(), body.size(), take);
    framed.ended = framing.Ended();
    framed.unreadable = framing.Unreadable();
    return framed;
}

// A DIME record: its flags, then the lengths of its options and id, of its type and of its data,
// each field padded to four bytes.
std::string DimeRecord(unsigned char flags, const std::string& type, const std::string& data,
                       const std::string& options = {})
{
    // The outer remainder keeps a field that is already a multiple of four as it is: 7 bytes get 1
    // zero, 8 bytes get none rather than 4.
    auto pad = [](std::string field) { return field + std::string((4 - field.size() % 4) % 4, '\0'); };
    // The caller's flags fill the low bits beside 0x08: 0x04 marks the first record, 0x02 the last
    // and 0x01 one that is continued. The id's length is always zero here.
    std::string record{static_cast<char>(0x08 | flags), 0x20, 0, static_cast<char>(options.size()), 0, 0};
    record += static_cast<char>(type.size() >> 8);
    record += static_cast<char>(type.size() & 0xFF);
    // Lengths are written high byte first and count the data without its padding: 0x13C becomes 00
    // 00 01 3C.
    for (const int shift : {24, 16, 8, 0})
        record += static_cast<char>((data.size() >> shift) & 0xFF);
    // Each field is padded by itself. A chunk of 7 bytes is therefore followed by one zero, which
    // the framing has to drop for the chunks to join into the envelope.
    return record + pad(options) + pad(type) + pad(data);
}
} // namespace

// In DIME the records' lengths say where the envelope ends. In a plain or MIME body the framing
// does not report an end, and hands on what follows the envelope too.
TEST(AnswerMarkup, TheEnvelopeIsFoundInADimeOrMimeBody)
{
    // A length whose last byte is "<", a type that reads as a name after it.
    const std::string envelope = "<e:Envelope>" + std::string(0x13C - 25, ' ') + "</e:Envelope>";
    // 25 is the length of the two tags, 12 and 13. Keeping the total at 0x13C matters: its last
    // byte, 3C, is "<", and the type "http:..." comes right behind it in the record, so a search
    // for the first "<" would find a tag in the header.
    ASSERT_EQ(envelope.size(), 0x13Cu);
    const std::string soapType = "http://schemas.xmlsoap.org/soap/envelope/";
    // Its data begins like a tag as well; none of it may reach the envelope.
    const std::string attachment = DimeRecord(0x02, "application/octet-stream", "<a" + std::string(99, '='));
    struct Case
    {
        const char* what;
        SoapEnvelopeFraming::Kind kind;
        std::string body;
        // For a refused body, the bytes handed on before the fault was met, which may be none.
        std::string envelope;
        bool ended;
        std::string unreadable;
        std::string start;
    };
    using Kind = SoapEnvelopeFraming::Kind;
    // The boundary and the next part's "<a" come after the envelope and are expected to be handed
    // on with it; the scanner raises no breach for what follows the root.
    const std::string part =
        "--b\r\nContent-ID: <root>\r\nContent-Type: text/xml\r\n\r\n" + envelope + "\r\n--b\r\n\r\n<a";
    // The record continued twice carries 7, 1 and 308 of the 316 bytes, flagged 0x05, 0x01 and
    // 0x00, the last closing the envelope before the attachment. Where the second record wrongly
    // has a type, the first 7 bytes are already out; where the first record is both continued and
    // last (0x07), it is refused before its data. Blank lines before the first MIME boundary are
    // allowed, other text is not, and "<root>" and "cid:root" name the same part.
    const std::vector<Case> cases = {
        {"plain", Kind::Plain, envelope, envelope, false, "", ""},
        {"DIME, one record", Kind::Dime, DimeRecord(0x04, soapType, envelope) + attachment, envelope, true,
         "", ""},
        {"DIME, a record continued twice", Kind::Dime,
         DimeRecord(0x05, soapType, envelope.substr(0, 7)) + DimeRecord(0x01, "", envelope.substr(7, 1)) +
             DimeRecord(0x00, "", envelope.substr(8)) + attachment,
         envelope, true, "", ""},
        {"DIME, a continuing record with a type", Kind::Dime,
         DimeRecord(0x05, soapType, envelope.substr(0, 7)) + DimeRecord(0x00, "t", envelope.substr(7)),
         envelope.substr(0, 7), false, "a record that continues the envelope with options, an id or a type",
         ""},
        {"DIME, a continued record that ends the message", Kind::Dime,
         DimeRecord(0x07, soapType, envelope.substr(0, 7)) + DimeRecord(0x00, "", envelope.substr(7)), "",
         false, "an envelope record that is continued and ends the message", ""},
        {"MIME", Kind::Mime, "\r\n\r\n" + part, envelope + "\r\n--b\r\n\r\n<a", false, "", "<root>"},
        {"MIME, the start named with cid:", Kind::Mime, part, envelope + "\r\n--b\r\n\r\n<a", false, "",
         "cid:root"},
        {"MIME, a preamble", Kind::Mime, "preamble--b\r\n\r\n" + part, "", false, "a MIME preamble", ""},
        {"MIME, a folded header", Kind::Mime, "--b\r\nContent-ID:\r\n <root>\r\n\r\n" + envelope, "", false,
         "a folded MIME header line", ""},
        {"MIME, a CR without LF", Kind::Mime, "--b\r\nContent-ID: x\rX: <root>\r\n\r\n" + envelope, "", false,
         "a CR without LF in the MIME headers", ""},
        {"MIME, the envelope elsewhere", Kind::Mime, part, "", false,
         "a first part that is not the one its start parameter names", "<other>"},
        {"MIME, DIME inside", Kind::Mime, "--b\r\nContent-Type: application/DIME\r\n\r\n" + envelope, "",
         false, "a DIME message inside a MIME part", ""},
    };
    // One byte per Feed also splits record headers, padding, boundaries and header lines, and must
    // give the same envelope, end and reason.
    for (const Case& c : cases)
        for (const bool byteByByte : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (byteByByte ? ", a byte at a time" : ""));
            const Framed framed = Frame(c.kind, c.body, byteByByte, c.start);
            EXPECT_EQ(framed.envelope, c.envelope);
            EXPECT_EQ(framed.ended, c.ended);
            EXPECT_EQ(framed.unreadable, c.unreadable);
        }
}
