#pragma once
// What a server's answer may cost a client, from its first byte to its last, whatever its framing
// (a length, chunks, gzip'd, read to the connection's end):
//
// - It must begin with an HTTP status line: the runtime would read anything else (markup, a gzip
//   stream, DIME or MIME) as a body without a header, which nothing here would judge. Its header
//   is bounded.
// - An answer with an error status (a 404 of a misdirected proxy, a 503 of a gateway): the
//   runtime takes its text whole, as the error's detail, before anything else is read, into
//   memory of the size its Content-Length announces, or for as long as the text goes on. One that
//   announces more than the error bound is refused before that; one whose text, as it is decoded,
//   goes past it is refused there.
// - A SOAP fault (with any status: 200, 400, 500), which the runtime reads with each of its
//   strings (reason, code, actor, detail) whole: from the fault's start on, once what comes of it
//   goes past the error bound.
// - The markup of every answer as it is decoded and as the runtime reads it (AnswerMarkupScanner):
//   one tag, the attributes of one start tag, the steps the runtime takes along its list of
//   attribute names, one text; and markup the runtime would read otherwise than the scanner is
//   refused. The runtime keeps only the last start tag's attribute names: the rest are dropped as
//   each start tag has been read, so that names declared afresh on every element (a prefix
//   numbered anew each time) cost it no more than the same names would. The envelope is found as
//   the runtime finds it (SoapEnvelopeFraming): a DIME record of the envelope that ends before its
//   root element does is refused, and so is a framing the two would read apart.
// - Where the runtime reads past what it does not read whole (an element it does not know, the
//   rest of a value that holds elements), it would take a ">" after a "/" in a text for an empty
//   element's end and lose its place: an element it does not know is passed over as XML reads it,
//   and an end tag that ends another element than the one the runtime reads is refused. Values
//   nested deeper than the depth bound are refused.
// - The references of the message, at its body's end, before the runtime resolves them: the copies
//   it makes of a value held by value for each reference count with the memory below, and the
//   steps of its walks of the message's ids are bounded (AnswerReferenceWork); so are the steps of
//   those it takes as it reads, counted as the elements begin (AnswerIdWalks).
// - The message as it is decoded: the envelope and what the runtime keeps in memory beside it
//   (MIME parts, DIME records' fields); DIME attachments, which are streamed to files, are not in
//   it. And the memory the reading thread comes to hold as it reads the answer, as the allocator
//   counts it for that thread (ThreadHeldBytes), whoever takes it: the runtime, what a streamed
//   list's consumer builds of its entries; not what other threads allocate or free meanwhile.
// - Time: the answer must be read whole, to its last byte (the last chunk, the end of the gzip
//   stream, the last MIME part), once the context's receive time-out has passed since it was
//   first waited for (the runtime's own time-out is only the longest silence). Only the bytes of
//   a DIME attachment while they are streamed into a file are not under it: the time they take
//   does not count, while the records' headers and fields, the envelope, anything after the
//   message's last record and every record of a call that streams nothing to a file do. Those
//   bytes keep the silence rule and a floor on their pace (StreamedDataFloor): slower than it for
//   the receive time-out, they end the answer.
//
// Past any of these the call fails saying so in words, and the connection, with the rest of the
// answer unread, is closed.
//
// A plug-in of the SOAP runtime, installed on a client context.

#include "soap/access/AnswerMarkupScanner.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct soap;
enum class AnswerRefusal;

struct SoapAnswerBounds
{
    // The HTTP header, up to its empty line.
    std::size_t headerBytes = std::size_t{64} << 10;
    // The text of an HTTP error answer, or a SOAP fault from its start.
    std::size_t errorTextBytes = std::size_t{1} << 20;
    AnswerMarkupBounds markup;
    // The decoded message, attachments streamed to files aside.
    std::size_t messageBytes = std::size_t{256} << 20;
    // What the client comes to hold while it reads one answer and builds what it makes of it.
    std::size_t heldBytes = std::size_t{384} << 20;
    // How deep values may nest, as elements and through references.
    std::size_t depth = 128;
    // The least pace of a DIME attachment's data streamed into a file, kept over every span of the
    // receive time-out: far below the slowest line a user works on (256 kbit/s are 32000 bytes).
    std::size_t streamedBytesPerSecond = 1024;
    // The steps the runtime's walks of the message's ids take once it is read, as it resolves its
    // references (AnswerReferenceWork).
    std::size_t referenceSteps = std::size_t{1} << 26;
    // Where the receive time-out is set, for the words of an answer that did not end in it
    // ("HOST.ReceiveTimeout in ..."); empty: not said.
    std::string receiveTimeoutSetting;
};

// False when the runtime refused the plug-in.
bool InstallSoapAnswerLimits(struct soap* context, const SoapAnswerBounds& bounds);

// The context's bounds; null when the plug-in is not installed.
const SoapAnswerBounds* SoapAnswerBoundsOf(struct soap* context);

// What a user may do when the next answers are refused for the memory they take, said after the
// words of such a refusal; empty for nothing.
void SetLargeAnswerAdvice(struct soap* context, std::string advice);

// Between a DIME attachment's being opened to be streamed into a file and its close: only then
// does the answer keep the silence rule alone.
void NoteAttachmentStreaming(struct soap* context, bool streaming);

// The list whose start tag was read last is saved without the runtime's walk of every id for each
// of its items (AnswerIdWalks).
void NoteListSavedWithoutWalks(struct soap* context);

// How much more the reading thread holds than when the answer being read began.
std::size_t AnswerHeldGrowth(struct soap* context);

// When the answer being read (or last read) must have come whole: the receive time-out from when it
// was first waited for, moved on by the time attachments took to stream into files; none without a
// time-out or the plug-in.
std::optional<std::chrono::steady_clock::time_point> AnswerDeadline(struct soap* context);

// Fails a call whose answer was read whole but is refused for what it holds (a value that holds
// itself, values nested too deep, what it would make the client hold, a reference to no value), in
// the words a refusal as it came would have (with what is refused, for words that name it): sets
// the context's error and returns it.
int RefuseReadAnswer(struct soap* context, AnswerRefusal why, std::string unreadable = {});
