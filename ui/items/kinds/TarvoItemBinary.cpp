/*
 * Supplies a binary item's type name, file extension and extra properties.
 */
#include "ui/items/kinds/TarvoItemBinary.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <filesystem>

std::wstring TarvoItemBinary::GetTypeName() const
{
    return TranslateText(L"Binaries");
}

// Only the last suffix counts and its case is kept: "a.b.JPG" gives "JPG", while "a." gives an
// empty string.
std::wstring TarvoItemBinary::GetFileExtension() const
{
    const std::string extension = std::filesystem::path(WideToUtf8(GetFileName())).extension().string();
    return extension.empty() ? std::wstring() : Utf8ToWide(extension.substr(1));
}

void TarvoItemBinary::FillLists(const SOBase& record)
{
    SetExtraProperties(record.Get(SOBinaries::ExtraProperties));
}
