// The rows of an XML element's attributes, built from the element's schema declaration: one
// builder per datatype validator kind, for the kinds an editor can show.
#include "ui/properties/TarvoProperty.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"
#include "common/XmlValueReaders.h"

#include <xercesc/framework/psvi/XSAttributeDeclaration.hpp>
#include <xercesc/framework/psvi/XSAttributeUse.hpp>
#include <xercesc/framework/psvi/XSComplexTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSElementDeclaration.hpp>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/framework/psvi/XSSimpleTypeDefinition.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/datatype/DatatypeValidator.hpp>

#include <optional>
#include <typeinfo>

XERCES_CPP_NAMESPACE_USE

namespace
{
// A null pointer gives an empty string, so names and values can be passed in unchecked.
std::wstring Wide(const XMLCh* text)
{
    return text != nullptr ? Utf16ToWide(text, XMLString::stringLen(text)) : std::wstring();
}

// What every builder gets: the attribute's simple type, names and initial value.
struct AttributeSource
{
    // Borrowed from the schema model. It is checked for null before a builder is called, so the
    // builders use it directly.
    XSSimpleTypeDefinition* simpleType;
    std::wstring name;
    std::string key;
    std::wstring label;
    // Stays unset when the schema gives no value, which is distinct from a value that is an empty
    // text.
    std::optional<std::wstring> initial;
};

// Every attribute row is editable, inline and plain (no aux data, no reload).
TarvoPropertyRow Form(const AttributeSource& source, int32_t type)
{
    // The value is still open here; the caller completes the row with Text() or Choice().
    return {.type = type, .label = source.label, .key = source.key, .editable = true};
}

// Starts with an empty text, which the builders then replace through the setter for their type.
TarvoProperty Row(const AttributeSource& source, int32_t type)
{
    return Form(source, type).Text({});
}

// A default that is no number gives 0, so one bad default costs only its own value.
template <class Reader>
auto NumberOr0(const std::optional<std::wstring>& initial, Reader read) -> decltype(read(std::wstring()))
{
    // A missing default gives 0 without calling the reader. Exceptions other than std::bad_cast
    // pass through to the caller.
    if (!initial)
        return 0;
    try
    {
        return read(*initial);
    }
    catch (const std::bad_cast&)
    {
        return 0;
    }
}

TarvoProperty DecimalRow(const AttributeSource& source)
{
    TarvoProperty row = Row(source, TarvoPropertyType::Decimal);
    row.SetDecimalValue(
        NumberOr0(source.initial, [](const std::wstring& t) { return WideToDouble(t.c_str(), "C"); }));
    return row;
}

// A type with enumerated values becomes a choice list, any other string type a plain text row.
std::optional<TarvoProperty> StringRow(const AttributeSource& source)
{
    const RefArrayVectorOf<XMLCh>* enumeration = source.simpleType->getLexicalEnumeration();
    if (enumeration == nullptr || enumeration->size() == 0)
    {
        TarvoProperty row = Row(source, TarvoPropertyType::Text);
        row.SetTextValue(source.initial.value_or(std::wstring()));
        return row;
    }
    // A type named "Colour" gives the context "enum:Colour", so the same word can be translated
    // differently per type.
    const std::wstring context = L"enum:" + Wide(source.simpleType->getName());
    TarvoProperty::Choices choices;
    int32_t chosen = 0;
    for (XMLSize_t i = 0; i < enumeration->size(); ++i)
    {
        const std::wstring value = Wide(enumeration->elementAt(i));
        // Ids start at 1 because 0 stands for no choice. With the values red, green and blue, a
        // default of green gives 2, while a missing default or one outside the list leaves 0. The
        // comparison uses the schema's value, not its translation.
        const auto id = static_cast<int32_t>(i + 1);
        TarvoProperty::AddChoice(choices, id, TranslateInContext("xsd", context.c_str(), value.c_str()));
        if (source.initial && *source.initial == value)
            chosen = id; // the last equal value wins
    }
    return Form(source, TarvoPropertyType::List).Choice(choices, chosen);
}

std::optional<TarvoProperty> BooleanRow(const AttributeSource& source)
{
    // As XML Schema reads a boolean: "true" and "1" are true.
    const bool value = source.initial && (*source.initial == L"true" || *source.initial == L"1");
    // No default, or any other text such as "TRUE", gives false.
    TarvoProperty row = Row(source, TarvoPropertyType::Boolean);
    row.SetBoolValue(value);
    return row;
}

std::optional<TarvoProperty> FloatingRow(const AttributeSource& source)
{
    return DecimalRow(source);
}

std::optional<TarvoProperty> DecimalOrIntegerRow(const AttributeSource& source)
{
    const std::wstring typeName = Wide(source.simpleType->getName());
    // Xerces reports integer types under the Decimal validator kind too, so the type's name has to
    // tell them apart. Names outside these three get a decimal row, for example "short" or a named
    // type derived from int.
    if (typeName != L"int" && typeName != L"integer" && typeName != L"long")
        return DecimalRow(source);
    TarvoProperty row = Row(source, TarvoPropertyType::Integer);
    row.SetIntValue(NumberOr0(source.initial, [](const std::wstring& t) { return WideToInt(t, "C"); }));
    return row;
}

std::optional<TarvoProperty> DateRow(const AttributeSource& source)
{
    TarvoProperty row = Row(source, TarvoPropertyType::Date);
    // When the conversion throws, SetNarrowValue() is not reached and the row is still returned,
    // with the empty value it started with.
    try
    {
        row.SetNarrowValue(WideToUtf8(source.initial.value_or(std::wstring())));
    }
    catch (const std::exception&)
    {
        // An unencodable default leaves the date empty.
    }
    return row;
}

using RowBuilder = std::optional<TarvoProperty> (*)(const AttributeSource&);

// Pairs a validator kind with its builder. Supporting another kind takes an entry in the table
// below and a function with the RowBuilder signature.
struct ValidatorRow
{
    DatatypeValidator::ValidatorType kind;
    RowBuilder build;
};

// The validator kinds that get a row; every other kind is left out.
constexpr ValidatorRow kRowBuilders[] = {
    {DatatypeValidator::String, StringRow},
    {DatatypeValidator::Boolean, BooleanRow},
    {DatatypeValidator::Float, FloatingRow},
    {DatatypeValidator::Double, FloatingRow},
    {DatatypeValidator::Decimal, DecimalOrIntegerRow},
    {DatatypeValidator::Date, DateRow},
};

// Null means that the attribute gets no row, either because the type has no validator or because
// its kind is not in the table.
RowBuilder BuilderFor(const XSSimpleTypeDefinition& simpleType)
{
    const DatatypeValidator* validator = simpleType.getDatatypeValidator();
    if (validator == nullptr)
        return nullptr;
    for (const ValidatorRow& row : kRowBuilders)
        if (row.kind == validator->getType())
            return row.build;
    return nullptr;
}

XSComplexTypeDefinition* ComplexTypeOf(XSModel& schema, const std::wstring& elementName)
{
    const Utf16ConversionResult converted = WideToUtf16(elementName.c_str(), elementName.size());
    // The copy ends in a zero, which the lookup by pointer needs. A failed conversion gives an
    // empty name, and no element is declared under that.
    const std::u16string name =
        converted.units != nullptr ? std::u16string(converted.units, converted.count) : std::u16string();
    XSElementDeclaration* element = schema.getElementDeclaration(name.c_str(), XMLUni::fgZeroLenString);
    // An element of simple type has no attributes. The category check also is what makes the
    // static_cast below valid.
    if (element == nullptr || element->getTypeDefinition() == nullptr ||
        element->getTypeDefinition()->getTypeCategory() != XSTypeDefinition::COMPLEX_TYPE)
        return nullptr;
    auto* complexType = static_cast<XSComplexTypeDefinition*>(element->getTypeDefinition());
    // A type without an attribute list is turned into null here, so the caller can dereference the
    // list without a check of its own.
    return complexType->getAttributeUses() != nullptr ? complexType : nullptr;
}
} // namespace

