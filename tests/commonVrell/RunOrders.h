#pragma once
// The host's main thread in a test of the companion's service: runs the queued orders, as the idle
// task does, while a client thread waits for its request's outcome.

#include "commonVrell/orders/KivraOrdenManager.h"

#include <chrono>
#include <thread>

// Runs queued orders until the condition holds; false when it did not within the limit.
template <class Condition>
bool RunOrdersUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        KivraOrdenManager::Instance().RunNext();
        std::this_thread::yield();
    }
    return true;
}
