#pragma once
// The text of a SOAP transport fault, as the error display shows it.

#include <string>

struct soap;

// "SOAP 1.2 fault: <code> [<subcode>]\n\"<reason>\"\nDetail: <detail>\n" (translated), then
// "Additional Information: \n" and the additional text when it is not empty. Empty when the
// context holds no error.
std::wstring FormatSoapFault(struct soap* context, const std::wstring& additional);
