#include "commonVrell/annotations/NorlaLocalLoginDocData.h"

#include "commonVrell/document/NorlaDocBlackBoxSerializer.h"

#include "common/Logger.h"
#include "common/NorlaSerializer.h"
#include "common/annotations/NorlaPasswordVerifier.h"

namespace
{
constexpr uint32_t kTag = 1;
// Name and verifier take at least their two length prefixes.
constexpr uint32_t kSmallestUser = 8;
} // namespace

NorlaLocalLoginDocData::NorlaLocalLoginDocData(const host::UIDRef& document) : document_(document)
{
    NorlaDocBlackBoxSerializer reader(document_, 0, kTag, kKey);
    if (reader.IsOk())
        Read(reader);
}

NorlaLocalLoginDocData::~NorlaLocalLoginDocData()
{
    if (!changed_)
        return;
    NorlaDocBlackBoxSerializer writer(document_, 1, kTag, kKey);
    if (!writer.IsOk() || !Write(writer))
        Logger::Instance().Log(Logger::Warn, "The document's local users could not be stored");
}

bool NorlaLocalLoginDocData::Write(NorlaSerializer& s) const
{
    if (!s.WriteInt32(static_cast<int32_t>(users_.size())))
        return false;
    for (const auto& [name, verifier] : users_)
        if (!s.WriteWString(name) || !s.WriteWString(verifier))
            return false;
    return true;
}

bool NorlaLocalLoginDocData::Read(NorlaSerializer& s)
{
    int32_t count = 0;
    if (!s.ReadInt32(count) || count < 0 || static_cast<uint64_t>(count) * kSmallestUser > s.Remaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        std::wstring name;
        std::wstring stored;
        if (!s.ReadWString(name) || !s.ReadWString(stored))
            return false;
        if (!NorlaPasswordVerifier::IsVerifier(stored))
        {
            stored = NorlaPasswordVerifier::Make(stored);
            changed_ = true;
        }
        users_[name] = stored;
    }
    return true;
}

void NorlaLocalLoginDocData::GetUsers(NorlaLocalUsers& users) const
{
    for (const auto& [name, verifier] : users_)
        users[name] = verifier;
}

void NorlaLocalLoginDocData::SetUsers(const NorlaLocalUsers& users)
{
    users_ = users;
    changed_ = true;
}
