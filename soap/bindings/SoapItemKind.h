#pragma once
// The kinds of item of the generic array, apart from the generated classes (their table is
// SoapItemTypes.h), for code that holds items as plain values.

// The kinds of item a slot of the generic array can hold; Missing is a null slot.
enum class SoapItemKind
{
    Missing,
    Empty,
    AnyType,
    AnySimpleType,
    String,
    CString,
    Double,
    Float,
    Int,
    Boolean,
    DateTime,
    Date,
    Time,
    Base64,
    File,
    Array,
};
