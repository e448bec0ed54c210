/*
 * Holds the typed value behind a property row and converts it between the forms it is used in. A
 * TarvoPropertyRow describes the row and builds the property, either from a plain value or from a
 * server item; from then on type_ decides which member of a value set counts. Reading a server
 * item, writing a wire item, the text form and the comparison branch on the type in the same way,
 * so a new kind of value has to be added to these four places.
 */
#include "ui/properties/TarvoProperty.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapItemTypes.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <fmt/format.h>

#include <locale>
#include <sstream>

namespace
{
// Text, path and multi-list values share the member textValue; a multi-list is stored as its
// joined ids.
bool HoldsText(int32_t type)
{
    return type == TarvoPropertyType::Text || type == TarvoPropertyType::Path ||
           type == TarvoPropertyType::MultiList;
}

// A list is stored as the chosen id, so it shares intValue with plain numbers and colours.
bool HoldsInt(int32_t type)
{
    return type == TarvoPropertyType::Integer || type == TarvoPropertyType::List ||
           type == TarvoPropertyType::Colour;
}

// Through a stream in the "C" locale, so no grouping and a point for decimals.
template <class T>
std::wstring CText(T value, bool fixed)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    // Fixed notation avoids exponents and writes six decimals: 2.5 becomes "2.500000".
    if (fixed)
        stream << std::fixed;
    stream << value;
    if (stream.fail())
        throw std::bad_cast();
    return stream.str();
}

template <class Item, class Value>
Item* NewWireItem(const Value& value)
{
    Item* item = NewSoapItem<Item>(nullptr);
    item->__item = value;
    return item;
}
} // namespace

TarvoProperty::TarvoProperty(const TarvoPropertyRow& row)
    : type_(row.type), editable_(row.editable), inline_(row.isInline), reload_(row.reload), label_(row.label),
      key_(row.key)
{
}

template <class V>
TarvoProperty TarvoPropertyRow::With(void (TarvoProperty::*set)(V), V value) const
{
    // The row's description is copied first and the setter then fills the value; the pointer to
    // member lets one helper serve the typed builders.
    TarvoProperty property(*this);
    (property.*set)(value);
    return property;
}

TarvoProperty TarvoPropertyRow::Text(const std::wstring& value) const
{
    // The type is spelled out because deduction would find const std::wstring& from the setter and
    // std::wstring from the argument, and fail.
    return With<const std::wstring&>(&TarvoProperty::SetTextValue, value);
}

TarvoProperty TarvoPropertyRow::Narrow(const std::string& value) const
{
    return With<const std::string&>(&TarvoProperty::SetNarrowValue, value);
}

TarvoProperty TarvoPropertyRow::Int(int32_t value) const
{
    return With(&TarvoProperty::SetIntValue, value);
}

TarvoProperty TarvoPropertyRow::Decimal(double value) const
{
    return With(&TarvoProperty::SetDecimalValue, value);
}

TarvoProperty TarvoPropertyRow::Bool(bool value) const
{
    return With(&TarvoProperty::SetBoolValue, value);
}

TarvoProperty TarvoPropertyRow::Choice(const TarvoProperty::Choices& choices, int32_t chosenId) const
{
    TarvoProperty property = Int(chosenId);
    property.choices_ = choices;
    return property;
}

TarvoProperty TarvoPropertyRow::AuxData(const TarvoAuxDataField& field, const xsd__anyType* value) const
{
    TarvoProperty property(*this);
    property.auxFieldId_ = field.fieldId;
    property.choiceListId_ = field.choiceListId;
    property.sortChoices_ = field.sortChoices;
    // Makes GetFilterKey append the field id, which keeps fields that share one key apart.
    property.auxData_ = true;
    property.TakeServerValue(value);
    return property;
}

void TarvoProperty::TakeServerValue(const xsd__anyType* value)
{
    // When SoapItemAs yields nothing for the expected wire type, the member keeps the value it had
    // and no error is raised.
    if (HoldsText(type_))
    {
        if (const auto* text = SoapItemAs<xsd__string_>(value))
            first_.textValue = text->__item;
    }
    else if (HoldsInt(type_))
    {
        if (const auto* number = SoapItemAs<xsd__int_>(value))
            first_.intValue = number->__item;
    }
    else if (type_ == TarvoPropertyType::Decimal)
    {
        if (const auto* number = SoapItemAs<xsd__double_>(value))
            first_.decimalValue = number->__item;
    }
    else if (type_ == TarvoPropertyType::Date)
    {
        if (const auto* date = SoapItemAs<xsd__date_>(value))
            first_.narrowValue = date->__item;
    }
    else if (type_ == TarvoPropertyType::Boolean)
    {
        if (const auto* flag = SoapItemAs<xsd__boolean_>(value))
            first_.boolValue = flag->__item;
    }
}

