#pragma once
// A host library that remembers its server identity in its metadata: "ID" holds the server
// library id of a copy checked out for editing, "ReadOnly" marks a read-only copy.

#include "commonVrell/handles/VrellLibrary.h"

#include <cstdint>

class TarvoLibrary : public VrellLibrary
{
public:
    TarvoLibrary() = default;
    TarvoLibrary(host::Database* database, host::UID root) : VrellLibrary(database, root) {}
    // The first open library whose "ID" (or with byReadOnly its "ReadOnly") equals the value; a
    // null handle when none.
    TarvoLibrary(int32_t value, bool byReadOnly);
    TarvoLibrary(const TarvoLibrary&) = default;
    TarvoLibrary& operator=(const TarvoLibrary&) = default;
    ~TarvoLibrary() override;

    bool IsValid() const { return database_ != nullptr; }
    // 0 when absent or not a number.
    int32_t GetLibraryId() const;
    void SetLibraryId(int32_t id);
    int32_t GetReadOnlyValue() const;
    void SetReadOnlyValue(int32_t value);
    // Closes the library and deletes its file.
    void CloseAndDelete();

    static constexpr const wchar_t* kIdKey = L"ID";
    static constexpr const wchar_t* kReadOnlyKey = L"ReadOnly";

private:
    int32_t GetValue(const wchar_t* key) const;
};
