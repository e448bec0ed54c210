/*
 * Gives the orders one way to show a message and one way to turn a failed server call into a code
 * and a text. DescribeFailedCall only describes; showing the result is left to the caller.
 */
#include "KivraOrderAlerts.h"

#include "KivraSSvrProxyConnect.h"
#include "SoapCommand.h"
#include "SoapFaultText.h"
#include "TarvoServerCall.h"

#include <MessageCatalog.h>
#include <NorlaModalDialogs.h>
#include <SCErrorTypes.h>

void ShowOrderAlert(KivraAlertIcon icon, const std::wstring& text)
{
    ShowMessage(icon, juce::String(TranslateText(L"Tarvo").c_str()), juce::String(text.c_str()));
}

// An error the server put in its answer wins, as it carries its own code and text. Otherwise the
// SOAP fault is read from the connection, so call must be the one that carried this command and
// must not have been used for another since.
KivraCallError DescribeFailedCall(const SoapCommand& command, TarvoServerCall& call)
{
    if (command.GetResponse() != nullptr && command.HasError())
        return {command.GetErrorCode(), command.GetErrorText()};
    return {ERR_SOAP, FormatSoapFault(&call.GetConnection(), L"")};
}
