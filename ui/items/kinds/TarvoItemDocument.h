#pragma once
// A server document. Its downloaded preview lives as long as the item.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemDocument : public TarvoItemOf<7>
{
public:
    TarvoItemDocument() = default;
    explicit TarvoItemDocument(const SOBase& record) { Fill(record); }
    ~TarvoItemDocument() override;

    std::wstring GetTypeName() const override;

    int32_t GetVersion() const { return version_; }
    bool IsCheckedOut() const { return checkedOut_; }
    std::wstring GetPreviewFileName() const { return previewFileName_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t version_ = 0;
    bool checkedOut_ = false;
    std::wstring previewFileName_;
};
