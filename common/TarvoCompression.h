#pragma once
// Editor packages over libarchive: writes a gzip-compressed pax-restricted tar entry by entry,
// or reads the entries of any archive the library knows, forward, in one pass per object.
//
// A few hundred bytes of a compressed archive can inflate to gigabytes, and passing over an
// entry inflates it as much as reading it. A reader may be given a limit on the bytes inflated
// from the archive (every entry counted, the passed-over ones too, and the archive's own
// headers): past it, reading fails and LimitPassed tells why. Likewise a few megabytes can hold a
// million empty entries: a reader may be given a limit on the entries (every header read, of any
// kind), past which reading fails too.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

struct archive;

class TarvoCompression
{
public:
    explicit TarvoCompression(const std::wstring& archivePath);
    virtual ~TarvoCompression();
    TarvoCompression(const TarvoCompression&) = delete;
    TarvoCompression& operator=(const TarvoCompression&) = delete;

    // Creates the parent folder when missing (raising std::filesystem::filesystem_error on failure).
    bool OpenForWrite();
    // A regular file with mode 0644. False when there is no writer or the entry could not be
    // written whole; the archive is then incomplete and Close reports it.
    bool AddEntry(const std::wstring& name, const void* data, std::size_t size);
    // The file's bytes as a regular entry, copied in blocks so that no whole image is held in
    // memory. False, adding nothing, when the file cannot be read; false too when it changed
    // size while being copied (the archive is then incomplete).
    bool AddFileEntry(const std::wstring& name, const std::wstring& filePath);

    // inflateLimit: the most bytes inflated from the archive; entryLimit: the most entries in it;
    // 0 for no limit.
    bool OpenForRead(uint64_t inflateLimit = 0, uint64_t entryLimit = 0);
    // Moves forward to the next entry that yields its own bytes: a regular file whose name is
    // neither absolute nor climbs with "..". False at the end of the archive or on an error.
    bool NextEntry(std::wstring& name);
    // Moves forward to the first such entry named exactly `name`.
    bool FindEntry(const std::wstring& name);
    // The next data block of the current entry; false at its end or on an error.
    bool ReadBlock(const void** block, std::size_t* size, int64_t* offset);
    // Whether reading stopped on an error rather than at an end: a damaged or cut archive, or
    // one that inflated past its limit (LimitPassed) or held more entries than its limit
    // (EntryLimitPassed).
    bool ReadFailed() const { return readFailed_; }
    bool LimitPassed() const { return limitPassed_; }
    bool EntryLimitPassed() const { return entryLimitPassed_; }
    // Why reading failed; empty when it did not.
    std::string GetReadError() const;

    // Finishes a written archive; false when any entry or the end of the archive failed.
    bool Close();

private:
    // Writes the header of a regular entry of that size.
    bool BeginEntry(const std::wstring& name, std::size_t size);
    bool FinishEntry(bool ok);
    // The archive's bytes, inflated, handed to the archive's reader as they are counted.
    static ssize_t ReadInflated(archive* reader, void* self, const void** buffer);

    std::wstring archivePath_;
    archive* handle_ = nullptr;
    // Reading: what inflates the file, under handle_, which reads the archive's format.
    archive* inflater_ = nullptr;
    uint64_t inflateLimit_ = 0;
    uint64_t inflated_ = 0;
    uint64_t read_ = 0;
    uint64_t entryLimit_ = 0;
    uint64_t entries_ = 0;
    bool limitPassed_ = false;
    bool entryLimitPassed_ = false;
    bool readFailed_ = false;
    bool writing_ = false;
    bool open_ = false;
    bool writeFailed_ = false;
};
