#pragma once
// What the host file tests share about documents on disk: one opened as a program opens it (a
// connection of its own), and what a save leaves in the document's folder.

#include "host/files/DocumentFile.h"
#include "host/model/Document.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace savedfiles
{
inline juce::File ToFile(const std::filesystem::path& path)
{
    return juce::File(path.string());
}

inline std::unique_ptr<host::Document> OpenAlone(const juce::File& file)
{
    host::DocumentFile::Opened opened = host::DocumentFile::Open(file, host::FileKind::Document);
    auto doc = std::make_unique<host::Document>(L"alone", opened.root);
    doc->SetHostFile(std::move(opened.file));
    return doc;
}

// The file a path names (0 when none): another number after a save that renamed a new file there.
inline ino_t InodeOf(const std::filesystem::path& path)
{
    struct stat about
    {
    };
    return ::stat(path.c_str(), &about) == 0 ? about.st_ino : 0;
}

// What saves of the document named `name` left in its folder besides it, sorted, with the
// temporaries' random part shown as X: "NAME.tmp-X", "NAME.tmp-X-journal", "NAME-journal".
inline std::vector<std::string> Leftovers(const std::filesystem::path& folder, const std::string& name)
{
    static const std::regex temporary(R"(\.tmp-[0-9a-fA-F]+)");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string file = entry.path().filename().string();
        if (file != name && file.rfind(name, 0) == 0)
            left.push_back(std::regex_replace(file, temporary, ".tmp-X"));
    }
    std::sort(left.begin(), left.end());
    return left;
}
} // namespace savedfiles
