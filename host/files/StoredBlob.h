#pragma once
// Black-box bytes that stay in the host file a document was read from: the value of a large
// black-box entry, held in the document's tree in place of the bytes themselves. Copies of the
// value share it; its bytes never change, only the file that holds them may (after a save as).
// While it lives, the file keeps its payload, whatever the document saves meanwhile.

#include "host/kernel/HostTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace host
{
class HostFile;

class TARVO_HOST_API StoredBlob : public juce::ReferenceCountedObject
{
public:
    StoredBlob(std::shared_ptr<HostFile> file, int64_t payload, uint64_t size);
    ~StoredBlob() override;

    // The stored bytes a value stands for, or nullptr when it holds something else.
    static const StoredBlob* From(const juce::var& value);

    uint64_t GetSize() const { return size_; }
    // Throws HostError when the file can no longer give the bytes.
    juce::MemoryBlock Load() const;
    // Hands the bytes over in pieces, in order; throws HostError as Load.
    void ForEachPiece(const std::function<void(const void*, std::size_t)>& take) const;

    bool IsIn(const HostFile& file) const { return file_.get() == &file; }
    int64_t GetPayload() const { return payload_; }
    // The same bytes now stand in another file (the one the document was just saved to).
    void Relocate(std::shared_ptr<HostFile> file, int64_t payload) const;

private:
    mutable std::shared_ptr<HostFile> file_;
    mutable int64_t payload_;
    uint64_t size_;
};
} // namespace host
