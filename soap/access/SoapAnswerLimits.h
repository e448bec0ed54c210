#pragma once
// What a server's answer may cost a client, from its first byte, whatever its framing (a length,
// chunks, gzip'd, read to the connection's end):
//
// - An answer with an error status (a 404 of a misdirected proxy, a 503 of a gateway): the
//   runtime takes its text whole, as the error's detail, before anything else is read, into
//   memory of the size its Content-Length announces, or for as long as the text goes on. One that
//   announces more than the error bound is refused before that; one whose text, as it is decoded,
//   goes past it is refused there.
// - A SOAP fault (with any status: 200, 400, 500), which the runtime reads with each of its
//   strings (reason, code, actor, detail) whole: from the fault's start on, once what comes of it
//   goes past the error bound.
// - The markup of every answer as it is decoded (AnswerMarkupScanner): one tag, the attributes
//   of one start tag, one text (a string, a base64 value, the blanks between two elements).
// - The message as it is decoded: the envelope and any attachment the runtime keeps in memory;
//   DIME attachments, which are streamed to files, are not in it.
// - Time: the reading of the envelope as a whole ends once the context's receive time-out has
//   passed since the answer was first waited for (the runtime's own time-out is only the longest
//   silence). What follows the envelope (a streamed attachment) keeps the silence rule alone.
//
// Past any of these the call fails saying so in words, and the connection, with the rest of the
// answer unread, is closed.
//
// A plug-in of the SOAP runtime, installed on a client context.

#include "soap/access/AnswerMarkupScanner.h"

#include <cstddef>

struct soap;

struct SoapAnswerBounds
{
    // The text of an HTTP error answer, or a SOAP fault from its start.
    std::size_t errorTextBytes = std::size_t{1} << 20;
    AnswerMarkupBounds markup;
    // The decoded message, attachments streamed to files aside.
    std::size_t messageBytes = std::size_t{256} << 20;
};

// False when the runtime refused the plug-in.
bool InstallSoapAnswerLimits(struct soap* context, const SoapAnswerBounds& bounds);
