#pragma once
// The login session as the plug-in's life reads it, over the session plug-in's login data
// (taken from the workspace at start-up, let go at shutdown). Detached, it answers 0, false
// and the empty text. Attaching it attaches the server-access layer's TarvoLoginData too.

#include <cstdint>
#include <string>

class PluginLoginData
{
public:
    static void Attach();
    static void Detach();
    static bool IsAttached();

    static int32_t GetUserId();
    static int32_t GetSessionId();
    static const std::wstring& GetUserName();
    static int32_t GetAutoSaveMinutes();
    static bool IsLocalLogin();
};
