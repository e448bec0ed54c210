#pragma once
// The one error display: the error dialog with a code, the code's message and the failure's own
// text, shown at once on the message thread or posted to it from any other thread. It also turns
// SOAP faults into text and logs caught exceptions.

#include "soap/errors/TarvoErrorInfo.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

struct soap;
struct SoapFailure;
class NorlaException;
class SoapCommand;

class TarvoErrorManager
{
public:
    static TarvoErrorManager& Instance();
    virtual ~TarvoErrorManager() = default;

    // On the message thread returns once the dialog was closed; elsewhere posts it and returns.
    void ShowError(int32_t code, const std::wstring& text, const std::vector<TarvoErrorInfo>& details);
    // The code's table message (translated), a line feed when the detail is not empty, the
    // detail; the detail alone for codes without a message.
    static std::wstring FormatMessage(int32_t code, const std::wstring& detail);
    // The response's error with its information pairs as details; nothing without an error.
    void ShowServerErrors(const SoapCommand& command);
    // The context's fault as error 7; nothing when the context holds no error.
    void FormatSoapFault(struct soap* context, const std::wstring& additional);
    void ShowFault(struct soap* context) { FormatSoapFault(context, {}); }
    // The same, of a failure copied out of its context; nothing when it is empty.
    void ShowFailure(const SoapFailure& failure);
    // The command's exchange with the server that threw, in its answer or in the report of it: one
    // ERROR line with the operation and what was thrown and, when `show`, error 7 saying that the
    // answer could not be read and why ("out of memory").
    void ReportThrownExchange(const SoapCommand& command, const std::exception_ptr& thrown, bool show);
    // Error 7 alone, as ReportThrownExchange shows it.
    void ShowThrownExchange(const SoapCommand& command, const std::exception_ptr& thrown);
    // One ERROR line; nothing is shown.
    static void LogException(const NorlaException& exception);

private:
    TarvoErrorManager() = default;
    // A lingering error stays taken as shown until the message loop turns (TarvoShownErrors).
    void Show(int32_t code, const std::wstring& text, const std::vector<TarvoErrorInfo>& details,
              bool lingering);
};

void ShowErrorWithoutDetails(int32_t code, const std::wstring& text);

// Runs the work of a click, a selection or a timer of the plug-in's panels and dialogs, which may
// call the server: what it throws is logged and shown as error 36 naming what failed ("out of
// memory"), and goes no further (into the host's message loop).
void TellingFailure(const char* work, const std::function<void()>& run);
