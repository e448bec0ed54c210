#include "ui/items/kinds/TarvoItemBinary.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <filesystem>

std::wstring TarvoItemBinary::GetTypeName() const
{
    return TranslateText(L"Binaries");
}

std::wstring TarvoItemBinary::GetFileExtension() const
{
    const std::string extension = std::filesystem::path(WideToUtf8(fileName_)).extension().string();
    return extension.empty() ? std::wstring() : Utf8ToWide(extension.substr(1));
}

void TarvoItemBinary::Fill(const SOBase& record)
{
    using R = SOBinaries;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    value4_ = record.Get(R::Item4);
    checkedOutBy_ = record.Get(R::CheckedOutBy);
    fileName_ = record.Get(R::FileName);
    thumbnailFileName_ = record.Get(R::ThumbnailPath);
    previewFileName_ = record.Get(R::Item10);
    fileType_ = record.Get(R::Item6);
    stageId_ = record.Get(R::StageId);
    fileTypeId_ = record.Get(R::FileTypeId);
    SetExtraProperties(record.Get(R::ExtraProperties));
}
