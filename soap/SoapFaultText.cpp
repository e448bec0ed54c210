/*
 * Turns the error state of a gSOAP context into readable text, with the caller's own words added
 * at the end. A context without an error gives an empty string, even when additional text was
 * passed.
 */
#include "SoapFaultText.h"

#include "SoapBindings.h"
#include "TextConversions.h"

#include <fmt/format.h>

std::wstring FormatSoapFault(struct soap* context, const std::wstring& additional)
{
    if (context == nullptr || soap_check_state(context))
        return L"Error: soap structure not initialized.";
    if (context->error == SOAP_OK)
        return {};

    const char** code = soap_faultcode(context);
    // The runtime may have recorded only an error number so far; soap_set_fault derives the
    // fault's strings from it, after which the code is read again.
    if (code == nullptr || *code == nullptr)
    {
        soap_set_fault(context);
        code = soap_faultcode(context);
    }
    const char* subcode = nullptr;
    // Subcodes exist only in SOAP 1.2, which is version 2 here.
    if (context->version == 2)
    {
        const char** place = soap_faultsubcode(context);
        subcode = place != nullptr ? *place : nullptr;
    }
    const char** reason = soap_faultstring(context);
    const char** detail = soap_faultdetail(context);

    // Version 1 begins "SOAP 1.1 fault:"; version 0, with no SOAP version known, begins with the
    // error number instead, as in "Error 404 fault:".
    const std::string text = fmt::format(
        "{}{:d} fault: {} [{}]\n\"{}\"\nDetail: {}\n", context->version != 0 ? "SOAP 1." : "Error ",
        context->version != 0 ? static_cast<int>(context->version) : context->error,
        code != nullptr && *code != nullptr ? *code : "", subcode != nullptr ? subcode : "no subcode",
        reason != nullptr && *reason != nullptr ? *reason : "[no reason]",
        detail != nullptr && *detail != nullptr ? *detail : "[no detail]");
    std::wstring result = Utf8ToWide(text);
    if (!additional.empty())
        result += L"Additional Information: \n" + additional;
    return result;
}
