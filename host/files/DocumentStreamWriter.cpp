/*
 * Streams a value tree depth first into an open file. Names, counts and values pass through write
 * into one buffer, and Drain hashes that buffer and puts it at its place after offset_. Finish has
 * to follow the last WriteTree before the checksum is used, because the tail otherwise stays in
 * the buffer; GetLength counts that tail already.
 */
#include "host/files/DocumentStreamWriter.h"

#include "host/kernel/HostError.h"
#include "host/files/StoredBlob.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace host
{
namespace
{
constexpr std::size_t kBufferSize = 1 << 20;
constexpr char kBinaryMarker = 8;
} // namespace

DocumentStreamWriter::DocumentStreamWriter(int fd, uint64_t offset, std::string path)
    : fd_(fd), offset_(offset), path_(std::move(path)), buffer_(kBufferSize)
{
}

void DocumentStreamWriter::WriteTree(const juce::ValueTree& tree)
{
    writeString(tree.getType().toString());
    writeCompressedInt(tree.getNumProperties());
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const juce::Identifier name = tree.getPropertyName(i);
        writeString(name.toString());
        WriteValue(tree.getProperty(name));
    }
    writeCompressedInt(tree.getNumChildren());
    for (const auto& child : tree)
        WriteTree(child);
}

void DocumentStreamWriter::Finish()
{
    Drain();
}

void DocumentStreamWriter::WriteValue(const juce::var& value)
{
    const StoredBlob* stored = StoredBlob::From(value);
    if (stored == nullptr)
    {
        value.writeToStream(*this);
        return;
    }
    // As JUCE writes binary data: length with the marker, the marker, the bytes.
    writeCompressedInt(static_cast<int>(stored->GetSize() + 1));
    writeByte(kBinaryMarker);
    // Noted after the length and marker and before the bytes, so it is the offset of the first
    // data byte: offset_ 4096 with 30 bytes streamed so far gives 4126. The pointer is not owned,
    // so the tree has to keep the value alive.
    placed_.push_back({stored, offset_ + GetLength()});
    stored->ForEachPiece([this](const void* data, std::size_t size) { write(data, size); });
}

bool DocumentStreamWriter::write(const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        if (used_ == buffer_.size())
            Drain();
        const std::size_t n = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, n);
        used_ += n;
        bytes += n;
        size -= n;
    }
    return true;
}

void DocumentStreamWriter::Drain()
{
    // Hashed once ahead of the loop, so that a short or interrupted write does not hash bytes
    // twice.
    hash_.Add(buffer_.data(), used_);
    std::size_t done = 0;
    while (done < used_)
    {
        const ssize_t n =
            ::pwrite(fd_, buffer_.data() + done, used_ - done, static_cast<off_t>(offset_ + written_ + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it is reported as EIO.
        if (n <= 0)
            throw HostError(std::strerror(n == 0 ? EIO : errno));
        done += static_cast<std::size_t>(n);
    }
    written_ += used_;
    used_ = 0;
}
} // namespace host
