#include "soap/access/TarvoServerAccess.h"

#include "common/Logger.h"
#include "soap/access/SoapClientTransport.h"

#include <algorithm>

TarvoServerAccess& TarvoServerAccess::Instance()
{
    static TarvoServerAccess access;
    return access;
}

TarvoServerAccess::TarvoServerAccess() : shared_(true)
{
    switch (SoapClientTransport::Probe(shared_))
    {
    case SoapClientTransport::ProbeResult::Reachable:
        break;
    case SoapClientTransport::ProbeResult::CertificateRejected:
        // Never a silent downgrade: calls go on failing with the certificate error.
        Logger::Instance().LogFormat(Logger::Error, "The server's certificate at {} was refused",
                                     shared_.GetEndpoint());
        break;
    case SoapClientTransport::ProbeResult::Unreachable:
        useHttps_ = false;
        shared_.SetTransport(false);
        break;
    }
    shared_.destroy();
}

TarvoServerAccess::~TarvoServerAccess() = default;

KivraSSvrProxyConnect* TarvoServerAccess::Lease()
{
    std::lock_guard<std::recursive_mutex> guard(poolMutex_);
    if (!busy_)
    {
        busy_ = true;
        return &shared_;
    }
    pool_.push_back(new KivraSSvrProxyConnect(useHttps_));
    return pool_.back();
}

void TarvoServerAccess::Release(KivraSSvrProxyConnect* connection)
{
    std::lock_guard<std::recursive_mutex> guard(poolMutex_);
    if (connection == &shared_)
    {
        shared_.destroy();
        shared_.header = nullptr; // its memory went with the rest
        busy_ = false;
        return;
    }
    auto found = std::find(pool_.begin(), pool_.end(), connection);
    if (found == pool_.end())
        return;
    delete *found;
    pool_.erase(found);
}

bool TarvoServerAccess::UsesHttps() const
{
    std::lock_guard<std::recursive_mutex> guard(poolMutex_);
    return useHttps_;
}

bool TarvoServerAccess::IsSharedBusy() const
{
    std::lock_guard<std::recursive_mutex> guard(poolMutex_);
    return busy_;
}

std::size_t TarvoServerAccess::GetPoolSize() const
{
    std::lock_guard<std::recursive_mutex> guard(poolMutex_);
    return pool_.size();
}
