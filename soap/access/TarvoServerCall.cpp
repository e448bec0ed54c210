#include "soap/access/TarvoServerCall.h"

#include "soap/access/SoapAnswerLimits.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapCommand.h"
#include "soap/access/TarvoServerAccess.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"

#include <exception>

namespace
{
constexpr const char* kClientVersion = "6.1.16";

// The command's streamed list for one exchange: the connection outlives the command.
class ScopedStreamedList
{
public:
    ScopedStreamedList(KivraSSvrProxyConnect& connection, const SoapStreamedList* list)
        : connection_(connection)
    {
        connection_.SetStreamedList(list);
    }
    ~ScopedStreamedList() { connection_.SetStreamedList(nullptr); }
    ScopedStreamedList(const ScopedStreamedList&) = delete;
    ScopedStreamedList& operator=(const ScopedStreamedList&) = delete;

private:
    KivraSSvrProxyConnect& connection_;
};
} // namespace

TarvoServerCall::TarvoServerCall() : connection_(TarvoServerAccess::Instance().Lease()) {}

TarvoServerCall::~TarvoServerCall()
{
    TarvoServerAccess::Instance().Release(connection_);
}

bool TarvoServerCall::Perform(SoapCommand& command, SoapUserContext* context, bool report)
{
    failure_ = {};
    thrown_ = nullptr;
    connection_->BeginExchange();
    std::exception_ptr thrown;
    try
    {
        return Exchange(command, context, report);
    }
    catch (...)
    {
        thrown = std::current_exception();
    }
    // Whatever was thrown (memory running out in a huge answer, a list's consumer), the call failed:
    // the connection may be in the middle of the answer, and is closed and cleared for the next
    // exchange before the failure is told, with the memory that the answer took.
    command.SetResponse(nullptr);
    connection_->Abandon();
    thrown_ = thrown;
    try
    {
        TarvoErrorManager::Instance().ReportThrownExchange(command, thrown, report);
    }
    catch (...)
    {
        // With memory still short the report may fail too: the call failed all the same.
    }
    return false;
}

bool TarvoServerCall::Exchange(SoapCommand& command, SoapUserContext* context, bool report)
{
    norlas__CRequest* request = command.PrepareRequest();
    const TarvoLoginData& login = TarvoLoginData::Instance();
    request->mIdSesion = login.GetSessionId();
    request->mIdUsuario = login.GetUserId();
    request->SetClientVersion(kClientVersion);

    // Kept in the connection for its later exchanges.
    connection_->soap_header(static_cast<unsigned int>(request->mIdSesion), true,
                             static_cast<unsigned int>(request->mIdUsuario));

    connection_->user = context;
    SoapClientTransport::PrepareRequest(connection_);
    SetLargeAnswerAdvice(connection_, command.LargeAnswerAdvice());
    norlas__CResponseData* response = nullptr;
    int result = SOAP_OK;
    {
        const ScopedStreamedList streamed(*connection_, command.GetStreamedList());
        result = connection_->ExecCommand(request, response);
    }
    connection_->user = nullptr;
    if (result != SOAP_OK)
    {
        // The fault's words live in the memory that goes with the failed answer: copied first, and
        // told once that memory is free again.
        failure_ = CopySoapFailure(connection_);
        connection_->Abandon();
        if (report)
            TarvoErrorManager::Instance().ShowFailure(failure_);
        return false;
    }
    command.SetResponse(response);
    // A server's error comes in a whole answer, which the caller reads.
    if (command.HasError() && report)
        TarvoErrorManager::Instance().ShowServerErrors(command);
    connection_->KeepExchange();
    return !command.HasError();
}

void TarvoServerCall::TellFailure(const SoapCommand& command)
{
    TarvoErrorManager& errors = TarvoErrorManager::Instance();
    try
    {
        if (thrown_)
            errors.ShowThrownExchange(command, thrown_);
        else if (failure_.Failed())
            errors.ShowFailure(failure_);
        else
            errors.ShowServerErrors(command);
    }
    catch (...)
    {
        // With memory short the telling may fail too: that is told as an answer not read.
        try
        {
            errors.ReportThrownExchange(command, std::current_exception(), true);
        }
        catch (...)
        {
        }
    }
}
