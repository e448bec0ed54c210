#pragma once
// The session substitute: the sibling plug-in that holds the login session and the stores the
// plug-in reaches through the host's workspace by the session's interface IDs. The runner (or
// a test) makes one from its settings and registers it with the workspace.

#include "SessionNotices.h"
#include "SessionSettings.h"

#include "ITarvoContentManager.h"
#include "ITarvoLoginData.h"
#include "ITarvoSessionData.h"

#include <memory>

namespace host
{
class Workspace;
}

namespace tarvo::session
{
class SessionLoginData : public ITarvoLoginData
{
public:
    explicit SessionLoginData(const SessionSettings& settings) : settings_(settings) {}

    int32_t GetUserId() const override { return settings_.userId; }
    int32_t GetSessionId() const override { return settings_.sessionId; }
    void SetUserName(const std::wstring& name) override { settings_.loginName = name; }
    const std::wstring& GetUserName() const override { return settings_.loginName; }
    int32_t GetAutoSaveMinutes() const override { return settings_.autosaveMinutes; }
    bool IsLocalLogin() const override { return settings_.mode == SessionMode::Local; }

    void SetAutoSaveMinutes(int32_t minutes) { settings_.autosaveMinutes = minutes; }

private:
    SessionSettings settings_;
};

class SessionData : public ITarvoSessionData
{
public:
    bool IsObserverSuspended() const override { return observerSuspended_; }
    void SetObserverSuspended(bool suspended) override { observerSuspended_ = suspended; }
    bool WasLinkRefused() const override { return linkRefused_; }
    void SetLinkRefused(bool refused) override { linkRefused_ = refused; }

private:
    bool observerSuspended_ = false;
    bool linkRefused_ = false;
};

class SessionContentManager : public ITarvoContentManager
{
public:
    void Startup() override { ++startups_; }
    int CountStartups() const { return startups_; }

private:
    int startups_ = 0;
};

class TarvoSession
{
public:
    explicit TarvoSession(const SessionSettings& settings);
    ~TarvoSession();
    TarvoSession(const TarvoSession&) = delete;
    TarvoSession& operator=(const TarvoSession&) = delete;

    const SessionSettings& GetSettings() const { return settings_; }

    // Attaches every interface to the workspace; Unregister (or destruction) takes them off.
    void Register(host::Workspace& workspace);
    void Unregister();

    SessionLoginData& LoginData() { return *loginData_; }
    SessionNotices& Notices() { return *notices_; }
    SessionData& Data() { return *data_; }
    SessionContentManager& ContentManager() { return *contentManager_; }

private:
    SessionSettings settings_;
    std::unique_ptr<SessionLoginData> loginData_;
    std::unique_ptr<SessionNotices> notices_;
    std::unique_ptr<SessionData> data_;
    std::unique_ptr<SessionContentManager> contentManager_;
    host::Workspace* workspace_ = nullptr;
};
} // namespace tarvo::session
