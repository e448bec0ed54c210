#pragma once
// A host byte stream over memory: the host writes a snapshot into it and the caller takes the
// bytes. The buffer starts at 1 MiB and grows by what a write needs plus 1 MiB.

#include "host/kernel/XferBytes.h"

#include <cstdint>
#include <memory>
#include <utility>

class MemXferBytes : public host::IXferBytes
{
public:
    static constexpr uint32_t kInitialCapacity = 0x100000;

    MemXferBytes();
    ~MemXferBytes() override;
    MemXferBytes(const MemXferBytes&) = delete;
    MemXferBytes& operator=(const MemXferBytes&) = delete;

    // A read at or past the size reads nothing and sets the end-of-stream state.
    uint32_t Read(void* destination, uint32_t count) override;
    // Zero when the stream cannot hold that many more bytes.
    uint32_t Write(const void* source, uint32_t count) override;
    uint32_t Seek(int32_t offset, int32_t mode) override;
    void Flush() override {}
    int32_t GetStreamState() const override { return state_; }
    // The size becomes the position; bytes between the old size and a larger one read as zeros.
    // A position the buffer cannot be grown to hold leaves the size as it was.
    uint32_t SetEndOfStream() override;

    // The buffer and the number of bytes written.
    std::pair<const uint8_t*, uint32_t> GetData() const { return {buffer_.get(), size_}; }
    uint32_t GetCapacity() const { return capacity_; }

private:
    // Grows the buffer so that it holds `end` bytes and one more; false when it cannot.
    bool Reserve(uint64_t end);

    int32_t state_ = kStreamStateGood;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t capacity_ = kInitialCapacity;
};
