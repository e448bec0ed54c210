#pragma once
// One property value as the plug-in describes, shows, edits, filters and saves it: a row of an
// object's properties, a filterable column of an object kind or an attribute of a content
// element. Plain data plus its conversions (text in the "C" locale, the typed server value, the
// filter key, equality); the editors are picked by the factory from its type and write back into it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

class xsd__anyType;
XERCES_CPP_NAMESPACE_BEGIN
class XSModel;
XERCES_CPP_NAMESPACE_END

// The type codes; any other code has no value and no editor.
namespace TarvoPropertyType
{
enum : int32_t
{
    Text = 1,
    Integer = 2,
    Decimal = 3,
    Date = 4,
    Boolean = 5,
    Path = 6,
    List = 7,
    Colour = 8,
    Utf8Text = 9, // held as UTF-8; no server value
    MultiList = 10,
};
}

struct TarvoPropertyChoice
{
    int32_t Id = 0;
    std::wstring Text;
};

struct TarvoPropertyRow;

class TarvoProperty
{
public:
    using Choices = std::vector<TarvoPropertyChoice>;

    // No type, no value; rows are built with TarvoPropertyRow.
    TarvoProperty() = default;
    virtual ~TarvoProperty() = default;
    TarvoProperty(const TarvoProperty&) = default;
    TarvoProperty& operator=(const TarvoProperty&) = default;

    int32_t GetAuxFieldId() const { return auxFieldId_; }
    int32_t GetType() const { return type_; }
    int32_t GetChoiceListId() const { return choiceListId_; }
    bool IsEditable() const { return editable_; }
    bool IsAuxData() const { return auxData_; }
    bool IsInline() const { return inline_; }
    bool IsReload() const { return reload_; }
    bool GetSortChoices() const { return sortChoices_; }
    const std::wstring& GetLabel() const { return label_; }
    const std::string& GetKey() const { return key_; }
    const Choices& GetChoices() const { return choices_; }

    const std::wstring& GetTextValue() const { return first_.textValue; }
    const std::string& GetNarrowValue() const { return first_.narrowValue; }
    int32_t GetIntValue() const { return first_.intValue; }
    double GetDecimalValue() const { return first_.decimalValue; }
    bool GetBoolValue() const { return first_.boolValue; }
    int32_t GetSecondIntValue() const { return second_.intValue; }
    double GetSecondDecimalValue() const { return second_.decimalValue; }

    void SetTextValue(const std::wstring& value) { first_.textValue = value; }
    void SetNarrowValue(const std::string& value) { first_.narrowValue = value; }
    void SetIntValue(int32_t value) { first_.intValue = value; }
    void SetDecimalValue(double value) { first_.decimalValue = value; }
    void SetBoolValue(bool value) { first_.boolValue = value; }
    void SetSecondIntValue(int32_t value) { second_.intValue = value; }
    void SetSecondDecimalValue(double value) { second_.decimalValue = value; }

    // The value (the upper bound) as text in the "C" locale: plain decimal integers, decimals
    // with six decimals, booleans "1"/"0"; empty for type 9 and unknown codes.
    std::wstring GetValueText() const;
    std::wstring GetSecondValueText() const;
    // A new server value of the first value set, owned by the caller; null for type 9 and
    // unknown codes.
    xsd__anyType* ToWireValue() const;
    // The key, with "_" and the field id for an auxiliary-data record.
    std::string GetFilterKey() const;

    static void AddChoice(Choices& choices, int32_t id, const std::wstring& text);

    // Labels, types and values of the first set; type 9 and unknown codes are never equal.
    bool operator==(const TarvoProperty& other) const;
    bool operator!=(const TarvoProperty& other) const { return !(*this == other); }

    // Own choices first; without any, the server's choice list. No match leaves the value.
    void SelectChoiceByText(const std::wstring& text);
    // Empty when no choice has the chosen id.
    std::wstring GetSelectedChoiceText() const;

    // One record per attribute the schema declares for the element (no namespace), in the
    // schema's order, leaving out the names given and the kinds no editor takes.
    static void AppendSchemaAttributeProperties(const XERCES_CPP_NAMESPACE::XSModel* schema,
                                                const std::wstring& elementName,
                                                std::vector<TarvoProperty>& properties,
                                                const std::map<std::wstring, int>& namesToLeaveOut);

private:
    friend struct TarvoPropertyRow;

    // One value of each kind; which one holds the value depends on the type.
    struct ValueSet
    {
        std::wstring textValue;
        std::string narrowValue;
        int32_t intValue = 0;
        double decimalValue = 0.0;
        bool boolValue = false;
    };

    explicit TarvoProperty(const TarvoPropertyRow& row);
    static std::wstring TextOf(int32_t type, const ValueSet& values);
    void TakeServerValue(const xsd__anyType* value);

    int32_t auxFieldId_ = 0;
    int32_t type_ = 0;
    int32_t choiceListId_ = 0;
    bool editable_ = false;
    bool auxData_ = false;
    bool inline_ = false;
    bool reload_ = false;
    std::wstring label_;
    std::string key_;
    Choices choices_;
    ValueSet first_;
    ValueSet second_;
    bool sortChoices_ = false;
};

// Where an auxiliary-data row's value lives on the server.
struct TarvoAuxDataField
{
    int32_t fieldId = 0;
    // The server's choice list of a list row without choices of its own; 0 for none.
    int32_t choiceListId = 0;
    // The list editor shows that list's choices by text instead of by id.
    bool sortChoices = false;
};

// The named way to build a row: type, texts and layout flags by name, then the form that says
// which value field the value fills (the type code need not match the form).
struct TarvoPropertyRow
{
    int32_t type = 0;
    std::wstring label;
    std::string key;
    bool editable = false;
    // Most rows stand beside their label; a long text stands below it, at the panel's width.
    bool isInline = true;
    // After this row is saved, the item panel reads all rows of its items again.
    bool reload = false;

    TarvoProperty Text(const std::wstring& value) const;
    // The date as "%Y-%m-%d", or UTF-8 text.
    TarvoProperty Narrow(const std::string& value) const;
    TarvoProperty Int(int32_t value) const;
    TarvoProperty Decimal(double value) const;
    TarvoProperty Bool(bool value) const;
    TarvoProperty Choice(const TarvoProperty::Choices& choices, int32_t chosenId) const;
    // From a server auxiliary-data value: none, or one of another kind than the type wants,
    // leaves the default value.
    TarvoProperty AuxData(const TarvoAuxDataField& field, const xsd__anyType* value) const;

private:
    template <class V>
    TarvoProperty With(void (TarvoProperty::*set)(V), V value) const;
};
