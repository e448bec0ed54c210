#include "commonVrell/service/MiniSoapThread.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "commonVrell/service/MiniSoapConnections.h"
#include "soap/access/SoapFaultText.h"
#include "soapKivraMiniSSvrService.h"

#include <thread>

MiniSoapThread::MiniSoapThread(std::unique_ptr<KivraMiniSSvrService> service,
                               std::shared_ptr<MiniSoapConnections> connections)
    : service_(std::move(service)), connections_(std::move(connections))
{
    connections_->Enter();
}

MiniSoapThread::~MiniSoapThread()
{
    // The copy's context frees the request and the reply and closes the connection.
    service_.reset();
    connections_->Leave();
}

void MiniSoapThread::Start(std::unique_ptr<MiniSoapThread> self)
{
    // Nothing joins a connection thread: it owns its holder and ends with it.
    std::thread([holder = std::move(self)] { holder->Serve(); }).detach();
}

void MiniSoapThread::Serve()
{
    if (service_->serve() != SOAP_OK)
        Logger::Instance().LogFormat(Logger::Warn, "A request of the companion application failed: {}",
                                     WideToUtf8(FormatSoapFault(service_.get(), {})));
}
