// The session plug-in's side of the document record: its life and its stored payload.

#include "session/api/KivraDocRecord.h"

#include "host/model/Database.h"

namespace
{
constexpr int32_t kPayloadVersion = 1;
// An entry takes at least its ints, bools and the empty name's length.
constexpr uint32_t kSmallestEntry = 4 * 4 + 4 * 1 + 4;
} // namespace

// Of the given reference just the database is used; the record sits at that database's root
// object.
KivraDocRecord::KivraDocRecord(const host::UIDRef& document)
    : document_{document.database, host::Database::kRootUID}
{
}

KivraDocRecord::~KivraDocRecord() = default;

// Fields go out in the exact order Read takes them in, with the entry count right before the
// entries; the first failed write ends it with false.
bool KivraDocRecord::Write(NorlaSerializer& s) const
{
    if (!(s.WriteInt32(kPayloadVersion) && s.WriteInt32(docId_) && s.WriteInt32(kind_) &&
          s.WriteBool(readOnly_ != 0) && s.WriteInt32(lastId_) && s.WriteInt32(lastTextFlowId_) &&
          s.WriteInt32(version_) && s.WriteInt32(stylesValueA_) && s.WriteInt32(stylesValueB_) &&
          s.WriteWString(stylesDocName_) && s.WriteInt32(checkInValue_) && s.WriteInt32(damValue_) &&
          s.WriteInt32(static_cast<int32_t>(eis_.size()))))
        return false;
    for (const auto& [id, entry] : eis_)
        if (!entry.Write(s))
            return false;
    return true;
}

bool KivraDocRecord::Read(NorlaSerializer& s)
{
    int32_t version = 0;
    bool readOnly = false;
    int32_t count = 0;
    if (!(s.ReadInt32(version) && s.ReadInt32(docId_) && s.ReadInt32(kind_) && s.ReadBool(readOnly) &&
          s.ReadInt32(lastId_) && s.ReadInt32(lastTextFlowId_) && s.ReadInt32(version_) &&
          s.ReadInt32(stylesValueA_) && s.ReadInt32(stylesValueB_) && s.ReadWString(stylesDocName_) &&
          s.ReadInt32(checkInValue_) && s.ReadInt32(damValue_) && s.ReadInt32(count)))
    {
        // The flag passes through a bool local, so the failing path carries it over too, like the
        // fields read straight into their members.
        readOnly_ = readOnly ? 1 : 0;
        return false;
    }
    readOnly_ = readOnly ? 1 : 0;
    eis_.clear();
    // Checks the count before the loop: 10 entries need at least 10 * 24 = 240 bytes left. The
    // 64-bit product cannot wrap for a large count.
    if (count < 0 || static_cast<uint64_t>(count) * kSmallestEntry > s.Remaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        NorlaDocEiInfo entry;
        if (!entry.Read(s))
            return false;
        // Of two entries with one id the later stays.
        eis_[entry.EIId] = entry;
    }
    return true;
}
