#pragma once
// The stand-in server's objects and files, loaded from a fixture folder and kept in memory.
// Safe to use from the connection threads.

#include "WireItem.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FixtureStore
{
public:
    FixtureStore() = default;
    // Indexes files/* and loads objects/<kind>/<id>.xml; an attached file of a record that names a
    // file of files/ is sent from there. Throws std::runtime_error on a bad fixture.
    explicit FixtureStore(const std::filesystem::path& folder);

    std::optional<WireItem> Find(int kind, int id) const;
    std::vector<int> Ids(int kind) const;
    void Put(int kind, int id, WireItem record);
    bool Remove(int kind, int id);

    // A file the server can attach to an answer, by its name in files/.
    std::optional<std::filesystem::path> File(const std::string& name) const;
    // Points every attached file of the item that names a file of files/, and has no contents of
    // its own, at that file.
    void AttachFiles(WireItem& item) const;

    // The object kind of a folder name: a number, or a kind's name ("Page", "Document", ...).
    static std::optional<int> KindOfName(const std::string& name);
    // Reads one norlas:array document (the fixture format of a record).
    static WireItem ReadRecordFile(const std::filesystem::path& file);

private:
    mutable std::mutex lock_;
    std::map<int, std::map<int, WireItem>> objects_;
    std::map<std::string, std::filesystem::path> files_;
};
