#include "session/SessionAnnotList.h"

#include "common/NorlaMemSerializer.h"
#include "common/NorlaSerializer.h"
#include "common/annotations/NorlaDrawContext.h"

#include <vector>

namespace tarvo::session
{
namespace
{
constexpr int32_t kListVersion = 1;

bool Skip(NorlaSerializer& s, uint32_t count)
{
    std::vector<unsigned char> scratch(count);
    return count == 0 || s.Read(scratch.data(), count);
}
} // namespace

SessionAnnotList::SessionAnnotList()
{
    SetChangeListener(&listener_);
}

void SessionAnnotList::Listener::Changed()
{
    if (list_.reading_)
        return;
    list_.dirty_ = true;
    if (list_.onChange_)
        list_.onChange_();
}

bool SessionAnnotList::Write(NorlaSerializer& s) const
{
    if (!s.WriteInt32(kListVersion) || !s.WriteUInt32(static_cast<uint32_t>(All().size())))
        return false;
    for (const NorlaAnnotShape* shape : All())
    {
        NorlaMemSerializer one(nullptr, 0, 1);
        if (!shape->Write(one) || !s.WriteBlockSized(one.Data(), static_cast<std::size_t>(one.Size())))
            return false;
    }
    return true;
}

bool SessionAnnotList::Read(NorlaSerializer& s)
{
    reading_ = true;
    DeleteShapes();
    int32_t version = 0;
    uint32_t count = 0;
    bool ok = s.ReadInt32(version) && s.ReadUInt32(count);
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        uint32_t length = 0;
        if (!s.ReadUInt32(length) || length > s.Remaining())
        {
            ok = false;
            break;
        }
        const uint32_t before = s.Remaining();
        NorlaAnnotShape* shape = NorlaAnnotShape::ReadFromStream(s).release();
        const uint32_t used = before - s.Remaining();
        if (used > length)
        {
            delete shape;
            ok = false;
            break;
        }
        // A shape of a kind this build does not know is passed over.
        ok = Skip(s, length - used);
        Add(shape);
    }
    reading_ = false;
    Changed();
    return ok;
}

void SessionAnnotList::Draw(NorlaDrawContext& ctx)
{
    for (NorlaAnnotShape* shape : All())
        shape->Draw(ctx);
}
} // namespace tarvo::session
