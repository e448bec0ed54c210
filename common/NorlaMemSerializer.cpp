/*
 * Keeps a record's bytes in memory behind one position that reading and writing share. Writing
 * grows a heap buffer which the object frees; reading walks the caller's memory, which must
 * outlive the object. The position never passes the size, so the size minus the position cannot
 * wrap.
 */
#include "common/NorlaMemSerializer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

NorlaMemSerializer::NorlaMemSerializer(void* data, std::size_t size, int mode) : NorlaSerializer(mode)
{
    if (Mode() == 1)
    {
        owned_ = true;
        ok_ = true;
        return;
    }
    if (data == nullptr || size == 0)
        return;
    data_ = static_cast<unsigned char*>(data);
    size_ = size;
    ok_ = true;
}

NorlaMemSerializer::~NorlaMemSerializer()
{
    if (owned_)
        std::free(data_);
}

bool NorlaMemSerializer::Write(const void* data, std::size_t size)
{
    if (!owned_)
        return false;
    if (size == 0)
        return true;
    // Overwriting after Rewind or StepBack must not leave unwritten bytes at the end.
    const uint64_t end = std::max(size_, position_ + size);
    // With 10 bytes held and the position back at 4, writing 3 keeps the size at 10, while writing
    // 8 grows it to 12.
    if (end > size_)
    {
        // A failed realloc leaves the old block valid, so data_ is replaced only on success.
        auto* grown = static_cast<unsigned char*>(std::realloc(data_, end));
        if (grown == nullptr)
            return false;
        data_ = grown;
        size_ = end;
    }
    std::memcpy(data_ + position_, data, size);
    position_ += size;
    return true;
}

bool NorlaMemSerializer::Read(void* destination, std::size_t size)
{
    if (size > size_ - position_)
        return false;
    if (size > 0)
        std::memcpy(destination, data_ + position_, size);
    position_ += size;
    return true;
}

void NorlaMemSerializer::StepBack(std::size_t size)
{
    // A step past the start is ignored whole, not cut to fit.
    if (position_ >= size)
        position_ -= size;
}

uint32_t NorlaMemSerializer::Remaining()
{
    return static_cast<uint32_t>(std::min<uint64_t>(size_ - position_, std::numeric_limits<uint32_t>::max()));
}
