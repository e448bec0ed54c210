#pragma once
// What reading one request may cost a SOAP server: reading ends where the request's
// Content-Length says, the bytes on the wire and their decompressed form are capped, so are the
// attributes (namespace declarations included) of one element, a silent client is dropped and
// the whole request has a deadline. A request that holds a NUL character (a byte or a character
// reference), which would cut the text holding it short, another character XML does not allow,
// bytes that are not well-formed UTF-8, or where the runtime reads references (not in a CDATA
// section, a comment or an instruction) a character reference it cannot read whole or that XML
// does not write, an entity reference other than XML's five or an ampersand that begins none, or
// in the value of an element it reads as a number or a boolean a character reference past U+00FF,
// which it would read as something other than what was sent (an overlong NUL, "&#x110000;" as
// U+11000 and "0;", "& b;" as a DEL, "&#x131;" as "1"), is refused unless the service takes binary
// attachments. A request that breaks a limit, or ends before its envelope does, gets a fault at
// once that says so.
//
// A plug-in of the SOAP runtime: installed on the listening context, it follows every copy made
// for a connection.

#include "stdsoap2.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <set>
#include <string>

struct SoapInboundLimits
{
    static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

    size_t maxWireBytes = 1 << 20; // headers included
    size_t maxDecompressedBytes = 1 << 20;
    size_t maxAttributesPerElement = 128;
    // Characters and references that are not XML, bytes that are not UTF-8; off where requests
    // carry binary attachments (DIME), whose bytes are no text.
    bool refuseMalformedText = true;
    // The elements (without a prefix) whose values the runtime reads as a number or a boolean: it
    // reads those through its 8-bit text, keeping one byte of a character reference past U+00FF
    // ("&#x131;" as "1"), so such a reference is refused there; where the reading of markup is
    // unsure, anywhere (once the service names any).
    std::set<std::string, std::less<>> numberElements;
    std::chrono::milliseconds stall{std::chrono::seconds(30)};    // longest silence of the client
    std::chrono::milliseconds deadline{std::chrono::seconds(15)}; // for reading one whole request
};

// False when the runtime refused the plug-in.
bool InstallSoapInboundLimits(struct soap* context, const SoapInboundLimits& limits);

// Starts the counts and the deadline of the next request read on the context.
void BeginSoapInboundRequest(struct soap* context);

// After reading failed: when a limit ended the request, the client went silent, or the request
// ended before its envelope did, the error becomes a sender fault saying so (the runtime sends no
// answer at all for a plain end of input). A client that closed before sending anything keeps
// the end of input. Returns the context's error.
int ExplainSoapInboundFailure(struct soap* context);

// Serves the requests of a connection's service as the generated serve() does, with the limits'
// faults: the service's dispatch() reads the body and answers.
template <class Service>
int ServeWithinLimits(Service& service)
{
    struct soap* context = &service;
    context->keep_alive = context->max_keep_alive + 1;
    do
    {
        if (context->keep_alive > 0 && context->max_keep_alive > 0)
            context->keep_alive--;
        soap_begin(context);
        BeginSoapInboundRequest(context);
        if (soap_begin_recv(context) != SOAP_OK || soap_envelope_begin_in(context) != SOAP_OK ||
            soap_recv_header(context) != SOAP_OK || soap_body_begin_in(context) != SOAP_OK)
        {
            // An envelope whose start tag was cut leaves the request's method as the error.
            if (context->error == SOAP_POST)
                context->error = SOAP_EOF;
            ExplainSoapInboundFailure(context);
            if (context->error >= SOAP_STOP)
            {
                soap_closesock(context);
                continue;
            }
            if (context->error == SOAP_EOF)
                return soap_closesock(context);
            return soap_send_fault(context);
        }
        // The operation's element, for a fault about an operation the service declares but does
        // not answer (the runtime's own names the envelope instead).
        const std::string operation = soap_peek_element(context) == SOAP_OK ? context->tag : "";
        if (service.dispatch() != SOAP_OK)
        {
            if (context->error == SOAP_NO_METHOD && !operation.empty())
                soap_sender_fault(
                    context, ("The operation '" + operation + "' is not answered by this service.").c_str(),
                    nullptr);
            ExplainSoapInboundFailure(context);
        }
        if (context->error != SOAP_OK && context->error < SOAP_STOP)
            return soap_send_fault(context);
    } while (context->keep_alive);
    return SOAP_OK;
}
