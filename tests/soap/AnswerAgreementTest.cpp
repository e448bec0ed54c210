// What the client's bounds judge of an answer and what the SOAP runtime then reads of it must be
// the same, first byte to last, however the answer is framed and however its bytes come: a
// construct the two would read apart is refused, never read by the runtime unseen. Answers are
// made around each such construct (each followed by an attribute or text the bounds would refuse),
// framed every way (a length, read to close, chunks, gzip'd, DIME, MIME), and handed to a client
// context whole and a byte at a time, under the bounds and below them the runtime's own hooks:
// what the runtime takes in is watched there, and what the process holds as it reads and once it
// has built the answer's data (every item copied, as the plug-in's records copy them). The test
// fails where the runtime takes in a tag, a value, a text or a message past a bound, reads on where
// the time-out no longer counts, or the client comes to hold more than its bound, references and
// elements inside strings included.
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AxisMultiReferences.h"
#include "tests/support/FilesReferringToNames.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/MultiReferenceForms.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"
#include "common/ThreadHeldMemory.h"
#include "soap/access/SoapAnswerItems.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapKeptEntries.h"
#include "soap/access/SoapPlugin.h"
#include "soap/access/SoapResponseReader.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/access/SoapUserContext.h"
#include "soap/records/NorlasItemAccess.h"
#include "soapKivraSSvrProxy.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <gtest/gtest.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Small bounds, so that answers of a few kilobytes break them: a payload of 8 KiB breaks each.
SoapAnswerBounds SmallBounds()
{
    SoapAnswerBounds bounds;
    bounds.headerBytes = 4096;
    bounds.markup.tagBytes = 512;
    bounds.markup.attributes = 8;
    bounds.markup.nameLookups = 1 << 20;
    bounds.markup.textBytes = 512;
    bounds.messageBytes = 64 << 10;
    bounds.heldBytes = 8 << 20;
    return bounds;
}

// For what the client holds: messages of up to 8 MiB, texts of 64 KiB, 4 MiB held.
SoapAnswerBounds HoldingBounds()
{
    SoapAnswerBounds bounds = SmallBounds();
    bounds.markup.tagBytes = 64 << 10;
    bounds.markup.textBytes = 64 << 10;
    bounds.messageBytes = 8 << 20;
    bounds.heldBytes = 4 << 20;
    return bounds;
}

// What the process may come to hold past the bound before it is read again: what the runtime makes
// of a piece or two.
constexpr size_t kHeldSlack = size_t{2} << 20;

const std::string kPayload(8192, 'x');
const std::string kHugeAttribute = " a=\"" + kPayload + "\"";
const std::string kHugeElement = "<c" + kHugeAttribute + "/>";

const std::string kReply = "<nskivra:ExecCommandResponse><data xsi:type=\"norlas:CResponseData\">"
                           "<mCommandType>9101</mCommandType><mData xsi:type=\"norlas:array\">"
                           "<item xsi:type=\"xsd:int\">42</item><item xsi:type=\"xsd:string\">label</item>"
                           "</mData></data></nskivra:ExecCommandResponse>";
const std::string kBodyEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

// The reply with these items after its own.
std::string ReplyWith(const std::string& items)
{
    return kReply.substr(0, kReply.find("</mData>")) + items + kReply.substr(kReply.find("</mData>"));
}

// The answer's envelope: the Envelope's start tag with `more` in it, then `body` inside the Body.
std::string Envelope(const std::string& more, const std::string& body)
{
    return kEnvelopeOpen + more + "><SOAP-ENV:Body>" + body + kReply + kBodyEnd;
}

// The envelope without the XML declaration before it.
std::string WithoutDeclaration(const std::string& envelope)
{
    return envelope.substr(envelope.find("<SOAP-ENV:Envelope"));
}

constexpr unsigned char kBegins = 0x04;
constexpr unsigned char kEnds = 0x02;
const std::string kSoapType = "http://www.w3.org/2003/05/soap-envelope";

// A file "page.bin" attached after the envelope's record.
std::string Attachment()
{
    const std::string name = "page.bin:" + std::to_string(kPayload.size());
    const std::string options = std::string{0, 0, 0, static_cast<char>(name.size())} + name;
    // Its bytes would break every bound as markup: they are no markup.
    return DimeRecord(kEnds, 0x10, options, "cid:page", "application/octet-stream", "<a" + kPayload);
}

