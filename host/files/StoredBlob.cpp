#include "host/files/StoredBlob.h"

#include "host/files/HostFile.h"

#include <cstring>

namespace host
{
StoredBlob::StoredBlob(std::shared_ptr<HostFile> file, int64_t payload, uint64_t size)
    : file_(std::move(file)), payload_(payload), size_(size)
{
    file_->Hold(payload_);
}

StoredBlob::~StoredBlob()
{
    file_->Release(payload_);
}

const StoredBlob* StoredBlob::From(const juce::var& value)
{
    return dynamic_cast<const StoredBlob*>(value.getObject());
}

juce::MemoryBlock StoredBlob::Load() const
{
    juce::MemoryBlock bytes(static_cast<std::size_t>(size_));
    std::size_t at = 0;
    ForEachPiece(
        [&](const void* data, std::size_t size)
        {
            std::memcpy(static_cast<char*>(bytes.getData()) + at, data, size);
            at += size;
        });
    return bytes;
}

void StoredBlob::ForEachPiece(const std::function<void(const void*, std::size_t)>& take) const
{
    file_->ReadPayload(payload_, size_, take);
}

void StoredBlob::Relocate(std::shared_ptr<HostFile> file, int64_t payload) const
{
    file->Hold(payload);
    file_->Release(payload_);
    file_ = std::move(file);
    payload_ = payload;
}
} // namespace host
