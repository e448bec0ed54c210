#pragma once
// The plug-in's start-up and shutdown service: joins the plug-in to the login session and,
// in server mode, installs the idle task and starts the services; shutdown undoes that.

#include "host/kernel/StartupShutdownService.h"
#include "plugin/LocalService.h"

#include <memory>

namespace host
{
class Session;
}

class NorlaStartupShutdown : public host::CPMUnknown<host::IStartupShutdownService>
{
public:
    explicit NorlaStartupShutdown(host::HostObject* boss);
    ~NorlaStartupShutdown() override;

    void Startup() override;
    void Shutdown() override;

    bool HasLocalService() const { return localService_ != nullptr; }

private:
    // The start-up steps of a local login, and of a server login outside the engine mode.
    void StartLocalMode(host::Session& session);
    void StartServerMode(host::Session& session);
    void StartLocalService();

    std::unique_ptr<LocalService> localService_;
};
