#pragma once
// The stand-in server's fixture data, loaded from one or more fixture folders (later folders add
// to and replace what earlier ones hold) and kept in memory. Safe to use from the connection
// threads.

#include "tools/content-server/WireItem.h"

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
    explicit FixtureStore(const std::filesystem::path& folder) { Add(folder); }

    // Loads a fixture folder: objects/<kind>/<id>.xml, documents/<id>.xml, libraries/<id>.xml,
    // lookups/<name>.xml and lookups/<name>/<key>.xml, and indexes files/ and virtual/<id>/.
    // Throws std::runtime_error on a bad fixture.
    void Add(const std::filesystem::path& folder);
    // Forgets everything loaded or put.
    void Clear();

    std::optional<WireItem> Find(int kind, int id) const;
    std::vector<int> Ids(int kind) const;
    void Put(int kind, int id, WireItem record);
    bool Remove(int kind, int id);

    // The records of documents/ or libraries/ by id.
    std::map<int, WireItem> Collection(const std::string& name) const;
    // A lookup table: the data of its answer. With a key, lookups/<name>/<key>.xml.
    std::optional<WireItem> Lookup(const std::string& name, const std::string& key = {}) const;

    // A file the server can attach to an answer, by its name in files/.
    std::optional<std::filesystem::path> File(const std::string& name) const;
    // A file below virtual/<path id>/; nullopt when there is none or the relative path would
    // leave that folder.
    std::optional<std::filesystem::path> VirtualFile(int pathId, const std::wstring& relativePath) const;
    // Points every attached file of the item that names a file of files/, and has no contents of
    // its own, at that file (of the latest folder that has one).
    void AttachFiles(WireItem& item) const;

    // The object kind of a folder name: a number, or a kind's name ("Page", "Document", ...).
    static std::optional<int> KindOfName(const std::string& name);
    // Reads one norlas:array document (the fixture format of a record).
    static WireItem ReadRecordFile(const std::filesystem::path& file);
    // Writes one in that format (the record's plain items and nested arrays).
    static void WriteRecordFile(const std::filesystem::path& file, const WireItem& record);

private:
    void AttachFilesLocked(WireItem& item) const;

    mutable std::mutex lock_;
    std::map<int, std::map<int, WireItem>> objects_;
    std::map<std::string, std::map<int, WireItem>> collections_;
    std::map<std::pair<std::string, std::string>, WireItem> lookups_;
    std::map<std::string, std::filesystem::path> files_;
    std::map<int, std::vector<std::filesystem::path>> virtualFolders_;
};
