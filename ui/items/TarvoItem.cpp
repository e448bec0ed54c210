/*
 * Keeps an item's reference count and its busy mark. A new item starts with one reference, which
 * belongs to its creator.
 */
#include "ui/items/TarvoItem.h"

#include "ui/items/TarvoCacheItems.h"

void TarvoItem::Retain()
{
    references_.fetch_add(1, std::memory_order_relaxed);
}

bool TarvoItem::TryRetain()
{
    int count = references_.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so a count that falls to zero meanwhile ends the loop.
    while (count > 0)
        if (references_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

void TarvoItem::Release()
{
    // fetch_sub returns the old value: of two holders, the first release sees 2 and returns, the
    // second sees 1 and destroys.
    if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    TarvoCacheItems::Instance().Remove(this);
    delete this;
}

void TarvoItem::RetainItems(const std::vector<TarvoItem*>& items)
{
    for (TarvoItem* item : items)
        item->Retain();
}

void TarvoItem::ReleaseItems(const std::vector<TarvoItem*>& items)
{
    for (TarvoItem* item : items)
        item->Release();
}

bool TarvoItem::TryLockBusy()
{
    std::lock_guard<std::mutex> guard(busyLock_);
    if (busy_)
        return false;
    busy_ = true;
    return true;
}

void TarvoItem::UnlockBusy()
{
    std::lock_guard<std::mutex> guard(busyLock_);
    busy_ = false;
}
