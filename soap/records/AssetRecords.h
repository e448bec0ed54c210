#pragma once
// Binary-asset, function-object, sketch, export, channel and object records.

#include "soap/records/SoapData.h"

// A binary asset with up to four files (items 3, 9, 14 and 15) under the attachment type the
// caller gives; the import gives "BinariesFile". Items 12 and 13 name the files of 14 and 15.
// The file-type list answers with rows of this class (items 10 and 11).
class SDInfoBinaries : public SoapRecord<20>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> BinaryId{};
    static constexpr TextField<2> Item2{};
    static constexpr FileField<3> File{};
    static constexpr FileField<9> File9{};
    static constexpr IntField<10> FileType{};
    static constexpr TextField<11> FileTypeName{};
    static constexpr TextField<12> FileName14{};
    static constexpr TextField<13> FileName15{};
    static constexpr FileField<14> File14{};
    static constexpr FileField<15> File15{};
    static constexpr BoolField<16> Item16{};
    static constexpr BoolField<18> Item18{};
    static constexpr IntField<19> Item19{};
    static constexpr FieldInfo kLayout[] = {BinaryId,     Item2,      File,       File9,  FileType,
                                            FileTypeName, FileName14, FileName15, File14, File15,
                                            Item16,       Item18,     Item19};

    static constexpr const char* kImportAttachmentType = "BinariesFile";
};

// A property of a binary file.
class SDBinFileProperty : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Kind{};
    static constexpr IntField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Kind, Item3};
};

// A binary used by an entity (relation kind 1) or a page (0).
class SDBinaryRelationInfo : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> OwnerId{};
    static constexpr IntField<1> BinaryId{};
    static constexpr IntField<2> RelationKind{};
    static constexpr FieldInfo kLayout[] = {OwnerId, BinaryId, RelationKind};
};

// A function object.
class SDObjFunc : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr FieldInfo kLayout[] = {Id, Name};
};

// A function object of an information entity.
class SDObjfuncEi : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr FieldInfo kLayout[] = {Id};
};

// A function object of a page.
class SDObjfuncPage : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr FieldInfo kLayout[] = {Id};
};

// The geometry of a sketch page: an id and two parallel int lists read in pairs.
class SDSketchPageGeometry : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr IntListField<1> First{};
    static constexpr IntListField<2> Second{};
    static constexpr FieldInfo kLayout[] = {Id, First, Second};

    // Pairs up to the shorter list.
    int GetPointCount() const;
    // Entry j of both lists; false when either list is missing or shorter.
    bool GetPoint(int index, int32_t& first, int32_t& second) const;
};

// An export group: an address template in which "%id%" stands for an id, for the frames
// whose entity type is in the comma-separated list.
class SDExportGroup : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr TextField<2> AddressTemplate{};
    static constexpr TextField<3> EITypes{};
    static constexpr FieldInfo kLayout[] = {AddressTemplate, EITypes};
};

// One export parameter (the export looks up "URL").
class SDExportParam : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr TextField<0> Name{};
    static constexpr TextField<2> Value{};
    static constexpr FieldInfo kLayout[] = {Name, Value};
};

// A publication channel.
class SDChannel : public SoapData
{
public:
    // Only ever a view of server data.
    explicit SDChannel(norlas__array* array = nullptr) : SoapData(array) {}

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr BoolField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4};
};

// A server object named by id and kind; new records carry 14 in item 3.
class SDObject : public SoapRecord<4>
{
public:
    SDObject() { Set(Item3, 14); }
    explicit SDObject(struct soap* context) : SoapRecord(context) { Set(Item3, 14); }
    explicit SDObject(norlas__array* array) : SoapRecord(array) {}

    static constexpr IntField<0> ObjectId{};
    static constexpr IntField<1> ObjectKind{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {ObjectId, ObjectKind, Item2, Item3};
};
