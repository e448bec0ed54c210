/*
 * Keeps a process-wide set of objects awaiting their post-initialisation, with one mutex guarding
 * the set and the done flag.
 */
#include "common/ui/NorlaPostInit.h"

NorlaPostInitManager& NorlaPostInitManager::Instance()
{
    static NorlaPostInitManager manager;
    return manager;
}

bool NorlaPostInitManager::Register(NorlaPostInit* object)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (done_)
        return false;
    // Being a set, it holds an object registered twice only once.
    registered_.insert(object);
    return true;
}

void NorlaPostInitManager::Unregister(NorlaPostInit* object)
{
    std::lock_guard<std::mutex> guard(lock_);
    registered_.erase(object);
}

void NorlaPostInitManager::RunAll()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (NorlaPostInit* object : registered_)
        object->PostInit();
    // Reached only when no call threw; after a throw, the next run starts over with the objects
    // already done.
    done_ = true;
}

bool NorlaPostInitManager::IsDone()
{
    std::lock_guard<std::mutex> guard(lock_);
    return done_;
}

void NorlaPostInitManager::Reset()
{
    std::lock_guard<std::mutex> guard(lock_);
    done_ = false;
    registered_.clear();
}
