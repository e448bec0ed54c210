#pragma once
// The text of a SOAP transport fault, as the error display shows it, and a copy of it that outlives
// the context's memory.

#include <string>

struct soap;

// "SOAP 1.2 fault: <code> [<subcode>]\n\"<reason>\"\nDetail: <detail>\n" (translated), then
// "Additional Information: \n" and the additional text when it is not empty. Empty when the
// context holds no error.
std::wstring FormatSoapFault(struct soap* context, const std::wstring& additional);

// True when the context's last exchange failed because no connection to the server could be
// made (refused, timed out or an unknown host): nothing reached the server.
bool IsServerUnreachable(struct soap* context);
// "The server HOST:PORT cannot be reached." (translated), naming the address the context tried.
std::wstring UnreachableServerText(struct soap* context);
// True when the server was reached but the connection ended before its answer did (the server
// stopped or the network went away in the middle of the exchange).
bool IsConnectionLost(struct soap* context);
// What a user reads when the exchange failed for want of a connection, naming the server's
// address: "The server HOST:PORT cannot be reached." or "The connection to the server HOST:PORT
// was lost before it answered." (translated); empty for any other failure.
std::wstring ConnectionFaultText(struct soap* context);

// What a failed exchange says, copied out of its context: the fault's text and memory live in the
// context, which is closed and cleared before the failure is told.
struct SoapFailure
{
    int error = 0;               // the runtime's error code; 0 (SOAP_OK) for none
    std::wstring text;           // FormatSoapFault's
    std::wstring connectionText; // ConnectionFaultText's: empty unless no connection was had or kept

    bool Failed() const { return error != 0; }
    bool ServerUnreachable() const;
};

// The context's failure, its text with the additional information; empty when it holds no error.
SoapFailure CopySoapFailure(struct soap* context, const std::wstring& additional = {});
