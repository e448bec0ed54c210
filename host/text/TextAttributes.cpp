/*
 * Pairs attribute values with a type tag and keeps them as document properties named after their
 * attribute class. The factories set the tag and the variant's slot together, and the readers
 * throw HostError when the value is of the wrong kind. ObjectAttributes encodes values through the
 * codec on writing and decodes them on reading; PropertyName and IsAttributeProperty must agree on
 * the form of the name.
 */
#include "host/text/TextAttributes.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/text/TextCodec.h"

#include <fmt/format.h>

namespace host
{
namespace
{
const char* TypeName(AttributeType type)
{
    switch (type)
    {
    case AttributeType::Bool:
        return "bool";
    case AttributeType::Int16:
        return "int16";
    case AttributeType::Int32:
        return "int32";
    case AttributeType::Int64:
        return "int64";
    case AttributeType::Real:
        return "real";
    case AttributeType::UID:
        return "UID";
    case AttributeType::Text:
        return "text";
    case AttributeType::ClassID:
        return "class ID";
    case AttributeType::List:
        return "list";
    }
    // Reached by a value outside the enumerators, so that Expect's message still has a word for
    // it.
    return "unknown";
}

// "a" and the class in eight hexadecimal digits.
juce::Identifier PropertyName(uint32_t attributeClass)
{
    // Class 0x1A2B becomes a00001a2b. Widening an unsigned 32-bit value cannot give a negative
    // number, so there are at most eight digits. They are lower case, which IsAttributeProperty
    // demands.
    return juce::String("a") +
           juce::String::toHexString(static_cast<juce::int64>(attributeClass)).paddedLeft('0', 8);
}
} // namespace

AttributeValue::AttributeValue(
    AttributeType type, std::variant<bool, int64_t, double, std::wstring, std::vector<AttributeValue>> value)
    : type_(type), value_(std::move(value))
{
}

AttributeValue AttributeValue::Bool(bool value)
{
    return {AttributeType::Bool, value};
}

// The integer kinds, UIDs and class IDs share the int64_t slot; the tag alone tells them apart.
AttributeValue AttributeValue::Int16(int16_t value)
{
    return {AttributeType::Int16, static_cast<int64_t>(value)};
}

AttributeValue AttributeValue::Int32(int32_t value)
{
    return {AttributeType::Int32, static_cast<int64_t>(value)};
}

AttributeValue AttributeValue::Int64(int64_t value)
{
    return {AttributeType::Int64, value};
}

AttributeValue AttributeValue::Real(double value)
{
    return {AttributeType::Real, value};
}

AttributeValue AttributeValue::Uid(host::UID value)
{
    return {AttributeType::UID, static_cast<int64_t>(value)};
}

AttributeValue AttributeValue::Text(std::wstring value)
{
    return {AttributeType::Text, std::move(value)};
}

AttributeValue AttributeValue::ClassID(uint32_t value)
{
    return {AttributeType::ClassID, static_cast<int64_t>(value)};
}

AttributeValue AttributeValue::List(std::vector<AttributeValue> items)
{
    return {AttributeType::List, std::move(items)};
}

void AttributeValue::Expect(AttributeType type) const
{
    if (type_ != type)
        throw HostError(
            fmt::format("the attribute holds a {} value, not a {} value", TypeName(type_), TypeName(type)));
}

bool AttributeValue::AsBool() const
{
    Expect(AttributeType::Bool);
    return std::get<bool>(value_);
}

// Reads whatever sits in the integer slot, so an Int16, a UID or a class ID passes without a look
// at its tag. For other kinds Expect throws, since their tag is not Int64.
int64_t AttributeValue::AsInt64() const
{
    if (!std::holds_alternative<int64_t>(value_))
        Expect(AttributeType::Int64);
    return std::get<int64_t>(value_);
}

double AttributeValue::AsReal() const
{
    Expect(AttributeType::Real);
    return std::get<double>(value_);
}

host::UID AttributeValue::AsUID() const
{
    Expect(AttributeType::UID);
    return static_cast<host::UID>(std::get<int64_t>(value_));
}

const std::wstring& AttributeValue::AsText() const
{
    Expect(AttributeType::Text);
    return std::get<std::wstring>(value_);
}

const std::vector<AttributeValue>& AttributeValue::AsList() const
{
    Expect(AttributeType::List);
    return std::get<std::vector<AttributeValue>>(value_);
}

void ObjectAttributes::Set(Document& doc, UID object, uint32_t attributeClass, const AttributeValue& value)
{
    doc.SetProperty(object, PropertyName(attributeClass), codec::EncodeValue(value));
}

// Adds or overwrites the listed classes and leaves the object's other attributes as they are. The
// sequence stays open until the loop is done.
void ObjectAttributes::SetAll(Document& doc, UID object, const AttributeList& attributes)
{
    CommandSequence sequence(doc, "Attributes");
    for (const auto& [attributeClass, value] : attributes)
        Set(doc, object, attributeClass, value);
}

void ObjectAttributes::Remove(Document& doc, UID object, uint32_t attributeClass)
{
    doc.RemoveProperty(object, PropertyName(attributeClass));
}

// An object the document does not find gives nullopt; for a found one the codec's answer on the
// property is passed on.
std::optional<AttributeValue> ObjectAttributes::Get(const Document& doc, UID object, uint32_t attributeClass)
{
    const auto node = doc.Find(object);
    if (!node.isValid())
        return std::nullopt;
    return codec::DecodeValue(node.getProperty(PropertyName(attributeClass)));
}

AttributeList ObjectAttributes::GetAll(const Document& doc, UID object)
{
    AttributeList list;
    const auto node = doc.Find(object);
    // An object that is not found gives an invalid tree, which has no properties, so the list
    // comes back empty.
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto name = node.getPropertyName(i);
        if (!IsAttributeProperty(name))
            continue;
        const auto attributeClass = static_cast<uint32_t>(name.toString().substring(1).getHexValue64());
        // A property that does not decode is left out of the list.
        if (auto value = codec::DecodeValue(node.getProperty(name)))
            list[attributeClass] = std::move(*value);
    }
    return list;
}

// The length and digit tests together keep other names out: "alignment" has nine letters and
// begins with a, but l is no hexadecimal digit.
bool ObjectAttributes::IsAttributeProperty(const juce::Identifier& name)
{
    const juce::String s = name.toString();
    return s.length() == 9 && s[0] == 'a' && s.substring(1).containsOnly("0123456789abcdef");
}
} // namespace host
