/*
 * Sets up and takes down the session and tracks the current one through a file-wide pointer. The
 * constructor attaches interfaces and installs the host's page and edit actions; the destructor
 * releases what was hooked in, in a fixed order.
 */
#include "host/kernel/Session.h"

#include "host/kernel/HtmlExtensionEvents.h"

#include "host/kernel/SessionHooks.h"

#include "host/kernel/HostEditActions.h"
#include "host/kernel/HostPageActions.h"
#include "host/ui/SessionTools.h"

namespace host
{
namespace
{
Session* currentSession = nullptr;
}

// The base class receives the address of implementations_ before that member is constructed, so
// its constructor must not use the registry yet.
Session::Session()
    : HostObject("session", &implementations_), workspace_(implementations_), application_(implementations_),
      actions_(implementations_)
{
    AttachInterface(kInterfaceColorsIID, &interfaceColours_);
    AttachInterface(kProgressStatusIID, &progressStatus_);
    idleTasks_.SetErrorHook([this](const std::string& text) { Log("idle task failed: " + text); });
    HostPageActions::Install(*this);
    HostEditActions::Install(*this);
}

Session::~Session()
{
    // Add-ins first, while the idle manager and the application they use still exist.
    DestroyImplementations();
    SessionHooks::Release(*this);
    SessionTools::Release(*this);
    palettes_.RemoveAll();
    // After the palettes: a panel may still stop observing the events.
    HtmlExtensionEvents::Release(*this);
    RemoveInterface(kProgressStatusIID);
    RemoveInterface(kInterfaceColorsIID);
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
    // Scopes nest, so they must end in the reverse order of their creation.
    currentSession = previous_;
}
} // namespace host
