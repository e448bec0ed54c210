#include "soap/errors/TarvoErrorManager.h"

#include "common/DisplayTextLimit.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "soap/access/SoapCommand.h"
#include "soap/access/SoapFaultText.h"
#include "soap/errors/ServerErrorMessages.h"
#include "soap/errors/TarvoErrorDialog.h"
#include "soap/errors/TarvoShownErrors.h"

#include "host/kernel/Session.h"
#include "host/ui/MessageLoop.h"

#include <fmt/xchar.h>

namespace
{
const wchar_t* kDialogTitle = L"Tarvo Error";

// Runs the dialog of an error taken as shown, and lets the next one of its kind be shown.
void RunErrorDialog(int32_t code, const std::wstring& message, const std::vector<TarvoErrorInfo>& details)
{
    struct Shown
    {
        int32_t code;
        const std::wstring& message;
        ~Shown() { TarvoShownErrors::Instance().End(code, message); }
    } shown{code, message};
    TarvoErrorDialog dialog(code, message, details);
    RunDialog(dialog, TranslateText(kDialogTitle), false);
}

// False, with a line in the log, when the same error is up or on its way already.
bool TakeAsShown(int32_t code, const std::wstring& message, bool lingering)
{
    if (TarvoShownErrors::Instance().Begin(code, message, lingering))
        return true;
    Logger::Instance().LogFormat(Logger::Warn, "Error {} not shown again while it is shown: {}", code,
                                 LoggedText(message));
    return false;
}

// What was thrown, as the log keeps it.
std::string LoggedThrown(const std::exception_ptr& thrown)
{
    try
    {
        if (thrown)
            std::rethrow_exception(thrown);
    }
    catch (const std::exception& e)
    {
        return DescribeException(e);
    }
    catch (...)
    {
    }
    return "an exception of unknown kind";
}

// The operation's display name, else its code.
std::wstring OperationName(const SoapCommand& command)
{
    std::wstring operation = command.GetCommandName();
    if (operation.empty())
        operation = fmt::format(L"operation {}", command.GetOperationCode());
    return operation;
}

void BringHostToFront()
{
    if (auto* session = host::GetExecutionContextSession())
        session->GetPlatform().BringToFront();
}
} // namespace

// An error raised off the message thread, shown there; it deletes itself once closed.
class TarvoAsyncError : public juce::AsyncUpdater
{
public:
    TarvoAsyncError(int32_t code, std::wstring message, std::vector<TarvoErrorInfo> details)
        : code_(code), message_(std::move(message)), details_(std::move(details))
    {
    }

    void handleAsyncUpdate() override
    {
        RunErrorDialog(code_, message_, details_);
        delete this;
    }

private:
    int32_t code_;
    std::wstring message_;
    std::vector<TarvoErrorInfo> details_;
};

TarvoErrorManager& TarvoErrorManager::Instance()
{
    static TarvoErrorManager manager;
    return manager;
}

void TarvoErrorManager::ShowError(int32_t code, const std::wstring& text,
                                  const std::vector<TarvoErrorInfo>& details)
{
    Show(code, text, details, false);
}

void TarvoErrorManager::Show(int32_t code, const std::wstring& text,
                             const std::vector<TarvoErrorInfo>& details, bool lingering)
{
    const std::wstring message = FormatMessage(code, text);
    if (!TakeAsShown(code, message, lingering))
        return;
    BringHostToFront();
    if (juce::MessageManager::existsAndIsCurrentThread())
        RunErrorDialog(code, message, details);
    else
        (new TarvoAsyncError(code, message, details))->triggerAsyncUpdate();
}

std::wstring TarvoErrorManager::FormatMessage(int32_t code, const std::wstring& detail)
{
    const char* key = GetServerErrorMessage(code);
    if (key == nullptr)
        return detail;
    std::wstring message = Utf8ToWide(MessageCatalog::GetTextString(key));
    if (!detail.empty())
        message += L"\n";
    return message + detail;
}

void TarvoErrorManager::ShowServerErrors(const SoapCommand& command)
{
    if (!command.HasError())
        return;
    std::vector<TarvoErrorInfo> details;
    for (int i = 0; i < command.GetInfoCount(); ++i)
        details.emplace_back(command.GetInfoCode(i), command.GetInfoText(i));
    ShowError(command.GetErrorCode(), command.GetErrorText(), details);
}

void TarvoErrorManager::FormatSoapFault(struct soap* context, const std::wstring& additional)
{
    ShowFailure(CopySoapFailure(context, additional));
}

void TarvoErrorManager::ShowFailure(const SoapFailure& failure)
{
    if (!failure.Failed())
        return;
    // The runtime's fault says little to a user when there was no connection to the server, or
    // it broke off: the dialog names the address, and the fault stays in its details.
    if (!failure.connectionText.empty())
        Show(ERR_SOAP, failure.connectionText, {TarvoErrorInfo(ERR_SOAP, failure.text)}, true);
    else
        ShowError(ERR_SOAP, failure.text, {});
}

void TarvoErrorManager::ReportThrownExchange(const SoapCommand& command, const std::exception_ptr& thrown,
                                             bool show)
{
    Logger::Instance().LogFormat(Logger::Error, "The answer to {} could not be read: {}",
                                 WideToUtf8(OperationName(command)), LoggedThrown(thrown));
    if (show)
        ShowThrownExchange(command, thrown);
}

void TarvoErrorManager::ShowThrownExchange(const SoapCommand& command, const std::exception_ptr& thrown)
{
    ShowError(ERR_SOAP,
              fmt::format(fmt::runtime(TranslateText(L"The server's answer to {} could not be read: {}.")),
                          OperationName(command), host::DescribeThrown(thrown)),
              {});
}

void TarvoErrorManager::LogException(const NorlaException& exception)
{
    const SCErrorTypes code = exception.Code().value_or(ERR_ERROR_INTERNO);
    Logger::Instance().LogFormat(Logger::Error, "Exception: {} Desc: {}", code, DescribeException(exception));
}

void ShowErrorWithoutDetails(int32_t code, const std::wstring& text)
{
    TarvoErrorManager::Instance().ShowError(code, text, {});
}

void TellingFailure(const char* work, const std::function<void()>& run)
{
    std::exception_ptr thrown;
    try
    {
        run();
        return;
    }
    catch (...)
    {
        thrown = std::current_exception();
    }
    // Told once the exception's unwinding has given back what the work held.
    try
    {
        Logger::Instance().LogFormat(Logger::Error, "{} failed: {}", work, LoggedThrown(thrown));
        ShowErrorWithoutDetails(
            ERR_ERROR_INTERNO,
            fmt::format(fmt::runtime(TranslateText(L"What you asked for was stopped by an error: {}.")),
                        host::DescribeThrown(thrown)));
    }
    catch (...)
    {
        // With memory still short the report may fail too: nothing more can be told.
    }
}
