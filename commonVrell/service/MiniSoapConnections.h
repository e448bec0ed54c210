#pragma once
// The connections of the plug-in's own service being served now: each connection thread counts
// itself in and out, so the service (and its tests) can tell when every client was answered.

#include <chrono>
#include <condition_variable>
#include <mutex>

class MiniSoapConnections
{
public:
    void Enter()
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++count_;
    }
    void Leave()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            --count_;
        }
        changed_.notify_all();
    }
    int Count() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return count_;
    }
    // True when no connection is served any more before the time is up.
    bool WaitUntilNone(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, timeout, [this] { return count_ == 0; });
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};
