/*
 * Keeps a whole record frame in memory and moves it between that buffer and one of two stores: the
 * host's keyed black-box data or a blob interface on the object. In mode 0 the constructors fetch
 * the stored bytes and pass them to Adopt, after which Read walks the payload. In mode 1 the
 * buffer starts as a blank header, Write appends the payload, and the destructor has Frame fill in
 * the header before storing. A caller must therefore finish writing before the serializer goes out
 * of scope.
 */
#include "commonVrell/document/NorlaBufferSerializer.h"

#include "host/kernel/ObjectInterfaces.h"
#include "session/api/ITarvoBlobStore.h"

#include "host/model/Database.h"

#include "common/Logger.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Header values are stored lowest byte first, whatever the machine's byte order: 2C 01 00 00 reads
// as 300. Each byte is widened before the shift so that the top one cannot overflow a signed int.
uint32_t HeaderValue(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutHeaderValue(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool HasObject(const host::UIDRef& ref)
{
    return !ref.IsNull() && ref.database->Contains(ref.uid);
}

// Storing runs in destructors: a host failure is logged, never thrown.
template <class F>
void Guarded(const char* what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}: {}", what, e.what());
    }
}
} // namespace

NorlaBufferSerializer::NorlaBufferSerializer(const host::UIDRef& target, int mode)
    : NorlaSerializer(mode), target_(target)
{
    if (IsWriting())
    {
        // Leaves room for the 8 header bytes, so the payload starts at offset 8; Frame fills them
        // in once the length is known.
        buffer_.resize(kHeaderSize);
        position_ = kHeaderSize;
        ok_ = true;
    }
}

void NorlaBufferSerializer::Adopt(const void* bytes, std::size_t size)
{
    if (size < kHeaderSize)
        return;
    const auto* header = static_cast<const uint8_t*>(bytes);
    // The size check above keeps the subtraction below from wrapping. The tag is not compared with
    // anything.
    const uint64_t length = HeaderValue(header + 4);
    // A header announcing more than the store holds is a damaged record: nothing is loaded.
    if (length == 0 || length > size - kHeaderSize)
        return;
    // Bytes beyond the announced length are dropped: 30 stored bytes with a length of 12 leave a
    // buffer of 20.
    buffer_.assign(header, header + kHeaderSize + length);
    position_ = kHeaderSize;
    ok_ = true;
}

const std::vector<uint8_t>& NorlaBufferSerializer::Frame(uint32_t tag)
{
    PutHeaderValue(buffer_.data(), tag);
    PutHeaderValue(buffer_.data() + 4, static_cast<uint32_t>(buffer_.size() - kHeaderSize));
    return buffer_;
}

bool NorlaBufferSerializer::Write(const void* data, std::size_t size)
{
    // A buffer shorter than a header belongs to a mode 0 serializer that loaded nothing, so there
    // is no frame to write into. The second test keeps the whole frame within what the uint32
    // length can express.
    if (buffer_.size() < kHeaderSize || size > std::numeric_limits<uint32_t>::max() - buffer_.size())
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Writing after StepBack overwrites in place and grows the buffer just as far as needed: with
    // 20 bytes and position 16, 4 bytes leave it at 20 and 8 bytes make it 24.
    const std::size_t end = std::max<std::size_t>(buffer_.size(), position_ + size);
    buffer_.resize(end);
    std::copy(bytes, bytes + size, buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += size;
    return true;
}

bool NorlaBufferSerializer::Read(void* destination, std::size_t size)
{
    // A read past the end fails whole: neither the destination nor the position changes.
    if (position_ + size > buffer_.size())
        return false;
    if (size > 0)
        std::memcpy(destination, buffer_.data() + position_, size);
    position_ += size;
    return true;
}

void NorlaBufferSerializer::StepBack(std::size_t size)
{
    // A step larger than the position is ignored, not cut down to the start.
    if (position_ >= size)
        position_ -= size;
}

uint32_t NorlaBufferSerializer::Remaining()
{
    return static_cast<uint32_t>(buffer_.size() - std::min<uint64_t>(position_, buffer_.size()));
}

NorlaKeyedBlobSerializer::NorlaKeyedBlobSerializer(const host::UIDRef& target, int mode, uint32_t tag,
                                                   uint32_t key, uint32_t fallbackKey)
    : NorlaBufferSerializer(target, mode), tag_(tag), key_(key)
{
    if (IsWriting() || !HasObject(target))
        return;
    auto blob = target.database->GetBlackBoxData(target.uid, key);
    // The fallback key is tried when the first blob is missing or empty. A non-empty blob that
    // Adopt then rejects does not lead to the fallback.
    if (!blob || blob->isEmpty())
        blob = target.database->GetBlackBoxData(target.uid, fallbackKey);
    if (blob)
        Adopt(blob->getData(), blob->getSize());
}

NorlaKeyedBlobSerializer::~NorlaKeyedBlobSerializer()
{
    // The object is looked up again because it may have been deleted since the serializer was
    // opened.
    if (!IsWriting() || !HasObject(target_))
        return;
    Guarded("Storing a record",
            [this]
            {
                const auto& frame = Frame(tag_);
                target_.database->SetBlackBoxData(target_.uid, key_,
                                                  juce::MemoryBlock(frame.data(), frame.size()));
            });
}

void NorlaKeyedBlobSerializer::Erase(std::initializer_list<uint32_t> keys)
{
    if (!HasObject(target_))
        return;
    Guarded("Erasing a record",
            [&]
            {
                for (uint32_t key : keys)
                    target_.database->RemoveBlackBoxData(target_.uid, key);
            });
}

NorlaBlackBoxSerializer::NorlaBlackBoxSerializer(const host::UIDRef& target, int mode, host::InterfaceID iid)
    : NorlaBufferSerializer(target, mode), iid_(iid)
{
    if (IsWriting())
        return;
    auto store = host::QueryObjectInterface<ITarvoBlobStore>(target, iid_);
    if (store == nullptr)
        return;
    std::vector<uint8_t> bytes(store->GetSize());
    // Cut to the count Read returned, so that Adopt checks the header against bytes that were
    // really delivered.
    bytes.resize(store->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    Adopt(bytes.data(), bytes.size());
}

NorlaBlackBoxSerializer::~NorlaBlackBoxSerializer()
{
    if (!IsWriting())
        return;
    Guarded("Storing a record",
            [this]
            {
                if (auto store = host::QueryObjectInterface<ITarvoBlobStore>(target_, iid_))
                {
                    const auto& frame = Frame(kTag);
                    store->Write(frame.data(), static_cast<uint32_t>(frame.size()));
                }
            });
}

void NorlaBlackBoxSerializer::StoreEmptyFrame()
{
    Guarded("Clearing a record",
            [this]
            {
                if (auto store = host::QueryObjectInterface<ITarvoBlobStore>(target_, iid_))
                {
                    // Adopt rejects a length of 0, which is what makes this frame load as no
                    // record. In mode 1 the destructor still writes the buffer's own frame
                    // afterwards.
                    uint8_t frame[kHeaderSize] = {};
                    PutHeaderValue(frame, kTag);
                    store->Write(frame, kHeaderSize);
                }
            });
}
