#pragma once
// The alerts and error texts the workflow orders share: messages titled "Tarvo" (translated),
// and the error of a server exchange that failed.

#include <cstdint>
#include <string>

class SoapCommand;
class TarvoServerCall;

enum KivraAlertIcon : int
{
    kAlertQuestion = 1,
    kAlertWarning = 2,
    kAlertInformation = 3,
};

// A modal alert titled with the translation of "Tarvo"; the text is shown as given.
void ShowOrderAlert(KivraAlertIcon icon, const std::wstring& text);

struct KivraCallError
{
    int32_t code = 0;
    std::wstring text;
};

// Why the exchange failed: the server's own error, or for an exchange that brought no answer
// ERR_SOAP with what happened: the server that cannot be reached or whose connection was lost
// (a dropped connection, a cut transfer), else the fault's text.
KivraCallError DescribeFailedCall(const SoapCommand& command, TarvoServerCall& call);
