/*
 * Turns the error state of a live context into translated text and tells two connection failures,
 * SOAP_TCP_ERROR and SOAP_EOF, from the rest. CopySoapFailure joins the pieces: it formats the
 * fault first and, only when that gives text, adds the error code and the connection sentence.
 */
#include "soap/access/SoapFaultText.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"

#include <fmt/xchar.h>

namespace
{
// Null means absent at both levels: no pointer at all, as for a subcode outside SOAP 1.2, or a
// field left unset. Only the placeholder is translated, not the server's words.
std::wstring TextOr(const char* const* text, const wchar_t* missing)
{
    return text != nullptr && *text != nullptr ? Utf8ToWide(*text) : TranslateText(missing);
}
} // namespace

std::wstring FormatSoapFault(struct soap* context, const std::wstring& additional)
{
    std::wstring result;
    if (context == nullptr || soap_check_state(context))
    {
        result = TranslateText(L"Error: soap structure not initialized.");
    }
    else
    {
        // Additional text is dropped here too: CopySoapFailure reads an empty result as no
        // failure.
        if (context->error == SOAP_OK)
            return {};
        const char** code = soap_faultcode(context);
        if (code == nullptr || *code == nullptr)
        {
            // An error can be set without a fault code; soap_set_fault derives one from the error,
            // so the pointer is fetched again.
            soap_set_fault(context);
            code = soap_faultcode(context);
        }
        // Version 2 gives "SOAP 1.2 fault:"; with version 0 the error number takes its place, so
        // error 28 gives "Error 28 fault:".
        const bool versioned = context->version != 0;
        result =
            fmt::format(fmt::runtime(TranslateText(L"{}{:d} fault: {} [{}]\n\"{}\"\nDetail: {}\n")),
                        versioned ? std::wstring(L"SOAP 1.") : TranslateText(L"Error "),
                        versioned ? static_cast<int>(context->version) : context->error,
                        code != nullptr && *code != nullptr ? Utf8ToWide(*code) : std::wstring(),
                        TextOr(context->version == 2 ? soap_faultsubcode(context) : nullptr, L"no subcode"),
                        TextOr(soap_faultstring(context), L"[no reason]"),
                        TextOr(soap_faultdetail(context), L"[no detail]"));
    }
    if (!additional.empty())
        result += TranslateText(L"Additional Information: \n") + additional;
    return result;
}

bool IsServerUnreachable(struct soap* context)
{
    return context != nullptr && !soap_check_state(context) && context->error == SOAP_TCP_ERROR;
}

namespace
{
std::wstring AddressOf(struct soap* context)
{
    // Host "db1" with port 8080 gives "db1:8080". Without a host the endpoint is used as it
    // stands, with no port appended.
    std::string address = context != nullptr ? context->host : "";
    if (address.empty() && context != nullptr && context->endpoint[0] != '\0')
        address = context->endpoint;
    else if (context != nullptr && context->port > 0)
        address += ":" + std::to_string(context->port);
    return Utf8ToWide(address);
}
} // namespace

std::wstring UnreachableServerText(struct soap* context)
{
    return fmt::format(fmt::runtime(TranslateText(L"The server {} cannot be reached.")), AddressOf(context));
}

bool IsConnectionLost(struct soap* context)
{
    return context != nullptr && !soap_check_state(context) && context->error == SOAP_EOF;
}

std::wstring ConnectionFaultText(struct soap* context)
{
    if (IsServerUnreachable(context))
        return UnreachableServerText(context);
    if (IsConnectionLost(context))
        return fmt::format(
            fmt::runtime(TranslateText(L"The connection to the server {} was lost before it answered.")),
            AddressOf(context));
    return {};
}

bool SoapFailure::ServerUnreachable() const
{
    // Judges the copied code, so it needs no context.
    return error == SOAP_TCP_ERROR;
}

SoapFailure CopySoapFailure(struct soap* context, const std::wstring& additional)
{
    SoapFailure failure;
    failure.text = FormatSoapFault(context, additional);
    if (failure.text.empty())
        return {};
    // A null or unusable context still produced text above; SOAP_ERR keeps Failed() true for it
    // without reading its error field.
    failure.error = context != nullptr && !soap_check_state(context) ? context->error : SOAP_ERR;
    failure.connectionText = ConnectionFaultText(context);
    return failure;
}
