/*
 * Counts the bytes lent out under one mutex. Acquire blocks until its share fits and returns a
 * lease; releasing or destroying that lease subtracts the share and wakes the waiters.
 */
#include "common/media/MemoryBudget.h"

#include <algorithm>
#include <utility>

namespace media
{
MemoryBudget::Lease::Lease(Lease&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

MemoryBudget::Lease& MemoryBudget::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other)
    {
        Release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Lease::~Lease()
{
    Release();
}

void MemoryBudget::Lease::Release()
{
    // The pointer is cleared as it is used, so a second release, or the destructor after one, does
    // nothing.
    if (budget_ != nullptr)
        std::exchange(budget_, nullptr)->Give(std::exchange(bytes_, 0));
}

MemoryBudget::MemoryBudget(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::size_t MemoryBudget::InUse() const
{
    std::lock_guard lock(mutex_);
    return inUse_;
}

MemoryBudget::Lease MemoryBudget::Acquire(std::size_t bytes)
{
    // With a capacity of 100, a request for 250 becomes 100 and a request for 0 becomes 1.
    const std::size_t share = std::clamp<std::size_t>(bytes, 1, capacity_);
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return inUse_ + share <= capacity_; });
    inUse_ += share;
    return Lease(this, share);
}

void MemoryBudget::Give(std::size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        inUse_ -= bytes;
    }
    // Waiters may want different amounts, so waking only one could pick a share that still does
    // not fit.
    returned_.notify_all();
}
} // namespace media
