#include "commonVrell/ContentManager/MemXferBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

MemXferBytes::MemXferBytes() : buffer_(new uint8_t[kInitialCapacity]()) {}

MemXferBytes::~MemXferBytes() = default;

uint32_t MemXferBytes::Read(void* destination, uint32_t count)
{
    if (destination == nullptr)
        return 0;
    const uint32_t available = position_ < size_ ? size_ - position_ : 0;
    if (count > available)
    {
        count = available;
        state_ = kStreamStateEOF;
    }
    if (count > 0)
        std::memcpy(destination, buffer_.get() + position_, count);
    position_ += count;
    return count;
}

bool MemXferBytes::Reserve(uint64_t end)
{
    constexpr uint32_t kGrowth = kInitialCapacity + 1;
    if (end < capacity_)
        return true;
    if (end + kGrowth > std::numeric_limits<uint32_t>::max())
        return false;
    const auto capacity = static_cast<uint32_t>(end + kGrowth);
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]());
    if (!grown)
        return false;
    std::memcpy(grown.get(), buffer_.get(), capacity_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    return true;
}

uint32_t MemXferBytes::Write(const void* source, uint32_t count)
{
    if (source == nullptr || !Reserve(static_cast<uint64_t>(position_) + count) || count == 0)
        return 0;
    std::memcpy(buffer_.get() + position_, source, count);
    position_ += count;
    size_ = std::max(size_, position_);
    return count;
}

uint32_t MemXferBytes::Seek(int32_t offset, int32_t mode)
{
    if (state_ == kStreamStateEOF)
        state_ = kStreamStateGood;
    // A position before the start is the start.
    auto from = [offset](uint32_t base) -> uint32_t
    {
        const int64_t target = static_cast<int64_t>(base) + offset;
        return static_cast<uint32_t>(std::clamp<int64_t>(target, 0, std::numeric_limits<uint32_t>::max()));
    };
    switch (mode)
    {
    case kSeekFromStart:
        position_ = from(0);
        break;
    case kSeekFromCurrent:
        position_ = from(position_);
        break;
    case kSeekFromEnd:
        position_ = from(size_);
        break;
    default:
        break;
    }
    return position_;
}

uint32_t MemXferBytes::SetEndOfStream()
{
    // The size never passes what the buffer holds: a position past it grows the buffer as a
    // write there would, and one that cannot be held leaves the size as it was.
    if (!Reserve(position_))
        return size_;
    // What lies past the size reads as zeros when a later write or end moves the size past it.
    if (position_ < size_)
        std::memset(buffer_.get() + position_, 0, size_ - position_);
    size_ = position_;
    return size_;
}
