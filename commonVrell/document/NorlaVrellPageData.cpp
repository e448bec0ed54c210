/*
 * Keeps a page's record in step with the page: the constructor reads it through a black-box
 * serializer opened with 0, the destructor writes it through one opened with 1. Write and Read
 * must keep the same field order.
 */
#include "commonVrell/document/NorlaVrellPageData.h"

#include "commonVrell/document/NorlaPageBlackBoxSerializer.h"

#include "common/Logger.h"

NorlaVrellPageData::NorlaVrellPageData(const VrellPage& page) : page_(page)
{
    NorlaPageBlackBoxSerializer serializer(page_.GetUIDRef(), 0);
    if (serializer.IsOk())
        Read(serializer);
}

NorlaVrellPageData::~NorlaVrellPageData()
{
    // Clear sets removed_, so a change made before or after it is not written back over the
    // emptied record.
    if (removed_ || !dirty_)
        return;
    try
    {
        NorlaPageBlackBoxSerializer serializer(page_.GetUIDRef(), 1);
        Write(serializer);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Storing a page's record: {}", e.what());
    }
    dirty_ = false;
}

void NorlaVrellPageData::Clear()
{
    NorlaPageBlackBoxSerializer serializer(page_.GetUIDRef(), 0);
    serializer.Clear();
    removed_ = true;
}

bool NorlaVrellPageData::Write(NorlaSerializer& s) const
{
    return s.WriteInt32(kVersion) && s.WriteInt32(pageId_) && s.WriteInt32(pageIndex_) &&
           s.WriteInt32(order_) && s.WriteInt32(eiId_) && s.WriteUInt32(0) && s.WriteUInt32(0);
}

bool NorlaVrellPageData::Read(NorlaSerializer& s)
{
    int32_t version = 0;
    uint32_t ignored = 0;
    if (!(s.ReadInt32(version) && s.ReadInt32(pageId_) && s.ReadInt32(pageIndex_) && s.ReadInt32(order_) &&
          s.ReadInt32(eiId_)))
        return false;
    // A version below 2 ends after eiId_; later ones carry two more values, which Write fills with
    // zeros.
    return version < 2 || (s.ReadUInt32(ignored) && s.ReadUInt32(ignored));
}
