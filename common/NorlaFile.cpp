/*
 * Wraps one file stream whose opening depends on the mode. Open opens at once when the mode
 * includes reading; for writing only, it sets a flag and the first Write opens the file. A failed
 * write is remembered until Close, which reports it and deletes the file if asked to. The
 * destructor closes too, but its result is lost, so a writer should call Close itself.
 */
#include "common/NorlaFile.h"

#include "common/FileUtils.h"
#include "common/TextConversions.h"

#include <filesystem>

NorlaFile::NorlaFile(const std::wstring& path, int openMode, bool openNow)
    : path_(WideToUtf8String(path)), openMode_(static_cast<std::ios_base::openmode>(openMode)),
      stream_(std::make_unique<std::fstream>())
{
    if (openNow)
        Open();
}

NorlaFile::~NorlaFile()
{
    // An exception leaving a destructor would end the program.
    try
    {
        Close();
    }
    catch (...)
    {
    }
}

bool NorlaFile::Open()
{
    if (!Reading())
    {
        if (Writing())
            createOnFirstWrite_ = true;
        // Also the answer for a write-only file, whose opening is merely put off; IsOpen gives
        // true in that case.
        return false;
    }
    stream_->open(path_, openMode_);
    return stream_->is_open();
}

bool NorlaFile::IsOpen() const
{
    return createOnFirstWrite_ || (stream_ && stream_->is_open());
}

std::size_t NorlaFile::Write(const char* data, std::size_t size)
{
    if (!stream_->is_open())
        stream_->open(path_, openMode_);
    stream_->write(data, static_cast<std::streamsize>(size));
    // Success means the stream took the bytes. They may still be in its buffer, so a full disk may
    // show only in Close.
    if (!stream_->is_open() || stream_->fail())
    {
        writeFailed_ = true;
        return 0;
    }
    return size;
}

std::size_t NorlaFile::Read(char* data, std::size_t size)
{
    stream_->read(data, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(stream_->gcount());
}

uint64_t NorlaFile::GetSize() const
{
    if (!stream_)
        return 0;
    // Throws when the file does not exist, and does not count bytes still buffered.
    return std::filesystem::file_size(path_);
}

bool NorlaFile::Close()
{
    if (!stream_)
        return false;
    // Closing the buffer flushes it, and null means that the flush or the close failed.
    if (stream_->is_open() && stream_->rdbuf()->close() == nullptr)
    {
        stream_->setstate(std::ios_base::failbit);
        if (Writing())
            writeFailed_ = true;
    }
    if (deleteOnClose_ && !path_.empty())
        RemoveFileIfExists(path_);
    return !path_.empty() && !writeFailed_;
}
