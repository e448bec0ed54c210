/*
 * Stores points and colours as plain doubles and reads them back in the same order, stopping at
 * the first failure, so a failed read may leave earlier members changed.
 */
#include "common/annotations/NorlaAnnotGeometry.h"

#include "common/NorlaSerializer.h"

bool NorlaAnnotPoint::Write(NorlaSerializer& s) const
{
    return s.WriteDouble(x) && s.WriteDouble(y);
}

bool NorlaAnnotPoint::Read(NorlaSerializer& s)
{
    return s.ReadDouble(x) && s.ReadDouble(y);
}

bool WriteAnnotColor(NorlaSerializer& s, const NorlaAnnotColor& c)
{
    return s.WriteDouble(c.r) && s.WriteDouble(c.g) && s.WriteDouble(c.b) && s.WriteDouble(c.a);
}

bool ReadAnnotColor(NorlaSerializer& s, NorlaAnnotColor& c)
{
    return s.ReadDouble(c.r) && s.ReadDouble(c.g) && s.ReadDouble(c.b) && s.ReadDouble(c.a);
}
