#pragma once
// A function object (a section, a story ...), inside its parent, with its pages' stage summary.

#include "ui/items/kinds/TarvoItemOf.h"

class TarvoItemObjFunc : public TarvoItemOf<4>
{
public:
    TarvoItemObjFunc() = default;
    explicit TarvoItemObjFunc(const SOBase& record) { Fill(record); }

    // The object-function type's name the server sent with the object.
    std::wstring GetTypeName() const override { return typeName_; }
    TarvoItem* GetParent() const override { return parent_.Get(); }
    int32_t GetSubType() const override { return ceId_; }

    int32_t GetObjFuncType() const { return objFuncType_; }
    int32_t GetColourId() const { return colourId_; }
    int32_t GetStageId() const { return stageId_; }
    int32_t GetClassId() const { return classId_; }
    int32_t GetCEId() const { return ceId_; }
    int32_t GetSchemaId() const { return schemaId_; }
    int32_t GetContentsSequence() const { return contentsSequence_; }
    bool GetTrackChanges() const { return trackChanges_; }
    std::wstring GetPublicationInstanceName() const { return publicationInstanceName_; }
    std::wstring GetText22() const { return text22_; }
    std::string GetDateTime34() const { return dateTime34_; }
    std::wstring GetDocStylesName() const { return docStylesName_; }
    const std::vector<PageStageInfo>& GetPageStages() const { return pageStages_; }
    const TarvoKeptValues& GetKeptValues() const { return kept_; }

protected:
    void Fill(const SOBase& record) override;

private:
    int32_t objFuncType_ = 0;
    int32_t colourId_ = 0;
    int32_t stageId_ = 0;
    int32_t classId_ = 0;
    int32_t ceId_ = 0;
    int32_t schemaId_ = 0;
    int32_t contentsSequence_ = 0;
    bool trackChanges_ = false;
    std::wstring publicationInstanceName_;
    std::wstring text22_;
    std::wstring typeName_;
    std::string dateTime34_;
    std::wstring docStylesName_;
    std::vector<PageStageInfo> pageStages_;
    TarvoParentItem parent_;
    TarvoKeptValues kept_;
};
