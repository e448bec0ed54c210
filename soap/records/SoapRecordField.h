#pragma once
// The positions of a typed record: each one a constant naming its index and item type, so a
// record's getters and setters cannot disagree with its layout. Records list their positions
// in a layout table, which the tests compare with the wire format.

#include <string_view>

enum class ItemKind
{
    Int,
    Bool,
    Text,     // wide text (xsd:string)
    CString,  // narrow text (xsd:string held as bytes)
    DateTime, // date-time text as exchanged
    Date,     // date text as exchanged
    Double,
    Float,
    Base64,
    File,    // an attached file
    Value,   // any value item, handed on as it is
    List,    // a nested array of entries (records or raw)
    IntList, // a nested array of ints
    Object,  // a nested server object
};

std::string_view ItemKindName(ItemKind kind);

struct FieldInfo
{
    int position;
    ItemKind kind;
    friend constexpr bool operator==(const FieldInfo&, const FieldInfo&) = default;
};

template <ItemKind K, int P>
struct Field
{
    static constexpr ItemKind kKind = K;
    static constexpr int kPosition = P;
    constexpr operator FieldInfo() const { return {P, K}; }
};

template <int P>
using IntField = Field<ItemKind::Int, P>;
template <int P>
using BoolField = Field<ItemKind::Bool, P>;
template <int P>
using TextField = Field<ItemKind::Text, P>;
template <int P>
using CStringField = Field<ItemKind::CString, P>;
template <int P>
using DateTimeField = Field<ItemKind::DateTime, P>;
template <int P>
using DateField = Field<ItemKind::Date, P>;
template <int P>
using DoubleField = Field<ItemKind::Double, P>;
template <int P>
using FloatField = Field<ItemKind::Float, P>;
template <int P>
using Base64Field = Field<ItemKind::Base64, P>;
template <int P>
using FileField = Field<ItemKind::File, P>;
template <int P>
using ValueField = Field<ItemKind::Value, P>;
template <int P>
using IntListField = Field<ItemKind::IntList, P>;
template <int P>
using ObjectField = Field<ItemKind::Object, P>;

// A list whose entries are read and written as record class E (void: entries handed on raw).
template <int P, class E = void>
struct ListField : Field<ItemKind::List, P>
{
    using Element = E;
};
