#pragma once
// An INI text file in memory: sections of key=value pairs kept in the order in
// which they first appeared. A setting is addressed as "SECTION.key" (split at the
// first '.'; no '.' means the unnamed section). Values are UTF-8 bytes.
// Readers may run on any thread while one thread changes the store.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IniSettingsFile
{
public:
    // Clears the store, then reads the file; throws std::runtime_error("Cannot open file: " + path).
    void Load(const std::filesystem::path& path);
    // Replaces the file as a whole (a temporary file moved into place); throws
    // std::runtime_error("Cannot create file: " + path + ": " + the system's reason) when any
    // step fails.
    void Save(const std::filesystem::path& path) const;
    // Saves unless the file already holds exactly the store's text, so that an unchanged file is
    // not written (a full or read-only disk is not asked for room); whether it wrote.
    bool SaveIfChanged(const std::filesystem::path& path) const;
    void Clear();

    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    std::wstring GetWide(std::string_view key, std::wstring_view defaultValue) const;
    std::wstring GetWide(std::wstring_view key, std::wstring_view defaultValue) const;
    // Reads a base-10 prefix; a present value that is not a number throws std::invalid_argument,
    // one outside 32 bits std::out_of_range.
    int GetInt(std::string_view key, int defaultValue) const;
    int GetInt(std::wstring_view key, int defaultValue) const;
    bool GetBool(std::string_view key, bool defaultValue) const;

    void SetString(std::string_view key, std::string_view value);
    void SetWide(std::string_view key, std::wstring_view value);
    void SetWide(std::wstring_view key, std::wstring_view value);
    void SetInt(std::string_view key, int value);
    void SetBool(std::string_view key, bool value);
    void RemoveSection(std::string_view section);

    // Every "SECTION.key" (or "key" in the unnamed section) and its value, in file order.
    std::vector<std::pair<std::string, std::string>> Entries() const;

    // True exactly for "true", "1" and "yes", in any case.
    static bool ParseBool(std::string_view text);

private:
    using Section = std::unordered_map<std::string, std::string>;

    // Find and Store expect the caller to hold the lock.
    const std::string* Find(std::string_view key) const;
    void Store(std::string section, std::string key, std::string value);
    void Set(std::string_view key, std::string value);
    std::string ToText() const;

    mutable std::mutex lock_;
    std::unordered_map<std::string, Section> values_;
    std::vector<std::string> sectionOrder_;
    std::unordered_map<std::string, std::vector<std::string>> keyOrder_;
};
