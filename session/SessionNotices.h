#pragma once
// The server notices the session keeps until the plug-in fetches them: check-in notices (one
// per checked-in document) and kill-user notices. Notices may be posted from any thread (the
// server's notification thread, a test, the runner's script); they are fetched in order.

#include "session/api/ITarvoServerNotices.h"

#include <deque>
#include <functional>
#include <mutex>

namespace tarvo::session
{
class SessionNotices : public ITarvoCheckinNotice, public ITarvoKillUserNotice
{
public:
    // Who is logged in, for the disconnected state.
    explicit SessionNotices(std::function<int32_t()> currentUser);

    void PostCheckin(int32_t docId);
    void PostKillUser(int32_t userId);
    std::size_t CountPending() const;

    bool Fetch(TarvoCheckinMessageData* record) override;
    void SetPause(bool paused) override;
    bool IsPaused() const override;

    bool Fetch(TarvoKillUserMessageData* record) override;
    bool IsDisconnected() const override;

private:
    std::function<int32_t()> currentUser_;
    mutable std::mutex lock_;
    std::deque<int32_t> checkins_;
    std::deque<int32_t> kills_;
    bool paused_ = false;
    bool disconnected_ = false;
};
} // namespace tarvo::session
