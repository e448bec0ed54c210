#pragma once
// One information entity (EI) of a server document as the document record keeps it. Its byte
// form is shared with the session plug-in, which writes the record's entries with it.

#include "common/NorlaSerializable.h"
#include "common/NorlaSerializer.h"

#include <cstdint>
#include <string>

class NorlaDocEiInfo : public NorlaSerializable
{
public:
    NorlaDocEiInfo() = default;
    explicit NorlaDocEiInfo(int32_t eiId) : EIId(eiId) {}

    bool Write(NorlaSerializer& s) const override
    {
        return s.WriteInt32(EIId) && s.WriteBool(FirstFlag) && s.WriteBool(CheckedOutLayout) &&
               s.WriteBool(CheckedOutContent) && s.WriteInt32(PageId) && s.WriteWString(Name) &&
               s.WriteInt32(EIKind) && s.WriteBool(InLayout) && s.WriteInt32(LinkedId);
    }

    // The name is skipped: an entry loaded from a document has none until it is set again.
    bool Read(NorlaSerializer& s) override
    {
        return s.ReadInt32(EIId) && s.ReadBool(FirstFlag) && s.ReadBool(CheckedOutLayout) &&
               s.ReadBool(CheckedOutContent) && s.ReadInt32(PageId) && s.SkipString() &&
               s.ReadInt32(EIKind) && s.ReadBool(InLayout) && s.ReadInt32(LinkedId);
    }

    friend bool operator==(const NorlaDocEiInfo& a, const NorlaDocEiInfo& b)
    {
        return a.EIId == b.EIId && a.FirstFlag == b.FirstFlag && a.CheckedOutLayout == b.CheckedOutLayout &&
               a.CheckedOutContent == b.CheckedOutContent && a.PageId == b.PageId && a.Name == b.Name &&
               a.EIKind == b.EIKind && a.InLayout == b.InLayout && a.LinkedId == b.LinkedId;
    }

    int32_t EIId = 0;
    bool FirstFlag = false;
    // Flag A: the EI's boxes are unlocked for layout work.
    bool CheckedOutLayout = false;
    // Flag B: the EI's content is editable.
    bool CheckedOutContent = false;
    int32_t PageId = 0;
    std::wstring Name;
    int32_t EIKind = 0;
    bool InLayout = false;
    // The id the EI's boxes and pages store.
    int32_t LinkedId = 0;
};
