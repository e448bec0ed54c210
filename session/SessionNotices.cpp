/*
 * Keeps two first-in, first-out queues of ids behind one mutex: posting appends at the back, and a
 * successful Fetch copies the front id into the caller's record and removes it. Pausing holds back
 * check-in ids only; they keep queueing and still count as pending. The disconnected flag, once
 * set, is not cleared again.
 */
#include "session/SessionNotices.h"

namespace tarvo::session
{
SessionNotices::SessionNotices(std::function<int32_t()> currentUser) : currentUser_(std::move(currentUser)) {}

void SessionNotices::PostCheckin(int32_t docId)
{
    std::lock_guard<std::mutex> guard(lock_);
    checkins_.push_back(docId);
}

void SessionNotices::PostKillUser(int32_t userId)
{
    // The callback runs before the lock is taken, so it may call back into this object without
    // deadlocking on the non-recursive mutex.
    const bool forCurrentUser = currentUser_ && userId == currentUser_();
    std::lock_guard<std::mutex> guard(lock_);
    kills_.push_back(userId);
    disconnected_ = disconnected_ || forCurrentUser;
}

std::size_t SessionNotices::CountPending() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return checkins_.size() + kills_.size();
}

bool SessionNotices::Fetch(TarvoCheckinMessageData* record)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A null record leaves the notice queued.
    if (paused_ || checkins_.empty() || record == nullptr)
        return false;
    record->SetDocId(checkins_.front());
    checkins_.pop_front();
    return true;
}

void SessionNotices::SetPause(bool paused)
{
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = paused;
}

bool SessionNotices::IsPaused() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return paused_;
}

bool SessionNotices::Fetch(TarvoKillUserMessageData* record)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (kills_.empty() || record == nullptr)
        return false;
    record->SetUserId(kills_.front());
    kills_.pop_front();
    return true;
}

bool SessionNotices::IsDisconnected() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return disconnected_;
}
} // namespace tarvo::session
