/*
 * Packs entries into an archive file, or walks those of an existing one, over libarchive handles
 * that Close frees. When writing, each entry goes through BeginEntry, its data and FinishEntry,
 * and one failure sticks in writeFailed_ until Close reports it. Reading chains two readers:
 * inflater_ undoes the file's compression, and ReadInflated feeds the counted bytes to handle_,
 * which parses the entries. NextEntry or FindEntry must reach an entry before ReadBlock can return
 * its data.
 */
#include "common/TarvoCompression.h"

#include "common/TextConversions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <vector>

#include <archive.h>
#include <archive_entry.h>

namespace
{
// libarchive's own code for an error of no other class (ARCHIVE_ERRNO_MISC, which its public
// header leaves undefined).
constexpr int kUnclassifiedError = -1;

// libarchive converts entry names with the thread's locale, and under the "C" locale it fails
// (or crashes) on non-ASCII names. Switch only this thread, leaving the host's locale alone.
class ScopedUtf8Locale
{
public:
    // The locale object is made once per process and kept, because other threads may be using it.
    // When the system lacks it, previous_ stays null and nothing is switched, here or in the
    // destructor.
    ScopedUtf8Locale()
    {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8 != static_cast<locale_t>(nullptr))
            previous_ = uselocale(utf8);
    }
    ~ScopedUtf8Locale()
    {
        if (previous_ != static_cast<locale_t>(nullptr))
            uselocale(previous_);
    }
    ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
    ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

// Compares whole components, so "a/../b" is refused while "a..b/c" passes.
bool IsContainedName(const std::wstring& name)
{
    if (name.empty() || name.front() == L'/')
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        // Without a further slash, find returns npos and min turns it into the name's length, so
        // the last component is checked too.
        const std::size_t end = std::min(name.find(L'/', start), name.size());
        if (name.compare(start, end - start, L"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

TarvoCompression::TarvoCompression(const std::wstring& archivePath) : archivePath_(archivePath) {}

// The result of Close is dropped here, so a writer that must know whether the archive is complete
// calls Close itself.
TarvoCompression::~TarvoCompression()
{
    Close();
}

bool TarvoCompression::OpenForWrite()
{
    const std::filesystem::path parent = WideToPath(archivePath_).parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent))
        std::filesystem::create_directories(parent);

    ScopedUtf8Locale utf8;
    handle_ = archive_write_new();
    writing_ = true;
    if (handle_ == nullptr)
        return false;
    // Filter and format must be set before the file is opened. On failure handle_ stays allocated
    // for Close to free, and open_ being false makes Close return false.
    open_ = archive_write_add_filter_gzip(handle_) == ARCHIVE_OK &&
            archive_write_set_format_pax_restricted(handle_) == ARCHIVE_OK &&
            archive_write_open_filename_w(handle_, archivePath_.c_str()) == ARCHIVE_OK;
    return open_;
}

// A tar header precedes the data and holds its size, so the size must be known here and exactly
// that many bytes must follow.
bool TarvoCompression::BeginEntry(const std::wstring& name, std::size_t size)
{
    if (handle_ == nullptr || !writing_)
        return false;
    ScopedUtf8Locale utf8;
    archive_entry* entry = archive_entry_new();
    archive_entry_copy_pathname_w(entry, name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    const bool ok = archive_write_header(handle_, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    writeFailed_ = writeFailed_ || !ok;
    return ok;
}

// Takes the outcome of the data step; a failed one skips the finishing call but is still recorded
// for Close.
bool TarvoCompression::FinishEntry(bool ok)
{
    if (ok)
        ok = archive_write_finish_entry(handle_) == ARCHIVE_OK;
    writeFailed_ = writeFailed_ || !ok;
    return ok;
}

bool TarvoCompression::AddEntry(const std::wstring& name, const void* data, std::size_t size)
{
    if (!BeginEntry(name, size))
        return false;
    // An empty entry makes no data call, so data may be null when size is 0.
    const bool ok = size == 0 || archive_write_data(handle_, data, size) == static_cast<la_ssize_t>(size);
    return FinishEntry(ok);
}

bool TarvoCompression::AddFileEntry(const std::wstring& name, const std::wstring& filePath)
{
    if (handle_ == nullptr || !writing_)
        return false;
    const std::filesystem::path path = WideToPath(filePath);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    // Checked before BeginEntry, so an unreadable file leaves the archive and writeFailed_
    // untouched.
    if (error || !std::filesystem::is_regular_file(path, error) || !file)
        return false;
    if (!BeginEntry(name, static_cast<std::size_t>(size)))
        return false;
    constexpr std::size_t kBlock = 256 * 1024;
    std::vector<char> block(kBlock);
    std::uintmax_t copied = 0;
    bool ok = true;
    // A 600 KiB file takes reads of 256, 256 and 88 KiB. If it has shrunk, a read yields 0 bytes
    // and ends the loop, since the size promised in the header can no longer be met.
    while (ok && copied < size)
    {
        file.read(block.data(),
                  static_cast<std::streamsize>(std::min<std::uintmax_t>(kBlock, size - copied)));
        const auto got = static_cast<std::size_t>(file.gcount());
        ok = got > 0 && archive_write_data(handle_, block.data(), got) == static_cast<la_ssize_t>(got);
        copied += got;
    }
    return FinishEntry(ok && copied == size);
}

bool TarvoCompression::OpenForRead(uint64_t inflateLimit, uint64_t entryLimit)
{
    const std::string path = WideToUtf8(archivePath_);
    ScopedUtf8Locale utf8;
    writing_ = false;
    inflateLimit_ = inflateLimit;
    entryLimit_ = entryLimit;
    // Reset before the opens below, because opening handle_ may already pull bytes through
    // ReadInflated.
    inflated_ = read_ = entries_ = 0;
    limitPassed_ = entryLimitPassed_ = readFailed_ = false;
    // The file's compression is undone first, block by block, so that every inflated byte is
    // counted before the archive's reader sees it, including the bytes of entries it passes over.
    inflater_ = archive_read_new();
    handle_ = archive_read_new();
    if (inflater_ == nullptr || handle_ == nullptr)
        return false;
    archive_read_support_filter_all(inflater_);
    // The raw format presents the whole inflated file as one entry, whose header must be read
    // before its data blocks.
    archive_read_support_format_raw(inflater_);
    archive_read_support_format_all(handle_);
    archive_entry* stream = nullptr;
    open_ = archive_read_open_filename(inflater_, path.c_str(), 10240) == ARCHIVE_OK &&
            archive_read_next_header(inflater_, &stream) == ARCHIVE_OK &&
            archive_read_open2(handle_, this, nullptr, &TarvoCompression::ReadInflated, nullptr, nullptr) ==
                ARCHIVE_OK;
    readFailed_ = !open_;
    return open_;
}

// Follows libarchive's read callback contract: a positive count with the buffer set, 0 at the end,
// -1 on error. The buffer belongs to inflater_ and holds until its next block is read.
ssize_t TarvoCompression::ReadInflated(archive* reader, void* self, const void** buffer)
{
    auto* compression = static_cast<TarvoCompression*>(self);
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int result = archive_read_data_block(compression->inflater_, buffer, &size, &offset);
    if (result == ARCHIVE_EOF)
        return 0;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
    {
        const char* why = archive_error_string(compression->inflater_);
        archive_set_error(reader, kUnclassifiedError, "%s",
                          why != nullptr ? why : "the file cannot be inflated");
        return -1;
    }
    compression->inflated_ += size;
    // With a limit of 100000 and blocks of 65536 bytes, the first block passes and the second
    // brings the count to 131072 and is withheld. Reaching the limit exactly is allowed.
    if (compression->inflateLimit_ != 0 && compression->inflated_ > compression->inflateLimit_)
    {
        compression->limitPassed_ = true;
        archive_set_error(reader, kUnclassifiedError, "it inflates to more than %llu bytes",
                          static_cast<unsigned long long>(compression->inflateLimit_));
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool TarvoCompression::NextEntry(std::wstring& name)
{
    if (handle_ == nullptr || !open_ || writing_ || entryLimitPassed_)
        return false;
    ScopedUtf8Locale utf8;
    archive_entry* entry = nullptr;
    int result = ARCHIVE_OK;
    while ((result = archive_read_next_header(handle_, &entry)) == ARCHIVE_OK)
    {
        // With a limit of 3 the fourth header fails, even if it is a directory.
        if (entryLimit_ != 0 && ++entries_ > entryLimit_)
        {
            entryLimitPassed_ = readFailed_ = true;
            return false;
        }
        if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr)
            continue;
        const wchar_t* path = archive_entry_pathname_w(entry);
        if (path != nullptr && IsContainedName(path))
        {
            name = path;
            return true;
        }
    }
    // The loop goes on only for ARCHIVE_OK, so a mere warning also ends it and counts as a
    // failure.
    readFailed_ = result != ARCHIVE_EOF;
    return false;
}

// NextEntry never yields an uncontained name, so such a search is refused before it uses up the
// archive. The search starts at the current position: an entry already passed is not found.
bool TarvoCompression::FindEntry(const std::wstring& name)
{
    if (!IsContainedName(name))
        return false;
    std::wstring found;
    while (NextEntry(found))
        if (found == name)
            return true;
    return false;
}

bool TarvoCompression::ReadBlock(const void** block, std::size_t* size, int64_t* offset)
{
    if (handle_ == nullptr || !open_ || writing_)
        return false;
    la_int64_t blockOffset = 0;
    const int result = archive_read_data_block(handle_, block, size, &blockOffset);
    *offset = blockOffset;
    const bool ok = result == ARCHIVE_OK;
    readFailed_ = readFailed_ || (!ok && result != ARCHIVE_EOF);
    // Entries a format compresses on its own (zip's) inflate here, past the count of the file's.
    read_ += ok ? *size : 0;
    if (ok && inflateLimit_ != 0 && read_ > inflateLimit_)
    {
        limitPassed_ = readFailed_ = true;
        return false;
    }
    return ok;
}

std::string TarvoCompression::GetReadError() const
{
    if (limitPassed_)
        return "it inflates to more than " + std::to_string(inflateLimit_) + " bytes";
    if (entryLimitPassed_)
        return "it holds more than " + std::to_string(entryLimit_) + " entries";
    if (!readFailed_)
        return {};
    // If the file never opened, the message lies with inflater_. Close clears both handles, so the
    // library's reason must be asked for before it.
    const char* why = handle_ != nullptr ? archive_error_string(handle_) : nullptr;
    if (why == nullptr && inflater_ != nullptr)
        why = archive_error_string(inflater_);
    return why != nullptr ? why : "it is damaged";
}

bool TarvoCompression::Close()
{
    ScopedUtf8Locale utf8;
    bool ok = handle_ != nullptr;
    if (handle_ != nullptr && writing_)
    {
        // Closing writes the archive's end and flushes the gzip stream, so it runs even after a
        // failed entry.
        ok = open_ && archive_write_close(handle_) == ARCHIVE_OK && !writeFailed_;
        archive_write_free(handle_);
    }
    else if (handle_ != nullptr)
    {
        archive_read_free(handle_);
    }
    // Freed last, because handle_ reads through it.
    if (inflater_ != nullptr)
        archive_read_free(inflater_);
    handle_ = nullptr;
    inflater_ = nullptr;
    open_ = false;
    return ok;
}
