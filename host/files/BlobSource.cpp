/*
 * Reads byte ranges from an open descriptor that it owns and closes, and compares the file's
 * current size and modification time with those taken at construction. ReadAt does not make that
 * comparison; CheckUnchanged is a separate call.
 */
#include "host/files/BlobSource.h"

#include "host/kernel/HostError.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace host
{
BlobSource::BlobSource(int fd, std::string path) : fd_(fd), path_(std::move(path))
{
    if (::fstat(fd_, &known_) != 0)
        throw HostError("Cannot open " + path_ + ": " + std::strerror(errno));
}

BlobSource::~BlobSource()
{
    ::close(fd_);
}

void BlobSource::CheckUnchanged() const
{
    struct stat now
    {
    };
    if (::fstat(fd_, &now) != 0)
        throw HostError("Cannot read " + path_ + ": " + std::strerror(errno));
    // Nanoseconds count too, so a same-size rewrite within one second can still show.
    if (now.st_size != known_.st_size || now.st_mtim.tv_sec != known_.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != known_.st_mtim.tv_nsec)
        throw HostError("Cannot read " + path_ +
                        ": the file was changed on disk while its document was open");
}

void BlobSource::ReadAt(uint64_t offset, void* into, std::size_t size) const
{
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size)
    {
        // pread may return less than asked: after 4096 of 10000 bytes the next turn asks for 5904
        // at offset + 4096. The descriptor's own position is not moved.
        const ssize_t n = ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw HostError("Cannot read " + path_ + ": " +
                            (n == 0 ? std::string("the file ends too early") : std::strerror(errno)));
        done += static_cast<std::size_t>(n);
    }
}
} // namespace host
