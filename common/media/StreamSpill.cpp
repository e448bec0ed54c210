#include "common/media/StreamSpill.h"

#include "common/Logger.h"
#include "common/media/MuPdfSupport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace media
{
namespace
{
// Written bytes between two give-backs while saving: the pages read meanwhile are what is held.
constexpr std::size_t kGiveBackEvery = 4u * 1024u * 1024u;

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// A file without a name in the temporary folder: it goes when it is closed, also when the
// program ends unexpectedly.
int OpenUnnamedFile()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    const std::string where = error ? std::string("/tmp") : folder.string();
    int file = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file >= 0)
        return file;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = where + "/tarvo-streams-XXXXXX";
    file = mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0)
        unlink(name.c_str());
    return file;
}

bool WriteAll(int file, const unsigned char* data, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(file, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The save's output: MuPDF's own file output underneath, the spill's pages given back now and then.
struct GivingBackOutput
{
    fz_output* file = nullptr;
    StreamSpill* spill = nullptr;
    std::size_t sinceGiveBack = 0;
};

void WriteOut(fz_context* ctx, void* state, const void* data, size_t n)
{
    auto* out = static_cast<GivingBackOutput*>(state);
    fz_write_data(ctx, out->file, data, n);
    out->sinceGiveBack += n;
    if (out->sinceGiveBack >= kGiveBackEvery)
    {
        out->spill->GiveBack();
        out->sinceGiveBack = 0;
    }
}

void SeekOut(fz_context* ctx, void* state, int64_t offset, int whence)
{
    fz_seek_output(ctx, static_cast<GivingBackOutput*>(state)->file, offset, whence);
}

int64_t TellOut(fz_context* ctx, void* state)
{
    return fz_tell_output(ctx, static_cast<GivingBackOutput*>(state)->file);
}

void CloseOut(fz_context* ctx, void* state)
{
    auto* out = static_cast<GivingBackOutput*>(state);
    fz_close_output(ctx, out->file);
    out->spill->GiveBack();
}

void DropOut(fz_context* ctx, void* state)
{
    auto* out = static_cast<GivingBackOutput*>(state);
    fz_drop_output(ctx, out->file);
    delete out;
}
} // namespace

StreamSpill::~StreamSpill()
{
    for (const Mapping& map : maps_)
        munmap(map.address, map.length);
    if (file_ >= 0)
        close(file_);
}

fz_buffer* StreamSpill::Add(fz_context* ctx, const std::vector<unsigned char>& bytes)
{
    if (failed_ || bytes.empty())
        return nullptr;
    if (file_ < 0)
        file_ = OpenUnnamedFile();
    // Each stream starts on a page of its own, where a mapping can start.
    const std::size_t page = PageSize();
    const std::size_t offset = (bytes_ + page - 1) / page * page;
    void* address = MAP_FAILED;
    if (file_ >= 0 && lseek(file_, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
        WriteAll(file_, bytes.data(), bytes.size()))
        address = mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, file_, static_cast<off_t>(offset));
    if (address == MAP_FAILED)
    {
        Logger::Instance().LogFormat(Logger::Warn,
                                     "New streams are kept in memory: no temporary file takes them");
        failed_ = true;
        return nullptr;
    }
    bytes_ = offset + bytes.size();
    maps_.push_back({address, bytes.size()});
    fz_buffer* buffer = nullptr;
    MuPdfCall(ctx,
              [&] {
                  buffer =
                      fz_new_buffer_from_shared_data(ctx, static_cast<unsigned char*>(address), bytes.size());
              });
    return buffer;
}

fz_output* StreamSpill::Output(fz_context* ctx, const char* path)
{
    auto* state = new GivingBackOutput;
    state->spill = this;
    fz_output* output = nullptr;
    try
    {
        MuPdfCall(ctx, [&] { state->file = fz_new_output_with_path(ctx, path, 0); });
        MuPdfCall(ctx,
                  [&]
                  {
                      output = fz_new_output(ctx, 0, state, WriteOut, CloseOut, DropOut);
                      output->seek = SeekOut;
                      output->tell = TellOut;
                  });
    }
    catch (...)
    {
        fz_drop_output(ctx, state->file);
        delete state;
        throw;
    }
    return output;
}

void StreamSpill::GiveBack()
{
    // The mappings are private and never written: their pages are read again from the file.
    for (const Mapping& map : maps_)
        madvise(map.address, map.length, MADV_DONTNEED);
}

} // namespace media
