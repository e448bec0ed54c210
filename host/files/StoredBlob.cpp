#include "host/files/StoredBlob.h"

#include <algorithm>
#include <vector>

namespace host
{
namespace
{
constexpr std::size_t kPieceSize = 1 << 20;
}

StoredBlob::StoredBlob(std::shared_ptr<const BlobSource> source, uint64_t offset, uint64_t size)
    : source_(std::move(source)), offset_(offset), size_(size)
{
}

const StoredBlob* StoredBlob::From(const juce::var& value)
{
    return dynamic_cast<const StoredBlob*>(value.getObject());
}

juce::MemoryBlock StoredBlob::Load() const
{
    juce::MemoryBlock bytes(static_cast<std::size_t>(size_));
    source_->CheckUnchanged();
    source_->ReadAt(offset_, bytes.getData(), bytes.getSize());
    return bytes;
}

void StoredBlob::ForEachPiece(const std::function<void(const void*, std::size_t)>& take) const
{
    source_->CheckUnchanged();
    std::vector<char> piece(static_cast<std::size_t>(std::min<uint64_t>(size_, kPieceSize)));
    for (uint64_t done = 0; done < size_;)
    {
        const auto n = static_cast<std::size_t>(std::min<uint64_t>(size_ - done, piece.size()));
        source_->ReadAt(offset_ + done, piece.data(), n);
        take(piece.data(), n);
        done += n;
    }
}

void StoredBlob::Relocate(std::shared_ptr<const BlobSource> source, uint64_t offset) const
{
    source_ = std::move(source);
    offset_ = offset;
}
} // namespace host
