#pragma once
// A bound on the memory that work running side by side holds at once: each piece of work leases
// its estimated share before it starts and gives it back when done, and a lease that does not fit
// waits until enough has been given back. A share larger than the whole bound is taken as the
// whole bound, so such work runs alone instead of never.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace media
{
class MemoryBudget
{
public:
    class Lease
    {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();

        std::size_t Bytes() const { return bytes_; }
        // Gives the share back before the lease goes.
        void Release();

    private:
        friend class MemoryBudget;
        Lease(MemoryBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}

        MemoryBudget* budget_ = nullptr;
        std::size_t bytes_ = 0;
    };

    explicit MemoryBudget(std::size_t capacity);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t InUse() const;

    // Waits until the share fits beside the leases out, then takes it. The budget outlives its leases.
    Lease Acquire(std::size_t bytes);

private:
    void Give(std::size_t bytes);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    std::size_t inUse_ = 0;
};
} // namespace media
