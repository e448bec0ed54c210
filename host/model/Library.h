#pragma once
// Object libraries: each open library is a database of its own, saved in the host's file
// format as a library, with text metadata by key on its root. The application's library
// list holds the open ones in the order they were opened.

#include "host/model/Database.h"

#include <memory>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API Library : public Database
{
public:
    Library();
    explicit Library(juce::ValueTree root);

    const juce::File& GetFile() const { return file_; }
    void SetFile(const juce::File& file) { file_ = file; }

    void SetMetadata(const std::wstring& key, const std::wstring& value);
    // Empty when the key was never written.
    std::wstring GetMetadata(const std::wstring& key) const;

private:
    juce::File file_;
};

class TARVO_HOST_API LibraryList
{
public:
    ~LibraryList();

    // Opens the library file, or makes a new empty library there when no file exists yet.
    // A library already open is returned as it is. Throws HostError for a file that is not
    // a library of this host.
    Library& Open(const juce::File& file);
    // The library the file holds, read as Open reads it but not added to the list. Throws
    // HostError naming the file when it is not a library of this host.
    static std::unique_ptr<Library> Read(const juce::File& file);
    // Saves the library to its file and closes it. Throws HostError when it cannot be saved;
    // the library then stays open.
    void Close(Library& library);
    void Save(Library& library);

    int GetCount() const { return static_cast<int>(libraries_.size()); }
    Library* GetAt(int index) const;
    Library* Find(const juce::File& file) const;

private:
    std::vector<std::unique_ptr<Library>> libraries_;
};
} // namespace host
