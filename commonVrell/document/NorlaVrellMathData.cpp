/*
 * Loads a page item's formula record, a flag and a file path, on construction and stores it on
 * destruction if it was changed.
 */
#include "commonVrell/document/NorlaVrellMathData.h"

#include "commonVrell/document/NorlaItemMathSerializer.h"

#include "common/Logger.h"

NorlaVrellMathData::NorlaVrellMathData(const VrellPageItem& item) : item_(item)
{
    NorlaItemMathSerializer serializer(item_.GetUIDRef(), 0);
    if (serializer.IsOk())
        Read(serializer);
}

NorlaVrellMathData::~NorlaVrellMathData()
{
    if (!dirty_)
        return;
    try
    {
        NorlaItemMathSerializer serializer(item_.GetUIDRef(), 1);
        // The frame is stored when the serializer leaves this block, after the fields are in it.
        Write(serializer);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Storing a formula record: {}", e.what());
    }
    dirty_ = false;
}

bool NorlaVrellMathData::Write(NorlaSerializer& s) const
{
    // The fields must keep the order Read expects; the first failure stops the rest.
    return s.WriteInt32(kVersion) && s.WriteBool(isMath_) && s.WriteString(filePath_);
}

// Any version reads like version 1.
bool NorlaVrellMathData::Read(NorlaSerializer& s)
{
    // The version is not examined but has to be read to reach the flag behind it.
    int32_t version = 0;
    return s.ReadInt32(version) && s.ReadBool(isMath_) && s.ReadString(filePath_);
}
