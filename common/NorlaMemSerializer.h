#pragma once
// A serializer over memory: mode 1 grows its own buffer, mode 0 reads the caller's bytes
// without copying them. Either mode reads what it holds, so a record written here can be
// read back after Rewind.

#include "common/NorlaSerializer.h"

class NorlaMemSerializer : public NorlaSerializer
{
public:
    NorlaMemSerializer(void* data, std::size_t size, int mode);
    ~NorlaMemSerializer() override;
    NorlaMemSerializer(const NorlaMemSerializer&) = delete;
    NorlaMemSerializer& operator=(const NorlaMemSerializer&) = delete;

    bool IsOk() const override { return ok_; }

    void Rewind() override { position_ = 0; }
    // Refused on the caller's memory (mode 0) and when the buffer cannot grow.
    bool Write(const void* data, std::size_t size) override;
    bool Read(void* destination, std::size_t size) override;
    void StepBack(std::size_t size) override;
    uint32_t Remaining() override;

    const void* Data() const { return data_; }
    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }

private:
    uint64_t position_ = 0;
    uint64_t size_ = 0;
    bool ok_ = false;
    unsigned char* data_ = nullptr;
    bool owned_ = false;
};
