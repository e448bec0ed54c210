/*
 * Runs one service copy on a thread: the callbacks frame the serving, and the copy is freed
 * between the last request and the closing callback.
 */
#include "commonVrell/service/MiniSoapThread.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "soap/access/SoapFaultText.h"
#include "soapKivraMiniSSvrService.h"

MiniSoapThread::MiniSoapThread(std::unique_ptr<KivraMiniSSvrService> service, Around around)
    : service_(std::move(service)), around_(std::move(around))
{
}

MiniSoapThread::~MiniSoapThread()
{
    Join();
}

void MiniSoapThread::Start()
{
    thread_ = std::thread([this] { Serve(); });
}

void MiniSoapThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void MiniSoapThread::Serve()
{
    if (around_.serving)
        around_.serving();
    // The fault text is read from the copy's context, so it must be logged before the copy is
    // freed.
    if (service_->serve() != SOAP_OK)
        Logger::Instance().LogFormat(Logger::Warn, "A request of the companion application failed: {}",
                                     WideToUtf8(FormatSoapFault(service_.get(), {})));
    // The copy's context frees the request and the reply and closes the connection.
    service_.reset();
    // Called after the copy is freed: closing its socket still needs the connection entry that
    // this callback clears.
    if (around_.served)
        around_.served();
}