// Appends rows in the order of the schema's attribute uses and keeps what the vector already
// holds. A null schema, an unknown element or one without attributes adds nothing.
void TarvoProperty::AppendSchemaAttributeProperties(const XSModel* schema, const std::wstring& elementName,
                                                    std::vector<TarvoProperty>& properties,
                                                    const std::map<std::wstring, int>& namesToLeaveOut)
{
    if (schema == nullptr)
        return;
    // The Xerces lookup is not a const method, hence the cast; the model is only read here.
    XSComplexTypeDefinition* complexType = ComplexTypeOf(const_cast<XSModel&>(*schema), elementName);
    if (complexType == nullptr)
        return;
    XSAttributeUseList& uses = *complexType->getAttributeUses();
    for (XMLSize_t i = 0; i < uses.size(); ++i)
    {
        XSAttributeUse* use = uses.elementAt(i);
        XSAttributeDeclaration* declaration = use->getAttrDeclaration();
        AttributeSource source{declaration->getTypeDefinition(), Wide(declaration->getName()), {}, {}, {}};
        try
        {
            source.key = WideToUtf8(source.name);
        }
        catch (const std::exception&)
        {
            continue; // a name that cannot be written cannot be saved either
        }
        // Only the map's keys count; the numbers stored with them are not looked at. The null
        // check on the type has to stay ahead of BuilderFor(), which takes a reference.
        if (namesToLeaveOut.count(source.name) != 0 || source.simpleType == nullptr)
            continue;
        const RowBuilder build = BuilderFor(*source.simpleType);
        if (build == nullptr)
            continue;
        source.label = TranslateInContext("xsd", L"attribute", source.name.c_str());
        // Default and fixed values both count as a constraint, so either becomes the row's initial
        // value.
        if (use->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE &&
            use->getConstraintValue() != nullptr)
            source.initial = Wide(use->getConstraintValue());
        if (std::optional<TarvoProperty> row = build(source))
            properties.push_back(std::move(*row));
    }
}
