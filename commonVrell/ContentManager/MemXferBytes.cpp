#include "commonVrell/ContentManager/MemXferBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

uint32_t MemXferBytes::Write(const void* source, uint32_t count)
{
    if (source == nullptr)
        return 0;
    constexpr uint32_t kGrowth = kInitialCapacity + 1;
    const uint64_t end = static_cast<uint64_t>(position_) + count;
    if (end + kGrowth > std::numeric_limits<uint32_t>::max())
        return 0;
    if (end >= capacity_)
    {
        const auto capacity = static_cast<uint32_t>(end + kGrowth);
        std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]());
        std::memcpy(grown.get(), buffer_.get(), capacity_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    if (count == 0)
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
    size_ = position_;
    return size_;
}
