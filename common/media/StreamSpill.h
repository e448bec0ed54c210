#pragma once
// The new streams of a document kept in an unnamed temporary file rather than in memory: each is
// handed to MuPDF as a buffer over the file's mapped pages, which take memory only while they are
// read; a save that writes through Output() gives them back as it goes. So what a document's
// optimised copy holds does not grow with its page count. The spill outlives the buffers it made.

#include <cstddef>
#include <vector>

extern "C"
{
#include <mupdf/fitz.h>
}

namespace media
{
class StreamSpill
{
public:
    StreamSpill() = default;
    ~StreamSpill();
    StreamSpill(const StreamSpill&) = delete;
    StreamSpill& operator=(const StreamSpill&) = delete;

    // A buffer over a copy of the bytes in the file; null when the file cannot take them (the
    // caller keeps them in memory instead). MuPDF errors are thrown as MuPdfError.
    fz_buffer* Add(fz_context* ctx, const std::vector<unsigned char>& bytes);

    // An output to the file at path that gives back the spilled pages read so far after each
    // few megabytes it writes; it keeps the spill. MuPDF errors are thrown as MuPdfError.
    fz_output* Output(fz_context* ctx, const char* path);

    // Gives back the memory of every spilled page read so far; they are read again from the file.
    void GiveBack();

    // The spilled bytes (the file's length).
    std::size_t Bytes() const { return bytes_; }

private:
    struct Mapping
    {
        void* address = nullptr;
        std::size_t length = 0;
    };

    int file_ = -1;
    bool failed_ = false;
    std::size_t bytes_ = 0;     // the file's length
    std::vector<Mapping> maps_; // one a stream
};
} // namespace media
