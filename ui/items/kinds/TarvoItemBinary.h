#pragma once
// A binary asset (an image or another file) with its thumbnail and preview files.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemBinary : public TarvoItemOf<16>
{
public:
    TarvoItemBinary() = default;
    explicit TarvoItemBinary(const SOBase& record) { Fill(record); }

    std::wstring GetTypeName() const override;

    int32_t GetValue4() const { return value4_; }
    std::wstring GetCheckedOutBy() const { return checkedOutBy_; }
    std::wstring GetFileName() const { return fileName_; }
    // Without its dot; empty when the name has none.
    std::wstring GetFileExtension() const;
    std::wstring GetThumbnailFileName() const { return thumbnailFileName_; }
    std::wstring GetPreviewFileName() const { return previewFileName_; }
    std::wstring GetFileType() const { return fileType_; }
    int32_t GetStageId() const { return stageId_; }
    int32_t GetFileTypeId() const { return fileTypeId_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t value4_ = 0;
    std::wstring checkedOutBy_;
    std::wstring fileName_;
    std::wstring thumbnailFileName_;
    std::wstring previewFileName_;
    std::wstring fileType_;
    int32_t stageId_ = 0;
    int32_t fileTypeId_ = 0;
};
