#pragma once
// Styles-document, character-style, PDF-preset and library records, and the document rows of
// the document query.

#include "soap/records/SoapData.h"

// A styles document; its file travels as "DocumentStyles".
class SDDocStyle : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> StylesDocumentId{};
    static constexpr FileField<2> File{};
    static constexpr FieldInfo kLayout[] = {StylesDocumentId, File};

    static constexpr const char* kAttachmentType = "DocumentStyles";
};

// The two style paths of one style of a document.
class SDCharacterStyleInfo : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr TextField<0> FirstPath{};
    static constexpr TextField<1> SecondPath{};
    static constexpr FieldInfo kLayout[] = {FirstPath, SecondPath};
};

// A PDF export preset with its file's content.
class SDPresetInfo : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Version{};
    static constexpr Base64Field<3> Content{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Version, Content};
};

// A library; its file travels as "LibraryFile".
class SDLibrary : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr FileField<2> File{};
    static constexpr FieldInfo kLayout[] = {Id, Name, File};

    static constexpr const char* kAttachmentType = "LibraryFile";
};

// One document row of the document query: the check-in and asset values are kept in the
// document record; preview scale in thousandths, width in pixels.
class SDGDInfoDoc : public SoapRecord<8>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> DocumentId{};
    static constexpr IntField<1> Version{};
    static constexpr FileField<2> File{};
    static constexpr IntField<3> CheckInValue{};
    static constexpr IntField<4> AssetValue{};
    static constexpr IntField<5> PreviewResolution{};
    static constexpr IntField<6> PreviewScale{};
    static constexpr IntField<7> PreviewWidth{};
    static constexpr FieldInfo kLayout[] = {DocumentId, Version,           File,         CheckInValue,
                                            AssetValue, PreviewResolution, PreviewScale, PreviewWidth};
};
