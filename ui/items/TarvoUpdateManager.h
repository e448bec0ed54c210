#pragma once
// Turns a command's update group (the objects the server changed, created or deleted) into items
// and tells every item container, so open views follow the change without querying again.

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class norlas__array;

class TarvoUpdateManager
{
public:
    static TarvoUpdateManager& Instance();
    virtual ~TarvoUpdateManager() = default;

    // Added, then removed, then changed. Added and changed objects refresh their cached items;
    // a removed object's item keeps its last full data. Null does nothing. The group stays the
    // caller's.
    void ApplyUpdateGroup(const norlas__array* updateGroup);

    // Notes of the binary editor: the command lines it launched and the files it watches.
    void AddText(const std::wstring& commandText);
    // Records an existing file with its modification time; a missing path changes nothing.
    void WatchFile(const std::wstring& path);
    std::vector<std::wstring> GetTexts() const { return texts_; }
    std::map<std::wstring, std::time_t> GetWatchedFiles() const;

private:
    TarvoUpdateManager() = default;

    std::vector<std::wstring> texts_;
    mutable std::recursive_mutex watchLock_;
    std::map<std::wstring, std::time_t> watchedFiles_;
};
