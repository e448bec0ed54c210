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
//   one tag, the attributes of one start tag, the attribute names of the message, one text; and
//   markup the runtime would read otherwise than the scanner is refused. The envelope is found as
//   the runtime finds it (SoapEnvelopeFraming): a DIME record of the envelope that ends before its
//   root element does is refused, and so is a framing the two would read apart.
// - The message as it is decoded: the envelope and what the runtime keeps in memory beside it
//   (MIME parts, DIME records' fields); DIME attachments, which are streamed to files, are not in
//   it. And what the message will make the client hold once read, counted from its elements, the
//   bytes of their start tags and their texts (a text's character becomes a wide character in
//   the runtime, then a string, then the item made of it).
// - Time: the answer must be read whole, to its last byte (the last chunk, the end of the gzip
//   stream, the last MIME part), once the context's receive time-out has passed since it was
//   first waited for (the runtime's own time-out is only the longest silence). Only a DIME
//   attachment streamed to a file after its envelope keeps the silence rule alone.
//
// Past any of these the call fails saying so in words, and the connection, with the rest of the
// answer unread, is closed.
//
// A plug-in of the SOAP runtime, installed on a client context.

#include "soap/access/AnswerMarkupScanner.h"

#include <cstddef>
#include <string>

struct soap;

// What the client holds of a message once it has read it, per part of it.
struct AnswerHoldingCosts
{
    std::size_t perElement = 128;
    std::size_t perStartTagByte = 2;
    std::size_t perTextByte = 12;
};

struct SoapAnswerBounds
{
    // The HTTP header, up to its empty line.
    std::size_t headerBytes = std::size_t{64} << 10;
    // The text of an HTTP error answer, or a SOAP fault from its start.
    std::size_t errorTextBytes = std::size_t{1} << 20;
    AnswerMarkupBounds markup;
    // The decoded message, attachments streamed to files aside.
    std::size_t messageBytes = std::size_t{256} << 20;
    // What the message makes the client hold once read.
    std::size_t heldBytes = std::size_t{512} << 20;
    AnswerHoldingCosts costs;
    // Where the receive time-out is set, for the words of an answer that did not end in it
    // ("HOST.ReceiveTimeout in ..."); empty: not said.
    std::string receiveTimeoutSetting;
};

// False when the runtime refused the plug-in.
bool InstallSoapAnswerLimits(struct soap* context, const SoapAnswerBounds& bounds);
