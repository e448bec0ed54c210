#pragma once
// The plug-in's command interceptor: it sees every host command and takes none over, so each
// one runs exactly as it would without it.

#include "host/kernel/Commands.h"

class KivraCommandInterceptor : public host::CPMUnknown<host::ICommandInterceptor>
{
public:
    using CPMUnknown::CPMUnknown;
    int32_t InterceptProcessCommand(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptScheduleCommand(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptExecuteDynamic(host::Command*) override { return host::kInterceptNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32_t InterceptExecuteImmediate(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptDo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptUndo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptRedo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptCommandDone(host::Command*) override { return host::kInterceptNotHandled; }
};
