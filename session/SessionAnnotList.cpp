/*
 * Turns a spread's annotation shapes into a byte record and back, and notes changes to them.
 * Writing puts a shape into memory first, so that its length can precede it; reading uses that
 * length to step over what the shape's reader left. A change reaches the nested listener, which
 * sets the dirty flag and then calls the callback, if one is set.
 */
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
    // A zero count does no read, as an empty vector may have no data pointer.
    return count == 0 || s.Read(scratch.data(), count);
}
} // namespace

SessionAnnotList::SessionAnnotList()
{
    SetChangeListener(&listener_);
}

void SessionAnnotList::Listener::Changed()
{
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
    SessionAnnotList read;
    if (!read.ReadShapes(s))
        return false;
    // Until here the shapes sit in a separate list, so a failed read leaves this one untouched.
    TakeShapesFrom(read);
    return true;
}

bool SessionAnnotList::ReadShapes(NorlaSerializer& s)
{
    int32_t version = 0;
    uint32_t count = 0;
    if (!s.ReadInt32(version) || !s.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        if (!s.ReadUInt32(length) || length > s.Remaining())
            return false;
        const uint32_t before = s.Remaining();
        std::unique_ptr<NorlaAnnotShape> shape = NorlaAnnotShape::ReadFromStream(s);
        // With a length of 40 and 28 bytes used, the 12 left are skipped; 41 used would fail the
        // record.
        const uint32_t used = before - s.Remaining();
        // A shape of a kind this build does not know is passed over.
        if (used > length || !Skip(s, length - used))
            return false;
        Add(shape.release());
    }
    return true;
}

std::unique_ptr<NorlaAnnotShapeList> SessionAnnotList::NewEmpty() const
{
    return std::make_unique<SessionAnnotList>();
}

void SessionAnnotList::Draw(NorlaDrawContext& ctx)
{
    for (NorlaAnnotShape* shape : All())
        shape->Draw(ctx);
}
} // namespace tarvo::session
