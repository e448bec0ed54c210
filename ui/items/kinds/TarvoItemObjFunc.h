/*
 * Presents a function object: single values are read from the kept record on each call, while the
 * parent and page stages are structures of their own. Both are rebuilt by FillLists on
 * construction and on each refresh.
 */
#pragma once
// A function object (a section, a story ...), inside its parent, with its pages' stage summary.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

class TarvoItemObjFunc : public TarvoItemOf<4, SOObjFuncReal>
{
public:
    TarvoItemObjFunc() = default;
    // Called from this constructor so that the virtual FillLists resolves to this class, with its
    // members already built.
    explicit TarvoItemObjFunc(const SOBase& record) { Fill(record); }

    std::wstring GetName() const override { return Read(SOObjFuncReal::Name); }
    std::wstring GetObservations() const override { return Read(SOObjFuncReal::Observations); }
    // The object-function type's name the server sent with the object.
    std::wstring GetTypeName() const override { return Read(SOObjFuncReal::Item31); }
    // The caller gets its own reference and must release it; null without a parent.
    TarvoItem* GetParent() const override { return parent_.Get(); }
    // The subtype is the CE id (Item12), not the object-function type that GetObjFuncType reads
    // from Item3.
    int32_t GetSubType() const override { return GetCEId(); }

    int32_t GetObjFuncType() const { return Read(SOObjFuncReal::Item3); }
    int32_t GetColourId() const { return Read(SOObjFuncReal::Colour); }
    int32_t GetStageId() const { return Read(SOObjFuncReal::StageId); }
    int32_t GetClassId() const { return Read(SOObjFuncReal::ClassId); }
    int32_t GetCEId() const { return Read(SOObjFuncReal::Item12); }
    int32_t GetSchemaId() const { return Read(SOObjFuncReal::SchemaId); }
    int32_t GetContentsSequence() const { return Read(SOObjFuncReal::ContentsSequence); }
    bool GetTrackChanges() const { return Read(SOObjFuncReal::Item29); }
    std::wstring GetPublicationInstanceName() const { return Read(SOObjFuncReal::Item21); }
    std::wstring GetText22() const { return Read(SOObjFuncReal::Item22); }
    std::string GetDateTime34() const { return Read(SOObjFuncReal::Item34); }
    std::wstring GetDocStylesName() const { return Read(SOObjFuncReal::StylesDocName); }
    // Refers to the item's own list, which a refresh replaces; copy it to keep entries across an
    // Update.
    const std::vector<PageStageInfo>& GetPageStages() const { return pageStages_; }

protected:
    void FillLists(const SOBase& record) override;

private:
    std::vector<PageStageInfo> pageStages_;
    TarvoParentItem parent_;
};
