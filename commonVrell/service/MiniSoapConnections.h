#pragma once
// The connections of the plug-in's own service being served now: each connection thread counts
// itself in and out, so the service (and its tests) can tell when every client was answered.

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
        std::lock_guard<std::mutex> guard(lock_);
        --count_;
    }
    int Count() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return count_;
    }

private:
    mutable std::mutex lock_;
    int count_ = 0;
};