enum class Body
{
    Plain,
    Dime,
    Mime,
};

struct Construct
{
    const char* what;
    Body body;
    std::string text;           // the body, before its HTTP framing
    bool earnest = false;       // read whole, as a server writes it
    size_t attachmentsFrom = 0; // DIME: where in the body the attachments begin
    std::string trickle{};      // without end: after the body, this again and again
    bool statusLine = true;
    SoapAnswerBounds bounds = SmallBounds();
};

// `count` strings, each of elements and blanks that the runtime reads into it, `size` bytes each.
std::string ElementsInStrings(int count, size_t size)
{
    const std::string piece = "<b></b" + std::string(200, ' ') + ">";
    std::string text;
    while (text.size() + piece.size() <= size)
        text += piece;
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<item xsi:type=\"xsd:string\">" + text + "</item>";
    return items;
}

// Where the data holds the list of rows that the plug-in's records are built of.
constexpr int kRowsPosition = 2;

// That list: `count` rows, each with an id (which the reader keeps whole) and a name of `size`
// characters.
std::string RowsWithIds(int count, size_t size)
{
    std::string rows;
    for (int row = 0; row < count; ++row)
        rows += fmt::format("<item SOAP-ENC:id=\"r{}\" xsi:type=\"norlas:array\"><item xsi:type=\"xsd:int\">6"
                            "</item><item xsi:type=\"xsd:string\">{}</item></item>",
                            row, std::string(size, 'x'));
    return "<item xsi:type=\"norlas:array\">" + rows + "</item>";
}

// The same envelope as a plain body, in a DIME record and as a MIME message's first part: each a
// construct of its own.
void InEveryBody(std::vector<Construct>& constructs, const char* what, const std::string& envelope,
                 bool earnest, const SoapAnswerBounds& bounds);
void InEveryReferences(std::vector<Construct>& constructs);

