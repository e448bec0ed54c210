#pragma once
// The session's watch on the user's layout edits, as a command interceptor of the host, reported
// to the tag utilities' listeners:
// - a delete: before it runs, the tags of the deleted boxes and of the stories that go with them
//   are noted; once done, each tagged object is reported deleted and each of its tags changed.
//   A deleted box anchored in text that belongs to an EI is reported as an anchored EI deleted;
//   such a box that is locked is not deleted at all: the delete is refused and reported so.
// - a master item overridden on a page: reported so.
// - any other edit that made page items (a new frame, a paste): items added; the session's own
//   paste of an EI is accepted at once.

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
    void DeinstallSelf() override
    {
        pending_.clear();
        anchoredPending_ = false;
    }
    int32_t InterceptExecuteImmediate(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptDo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptUndo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptRedo(host::Command*) override { return host::kInterceptNotHandled; }
    int32_t InterceptCommandDone(host::Command* command) override;

private:
    // Before a delete: the tags it takes with it, each once, in the order found, and whether
    // it takes an anchored EI box.
    int32_t NoteDelete(const host::Command& command);
    void ReportDelete();

    SessionTagUtils& tagUtils_;
    std::vector<TarvoTextTag> pending_;
    bool anchoredPending_ = false;
};
} // namespace tarvo::session
