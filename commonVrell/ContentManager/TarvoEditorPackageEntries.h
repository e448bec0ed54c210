#pragma once
// The XML entries a merge reads from an editor package ("document.xml" and every "EI-<n>.xml",
// the first entry of each name), taken in one pass over the archive: a package of many entries
// is not scanned again for each EI. What the archive inflates is bounded by the package's own
// size (kInflateFloor plus kInflateRatio times its bytes), so that a small package cannot
// inflate to gigabytes, and its entries by kMaxEntries, so that a few megabytes of empty entries
// (a million of them) cannot keep the merge for seconds and hundreds of megabytes; past either
// bound the package is refused. What the entries build once parsed is bounded by the merge, which
// parses them all within one count of nodes (SafeXmlParser::kMaxNodes).

#include <cstdint>
#include <map>
#include <string>

class TarvoEditorPackageEntries
{
public:
    static constexpr uint64_t kInflateFloor = 1 << 20;
    static constexpr uint64_t kInflateRatio = 100;
    // A package holds document.xml and, per EI, its layout and content files, its previews and
    // embedded images: a document of a thousand EIs with ten images each stays near 12,000
    // entries, so a bound eight times that refuses no real package.
    static constexpr uint64_t kMaxEntries = 100000;

    // Throws NorlaException for a package that cannot be read whole or inflates past its bound.
    explicit TarvoEditorPackageEntries(const std::wstring& packagePath);

    // The bytes of the entry; null when the package has none of that name.
    const std::string* Find(const std::wstring& name) const;
    const std::wstring& GetPackagePath() const { return packagePath_; }

    // The most bytes a package of that size may inflate to.
    static uint64_t InflateLimit(uint64_t packageBytes);
    // Whether the merge reads an entry of that name.
    static bool IsMergeEntry(const std::wstring& name);

private:
    std::wstring packagePath_;
    std::map<std::wstring, std::string> entries_;
};
