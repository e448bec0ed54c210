#pragma once
// Black-box bytes that stay in the host file a document was read from: the value of a large
// black-box entry, held in the document's tree in place of the bytes themselves. Copies of the
// value share it; its bytes never change, only the file that holds them may (after a save).

#include "host/files/BlobSource.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace host
{
class TARVO_HOST_API StoredBlob : public juce::ReferenceCountedObject
{
public:
    StoredBlob(std::shared_ptr<const BlobSource> source, uint64_t offset, uint64_t size);

    // The stored bytes a value stands for, or nullptr when it holds something else.
    static const StoredBlob* From(const juce::var& value);

    uint64_t GetSize() const { return size_; }
    // Throws HostError when the file can no longer give the bytes.
    juce::MemoryBlock Load() const;
    // Hands the bytes over in pieces, in order; throws HostError as Load.
    void ForEachPiece(const std::function<void(const void*, std::size_t)>& take) const;

    // The same bytes now stand in another file (the one the document was just saved to).
    void Relocate(std::shared_ptr<const BlobSource> source, uint64_t offset) const;

private:
    mutable std::shared_ptr<const BlobSource> source_;
    mutable uint64_t offset_;
    uint64_t size_;
};
} // namespace host
