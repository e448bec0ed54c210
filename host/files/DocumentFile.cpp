#include "host/files/DocumentFile.h"

#include "host/files/BlobSource.h"
#include "host/files/DocumentStreamReader.h"
#include "host/files/DocumentStreamWriter.h"
#include "host/kernel/HostError.h"
#include "host/files/StoredBlob.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace host
{
namespace
{
constexpr char kMagic[8] = {'T', 'A', 'R', 'V', 'O', 'H', 'D', 'B'};
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8;

const char* KindName(FileKind kind)
{
    switch (kind)
    {
    case FileKind::Document:
        return "document";
    case FileKind::Library:
        return "library";
    case FileKind::Book:
        return "book";
    }
    return "file";
}

std::string PathText(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

void WriteAllAt(int fd, const void* data, std::size_t size, uint64_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw HostError(std::strerror(n == 0 ? EIO : errno));
        done += static_cast<std::size_t>(n);
    }
}
} // namespace

// Written to a temporary file beside the target, flushed to disk, then renamed over it: readers
// see the old file or the new one, never a part. The payload goes out as it is made; its length
// and checksum are filled into the header at the end.
void DocumentFile::Write(const juce::File& file, FileKind kind, const juce::ValueTree& root)
{
    if (!file.getParentDirectory().createDirectory())
        throw HostError("Cannot create the folder for " + PathText(file));
    const std::filesystem::path target = PathText(file);
    const std::filesystem::path temporary =
        target.string() + ".tmp-" +
        juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()).toStdString();
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw HostError("Cannot save " + target.string() + ": " + std::strerror(errno));
    std::shared_ptr<BlobSource> written;
    try
    {
        DocumentStreamWriter payload(fd, kHeaderSize, temporary.string());
        payload.WriteTree(root);
        payload.Finish();

        juce::MemoryOutputStream header;
        header.write(kMagic, sizeof(kMagic));
        header.writeInt(static_cast<int>(kFormatVersion));
        header.writeInt(static_cast<int>(kind));
        header.writeInt64(static_cast<juce::int64>(payload.GetLength()));
        header.writeInt64(static_cast<juce::int64>(payload.GetChecksum()));
        WriteAllAt(fd, header.getData(), header.getDataSize(), 0);
        if (::fsync(fd) != 0)
            throw HostError(std::strerror(errno));
        // The new file holds the stored values now; the one they came from may go.
        written = std::make_shared<BlobSource>(fd, target.string());
        std::error_code ec;
        std::filesystem::rename(temporary, target, ec);
        if (ec)
            throw HostError(ec.message());
        for (const auto& placed : payload.GetPlacedBlobs())
            placed.blob->Relocate(written, placed.offset);
    }
    catch (const HostError& e)
    {
        if (written == nullptr)
            ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("Cannot save " + target.string() + ": " + e.what());
    }
}

juce::ValueTree DocumentFile::Read(const juce::File& file, FileKind kind)
{
    const std::string path = PathText(file);
    if (!file.existsAsFile())
        throw HostError("Cannot open " + path + ": the file does not exist");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw HostError("Cannot open " + path + ": the file cannot be read");
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Large black-box values stay in the file, which stays open as long as one is held.
    const auto source = std::make_shared<BlobSource>(fd, path);
    const uint64_t size = source->GetSize();

    uint8_t header[kHeaderSize];
    if (size < kHeaderSize)
        throw HostError("Cannot open " + path + ": it is not a Tarvo host file");
    source->ReadAt(0, header, kHeaderSize);
    if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0)
        throw HostError("Cannot open " + path + ": it is not a Tarvo host file");
    const auto version = juce::ByteOrder::littleEndianInt(header + 8);
    const auto fileKind = juce::ByteOrder::littleEndianInt(header + 12);
    const auto length = juce::ByteOrder::littleEndianInt64(header + 16);
    const auto checksum = juce::ByteOrder::littleEndianInt64(header + 24);

    if (version != kFormatVersion)
        throw HostError(fmt::format("Cannot open {}: its format version is {}, this host reads version {}",
                                    path, version, kFormatVersion));
    if (fileKind != static_cast<uint32_t>(kind))
        throw HostError(fmt::format("Cannot open {}: it is not a {}", path, KindName(kind)));
    if (length != size - kHeaderSize)
        throw HostError("Cannot open " + path + ": the file is damaged (its length does not match)");
    DocumentStreamReader::Result payload = DocumentStreamReader(source, kHeaderSize, length).Read();
    if (payload.checksum != checksum)
        throw HostError("Cannot open " + path + ": the file is damaged (checksum mismatch)");
    if (!payload.problem.empty())
        throw HostError("Cannot open " + path + ": the file is damaged (" + payload.problem + ")");
    if (!payload.root.isValid())
        throw HostError("Cannot open " + path + ": the file is damaged (no content)");
    return payload.root;
}
} // namespace host
