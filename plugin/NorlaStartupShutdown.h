#pragma once
// The plug-in's start-up and shutdown service: joins the plug-in to the login session and,
// in server mode, installs the idle task and starts the services; shutdown undoes that.

#include "plugin/LocalService.h"
#include "host/kernel/StartupShutdownService.h"

#include <memory>

class NorlaStartupShutdown : public host::CPMUnknown<host::IStartupShutdownService>
{
public:
    explicit NorlaStartupShutdown(host::HostObject* boss);
    ~NorlaStartupShutdown() override;

    void Startup() override;
    void Shutdown() override;

    bool HasLocalService() const { return localService_ != nullptr; }

private:
    void StartLocalService();

    std::unique_ptr<LocalService> localService_;
};
