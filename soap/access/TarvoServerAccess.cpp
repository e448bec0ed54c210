/*
 * Hands out server connections. The first Instance call builds the object, and its constructor
 * probes the server and settles useHttps_, which later pooled connections are made with. From then
 * on Lease and Release work under poolMutex_, with busy_ telling whether shared_ is out.
 * TarvoServerCall leases in its constructor and releases in its destructor, so a call made inside
 * another gets a connection of its own.
 */
#include "soap/access/TarvoServerAccess.h"

#include "common/Logger.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "soap/access/SoapClientTransport.h"

#include <algorithm>

namespace
{
// A failure to store the address is only logged: an exception leaving the constructor would undo
// the static in Instance, and the next use would probe again.
void RememberTls(TarvoClientConfig& config, const std::wstring& address)
{
    try
    {
        config.RememberTlsServer(address);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Cannot remember that {} speaks TLS: {}",
                                     WideToUtf8(address), e.what());
    }
}
} // namespace

TarvoServerAccess& TarvoServerAccess::Instance()
{
    // Threads that arrive during the first call wait here until the probe is over.
    static TarvoServerAccess access;
    return access;
}

TarvoServerAccess::TarvoServerAccess() : shared_(true)
{
    TarvoClientConfig& config = TarvoClientConfig::Instance();
    const std::wstring address = config.GetHost() + L":" + std::to_wstring(config.GetPort());
    switch (SoapClientTransport::Probe(shared_))
    {
    case SoapClientTransport::ProbeResult::Reachable:
        RememberTls(config, address);
        break;
    case SoapClientTransport::ProbeResult::CertificateRejected:
        // Never a silent downgrade: calls go on failing with the certificate error.
        Logger::Instance().LogFormat(Logger::Error, "The server's certificate at {} was refused",
                                     shared_.GetEndpoint());
        break;
    case SoapClientTransport::ProbeResult::Unreachable:
        // A server that spoke TLS once is never asked in clear: whoever answers the handshake
        // with plain bytes now is not to get the session.
        if (config.GetRequireTls() || config.HasSpokenTls(address))
        {
            Logger::Instance().LogFormat(Logger::Error, "No TLS at {}, which requires it; plain HTTP refused",
                                         shared_.GetEndpoint());
            break;
        }
        useHttps_ = false;
        // shared_ was built for HTTPS before the probe, so it is switched here; pooled connections
        // take the scheme from useHttps_ when they are made.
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
    // The pool holds only connections now on lease; none is kept for reuse.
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
    // A null pointer, or one not in the pool, is ignored.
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
