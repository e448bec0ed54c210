#pragma once
// What a server's HTTP error answer may cost a client. The runtime takes an answer with an error
// status (a 404 of a misdirected proxy, a 503 of a gateway) as the error and reads its text whole,
// as the error's detail, into memory of the size its Content-Length announces, before anything
// else is read. An answer that announces more than the limit is refused before that: the call
// fails saying so, and the connection, with the rest of that answer unread, is closed.
//
// A plug-in of the SOAP runtime, installed on a client context.

#include <cstddef>

struct soap;

// False when the runtime refused the plug-in.
bool InstallSoapErrorAnswerLimit(struct soap* context, std::size_t maxBytes);