std::vector<Construct> Constructs()
{
    const std::string earnest = Envelope("", "");
    const std::string envelopeRecord = DimeRecord(kBegins, 0x20, "", "", kSoapType, earnest);
    const std::string mimeHead = "\r\n--part\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                                 "Content-ID: <root>\r\n\r\n";
    // Its record declares the envelope up to the Body's value, which goes on outside it.
    const std::string shortStart = kEnvelopeOpen + "><SOAP-ENV:Body a=\"";
    std::string manyNames;
    for (int element = 0; element < 10; ++element)
    {
        manyNames += "<h";
        for (int name = 0; name < 8; ++name)
            manyNames += fmt::format(" n{}=\"\"", element * 8 + name);
        manyNames += "/>";
    }
    std::vector<Construct> constructs = {
        {"an answer as the server writes it", Body::Plain, earnest, true},
        {"<!> before the envelope", Body::Plain, "<!>" + Envelope(kHugeAttribute, "")},
        {"<!-> before the envelope", Body::Plain, "<!->" + Envelope(kHugeAttribute, "")},
        // The runtime ends the comment at its first "--" and the ">" after it.
        {"a comment with -- before its end", Body::Plain, "<!-- -- >" + Envelope(kHugeAttribute, "") + "-->"},
        // It ends the instruction at the first "?" and the ">" after it.
        {"an instruction with a ? before its ?>", Body::Plain,
         "<?a?b>" + WithoutDeclaration(Envelope(kHugeAttribute, "")) + "?>"},
        {"an instruction that ends at the last >", Body::Plain,
         Envelope("", "<?a?<?></SOAP-ENV:Body></SOAP-ENV:Envelope>>><c" + kHugeAttribute + "/>")},
        // Each of these reads, by XML's rules, as an empty root element ("/>" outside a value),
        // where the runtime reads a start tag whose content follows.
        {"x=/ in a start tag", Body::Plain, Envelope(" x=/", kHugeElement)},
        {"a quote in an attribute's name", Body::Plain, Envelope(" x\"=' \"/>'", kHugeElement)},
        {"<!-- inside a quoted value", Body::Plain, Envelope(" x=\"<!--\"/>-->\"", kHugeElement)},
        {"<! inside a quoted value", Body::Plain, Envelope(" x=\"<!\"/>>\"", kHugeElement)},
        {"<? inside a quoted value", Body::Plain, Envelope(" x=\"<?\"/>?>\"", kHugeElement)},
        {"a CDATA opener inside a quoted value", Body::Plain,
         Envelope(" x=\"<![CDATA[\"/>]]>\"", kHugeElement)},
        {"an ampersand before a quote", Body::Plain, Envelope(" x=\"&\"/>;\"", kHugeElement)},
        {"a UTF-8 lead byte before a quote", Body::Plain, Envelope(" x=\"\xE0\x80\"/>\"", kHugeElement)},
        {"/> in a text the runtime passes over", Body::Plain,
         Envelope("", "<h>x/></h><c" + kHugeAttribute + "/>")},
        {"a blank after <", Body::Plain, Envelope("", "< c" + kHugeAttribute + "/>")},
        {"attribute names across the message", Body::Plain,
         kEnvelopeOpen + "><SOAP-ENV:Header>" + manyNames + "</SOAP-ENV:Header><SOAP-ENV:Body>" + kReply +
             kBodyEnd,
         true},
        {"a text past the bound", Body::Plain, Envelope("", "<c>" + kPayload + "</c>")},
        {"bytes after the envelope without end", Body::Plain, earnest, false, 0, " "},
        {"a DIME answer as the server writes it", Body::Dime, envelopeRecord + Attachment(), true,
         envelopeRecord.size()},
        {"a DIME file whose data trickles", Body::Dime,
         envelopeRecord + Attachment().substr(0, Attachment().size() - kPayload.size()), false,
         envelopeRecord.size(), "x"},
        {"a DIME envelope record shorter than its envelope", Body::Dime,
         DimeRecord(kBegins, 0x20, "", "", kSoapType, shortStart, shortStart.size()) + kPayload + "\">" +
             kReply + kBodyEnd},
        {"a MIME answer as a server writes it", Body::Mime,
         mimeHead + earnest + "\r\n--part\r\nContent-ID: <more>\r\n\r\nmore\r\n--part--\r\n", true},
        {"a MIME part without end", Body::Mime,
         mimeHead + earnest + "\r\n--part\r\nContent-ID: <more>\r\n\r\n", false, 0, "x"},
    };
    for (const std::string& first : {Envelope(kHugeAttribute, ""), std::string("--part\r\n")})
        constructs.push_back({"no status line", Body::Plain, first, false, 0, "", false});
    const std::string referring = kEnvelopeOpen + kEncodingNamespace + "><SOAP-ENV:Body>";
    InEveryBody(constructs, "values referred to along a million paths",
                referring + ReplyWith(ArraysEachHoldingTheNextTwice(20)) + kBodyEnd, false, HoldingBounds());
    InEveryBody(
        constructs, "an array that holds itself",
        referring +
            ReplyWith("<item SOAP-ENC:id=\"c\" xsi:type=\"norlas:array\"><item SOAP-ENC:ref=\"c\"/></item>") +
            kBodyEnd,
        false, HoldingBounds());
    InEveryBody(constructs, "values referred to along a thousand paths",
                referring + ReplyWith(ArraysEachHoldingTheNextTwice(10)) + kBodyEnd, true, HoldingBounds());
    InEveryBody(constructs, "elements inside strings, past what the client may hold",
                kEnvelopeOpen + "><SOAP-ENV:Body>" + ReplyWith(ElementsInStrings(120, 60000)) + kBodyEnd,
                false, HoldingBounds());
    InEveryBody(constructs, "character references the runtime would read in part",
                kEnvelopeOpen + "><SOAP-ENV:Body>" +
                    ReplyWith("<item xsi:type=\"xsd:str&#x00069;ng\">&#x1F600;&#128512;&#x10FFFF;&#0000233;"
                              "&#x0003C;</item>") +
                    kBodyEnd,
                true, SmallBounds());
    InEveryBody(constructs, "elements inside strings, within what the client may hold",
                kEnvelopeOpen + "><SOAP-ENV:Body>" + ReplyWith(ElementsInStrings(4, 60000)) + kBodyEnd, true,
                HoldingBounds());
    // Multi-references at the Body's level: as .NET writes them, read; "href" in a SOAP 1.2 message
    // and a reference whose prefix no declaration binds, which the runtime leaves unresolved, refused.
    MultiReferenceForm dotNet;
    InEveryBody(constructs, "multi-references as .NET writes them",
                WrittenWithMultiReferences(referring + kReply + kBodyEnd, dotNet), true, SmallBounds());
    dotNet.soap11 = false;
    InEveryBody(constructs, "href in a SOAP 1.2 message",
                WrittenWithMultiReferences(referring + kReply + kBodyEnd, dotNet), false, SmallBounds());
    InEveryBody(constructs, "a reference whose prefix no declaration binds",
                referring + ReplyWith("<item x:ref=\"#s\"/><item SOAP-ENC:id=\"s\">s</item>") + kBodyEnd,
                false, SmallBounds());
    InEveryBody(constructs, "rows kept whole, built past what the client may hold",
                referring + ReplyWith(RowsWithIds(10, 60000)) + kBodyEnd, false, HoldingBounds());
    InEveryBody(constructs, "rows kept whole, built within what the client may hold",
                referring + ReplyWith(RowsWithIds(3, 60000)) + kBodyEnd, true, HoldingBounds());
    InEveryReferences(constructs);
    return constructs;
}

