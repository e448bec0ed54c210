#pragma once
// A host session with the plug-in's session registered (server mode, one user with every
// privilege) and the login data attached, against the server that TarvoClient.cfg names; both
// undone at its end.

#include "session/TarvoSession.h"
#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Session.h"

namespace bench
{
class PluginSession
{
public:
    PluginSession()
    {
        tarvo_.Register(session_);
        TarvoLoginData::Instance().Attach();
    }
    ~PluginSession()
    {
        TarvoLoginData::Instance().Detach();
        tarvo_.Unregister();
    }
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    host::Session& Host() { return session_; }

private:
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{tarvo::session::SessionSettings::Default()};
};
} // namespace bench
