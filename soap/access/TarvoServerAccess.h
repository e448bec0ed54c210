#pragma once
// The process's connections to the content server: one shared connection for sequential calls,
// and a fresh pooled one for a call that finds it busy, deleted when that call ends. The first
// use probes HTTPS and stays on plain HTTP for good when the server does not speak TLS.

#include "soap/access/KivraSSvrProxyConnect.h"

#include <mutex>
#include <vector>

class TarvoServerAccess
{
public:
    static TarvoServerAccess& Instance();

    KivraSSvrProxyConnect* Lease();
    // The shared connection's memory is released here, once its lease's results have been read.
    void Release(KivraSSvrProxyConnect* connection);

    bool UsesHttps() const;
    bool IsSharedBusy() const;
    std::size_t GetPoolSize() const;

private:
    TarvoServerAccess();
    ~TarvoServerAccess();

    KivraSSvrProxyConnect shared_;
    bool busy_ = false;
    mutable std::recursive_mutex poolMutex_;
    std::vector<KivraSSvrProxyConnect*> pool_;
    bool useHttps_ = true;
};