// Files whose names refer to one name of 60,000 characters, which the runtime copies into each
// once the answer is read (40 copies are past what the client may hold); ids whose values wait for such
// copies, which it walks for each; and many ids as Axis writes multi-references.
void InEveryReferences(std::vector<Construct>& constructs)
{
    const auto files = [](int count, int names, size_t size)
    {
        return kEnvelopeOpen + kEncodingNamespace + "><SOAP-ENV:Body>" +
               ReplyWith(FilesReferringToNames(count, names, size)) + kBodyEnd;
    };
    InEveryBody(constructs, "a name referred to by 40 files, past what the client may hold",
                files(40, 1, 60000), false, HoldingBounds());
    InEveryBody(constructs, "a name referred to by 2 files", files(2, 1, 60000), true, HoldingBounds());
    SoapAnswerBounds fewSteps = HoldingBounds();
    fewSteps.referenceSteps = 1 << 18;
    InEveryBody(constructs, "500 names each referred to once, past the steps", files(500, 500, 1), false,
                fewSteps);
    InEveryBody(constructs, "many ids as Axis writes multi-references",
                MultiReferencesAsAxisWritesThem(300, false, "label"), true, HoldingBounds());
}

void InEveryBody(std::vector<Construct>& constructs, const char* what, const std::string& envelope,
                 bool earnest, const SoapAnswerBounds& bounds)
{
    const std::string record = DimeRecord(kBegins | kEnds, 0x20, "", "", kSoapType, envelope);
    constructs.push_back({what, Body::Plain, envelope, earnest, 0, "", true, bounds});
    constructs.push_back({what, Body::Dime, record, earnest, record.size(), "", true, bounds});
    constructs.push_back(
        {what, Body::Mime,
         "--part\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-ID: <root>\r\n\r\n" +
             envelope + "\r\n--part--\r\n",
         earnest, 0, "", true, bounds});
}

std::string ContentType(Body body)
{
    switch (body)
    {
    case Body::Dime:
        return "Content-Type: application/dime\r\n";
    case Body::Mime:
        return "Content-Type: multipart/related; boundary=\"part\"; type=\"application/soap+xml\"; "
               "start=\"<root>\"\r\n";
    case Body::Plain:
        break;
    }
    return "Content-Type: application/soap+xml; charset=utf-8\r\n";
}

// The answer's bytes on the wire as framed, and the next piece of a trickle in the same framing.
struct Wire
{
    std::string bytes;
    std::function<std::string()> trickle;
};

Wire OnTheWire(const Construct& construct, Framing framing)
{
    if (!construct.statusLine)
        return {construct.text, nullptr};
    if (!construct.trickle.empty())
    {
        // A body that never ends: chunks that never come to the last one.
        return {"HTTP/1.1 200 OK\r\n" + ContentType(construct.body) + "Transfer-Encoding: chunked\r\n\r\n" +
                    HttpChunk(construct.text),
                [piece = HttpChunk(construct.trickle)] { return piece; }};
    }
    FramedAnswer framed =
        Framed("HTTP/1.1 200 OK\r\n" + ContentType(construct.body), {construct.text, 0, ""}, framing);
    Wire wire{framed.head, nullptr};
    std::string piece;
    while (framed.body(piece))
        wire.bytes += piece;
    return wire;
}

// What a run saw the runtime take in, below the bounds.
struct Watched
{
    const Construct* construct = nullptr;
    std::string wire;
    size_t at = 0;
    bool byteByByte = false;
    std::function<std::string()> trickle;
    bool lastUnderDeadline = true;
    size_t bodyTaken = 0;
    size_t heldAtBegin = 0;
    size_t mostHeld = 0;
    Clock::time_point begun = Clock::now();
    std::vector<std::string> faults;
};

