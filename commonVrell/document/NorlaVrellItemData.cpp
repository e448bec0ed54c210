/*
 * Loads a page item's record through a mode 0 serializer on construction and, if it was changed
 * and not removed, writes it back through a mode 1 serializer on destruction.
 */
#include "commonVrell/document/NorlaVrellItemData.h"

#include "commonVrell/document/NorlaItemBlackBoxSerializer.h"

#include "common/Logger.h"

NorlaVrellItemData::NorlaVrellItemData(const VrellPageItem& item) : item_(item)
{
    NorlaItemBlackBoxSerializer serializer(item_.GetUIDRef(), 0);
    if (serializer.IsOk())
        Read(serializer);
}

NorlaVrellItemData::~NorlaVrellItemData()
{
    if (removed_ || !dirty_)
        return;
    try
    {
        NorlaItemBlackBoxSerializer serializer(item_.GetUIDRef(), 1);
        Write(serializer);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Storing a page item's record: {}", e.what());
    }
    dirty_ = false;
}

void NorlaVrellItemData::Remove()
{
    // Mode 0 matters here: a mode 1 serializer would store a frame again when it is destroyed,
    // right after the erase.
    NorlaItemBlackBoxSerializer serializer(item_.GetUIDRef(), 0);
    serializer.Clear();
    removed_ = true;
}

bool NorlaVrellItemData::Write(NorlaSerializer& s) const
{
    return stored_.Write(s);
}

bool NorlaVrellItemData::Read(NorlaSerializer& s)
{
    return stored_.Read(s);
}
