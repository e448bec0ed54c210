#pragma once
// One parsed GNU MO image: message keys to their translations (plural forms in order).

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class MoCatalog
{
public:
    // Throws std::runtime_error for a malformed image; keeps copies, not the bytes.
    static MoCatalog Parse(const void* data, std::size_t size);
    // Throws std::runtime_error when the file cannot be read, is empty or is malformed.
    static MoCatalog Load(const std::string& path);

    // The first translation of the key (context, 0x04, msgid; or singular, 0x00, plural), or null.
    const char* Find(const std::string& key) const;
    std::size_t Size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, std::vector<std::string>> entries_;
};
