/*
 * Finds an open library by a number in its metadata and reads and writes such numbers. The
 * searching constructor goes through the application's libraries in list order and copies the
 * first match into itself.
 */
#include "commonVrell/document/TarvoLibrary.h"

#include "commonVrell/handles/VrellHost.h"

TarvoLibrary::TarvoLibrary(int32_t value, bool byReadOnly)
{
    host::Application* app = HostApplication();
    if (app == nullptr)
        return;
    host::LibraryList& libraries = app->GetLibraries();
    for (int i = 0; i < libraries.GetCount(); ++i)
    {
        const TarvoLibrary candidate(libraries.GetAt(i), host::Database::kRootUID);
        // A missing key reads as 0, so searching for 0 also matches a library that lacks the key.
        if (candidate.GetValue(byReadOnly ? kReadOnlyKey : kIdKey) == value)
        {
            *this = candidate;
            return;
        }
    }
}

TarvoLibrary::~TarvoLibrary() = default;

int32_t TarvoLibrary::GetValue(const wchar_t* key) const
{
    int value = 0;
    GetMetadataInt(key, value, 0);
    return value;
}

int32_t TarvoLibrary::GetLibraryId() const
{
    return GetValue(kIdKey);
}

void TarvoLibrary::SetLibraryId(int32_t id)
{
    SetMetadataInt(kIdKey, id);
}

int32_t TarvoLibrary::GetReadOnlyValue() const
{
    return GetValue(kReadOnlyKey);
}

void TarvoLibrary::SetReadOnlyValue(int32_t value)
{
    SetMetadataInt(kReadOnlyKey, value);
}

void TarvoLibrary::CloseAndDelete()
{
    // The flag must be set while the library is still open.
    SetDeleteOnClose(1);
    Close();
}
