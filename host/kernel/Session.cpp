#include "host/kernel/Session.h"

namespace host
{
namespace
{
Session* currentSession = nullptr;
}

Session::Session()
    : HostObject("session", &implementations_), workspace_(implementations_), application_(implementations_),
      actions_(implementations_)
{
    idleTasks_.SetErrorHook([this](const std::string& text) { Log("idle task failed: " + text); });
}

Session::~Session()
{
    // Add-ins first, while the idle manager and the application they use still exist.
    DestroyImplementations();
    palettes_.RemoveAll();
}

void Session::Log(const std::string& text) const
{
    if (logListener_)
        logListener_(text);
}

Session* GetExecutionContextSession()
{
    return currentSession;
}

ScopedExecutionContext::ScopedExecutionContext(Session& session) : previous_(currentSession)
{
    currentSession = &session;
}

ScopedExecutionContext::~ScopedExecutionContext()
{
    currentSession = previous_;
}
} // namespace host
