#pragma once
// A server document. Its downloaded preview lives as long as the item: the item may outlive the
// login (the palettes that list it go after shutdown), so it keeps the repository its preview
// went to from its creation.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemDocument : public TarvoItemOf<7, SODocument>
{
public:
    TarvoItemDocument() = default;
    explicit TarvoItemDocument(const SOBase& record);
    ~TarvoItemDocument() override;

    std::wstring GetName() const override { return Read(SODocument::Name); }
    std::wstring GetTypeName() const override;

    int32_t GetVersion() const { return Read(SODocument::Item6); }
    bool IsCheckedOut() const { return Read(SODocument::CheckedOut); }
    std::wstring GetPreviewFileName() const { return Read(SODocument::Item9); }

protected:
    void FillLists(const SOBase& record) override;

private:
    // The logged-in user's repository when the item was made; empty without one.
    std::wstring repositoryRoot_;
};
