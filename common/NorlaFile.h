#pragma once
// The file behind one attachment transfer. A file opened for writing only is created at its
// first write, so a transfer that never delivers a byte leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

class NorlaFile
{
public:
    // `openMode` holds std::ios_base::openmode bits (in + binary to read, out + binary to write).
    NorlaFile(const std::wstring& path, int openMode, bool openNow);
    virtual ~NorlaFile();
    NorlaFile(const NorlaFile&) = delete;
    NorlaFile& operator=(const NorlaFile&) = delete;

    bool Open();
    bool IsOpen() const;
    // The bytes written: 0 when the file could not be created or the write failed.
    std::size_t Write(const char* data, std::size_t size);
    std::size_t Read(char* data, std::size_t size);
    uint64_t GetSize() const;
    void SetDeleteOnClose(bool on) { deleteOnClose_ = on; }
    const std::string& GetPath() const { return path_; }
    // False when any write, the final flush or the close failed.
    bool Close();

private:
    bool Reading() const { return (openMode_ & std::ios_base::in) != 0; }
    bool Writing() const { return (openMode_ & std::ios_base::out) != 0; }

    std::string path_;
    std::ios_base::openmode openMode_;
    bool deleteOnClose_ = false;
    bool createOnFirstWrite_ = false;
    bool writeFailed_ = false;
    std::unique_ptr<std::fstream> stream_;
};
