/*
 * Reads the whole file into lines, replaces or inserts one key line in the named section, and
 * writes all lines back. A missing file reads as no lines, so the section and key are then made
 * from nothing.
 */
#include "ConfigFileEdit.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace
{
std::string Trim(const std::string& s)
{
    // The carriage return counts as blank, so headers and values still match in files with CRLF
    // line ends.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool IsSection(const std::string& line)
{
    const std::string t = Trim(line);
    return t.size() > 2 && t.front() == '[' && t.back() == ']';
}
} // namespace

bool SetIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                 const std::string& value)
{
    std::vector<std::string> lines;
    if (std::ifstream in(file); in)
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);

    const std::string header = "[" + section + "]";
    std::size_t h = 0;
    while (h < lines.size() && Trim(lines[h]) != header)
        ++h;
    if (h == lines.size())
        lines.insert(lines.end(), {header, key + "=" + value});
    else
    {
        std::size_t i = h + 1;
        for (; i < lines.size() && !IsSection(lines[i]); ++i)
        {
            const std::string t = Trim(lines[i]);
            const auto equals = t.find('=');
            // The key is what stands before the first equals sign. A line "; mode=1" has the key
            // "; mode", so it is passed over when "mode" is wanted.
            if (equals == std::string::npos || Trim(t.substr(0, equals)) != key)
                continue;
            // Returns before the file is opened for writing, so an unchanged file is not touched.
            if (Trim(t.substr(equals + 1)) == value)
                return false;
            lines[i] = key + "=" + value;
            break;
        }
        // The search ended without finding the key, so it goes in directly below the header.
        if (i == lines.size() || IsSection(lines[i]))
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(h + 1), key + "=" + value);
    }
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("Cannot write " + file.string());
    for (const auto& line : lines)
        out << line << "\n";
    return true;
}
