#include "commonVrell/repository/KivraOrderAlerts.h"

#include "soap/access/SoapCommand.h"
#include "soap/access/TarvoServerCall.h"

#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "common/ui/NorlaModalDialogs.h"

void ShowOrderAlert(KivraAlertIcon icon, const std::wstring& text)
{
    ShowMessage(icon, juce::String(TranslateText(L"Tarvo").c_str()), juce::String(text.c_str()));
}

KivraCallError DescribeFailedCall(const SoapCommand& command, TarvoServerCall& call)
{
    if (command.GetResponse() != nullptr && command.HasError())
        return {command.GetErrorCode(), command.GetErrorText()};
    // A connection that could not be made or broke off is said so, naming the server; the
    // runtime's fault (a receive timeout's text, say) would tell a user nothing more.
    const SoapFailure& failure = call.GetFailure();
    if (!failure.connectionText.empty())
        return {ERR_SOAP, failure.connectionText};
    return {ERR_SOAP, failure.text};
}
