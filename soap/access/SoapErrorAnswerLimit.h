#pragma once
// What a server's HTTP error answer or SOAP fault may cost a client. The runtime takes an answer
// with an error status (a 404 of a misdirected proxy, a 503 of a gateway) as the error and reads
// its text whole, as the error's detail, before anything else is read: into memory of the size its
// Content-Length announces, or, in chunks, compressed or without a length, for as long as the text
// goes on. An answer that announces more than the limit is refused before that; one whose text, as
// it is decoded, goes past the limit is refused there. A fault (with any status: 200, 400, 500)
// the runtime reads as any answer, element by element, each of its strings (reason, code, actor,
// detail) whole: from the fault's start on, the answer is refused once what comes of it, as it is
// decoded, goes past the limit. Either way the call fails saying so, and the connection, with the
// rest of that answer unread, is closed.
//
// A plug-in of the SOAP runtime, installed on a client context.

#include <cstddef>

struct soap;

// False when the runtime refused the plug-in.
bool InstallSoapErrorAnswerLimit(struct soap* context, std::size_t maxBytes);
