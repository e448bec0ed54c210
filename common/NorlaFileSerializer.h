#pragma once
// A serializer over one file: mode 1 creates or truncates it, mode 0 reads it.

#include "common/NorlaSerializer.h"

#include <fstream>
#include <string>

class NorlaFileSerializer : public NorlaSerializer
{
public:
    // `path` is UTF-8. Never throws: a file that cannot be opened leaves the serializer not ok.
    NorlaFileSerializer(const std::string& path, int mode);
    ~NorlaFileSerializer() override;

    bool IsOk() const override { return stream_.is_open(); }

    void Rewind() override;
    bool Write(const void* data, std::size_t size) override;
    bool Read(void* destination, std::size_t size) override;
    void StepBack(std::size_t size) override;
    // The bytes between the read position and the end of the file (0 when writing or failed).
    uint32_t Remaining() override;

private:
    std::fstream stream_;
    uint64_t fileSize_ = 0;
    // The read position, kept here: asking the stream for it costs a system call.
    uint64_t position_ = 0;
};
