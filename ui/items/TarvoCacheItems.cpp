/*
 * Maps keys to plain item pointers under one mutex, which also orders a lookup against the Remove
 * made by an item's last release.
 */
#include "ui/items/TarvoCacheItems.h"

#include "ui/items/TarvoItem.h"

TarvoCacheItems& TarvoCacheItems::Instance()
{
    static TarvoCacheItems cache;
    return cache;
}

TarvoItem* TarvoCacheItems::FindByKey(TarvoItemKey key)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = items_.find(key);
    // An item whose count has reached zero can still be listed while its Remove waits for the
    // lock; it is treated as absent.
    if (found == items_.end() || !found->second->TryRetain())
        return nullptr;
    return found->second;
}

void TarvoCacheItems::Add(TarvoItem* item)
{
    std::lock_guard<std::mutex> guard(lock_);
    items_[item->GetKey()] = item;
}

void TarvoCacheItems::Remove(TarvoItem* item)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (const auto found = items_.find(item->GetKey()); found != items_.end() && found->second == item)
        items_.erase(found);
}

std::size_t TarvoCacheItems::GetCount()
{
    std::lock_guard<std::mutex> guard(lock_);
    return items_.size();
}
