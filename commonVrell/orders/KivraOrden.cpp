/*
 * Runs one order and hands its outcome to the thread waiting for it. Run turns an exception from
 * Ejecutar into the order's error, then releases the semaphore that Wait acquires; AnswerUnrun
 * does the same release without running the work.
 */
#include "commonVrell/orders/KivraOrden.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/bindings/SoapBindings.h"

KivraOrden::KivraOrden(int32_t type, bool signalWhenDone) : signalWhenDone_(signalWhenDone), type_(type) {}

KivraOrden::~KivraOrden() = default;

void KivraOrden::Ejecutar() {}

void KivraOrden::Wait()
{
    // The count starts at 0, so an early waiter blocks and a late one passes at once. Each release
    // lets one Wait through, and an order built without signalling never releases.
    done_.acquire();
}

void KivraOrden::SignalDone()
{
    done_.release();
}

void KivraOrden::Run()
{
    try
    {
        Ejecutar();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Order of type {} failed: {}", type_,
                                     DescribeException(e));
        SetError(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
    }
    catch (...)
    {
        Logger::Instance().LogFormat(Logger::Error, "Order of type {} failed with an unknown exception",
                                     type_);
        SetError(ERR_ERROR_INTERNO, L"Unknown error");
    }
    // Last: the release publishes the error to the waiter, who may then destroy the order.
    if (signalWhenDone_)
        SignalDone();
}

void KivraOrden::AnswerUnrun(int32_t code, const std::wstring& message)
{
    SetError(code, message);
    if (signalWhenDone_)
        SignalDone();
}

void KivraOrden::SetError(int32_t code, const std::wstring& message)
{
    // The last error wins; code 0 reads as no error.
    errorCode_ = code;
    message_ = message;
}

void KivraOrden::CopyErrorToResponse(mkivra__Command_Response& response) const
{
    if (errorCode_ != 0)
        SetReplyError(response, errorCode_, message_);
}