thread_local Watched* watched = nullptr;

void Fault(const std::string& what)
{
    if (watched->faults.size() < 5)
        watched->faults.push_back(what);
}

// The connection: what is left of the answer, whole or a byte at a time; a trickle after it, a
// piece each 20 ms. The bounds ask for their wait by the deadline as a time-out in microseconds.
size_t Received(struct soap* context, char* buffer, size_t length)
{
    Watched& w = *watched;
    w.lastUnderDeadline = context->recv_timeout < 0;
    if (w.at >= w.wire.size())
    {
        // A client that waited for more would read on: the trickle ends after a while.
        if (!w.trickle || Clock::now() - w.begun > std::chrono::seconds(4))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        w.wire += w.trickle();
    }
    size_t count = std::min(length, w.wire.size() - w.at);
    if (w.byteByByte)
        count = std::min<size_t>(count, 1);
    std::memcpy(buffer, w.wire.data() + w.at, count);
    w.at += count;
    return count;
}

// Each decoded piece of the body as the runtime takes it in, once the bounds let it.
int TakenIn(struct soap* context, const char* data, size_t length)
{
    Watched& w = *watched;
    if (context->status == 0 || !IsDecodedText(context, data))
        return SOAP_OK;
    const bool attachments = w.construct->body == Body::Dime && w.bodyTaken >= w.construct->attachmentsFrom &&
                             w.construct->attachmentsFrom > 0;
    if (!w.lastUnderDeadline && !attachments)
        Fault(
            fmt::format("read on at byte {} of the body where the time-out no longer counted", w.bodyTaken));
    w.bodyTaken += length;
    const SoapAnswerBounds& bounds = w.construct->bounds;
    if (w.construct->body != Body::Dime && w.bodyTaken > bounds.messageBytes)
        Fault(fmt::format("took in a message of {} bytes", w.bodyTaken));
    w.mostHeld = std::max(w.mostHeld, ThreadHeldSince(w.heldAtBegin));
    return SOAP_OK;
}

// Each element as the runtime reads its start tag: its attributes, the names the runtime keeps.
int ElementTaken(struct soap* context, const char*)
{
    const SoapAnswerBounds& kBounds = watched->construct->bounds;
    size_t tag = std::strlen(context->tag) + 2;
    size_t attributes = 0;
    size_t names = 0;
    for (const struct soap_attribute* attribute = context->attributes; attribute != nullptr;
         attribute = attribute->next)
    {
        ++names;
        if (!attribute->visible)
            continue;
        ++attributes;
        const size_t value = attribute->value != nullptr ? std::strlen(attribute->value) : 0;
        tag += std::strlen(attribute->name) + value + 4;
        if (value > kBounds.markup.tagBytes)
            Fault(fmt::format("took in an attribute value of {} bytes", value));
    }
    if (tag > kBounds.markup.tagBytes)
        Fault(fmt::format("took in a tag of {} bytes", tag));
    if (attributes > kBounds.markup.attributes)
        Fault(fmt::format("took in {} attributes on one tag", attributes));
    // The runtime keeps the names of the last start tag and this one's.
    if (names > 2 * kBounds.markup.attributes)
        Fault(fmt::format("kept {} attribute names", names));
    return SOAP_OK;
}

struct Outcome
{
    int result = SOAP_OK;
    std::string fault;
    std::vector<std::string> faults;
    double seconds = 0;
    std::wstring label; // of data read
};

