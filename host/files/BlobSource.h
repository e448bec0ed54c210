#pragma once
// A saved host file kept open for the black-box bytes an open document left in it, so a large
// payload is read when it is asked for (or streamed through when the document is saved) instead
// of living in memory. Files are replaced by renaming, never rewritten in place, so the open file
// keeps its bytes even when a newer file takes its name; a file that was rewritten in place all
// the same is refused rather than read.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace host
{
class TARVO_HOST_API BlobSource
{
public:
    // Takes over the open descriptor; remembers the file as it is now.
    BlobSource(int fd, std::string path);
    ~BlobSource();
    BlobSource(const BlobSource&) = delete;
    BlobSource& operator=(const BlobSource&) = delete;

    // Throws HostError when the file was changed since, or cannot be read.
    void CheckUnchanged() const;
    // Reads exactly `size` bytes at `offset`; throws HostError when they are not there.
    void ReadAt(uint64_t offset, void* into, std::size_t size) const;

    // The size the file had when it was taken over.
    uint64_t GetSize() const { return static_cast<uint64_t>(known_.st_size); }
    const std::string& GetPath() const { return path_; }

private:
    int fd_;
    std::string path_;
    struct stat known_
    {
    };
};
} // namespace host
