#pragma once
// Workflow and stage records: what the workflow lookups read of the server's answers.

#include "soap/records/SoapData.h"

// A workflow (CE).
class SDCE : public SoapRecord<16>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> CEId{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Kind{};
    static constexpr IntField<4> Item4{};
    static constexpr IntField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr IntField<7> Item7{};
    static constexpr IntField<8> Item8{};
    static constexpr IntField<9> Item9{};
    static constexpr IntField<10> Item10{};
    static constexpr IntField<11> Flag{};
    static constexpr IntField<12> Item12{};
    static constexpr IntField<13> Item13{};
    static constexpr IntField<14> Item14{};
    static constexpr IntField<15> Item15{};
    static constexpr FieldInfo kLayout[] = {CEId,  Name,  Item2,  Kind, Item4,  Item5,  Item6,  Item7,
                                            Item8, Item9, Item10, Flag, Item12, Item13, Item14, Item15};

    // Kind 1: a template workflow.
    static constexpr int32_t kTemplateKind = 1;
};

// A page stage of a workflow; the colour is 0xRRGGBB.
class SDCEPageStage : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> StageId{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Colour{};
    static constexpr IntField<3> Order{};
    static constexpr FieldInfo kLayout[] = {StageId, Name, Colour, Order};
};

// A page stage of a workflow, by ids.
class SDCEPageStageRel : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> CEId{};
    static constexpr IntField<1> PageStageId{};
    static constexpr FieldInfo kLayout[] = {CEId, PageStageId};
};

// A stage of publication instances.
class SDInstPubStage : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3};
};

// A stage of instance groups.
class SDGroupInstStage : public SoapRecord<5>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr BoolField<4> Item4{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4};
};

// A stage of information entities.
class SDEiStage : public SoapRecord<4>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3};
};

// A stage of function objects.
class SDObjFuncStage : public SoapRecord<7>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr IntField<3> Item3{};
    static constexpr BoolField<4> Item4{};
    static constexpr BoolField<5> Item5{};
    static constexpr IntField<6> Item6{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4, Item5, Item6};
};

// An allowed stage change of a workflow; item 0 is not read.
class SDValidNextStage : public SoapRecord<3>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<1> StageId{};
    static constexpr IntField<2> NextStageId{};
    static constexpr FieldInfo kLayout[] = {StageId, NextStageId};
};

// A virtual path.
class SDVirtualPath : public SoapRecord<6>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> Id{};
    static constexpr TextField<1> Name{};
    static constexpr IntField<2> Item2{};
    static constexpr TextField<3> Item3{};
    static constexpr TextField<4> Item4{};
    static constexpr IntField<5> Value{};
    static constexpr FieldInfo kLayout[] = {Id, Name, Item2, Item3, Item4, Value};
};

// The definition of an auxiliary datum: its value type is a property type code (1 to 10),
// list types read their choices by the choice-list id, and only offered definitions become
// properties.
class SDDefAuxData : public SoapRecord<8>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> DefinitionId{};
    static constexpr IntField<1> ValueType{};
    static constexpr TextField<2> Name{};
    static constexpr IntField<3> ChoiceListId{};
    static constexpr BoolField<4> Item4{};
    static constexpr ValueField<5> InitialValue{};
    static constexpr BoolField<6> Offered{};
    static constexpr BoolField<7> Item7{};
    static constexpr FieldInfo kLayout[] = {DefinitionId, ValueType,    Name,    ChoiceListId,
                                            Item4,        InitialValue, Offered, Item7};
};

// How many pages of an instance are in one page stage.
class SDPageStageInfo : public SoapRecord<2>
{
public:
    using SoapRecord::SoapRecord;

    static constexpr IntField<0> PageStageId{};
    static constexpr IntField<1> PageCount{};
    static constexpr FieldInfo kLayout[] = {PageStageId, PageCount};
};
