#pragma once
// Query, filter and preference records.

#include "soap/records/SoapData.h"

// A stored query.
class SDQuery : public SoapRecord<10>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> QueryId{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr BoolField<7> Item7{};
    static constexpr BoolField<8> Item8{};
    static constexpr FieldInfo kLayout[] = {QueryId, Name, Item2, Item3, Item4, Item7, Item8};
};

// One line of a query definition; items 3 and 4 of the first line also give the definition's
// two defaults.
class SDQueryDefLine : public SoapRecord<10>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Item0{};
    static constexpr IntField<1> Item1{};
    static constexpr TextField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr TextField<7> Item7{};
    static constexpr TextField<8> Item8{};
    static constexpr TextField<9> Item9{};
    static constexpr FieldInfo kLayout[] = {Item0, Item1, Item2, Item3, Item4,
                                            Item5, Item6, Item7, Item8, Item9};
};

// One parameter of a direct query.
class SDDirectQueryParameter : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Item0{};
    static constexpr TextField<1> Item1{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr IntField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {Item0, Item1, Item2, Item3, Item4};
};

// One parameter value of a query; item 0 stays empty.
class SDQueryParameter : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr TextField<1> Value{};
    static constexpr FieldInfo kLayout[] = {Value};
};

// One line of a saved filter; the key is a column expression.
class SDDefFilter : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> LineId{};
    static constexpr IntField<2> Operator{};
    static constexpr CStringField<3> Key{};
    static constexpr TextField<4> Value{};
    static constexpr TextField<5> SecondValue{};
    static constexpr FieldInfo kLayout[] = {LineId, Operator, Key, Value, SecondValue};
};

// A saved filter of one user and object kind.
class SDFilter : public SoapRecord<7>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> FilterId{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> UserId{};
    static constexpr IntField<3> ObjectKind{};
    static constexpr BoolField<4> Saving{};
    static constexpr BoolField<5> IsDefault{};
    static constexpr ListField<6, SDDefFilter> Lines{};
    static constexpr FieldInfo kLayout[] = {FilterId, Name, UserId, ObjectKind, Saving, IsDefault, Lines};
};

// One condition of a filter run.
class SDFilterParameter : public SoapRecord<7>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Operator{};
    static constexpr IntField<1> AuxDataFieldId{};
    static constexpr BoolField<2> AuxDataFlag{};
    static constexpr IntField<3> PropertyType{};
    static constexpr TextField<4> Value{};
    static constexpr TextField<5> SecondValue{};
    static constexpr CStringField<6> Key{};
    static constexpr FieldInfo kLayout[] = {Operator, AuxDataFieldId, AuxDataFlag, PropertyType,
                                            Value,    SecondValue,    Key};
};

// A user preference (type 39: a saved component layout).
class SDUserPref : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PreferenceType{};
    static constexpr TextField<3> Key{};
    static constexpr FieldInfo kLayout[] = {PreferenceType, Key};

    static constexpr int32_t kComponentLayoutType = 39;
};

// The value of one auxiliary datum.
class SDPropAuxData : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> DefinitionId{};
    static constexpr ValueField<1> Value{};
    static constexpr FieldInfo kLayout[] = {DefinitionId, Value};
};

// A publication field of an advert.
class SDPubField : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Item1{};
    static constexpr TextField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {Id, Item1, Item2, Item3};
};
