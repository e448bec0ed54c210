/*
 * Answers questions about the login from one borrowed pointer to the workspace's login data.
 * Attach looks it up and Detach clears it; in between, a getter asks the login data on each call
 * and keeps no copy.
 */
#include "plugin/PluginLoginData.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoLoginData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"

namespace
{
ITarvoLoginData*& Held()
{
    static ITarvoLoginData* held = nullptr;
    return held;
}

// GetUserName returns a reference, so its detached answer needs a string that outlives the call.
const std::wstring& Empty()
{
    static const std::wstring empty;
    return empty;
}
} // namespace

void PluginLoginData::Attach()
{
    TarvoLoginData::Instance().Attach();
    auto* session = host::GetExecutionContextSession();
    // Without a session the pointer is null, and the getters give their detached answers.
    Held() = session != nullptr
                 ? session->GetWorkspace().Query<ITarvoLoginData>(tarvo::session::kLoginDataIID)
                 : nullptr;
}

void PluginLoginData::Detach()
{
    TarvoLoginData::Instance().Detach();
    Held() = nullptr;
}

bool PluginLoginData::IsAttached()
{
    return Held() != nullptr;
}

int32_t PluginLoginData::GetUserId()
{
    return Held() != nullptr ? Held()->GetUserId() : 0;
}

int32_t PluginLoginData::GetSessionId()
{
    return Held() != nullptr ? Held()->GetSessionId() : 0;
}

const std::wstring& PluginLoginData::GetUserName()
{
    return Held() != nullptr ? Held()->GetUserName() : Empty();
}

int32_t PluginLoginData::GetAutoSaveMinutes()
{
    return Held() != nullptr ? Held()->GetAutoSaveMinutes() : 0;
}

bool PluginLoginData::IsLocalLogin()
{
    return Held() != nullptr && Held()->IsLocalLogin();
}
