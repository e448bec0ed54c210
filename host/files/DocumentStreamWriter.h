#pragma once
// Writes a juce::ValueTree as JUCE's binary stream (byte for byte what ValueTree::writeToStream
// writes) to an open file, through a buffer of fixed size and the checksum, so saving does not
// build the payload in memory first. Black-box values that stayed in a file are streamed through
// from it; the writer notes where each one lands in the new file.

#include "host/files/PayloadChecksum.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace host
{
class StoredBlob;

class DocumentStreamWriter : private juce::OutputStream
{
public:
    // Writes from `offset` on in the file, which the writer does not own.
    DocumentStreamWriter(int fd, uint64_t offset, std::string path);

    // Throws HostError when the file cannot be written or a stored value cannot be read.
    void WriteTree(const juce::ValueTree& tree);
    void Finish();

    uint64_t GetLength() const { return written_ + used_; }
    uint64_t GetChecksum() const { return hash_.Get(); }

    struct Placed
    {
        const StoredBlob* blob;
        uint64_t offset; // of its bytes in the file
    };
    const std::vector<Placed>& GetPlacedBlobs() const { return placed_; }

private:
    void WriteValue(const juce::var& value);
    void Drain();

    // juce::OutputStream
    void flush() override { Drain(); }
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(GetLength()); }
    bool write(const void* data, size_t size) override;

    int fd_;
    uint64_t offset_;
    std::string path_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    uint64_t written_ = 0; // bytes of the stream already in the file
    PayloadChecksum hash_;
    std::vector<Placed> placed_;
};
} // namespace host
