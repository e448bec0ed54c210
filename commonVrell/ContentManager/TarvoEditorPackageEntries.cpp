/*
 * Turns an archive on disk into an in-memory map from entry name to inflated bytes, filled once by
 * the constructor. The file's size is read first because the inflate bound passed to the archive
 * is computed from it. Any failure leaves the constructor by exception, so lookups work on a
 * complete map.
 */
#include "commonVrell/ContentManager/TarvoEditorPackageEntries.h"

#include "common/NorlaException.h"
#include "common/TarvoCompression.h"
#include "common/TextConversions.h"

#include <algorithm>
#include <filesystem>

TarvoEditorPackageEntries::TarvoEditorPackageEntries(const std::wstring& packagePath)
    : packagePath_(packagePath)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(WideToPath(packagePath), error);
    if (error)
        throw NorlaException(L"Invalid file: " + packagePath);
    TarvoCompression archive(packagePath);
    const uint64_t limit = InflateLimit(size);
    const auto refuse = [&]
    {
        throw NorlaException(L"The editor package " + packagePath + L" cannot be read: " +
                             Utf8ToWide(archive.GetReadError()));
    };
    if (!archive.OpenForRead(limit, kMaxEntries))
        refuse();
    std::wstring name;
    while (archive.NextEntry(name))
    {
        // The duplicate test has to come before the map is indexed: the blocks of a second entry
        // of that name would otherwise be appended to the first one's bytes.
        if (!IsMergeEntry(name) || entries_.contains(name))
            continue;
        std::string& bytes = entries_[name];
        const void* block = nullptr;
        std::size_t blockSize = 0;
        int64_t offset = 0;
        while (archive.ReadBlock(&block, &blockSize, &offset))
            bytes.append(static_cast<const char*>(block), blockSize);
        if (archive.ReadFailed())
            refuse();
    }
    // The end of the archive, or a failure on the way there (a cut archive, the bound passed).
    if (archive.ReadFailed())
        refuse();
}

const std::string* TarvoEditorPackageEntries::Find(const std::wstring& name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : &found->second;
}

uint64_t TarvoEditorPackageEntries::InflateLimit(uint64_t packageBytes)
{
    // A package of 10,000 bytes may inflate to 1,048,576 + 1,000,000 = 2,048,576 bytes.
    return kInflateFloor + kInflateRatio * packageBytes;
}

bool TarvoEditorPackageEntries::IsMergeEntry(const std::wstring& name)
{
    if (name == L"document.xml")
        return true;
    constexpr std::wstring_view prefix = L"EI-", suffix = L".xml";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    // The EI's linked id in decimal, as the merge names its entries.
    auto digits = std::wstring_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // One minus sign is allowed: "EI--12.xml" leaves "-12" and passes, while "EI--.xml" leaves
    // nothing after the sign and fails.
    if (digits.starts_with(L'-'))
        digits.remove_prefix(1);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}
