#pragma once
// Executors of the plug-in's own service replaced while the object lives: each type gets back the
// executor it had before (or none), in reverse order, when it goes.

#include "soap/bindings/MiniCommandExecutors.h"

#include <utility>
#include <vector>

class ScopedMiniCommandExecutors
{
public:
    ScopedMiniCommandExecutors() = default;
    ScopedMiniCommandExecutors(const ScopedMiniCommandExecutors&) = delete;
    ScopedMiniCommandExecutors& operator=(const ScopedMiniCommandExecutors&) = delete;
    ~ScopedMiniCommandExecutors()
    {
        for (auto it = previous_.rbegin(); it != previous_.rend(); ++it)
            SetMiniCommandExecutor(it->first, std::move(it->second));
    }

    void Set(long requestType, MiniCommandExecutor executor)
    {
        previous_.emplace_back(requestType, GetMiniCommandExecutor(requestType));
        SetMiniCommandExecutor(requestType, std::move(executor));
    }

private:
    std::vector<std::pair<long, MiniCommandExecutor>> previous_;
};
