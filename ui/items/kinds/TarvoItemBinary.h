#pragma once
// A binary asset (an image or another file) with its thumbnail and preview files.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemBinary : public TarvoItemOf<16, SOBinaries>
{
public:
    TarvoItemBinary() = default;
    explicit TarvoItemBinary(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOBinaries::Name); }
    std::wstring GetTypeName() const override;

    int32_t GetValue4() const { return Read(SOBinaries::Item4); }
    std::wstring GetCheckedOutBy() const { return Read(SOBinaries::CheckedOutBy); }
    std::wstring GetFileName() const { return Read(SOBinaries::FileName); }
    // Without its dot; empty when the name has none.
    std::wstring GetFileExtension() const;
    std::wstring GetThumbnailFileName() const { return Read(SOBinaries::ThumbnailPath); }
    std::wstring GetPreviewFileName() const { return Read(SOBinaries::Item10); }
    std::wstring GetFileType() const { return Read(SOBinaries::Item6); }
    int32_t GetStageId() const { return Read(SOBinaries::StageId); }
    int32_t GetFileTypeId() const { return Read(SOBinaries::FileTypeId); }

protected:
    void FillLists(const SOBase& record) override;
};
