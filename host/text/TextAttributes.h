#pragma once
// Attributes: a typed value by 32-bit attribute class ID. One mechanism serves text runs,
// styles, tables, rows, columns and cells; the host gives no class a meaning of its own, so
// the plug-in's classes live beside the layout classes. On an object each attribute is one
// property, so that undo, saving and copying treat it like any other.

#include "host/model/Document.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host
{
enum class AttributeType : uint8_t
{
    Bool = 1,
    Int16 = 2,
    Int32 = 3,
    Int64 = 4,
    Real = 5,
    UID = 6,
    Text = 7,
    ClassID = 8,
    List = 9,
};

class TARVO_HOST_API AttributeValue
{
public:
    // A false Bool.
    AttributeValue() = default;

    static AttributeValue Bool(bool value);
    static AttributeValue Int16(int16_t value);
    static AttributeValue Int32(int32_t value);
    static AttributeValue Int64(int64_t value);
    static AttributeValue Real(double value);
    static AttributeValue Uid(host::UID value);
    static AttributeValue Text(std::wstring value);
    static AttributeValue ClassID(uint32_t value);
    static AttributeValue List(std::vector<AttributeValue> items);

    AttributeType GetType() const { return type_; }
    // The accessors throw HostError when the value is of another type, except that AsInt64
    // reads every integer type (Int16, Int32, Int64, UID, ClassID).
    bool AsBool() const;
    int64_t AsInt64() const;
    double AsReal() const;
    host::UID AsUID() const;
    const std::wstring& AsText() const;
    const std::vector<AttributeValue>& AsList() const;

    friend bool operator==(const AttributeValue&, const AttributeValue&) = default;

private:
    AttributeValue(AttributeType type,
                   std::variant<bool, int64_t, double, std::wstring, std::vector<AttributeValue>> value);
    void Expect(AttributeType type) const;

    AttributeType type_ = AttributeType::Bool;
    std::variant<bool, int64_t, double, std::wstring, std::vector<AttributeValue>> value_{false};
};

// Attributes by class, in class order.
using AttributeList = std::map<uint32_t, AttributeValue>;

// The attributes set on one object (a style, a table, a row, a column, a cell).
class TARVO_HOST_API ObjectAttributes
{
public:
    static void Set(Document& doc, UID object, uint32_t attributeClass, const AttributeValue& value);
    static void SetAll(Document& doc, UID object, const AttributeList& attributes);
    static void Remove(Document& doc, UID object, uint32_t attributeClass);
    static std::optional<AttributeValue> Get(const Document& doc, UID object, uint32_t attributeClass);
    static AttributeList GetAll(const Document& doc, UID object);

    // Whether a property of an object holds an attribute (the copier maps the UIDs in them).
    static bool IsAttributeProperty(const juce::Identifier& name);
};
} // namespace host
