/*
 * Keeps only a database pointer and root UID, and looks that pointer up again in the application's
 * list of open libraries before it reads, writes or closes. A handle whose library is no longer
 * open therefore fails quietly instead of using the pointer. Integer metadata is stored as text
 * through the same two text methods.
 */
#include "commonVrell/handles/VrellLibrary.h"

#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/kernel/Session.h"
#include "host/model/Library.h"

#include "common/FileUtils.h"
#include "common/TextConversions.h"

#include <typeinfo>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
host::LibraryList* Libraries()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : &session->GetApplication().GetLibraries();
}

// The open library the reference names; null when it is not open.
host::Library* OpenLibrary(host::Database* database, host::UID root)
{
    host::LibraryList* list = Libraries();
    if (list == nullptr || database == nullptr || root != host::Database::kRootUID)
        return nullptr;
    // Compares addresses only. The stored pointer is not dereferenced, since the library behind it
    // may already be closed; the usable pointer is the one taken from the list.
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetAt(i) == database)
            return list->GetAt(i);
    return nullptr;
}
} // namespace

VrellLibrary::~VrellLibrary() = default;

bool VrellLibrary::Open(const std::wstring& path)
{
    host::LibraryList* list = Libraries();
    if (list == nullptr)
        return false;
    try
    {
        // The reference is changed only after the open succeeded, so a failed Open leaves the
        // handle on the library it had before.
        host::Library& library = list->Open(juce::File(juce::String(path.c_str())));
        database_ = &library;
        root_ = host::Database::kRootUID;
        return true;
    }
    catch (const host::HostError&)
    {
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    }
}

void VrellLibrary::Close()
{
    // The path must be read before closing, because GetFilePath finds it through the open library.
    std::wstring path;
    const bool hasPath = GetFilePath(path);
    host::Library* library = OpenLibrary(database_, root_);
    if (library == nullptr)
        return;
    try
    {
        Libraries()->Close(*library);
    }
    catch (const host::HostError&)
    {
        host::SetGlobalErrorCode(host::kSuccess);
        // When the host refuses to close, the file is kept even if deletion was asked for.
        return;
    }
    if (deleteOnClose_ == 1 && hasPath)
        RemoveFileIfExists(WideToUtf8(path));
}

bool VrellLibrary::GetFilePath(std::wstring& path) const
{
    const host::Library* library = OpenLibrary(database_, root_);
    if (library == nullptr || library->GetFile() == juce::File())
        return false;
    path = library->GetFile().getFullPathName().toWideCharPointer();
    return true;
}

bool VrellLibrary::SetMetadata(const std::wstring& key, const std::wstring& value)
{
    host::Library* library = OpenLibrary(database_, root_);
    if (library == nullptr)
        return false;
    library->SetMetadata(key, value);
    return true;
}

bool VrellLibrary::GetMetadata(const std::wstring& key, std::wstring& value,
                               const std::wstring& defaultValue) const
{
    const host::Library* library = OpenLibrary(database_, root_);
    if (library == nullptr)
        return false;
    value = library->GetMetadata(key);
    // An empty stored value counts as missing and gives the default, so callers cannot tell the
    // two apart.
    if (value.empty() && &value != &defaultValue)
        value = defaultValue;
    return true;
}

bool VrellLibrary::SetMetadataInt(const std::wstring& key, int value)
{
    return SetMetadata(key, fmt::format(L"{:d}", value));
}

bool VrellLibrary::GetMetadataInt(const std::wstring& key, int& value, int defaultValue) const
{
    std::wstring text;
    // The default travels as text and is parsed back: for a missing key and default 7, GetMetadata
    // yields "7" and the result is 7.
    if (!GetMetadata(key, text, fmt::format(L"{:d}", defaultValue)))
        return false;
    try
    {
        value = WideToInt(text, "C");
        return true;
    }
    catch (const std::bad_cast&)
    {
        // Text that is no number gives false, as a closed library does, and leaves the caller's
        // value as it was.
        return false;
    }
}
