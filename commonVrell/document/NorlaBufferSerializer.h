#pragma once
// The serializers of the blobs the plug-in stores in documents. Each works on a buffer that
// holds the whole frame (uint32 tag, uint32 payload length, payload): mode 0 loads the stored
// frame at once, mode 1 starts an empty one and stores it when the serializer goes away.
// Nothing here throws: a missing store or blob only leaves IsOk false.

#include "common/NorlaSerializer.h"

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <vector>

class NorlaBufferSerializer : public NorlaSerializer
{
public:
    static constexpr std::size_t kHeaderSize = 8;

    // True in mode 1, and in mode 0 when a record was loaded.
    bool IsOk() const override { return ok_; }
    void Rewind() override { position_ = 0; }
    bool Write(const void* data, std::size_t size) override;
    bool Read(void* destination, std::size_t size) override;
    void StepBack(std::size_t size) override;
    uint32_t Remaining() override;

protected:
    NorlaBufferSerializer(const host::UIDRef& target, int mode);

    // Takes a stored frame when its header announces a record and the bytes hold all of it.
    void Adopt(const void* bytes, std::size_t size);
    // The buffer with its header filled in.
    const std::vector<uint8_t>& Frame(uint32_t tag);
    bool IsWriting() const { return Mode() == 1; }

    host::UIDRef target_;

private:
    std::vector<uint8_t> buffer_;
    uint64_t position_ = 0;
    bool ok_ = false;
};

// A blob under a key of the host's black-box data of the target, read from a fallback key
// when the key holds nothing; always stored under the key.
class NorlaKeyedBlobSerializer : public NorlaBufferSerializer
{
public:
    ~NorlaKeyedBlobSerializer() override;

protected:
    NorlaKeyedBlobSerializer(const host::UIDRef& target, int mode, uint32_t tag, uint32_t key,
                             uint32_t fallbackKey);
    // Erases the keys in one step; a serializer opened in mode 0 stores nothing afterwards.
    void Erase(std::initializer_list<uint32_t> keys);

    uint32_t tag_;
    uint32_t key_;
};

// The one blob of a single-blob interface of the session plug-in on the target.
class NorlaBlackBoxSerializer : public NorlaBufferSerializer
{
public:
    static constexpr uint32_t kTag = 1;

    NorlaBlackBoxSerializer(const host::UIDRef& target, int mode, host::InterfaceID iid);
    ~NorlaBlackBoxSerializer() override;

protected:
    // Stores the frame {tag, length 0}, which loads as no record.
    void StoreEmptyFrame();

private:
    host::InterfaceID iid_;
};
