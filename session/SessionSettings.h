#pragma once
// What the session substitute is configured with: read from a session file, or the default
// session (server mode, one user).
//
// Session file (INI text, UTF-8; lines starting with ';' or '#' are comments):
//
//   [Session]
//   UserId=7
//   SessionId=4711
//   LoginName=ana
//   ; server, local or engine
//   Mode=server
//   AutosaveMinutes=0
//
// Privileges and the further login values come with the server-access work, in sections of
// their own ([Privileges], ...).

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvo::session
{
enum class SessionMode
{
    Server,
    Local,
    Engine,
};

struct SessionSettings
{
    int32_t userId = 1;
    int32_t sessionId = 1;
    std::wstring loginName = L"tarvo";
    SessionMode mode = SessionMode::Server;
    int32_t autosaveMinutes = 0;

    // Throws std::runtime_error naming the file and the key at fault.
    static SessionSettings Load(const std::filesystem::path& file);
    static SessionSettings Default() { return {}; }
};

const char* ModeName(SessionMode mode);
} // namespace tarvo::session
