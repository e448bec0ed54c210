/*
 * Checks the HTTP header of each request before its body is read. ParseHeader clears what the last
 * request left, runs the runtime's own parser, which passes the fields to ParseField, and then
 * judges what was noted: method, origin, host and media type, in that order. The first check that
 * fails sets a fault and an HTTP status. InstallHooks puts these functions in front of the
 * runtime's and keeps the originals in the Gate for them to call.
 */
#include "commonVrell/service/MiniSoapRequestGate.h"

#include "soap/access/SoapPlugin.h"

#include <string>
#include <strings.h>

namespace
{
const char* const kPluginId = "tarvo-mini-request-gate";

constexpr int kForbidden = 403;
constexpr int kMethodNotAllowed = 405;
constexpr int kUnsupportedMediaType = 415;

// The port and the two saved functions last as long as the plug-in; the other fields describe one
// request and are cleared by ParseHeader.
struct Gate
{
    int32_t port = 0;
    int (*parse)(struct soap*) = nullptr;
    int (*parseField)(struct soap*, const char*, const char*) = nullptr;

    // Of the request being read.
    bool origin = false;
    std::string host;
    std::string contentType;
};

Gate* GateOf(struct soap* context)
{
    return SoapPlugin<Gate>::Of(context, kPluginId);
}

std::string MediaType(const std::string& contentType)
{
    // Parameters are cut off: "text/xml ; charset=utf-8" gives "text/xml". Without a semicolon
    // find returns npos and substr keeps the whole text.
    const size_t end = contentType.find(';');
    std::string type = contentType.substr(0, end);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    return type;
}

bool IsSoapMediaType(const std::string& contentType)
{
    const std::string type = MediaType(contentType);
    // Letter case does not matter. A request without a Content-Type leaves an empty text, which
    // matches neither type and is refused.
    return strcasecmp(type.c_str(), "application/soap+xml") == 0 || strcasecmp(type.c_str(), "text/xml") == 0;
}

bool IsOwnHost(const std::string& host, int32_t port)
{
    // The port must be present: with port 8080, "LocalHost:8080" passes but "localhost" alone does
    // not.
    const std::string suffix = ":" + std::to_string(port);
    return strcasecmp(host.c_str(), ("127.0.0.1" + suffix).c_str()) == 0 ||
           strcasecmp(host.c_str(), ("localhost" + suffix).c_str()) == 0;
}

int Refuse(struct soap* context, int status, const char* reason)
{
    // Before any envelope is read: the fault is the service's own SOAP version's.
    context->version = 2;
    soap_sender_fault(context, reason, nullptr);
    // Set after the fault is made, since making it sets the context's error as well; the HTTP
    // status has to be the one that remains.
    return context->error = status;
}

int RefuseMethod(struct soap* context)
{
    return Refuse(context, kMethodNotAllowed, "The service answers only POST requests.");
}

// Header fields of a browser's cross-origin request never reach the runtime, which would answer
// them with its cross-origin headers.
int ParseField(struct soap* context, const char* key, const char* value)
{
    Gate* gate = GateOf(context);
    // The 15 is the length of "Access-Control-", so every field that starts with it counts, in any
    // letter case, and marks the request just as Origin does.
    if (strcasecmp(key, "Origin") == 0 || strncasecmp(key, "Access-Control-", 15) == 0)
    {
        gate->origin = true;
        return SOAP_OK;
    }
    if (strcasecmp(key, "Host") == 0)
        gate->host = value != nullptr ? value : "";
    else if (strcasecmp(key, "Content-Type") == 0)
        gate->contentType = value != nullptr ? value : "";
    // Host and Content-Type are noted and still passed on, because the runtime needs them too.
    return gate->parseField(context, key, value);
}

int ParseHeader(struct soap* context)
{
    Gate* gate = GateOf(context);
    // A connection can carry several requests; without this, a field of an earlier one could
    // decide about a later one that lacks it.
    gate->origin = false;
    gate->host.clear();
    gate->contentType.clear();
    context->cors_allow = nullptr;
    const int result = gate->parse(context);
    if (result != SOAP_OK)
        return result;
    // Backs up the method hooks: whatever the parser lets through must have been recognised as a
    // POST.
    if (context->status != SOAP_POST)
        return RefuseMethod(context);
    if (gate->origin)
        return Refuse(context, kForbidden, "Requests from web pages are refused.");
    if (!IsOwnHost(gate->host, gate->port))
        return Refuse(context, kForbidden, "The request is addressed to another host.");
    if (!IsSoapMediaType(gate->contentType))
        return Refuse(context, kUnsupportedMediaType, "The service accepts only SOAP requests.");
    return SOAP_OK;
}

void InstallHooks(struct soap* context, Gate& gate)
{
    // The runtime's functions are saved before they are replaced; the other way round ParseHeader
    // and ParseField would call themselves without end.
    gate.parse = context->fparse;
    gate.parseField = context->fparsehdr;
    context->fparse = ParseHeader;
    context->fparsehdr = ParseField;
    // The runtime calls these for methods other than POST while it parses the header, so each
    // needs the refusal as well.
    context->fget = RefuseMethod;
    context->fput = RefuseMethod;
    context->fpatch = RefuseMethod;
    context->fdel = RefuseMethod;
    context->fopt = RefuseMethod;
    context->fhead = RefuseMethod;
    context->cors_allow = nullptr;
}
} // namespace

bool InstallMiniSoapRequestGate(struct soap* context, int32_t port)
{
    Gate gate;
    gate.port = port;
    return SoapPlugin<Gate>::Register(context, kPluginId, std::move(gate), InstallHooks);
}
