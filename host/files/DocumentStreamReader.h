#pragma once
// Reads the binary juce::ValueTree stream of a host file's payload from the open file, in pieces:
// every byte goes through the checksum, and every count and length is checked against the bytes
// that are really there before anything is allocated or read, so a bad number is a clear problem,
// not a huge allocation or a deep recursion. Large black-box values are not read at all: they stay
// in the file as StoredBlobs, so opening a document does not cost memory in step with its file.

#include "host/files/BlobSource.h"
#include "host/files/PayloadChecksum.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <string>
#include <vector>

namespace host
{
class DocumentStreamReader
{
public:
    // Black-box values from this size on stay in the file.
    static constexpr uint64_t kStoredFromSize = 64 * 1024;

    DocumentStreamReader(std::shared_ptr<const BlobSource> source, uint64_t start, uint64_t length);

    struct Result
    {
        juce::ValueTree root;
        std::string problem;   // empty when the stream is sound
        uint64_t checksum = 0; // of the whole payload, also when it has a problem
    };
    // Throws HostError when the file cannot be read.
    Result Read();

private:
    void Refill();
    uint8_t Byte();
    void Take(void* into, std::size_t size);
    void Skip(uint64_t size);
    uint64_t Remaining() const { return length_ - position_; }
    int CompressedInt();
    std::size_t Count(std::size_t minimumBytesEach);
    juce::String Name();
    juce::var Value(bool mayStayInFile);
    juce::ValueTree Tree(int depth);

    std::shared_ptr<const BlobSource> source_;
    uint64_t start_;
    uint64_t length_;
    uint64_t position_ = 0; // in the payload, of the next byte to parse
    uint64_t loaded_ = 0;   // bytes of the payload read (and hashed) so far
    std::vector<uint8_t> buffer_;
    std::size_t next_ = 0; // in the buffer
    std::size_t end_ = 0;
    PayloadChecksum hash_;
};
} // namespace host
