#pragma once
// Document, page and information-entity records of check-out, check-in, import and page layout.

#include "soap/records/SoapData.h"

// A page of a document. The page number is 1-based; the side code is 1, 2 or 3.
class SDInfoPages : public SoapRecord<20>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PageId{};
    static constexpr IntField<1> InsertPosition{};
    static constexpr IntField<2> HorizontalGutter{};
    static constexpr IntField<3> VerticalGutter{};
    static constexpr IntField<4> HorizontalModules{};
    static constexpr IntField<5> VerticalModules{};
    static constexpr IntField<6> InkCount{};
    static constexpr IntField<7> PageNumber{};
    static constexpr IntField<8> OrderValue{};
    static constexpr TextField<9> Item9{};
    static constexpr IntField<11> Item11{};
    static constexpr IntField<17> PageSide{};
    static constexpr IntField<19> EIId{};
    static constexpr FieldInfo kLayout[] = {PageId,
                                            InsertPosition,
                                            HorizontalGutter,
                                            VerticalGutter,
                                            HorizontalModules,
                                            VerticalModules,
                                            InkCount,
                                            PageNumber,
                                            OrderValue,
                                            Item9,
                                            Item11,
                                            PageSide,
                                            EIId};
};

// One page rectangle of an entity's boxes (ten-thousandths of the page); item 0 stays empty.
class SDInfoEILayout : public SoapRecord<8>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<1> EIId{};
    static constexpr IntField<2> Value1{};
    static constexpr IntField<3> Value2{};
    static constexpr IntField<4> Value3{};
    static constexpr IntField<5> Value4{};
    static constexpr IntField<6> Value5{};
    static constexpr IntField<7> Value6{};
    static constexpr FieldInfo kLayout[] = {EIId, Value1, Value2, Value3, Value4, Value5, Value6};
};

// An information entity of a document; item 12 sent true takes it out of the document.
class SDInfoEI : public SoapRecord<22>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> EIId{};
    static constexpr BoolField<1> Item1{};
    static constexpr BoolField<2> LayoutCheckedOut{};
    static constexpr BoolField<3> ContentCheckedOut{};
    static constexpr IntField<4> PageId{};
    static constexpr IntField<5> DocumentId{};
    static constexpr TextField<9> Name{};
    static constexpr IntField<11> Kind{};
    static constexpr BoolField<12> LeavesDocument{};
    static constexpr IntField<20> LinkedId{};
    static constexpr ListField<21, SDInfoEILayout> Layouts{};
    static constexpr FieldInfo kLayout[] = {
        EIId, Item1, LayoutCheckedOut, ContentCheckedOut, PageId, DocumentId,
        Name, Kind,  LeavesDocument,   LinkedId,          Layouts};
};

// A document: kind 1 layout, 9 styles, 10 editor package. Items 12 to 14 and 19 to 28 are kept
// in the document's data and record.
class SDInfoDoc : public SoapRecord<29>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> DocumentId{};
    static constexpr IntField<1> Version{};
    static constexpr TextField<2> FileReference{};
    static constexpr IntField<3> DocumentKind{};
    static constexpr TextField<4> DocumentName{};
    static constexpr FileField<5> File{};
    static constexpr ListField<7, SDInfoPages> Pages{};
    static constexpr ListField<8, SDInfoEI> EIs{};
    static constexpr IntField<9> HandedVersion{};
    static constexpr TextField<10> FileStem{};
    static constexpr IntField<12> CEId{};
    static constexpr IntField<13> SecondContextId{};
    static constexpr IntField<14> PubInstanceId{};
    static constexpr IntField<19> StylesValue1{};
    static constexpr IntField<20> StylesValue2{};
    static constexpr BoolField<21> AllStories{};
    static constexpr IntField<23> CheckInValue{};
    static constexpr TextField<24> StylesFileReference{};
    static constexpr IntField<25> AssetValue{};
    static constexpr IntField<26> PreviewResolution{};
    static constexpr IntField<27> PreviewScale{};
    static constexpr IntField<28> PreviewWidth{};
    static constexpr FieldInfo kLayout[] = {DocumentId,    Version,
                                            FileReference, DocumentKind,
                                            DocumentName,  File,
                                            Pages,         EIs,
                                            HandedVersion, FileStem,
                                            CEId,          SecondContextId,
                                            PubInstanceId, StylesValue1,
                                            StylesValue2,  AllStories,
                                            CheckInValue,  StylesFileReference,
                                            AssetValue,    PreviewResolution,
                                            PreviewScale,  PreviewWidth};

    // Item 2; a file attached in item 5 travels under the same name.
    void SetFileReference(const std::wstring& name);
};

// A list of information entities.
class SDArrayInfoEI : public SoapRecord<1>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr ListField<0, SDInfoEI> EIs{};
    static constexpr FieldInfo kLayout[] = {EIs};
};

// An entity registered by the import: sent with its old id, answered with the new one.
class SDCreateEI : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> EIId{};
    static constexpr IntField<1> NewEIId{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {EIId, NewEIId, Item2, Item4};
};

// A tag to replace on a page.
class SDReplaceTag : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr TextField<0> Tag{};
    static constexpr TextField<1> Replacement{};
    static constexpr FieldInfo kLayout[] = {Tag, Replacement};
};

// An advert laid out on a page's module grid (columns and rows from 0).
class SDDocPageAd : public SoapRecord<7>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> AdvertId{};
    static constexpr IntField<1> Column{};
    static constexpr IntField<2> Row{};
    static constexpr IntField<3> WidthColumns{};
    static constexpr IntField<4> HeightRows{};
    static constexpr TextField<5> RelativePath{};
    static constexpr IntField<6> VirtualPathId{};
    static constexpr FieldInfo kLayout[] = {AdvertId,   Column,       Row,          WidthColumns,
                                            HeightRows, RelativePath, VirtualPathId};
};

// The layout to apply to one page; gutters in micrometres.
class SDApplyDocPage : public SoapRecord<11>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Item0{};
    static constexpr IntField<1> Item1{};
    static constexpr IntField<2> Item2{};
    static constexpr ListField<3, SDReplaceTag> Tags{};
    static constexpr ListField<4, SDDocPageAd> Adverts{};
    static constexpr BoolField<5> Item5{};
    static constexpr BoolField<6> Item6{};
    static constexpr IntField<7> ModuleRows{};
    static constexpr IntField<8> ModuleColumns{};
    static constexpr IntField<9> RowGutter{};
    static constexpr IntField<10> ColumnGutter{};
    static constexpr FieldInfo kLayout[] = {Item0, Item1,      Item2,         Tags,      Adverts,     Item5,
                                            Item6, ModuleRows, ModuleColumns, RowGutter, ColumnGutter};
};

// A page added to a check-out.
class SDPagesToCheckout : public SoapRecord<8>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PageId{};
    static constexpr FieldInfo kLayout[] = {PageId};
};
