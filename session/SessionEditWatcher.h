#pragma once
// The session's watch on the user's layout edits, as a command interceptor of the host: it takes
// none over, notes before a delete which tags the deleted boxes and the stories that go with
// them carry, and once the delete is done reports each tagged object as deleted and each of its
// tags as changed to the tag utilities' listeners.

#include "host/kernel/Commands.h"
#include "session/api/ITarvoTagUtils.h"

#include <vector>

namespace tarvo::session
{
class SessionTagUtils;

class SessionEditWatcher : public host::ICommandInterceptor
{
public:
    explicit SessionEditWatcher(SessionTagUtils& tagUtils) : tagUtils_(tagUtils) {}

    int32_t InterceptProcessCommand(host::Command* command) override;
    int32_t InterceptScheduleCommand(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptExecuteDynamic(host::Command*) override { return host::kInterceptNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override { pending_.clear(); }
    int32_t InterceptExecuteImmediate(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptDo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptUndo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptRedo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptCommandDone(host::Command* command) override;

private:
    SessionTagUtils& tagUtils_;
    // The tags the delete under way takes with it, each once, in the order found.
    std::vector<TarvoTextTag> pending_;
};
} // namespace tarvo::session
