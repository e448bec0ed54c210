/*
 * Maps the numbered slots of generic item arrays to typed fields for a set of small lookup
 * records. Each class inherits the constructors of SoapRecord and adds only constants: a field
 * carries its position and kind in its type, and kLayout gathers the same fields as FieldInfo
 * entries in ascending position. No class here holds data of its own, so changing a position
 * changes which slot is addressed, not the size of an object. The number given to SoapRecord is
 * one above the highest position in each class.
 */
#pragma once
// Global lookup records: actions, choice lists, function objects, entity types, schemas, name
// generators, binary file types and stages, dummy layouts.

#include "soap/records/WorkflowRecords.h"

// An action with the page stages it applies to.
class SDAction : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    // Fields are static constants, not storage. The template argument is the position, and a value
    // is reached by handing the field to a record's accessor, as in Set(FileReference, name).
    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr TextField<2> Item2{};
    static constexpr IntField<3> Item3{};
    // One position holds the whole nested list, whose elements are themselves records of type
    // SDCEPageStageRel.
    static constexpr ListField<4, SDCEPageStageRel> PageStages{};
    // Has to follow the fields, because its initializer uses them. Nothing derives it from the
    // declarations, so a field added above must be entered here too.
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, PageStages};
};

// One entry of an auxiliary-data choice list.
class SDDefAuxDataList : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> EntryId{};
    static constexpr TextField<1> Entry{};
    static constexpr FieldInfo kLayout[] = {EntryId, Entry};
};

// A function-object name.
class SDObjFuncName : public SoapRecord<12>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr TextField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr IntField<7> Item7{};
    static constexpr BoolField<8> Item8{};
    // The numbering jumps from 8 to 11. Positions 9 and 10 belong to the 12 items but have no
    // field, and closing the gap would make this field address another slot.
    static constexpr IntField<11> Item11{};
    // Because of the gap an entry's index is not its position: entry 9 describes position 11.
    static constexpr FieldInfo kLayout[] = {Id,    Name,  Item2, Item3, Item4,
                                            Item5, Item6, Item7, Item8, Item11};
};

// A function-object type with its names.
class SDObjFuncType : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    // However many names it holds, the list takes one position, so Item5 stays at 5. SDObjFuncName
    // must be declared earlier because it is named here.
    static constexpr ListField<4, SDObjFuncName> Names{};
    static constexpr IntField<5> Item5{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Names, Item5};
};

// A function-object class.
class SDObjFuncClass : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2};
};

// An information-entity type.
class SDEIType : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr BoolField<3> Item3{};
    // A flag here, whereas SDSchema has a number at position 4, so the fields of the two classes
    // are not interchangeable.
    static constexpr BoolField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4};
};

// A content schema.
class SDSchema : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr BoolField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4};
};

// A generator of task names.
class SDGeneratorTaskName : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr TextField<2> Item2{};
    static constexpr BoolField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3};
};

// A generator of document names; the target is 0, 1 or 2.
class SDGeneratorDocName : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr TextField<2> Item2{};
    static constexpr BoolField<3> Item3{};
    // Positions 0 to 3 have the same kinds as in SDGeneratorTaskName; this extra one makes the
    // size 5 instead of 4.
    static constexpr IntField<4> Target{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Target};
};

// Custom publication-instance data.
class SDCustomPIData : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr TextField<2> Item2{};
    static constexpr TextField<3> Item3{};
    static constexpr TextField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4, Item5};
};

// A binary file type.
class SDBinaryFileType : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr FieldInfo kLayout[] = {Id, Name};
};

// A stage of binaries; the default one is preselected on import.
class SDBinaryStage : public SoapRecord<7>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr BoolField<5> Item5{};
    // Nothing in this class limits the flag to one stage of a list; none or several may have it
    // set.
    static constexpr BoolField<6> IsDefault{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4, Item5, IsDefault};
};

// A dummy layout.
class SDDummyLayout : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    // Positions 0 to 4 all have a field, so a further one needs both a new entry here and
    // SoapRecord<6>.
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4};
};