std::wstring TarvoProperty::TextOf(int32_t type, const ValueSet& values)
{
    if (HoldsText(type))
        return values.textValue;
    if (HoldsInt(type))
        return CText(values.intValue, false);
    switch (type)
    {
    case TarvoPropertyType::Decimal:
        return CText(values.decimalValue, true);
    case TarvoPropertyType::Date:
        return Utf8ToWide(values.narrowValue);
    case TarvoPropertyType::Boolean:
        return values.boolValue ? L"1" : L"0";
    default:
        return {};
    }
}

std::wstring TarvoProperty::GetValueText() const
{
    return TextOf(type_, first_);
}

std::wstring TarvoProperty::GetSecondValueText() const
{
    return TextOf(type_, second_);
}

xsd__anyType* TarvoProperty::ToWireValue() const
{
    // The mirror of TakeServerValue: both use the same wire type for a value type, so a value read
    // from the server can be sent back. The second value is not part of it, and an unknown type
    // gives null, which callers have to expect.
    if (HoldsText(type_))
        return NewWireItem<xsd__string_>(first_.textValue);
    if (HoldsInt(type_))
        return NewWireItem<xsd__int_>(first_.intValue);
    switch (type_)
    {
    case TarvoPropertyType::Decimal:
        return NewWireItem<xsd__double_>(first_.decimalValue);
    case TarvoPropertyType::Date:
        return NewWireItem<xsd__date_>(first_.narrowValue);
    case TarvoPropertyType::Boolean:
        return NewWireItem<xsd__boolean_>(first_.boolValue);
    default:
        return nullptr;
    }
}

std::string TarvoProperty::GetFilterKey() const
{
    // With key "aux" and field id 12 this gives "aux_12"; other properties use the bare key.
    return auxData_ ? fmt::format("{}_{:d}", key_, auxFieldId_) : key_;
}

void TarvoProperty::AddChoice(Choices& choices, int32_t id, const std::wstring& text)
{
    choices.push_back(TarvoPropertyChoice{id, text});
}

bool TarvoProperty::operator==(const TarvoProperty& other) const
{
    // Label, type and first value decide; key, second value and choices do not count.
    if (label_ != other.label_ || type_ != other.type_)
        return false;
    if (HoldsText(type_))
        return first_.textValue == other.first_.textValue;
    if (HoldsInt(type_))
        return first_.intValue == other.first_.intValue;
    switch (type_)
    {
    case TarvoPropertyType::Decimal:
        return first_.decimalValue == other.first_.decimalValue;
    case TarvoPropertyType::Date:
        return first_.narrowValue == other.first_.narrowValue;
    case TarvoPropertyType::Boolean:
        return first_.boolValue == other.first_.boolValue;
    default:
        // A property of a type not handled above is unequal even to itself.
        return false;
    }
}

void TarvoProperty::SelectChoiceByText(const std::wstring& text)
{
    // Own choices shut out the server's list, even when the text is not among them. Without a
    // match the id stays as it was; with equal texts the first choice wins.
    if (!choices_.empty())
    {
        for (const TarvoPropertyChoice& choice : choices_)
            if (choice.Text == text)
            {
                first_.intValue = choice.Id;
                return;
            }
        return;
    }
    // Walked in id order, so the lowest id wins among entries with the same text.
    for (const auto& [id, entry] : TarvoGlobalData::Instance().GetDefAuxDataList(choiceListId_))
        if (entry.text == text)
        {
            first_.intValue = id;
            return;
        }
}

std::wstring TarvoProperty::GetSelectedChoiceText() const
{
    if (!choices_.empty())
    {
        for (const TarvoPropertyChoice& choice : choices_)
            if (choice.Id == first_.intValue)
                return choice.Text;
        // Stops here rather than looking the id up in the server's list, where the same number
        // could belong to another entry.
        return {};
    }
    const auto& entries = TarvoGlobalData::Instance().GetDefAuxDataList(choiceListId_);
    const auto found = entries.find(first_.intValue);
    return found != entries.end() ? found->second.text : std::wstring();
}