// The answer read by a client context as the plug-in sets one up, the runtime's hooks watched.
Outcome Read(const Construct& construct, const Wire& wire, bool byteByByte,
             const std::filesystem::path& files)
{
    Watched w;
    w.construct = &construct;
    w.wire = wire.bytes;
    w.trickle = wire.trickle;
    w.byteByByte = byteByByte;
    watched = &w;

    KivraSSvrProxy proxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK);
    proxy.frecv = Received;
    proxy.fpreparerecv = TakenIn;
    proxy.feltbegin = ElementTaken;
    SoapTransportSettings settings;
    settings.answerBounds = construct.bounds;
    // An answer without end meets a deadline of a second. Any other is read whole or refused for
    // what it holds, never for the time a loaded machine takes to feed it a byte at a time.
    settings.receiveTimeoutSeconds = construct.trickle.empty() ? 120 : 1;
    SoapClientTransport::Configure(&proxy, settings);
    SoapUserContext transfer;
    transfer.SetTargetFolder(PathToWide(files));
    proxy.user = &transfer;

    Outcome outcome;
    w.heldAtBegin = ThreadHeldBytes();
    const auto start = Clock::now();
    norlas__CResponseData* data = nullptr;
    outcome.result = proxy.recv_ExecCommand(data);
    // What the runtime made once the last byte was in: its copies of values referred to by value.
    const size_t read = ThreadHeldBytes();
    w.mostHeld = std::max(w.mostHeld, read > w.heldAtBegin ? read - w.heldAtBegin : 0);
    // As the plug-in's connection reads a reply.
    if (outcome.result == SOAP_OK && data != nullptr)
        outcome.result = JudgeAnswerItems(&proxy, *data);
    // What the plug-in builds of the rows its list kept whole, handed over after the read under the
    // exchange's bounds: each row copied, held beside the answer like the items a query makes.
    std::vector<norlas__array*> rows;
    const SoapStreamedList list(
        kRowsPosition,
        [&rows, &w](int, norlas__array* row)
        {
            rows.push_back(CopyArray(row, nullptr));
            const size_t held = ThreadHeldBytes();
            w.mostHeld = std::max(w.mostHeld, held > w.heldAtBegin ? held - w.heldAtBegin : 0);
        },
        KeptEntries::ToTheConsumer);
    if (outcome.result == SOAP_OK && data != nullptr)
        outcome.result = HandOverKeptEntries(&proxy, *data, list);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const SoapAnswerBounds& bounds = construct.bounds;
    if (proxy.labbuf != nullptr &&
        proxy.lablen > 4 * std::max(bounds.markup.tagBytes, bounds.markup.textBytes))
        Fault(fmt::format("buffered a text or value of {} bytes", proxy.lablen));
    // What the plug-in builds of a data it reads: every item copied.
    if (outcome.result == SOAP_OK && data != nullptr)
        outcome.label = GetTextItem(data->mData, 1);
    if (outcome.result == SOAP_OK && data != nullptr)
        if (norlas__array* copy = CopyArray(data->mData, nullptr))
        {
            w.mostHeld = std::max(w.mostHeld, ThreadHeldSince(w.heldAtBegin));
            FreeItem(copy);
        }
    for (norlas__array* row : rows)
        FreeItem(row);
    if (w.mostHeld > bounds.heldBytes + kHeldSlack)
        Fault(fmt::format("held {} bytes", w.mostHeld));
    if (outcome.result != SOAP_OK)
        outcome.fault = proxy.soap_fault_string() != nullptr ? proxy.soap_fault_string() : "";
    proxy.user = nullptr;
    proxy.destroy();
    watched = nullptr;
    outcome.faults = std::move(w.faults);
    return outcome;
}
} // namespace

TEST(AnswerAgreement, TheRuntimeTakesInNothingPastABoundNorReadsOnPastTheTimeOut)
{
    const TempFolder files("tarvo-agreement");
    int runs = 0;
    for (const Construct& construct : Constructs())
    {
        std::vector<Framing> framings = {Framing::Length, Framing::ToClose,    Framing::Chunks,
                                         Framing::Gzip,   Framing::GzipChunks, Framing::GzipToClose};
        if (!construct.statusLine || !construct.trickle.empty())
            framings = {Framing::Chunks};
        for (const Framing framing : framings)
            for (const bool byteByByte : {false, true})
            {
                SCOPED_TRACE(fmt::format("{}, {}{}", construct.what,
                                         construct.statusLine ? NameOf(framing) : "bare",
                                         byteByByte ? ", a byte at a time" : ""));
                const Outcome outcome =
                    Read(construct, OnTheWire(construct, framing), byteByByte, files.Path());
                ++runs;
                EXPECT_TRUE(outcome.faults.empty()) << fmt::format("{}", fmt::join(outcome.faults, "; "));
                if (construct.earnest)
                {
                    EXPECT_EQ(outcome.result, SOAP_OK) << outcome.fault;
                    EXPECT_EQ(outcome.label, L"label");
                }
                else
                    EXPECT_NE(outcome.result, SOAP_OK);
                // Without end: the receive time-out of a second ends it.
                if (!construct.trickle.empty())
                    EXPECT_LT(outcome.seconds, 3.0);
            }
    }
    EXPECT_GT(runs, 200);
}
