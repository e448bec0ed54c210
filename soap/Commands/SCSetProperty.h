#pragma once
// Sets one property of objects. The value goes at position 3 in the item kind of the
// property's type.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCSetProperty : public SoapOperationOf<SCSetProperty>
{
public:
    static constexpr int32_t kCode = 171;
    static constexpr int kParamCount = 4;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    // Of the first object.
    static constexpr Param<IntField<0>> ObjectKind{};
    static constexpr Param<IntListField<1>> ObjectIds{};
    static constexpr Param<CStringField<2>> Key{};
    static constexpr Param<DoubleField<3>> DecimalValue{};
    static constexpr Param<DateField<3>> DateValue{};
    static constexpr Param<IntField<3>> IntValue{};
    static constexpr Param<TextField<3>> TextValue{};
    static constexpr Param<RecordField<3, SDPropAuxData>> AuxDataValue{};
    static constexpr Param<ValueField<3>> Value{};
};
