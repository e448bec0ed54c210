#pragma once
// Editor packages over libarchive: writes a gzip-compressed pax-restricted tar entry by entry,
// or reads one entry of any archive the library knows. One pass per object.

#include <cstddef>
#include <cstdint>
#include <string>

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

    bool OpenForRead();
    // Moves forward to the first entry named exactly `name`. Names that are absolute or climb
    // with ".." are never found, and links are passed over: an entry yields only its own bytes.
    bool FindEntry(const std::wstring& name);
    // The next data block of the current entry; false at its end or on an error.
    bool ReadBlock(const void** block, std::size_t* size, int64_t* offset);

    // Finishes a written archive; false when any entry or the end of the archive failed.
    bool Close();

private:
    // Writes the header of a regular entry of that size.
    bool BeginEntry(const std::wstring& name, std::size_t size);
    bool FinishEntry(bool ok);

    std::wstring archivePath_;
    archive* handle_ = nullptr;
    bool writing_ = false;
    bool open_ = false;
    bool writeFailed_ = false;
};
