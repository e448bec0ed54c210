#pragma once
// Page synchronisation, stage, content-file and page-preview records of a check-in.

#include "soap/records/StyleRecords.h"

// One page of a page synchronisation: sent with its position, id, name, stage and side;
// answered with the change kind, the entity and the preset of its PDF.
class SDInfoSyncDocPages : public SoapRecord<21>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PageNumber{};
    static constexpr IntField<1> PageId{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> ChangeKind{};
    static constexpr IntField<4> EIId{};
    static constexpr IntField<6> PresetId{};
    static constexpr TextField<7> PresetName{};
    static constexpr IntField<8> PresetVersion{};
    static constexpr TextField<9> ExportText{};
    static constexpr BoolField<10> EIBound{};
    static constexpr TextField<11> PageName{};
    static constexpr IntField<12> PageNumberValue{};
    static constexpr IntField<13> NewStageId{};
    static constexpr ListField<14, SDPresetInfo> Presets{};
    static constexpr BoolField<15> Item15{};
    static constexpr IntField<18> PageSide{};
    static constexpr IntField<20> LinkedId{};
    static constexpr FieldInfo kLayout[] = {PageNumber, PageId,          Item2,         ChangeKind, EIId,
                                            PresetId,   PresetName,      PresetVersion, ExportText, EIBound,
                                            PageName,   PageNumberValue, NewStageId,    Presets,    Item15,
                                            PageSide,   LinkedId};
};

// A new stage for an information entity.
class SDInfoStage : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> EIId{};
    static constexpr IntField<1> NewStageId{};
    static constexpr FieldInfo kLayout[] = {EIId, NewStageId};
};

// The stage of a page (kind 5) or entity (kind 6), with what the target stage demands.
class SDObjectStageInfo : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> ObjectId{};
    static constexpr IntField<1> ObjectKind{};
    static constexpr IntField<2> StageId{};
    static constexpr BoolField<3> NeedsValidation{};
    static constexpr BoolField<4> NeedsDocStyles{};
    static constexpr TextField<5> Name{};
    static constexpr FieldInfo kLayout[] = {ObjectId,        ObjectKind,     StageId,
                                            NeedsValidation, NeedsDocStyles, Name};
};

// A content file of a check-in; kind 2 content is not uploaded.
class SDContentFile : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> ContentId{};
    static constexpr IntField<1> ContentType{};
    static constexpr TextField<2> FileName{};
    static constexpr BoolField<3> NotUploaded{};
    static constexpr FieldInfo kLayout[] = {ContentId, ContentType, FileName, NotUploaded};

    static constexpr const char* kAttachmentType = "AdjuntoContenido";
};

// A page PDF of a check-in: kind 1 page PDF, 2 alternative preset, 3 optimised copy.
class SDPagePreviewInfo : public SoapRecord<8>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PageId{};
    static constexpr IntField<1> DocumentId{};
    static constexpr IntField<5> PdfKind{};
    static constexpr IntField<6> PresetId{};
    static constexpr TextField<7> FileName{};
    static constexpr FieldInfo kLayout[] = {PageId, DocumentId, PdfKind, PresetId, FileName};
};
