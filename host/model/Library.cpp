/*
 * Stores text metadata in a library's tree and manages the open libraries by file. A metadata
 * entry is a child of the root with a key and a value, found by walking the children. Open looks
 * in the list first, then reads the file through Read or saves a new library there, and the list
 * owns the result until Close erases it. The modified flag decides whether Close writes the file,
 * so Open and Save clear it once their work has succeeded.
 */
#include "host/model/Library.h"

#include "host/files/DocumentFile.h"
#include "host/files/HostFile.h"
#include "host/kernel/HostError.h"

#include <algorithm>

namespace host
{
namespace
{
const juce::Identifier libraryType{"Library"};
const juce::Identifier metadataType{"Metadata"};
const juce::Identifier keyId{"key"};
const juce::Identifier valueId{"value"};
} // namespace

Library::Library() : Database(libraryType) {}

Library::Library(juce::ValueTree root) : Database(std::move(root))
{
    if (!GetRoot().hasType(libraryType))
        throw HostError("the database is not a library");
}

void Library::SetMetadata(const std::wstring& key, const std::wstring& value)
{
    const juce::String k(key.c_str());
    // An existing entry is changed in place and the search ends there, so writing a key twice
    // leaves one entry with the second value.
    for (const auto& child : GetRoot())
        if (child.hasType(metadataType) && child.getProperty(keyId).toString() == k)
        {
            SetProperty(GetUID(child), valueId, juce::String(value.c_str()));
            return;
        }
    const UID entry = CreateObject(kRootUID, metadataType);
    SetProperty(entry, keyId, k);
    SetProperty(entry, valueId, juce::String(value.c_str()));
}

std::wstring Library::GetMetadata(const std::wstring& key) const
{
    const juce::String k(key.c_str());
    for (const auto& child : GetRoot())
        if (child.hasType(metadataType) && child.getProperty(keyId).toString() == k)
            return child.getProperty(valueId).toString().toWideCharPointer();
    return {};
}

LibraryList::~LibraryList() = default;

Library& LibraryList::Open(const juce::File& file)
{
    if (Library* open = Find(file))
        return *open;
    std::unique_ptr<Library> library;
    if (file.exists())
        library = Read(file);
    else
    {
        library = std::make_unique<Library>();
        DocumentFile::Save(*library, file, FileKind::Library);
    }
    library->SetFile(file);
    // Close saves a modified library, so without this merely opening and closing one could rewrite
    // its file.
    library->SetModified(false);
    libraries_.push_back(std::move(library));
    return *libraries_.back();
}

std::unique_ptr<Library> LibraryList::Read(const juce::File& file)
{
    DocumentFile::Opened read = DocumentFile::Open(file, FileKind::Library);
    std::unique_ptr<Library> library;
    try
    {
        library = std::make_unique<Library>(read.root);
    }
    catch (const HostError& e)
    {
        // The constructor sees only the tree, so the file object words the refusal; it must not be
        // moved out of read before this.
        throw HostError(read.file->Refusal("open", e.what()));
    }
    library->SetHostFile(std::move(read.file));
    return library;
}

void LibraryList::Save(Library& library)
{
    DocumentFile::Save(library, library.GetFile(), FileKind::Library);
    library.SetModified(false);
}

void LibraryList::Close(Library& library)
{
    auto it = std::find_if(libraries_.begin(), libraries_.end(),
                           [&](const auto& l) { return l.get() == &library; });
    // A library that is not in the list, such as one from Read, is left alone.
    if (it == libraries_.end())
        return;
    if (library.IsModified())
        Save(library);
    // Destroys the library, so references to it end here; saving comes first because a throw there
    // must leave it listed.
    libraries_.erase(it);
}

Library* LibraryList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? libraries_[static_cast<std::size_t>(index)].get() : nullptr;
}

Library* LibraryList::Find(const juce::File& file) const
{
    for (const auto& library : libraries_)
        if (library->GetFile() == file)
            return library.get();
    return nullptr;
}
} // namespace host
