#pragma once
// The server-bound handle of a page item (a frame): every accessor opens the item's record
// (NorlaVrellItemData, or NorlaVrellMathData for the formula), reads or changes one field and
// closes it again, storing only a change. Adds no state to VrellPageItem.

#include "commonVrell/document/KivraBoxKey.h"
#include "commonVrell/handles/VrellPageItem.h"

#include <cstdint>
#include <string>
#include <vector>

class KivraDocument;
class KivraPage;

class KivraPageItem : public VrellPageItem
{
public:
    KivraPageItem() = default;
    KivraPageItem(host::Database* database, host::UID item) : VrellPageItem(database, item) {}
    explicit KivraPageItem(const host::UIDRef& ref) : VrellPageItem(ref) {}
    explicit KivraPageItem(const VrellPageItem& item) : VrellPageItem(item) {}
    KivraPageItem(const KivraPageItem& other) = default;
    KivraPageItem& operator=(const KivraPageItem& other) = default;
    KivraPageItem& operator=(const host::UIDRef& ref)
    {
        VrellObject::operator=(VrellObject(ref));
        return *this;
    }
    ~KivraPageItem() override;

    // The EI as stored (a linked id), and mapped to its current id through the document record.
    int32_t GetStoredEIId() const;
    int32_t GetEIId() const;
    void SetEIId(int32_t value);
    // The stored EI of the frame, or of the frame it sits in (anchor, container).
    int32_t GetOwningEIId() const;
    int32_t GetBoxId() const;
    void SetBoxId(int32_t value);
    // The owning document's next box id.
    void AssignNewBoxId();
    KivraBoxKey GetBoxKey() const;
    bool GetHasPreview() const;
    void SetHasPreview(bool value);
    // What the content writer calls the same flag: the frame's snapshot is tracked, so a
    // check-in makes its preview again once its fingerprint has changed.
    void SetSnapshotTracking(bool value);
    std::wstring GetPreviewName() const;
    void SetPreviewName(const wchar_t* value);
    uint32_t GetTagObjectType() const;
    void SetTagObjectType(uint32_t value);
    int32_t GetTagObjectId() const;
    void SetTagObjectId(int32_t value);
    int32_t GetTagIndex() const;
    void SetTagIndex(int32_t value);
    void SetTagName(const std::wstring& value);
    int32_t GetBinaryId() const;
    void SetBinaryId(int32_t value);
    int32_t GetEIType() const;
    void SetEIType(int32_t value);
    void SetDocumentId(int32_t value);
    bool IsTemplate() const;
    void SetIsTemplate(bool value);
    int32_t GetVirtualPathId() const;
    void SetVirtualPathId(int32_t value);
    std::wstring GetRelativeVirtualPath() const;
    void SetRelativeVirtualPath(const std::wstring& value);
    bool GetReplaceTags() const;
    void SetReplaceTags(bool value);
    int32_t GetItemKind() const;
    void SetItemKind(int32_t value);
    int32_t GetItemId() const;
    void SetItemId(int32_t value);
    bool GetNoFixedImageWidth() const;
    void SetNoFixedImageWidth(bool value);
    std::string GetSnapshotHash() const;
    void SetSnapshotHash(const std::string& value);
    bool GetPreviewLinksOk() const;
    void SetPreviewLinksOk(bool value);
    bool IsMath() const;
    void SetIsMath(bool value);
    std::string GetMathFilePath() const;
    void SetMathFilePath(const std::string& value);
    // The formula editor's view of the same record: the text it keeps is the formula's MathML.
    bool IsFormula() const { return IsMath(); }
    void SetIsFormula(bool value) { SetIsMath(value); }
    std::string GetMathML() const { return GetMathFilePath(); }
    void SetMathML(const std::string& utf8) { SetMathFilePath(utf8); }
    // Erases the record and stores a fresh one that keeps only the binary id.
    void ResetItemData();

    using VrellPageItem::GetPage;
    // False, leaving the page untouched, when no page holds the frame.
    bool GetPage(KivraPage* page) const;
    using VrellPageItem::GetThreadedFrames;
    void GetThreadedFrames(std::vector<KivraPageItem>& frames) const;
    static std::vector<KivraPageItem>::const_iterator FindInVector(const std::vector<KivraPageItem>& items,
                                                                   const KivraPageItem& item);
    // Binary id, formula and the placed content of the source frame.
    bool CopyLinkedDataFrom(const KivraPageItem& source, int flag);
    // Downloads the frame's virtual-path file and places it; false when there is none.
    bool PlaceVirtualPathFile(bool report);
    // The stored data as the text-info palette shows it.
    std::wstring DumpText() const;

    KivraDocument GetDocument() const;
};
