// The typed property record: texts in the "C" locale, server values, filter keys, equality,
// choice lookups (own choices and the stand-in server's choice lists) and the rows of a schema's
// attributes, read from a real XML schema.
#include "tests/ui/properties/PropertiesFixture.h"

#include "ui/properties/TarvoProperty.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapItemTypes.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <clocale>
#include <functional>
#include <memory>

// Builds property records from designated-initialiser rows and compares what they give back:
// display text, server value, filter key, equality and chosen entry. The value test works through
// a table of ready-made records, with small helpers that turn a server value into one comparable
// string. The schema test goes the other way, from an XSD parsed by Xerces through a grammar pool
// to a vector of rows, which are flattened to strings and compared as a whole. The value test
// switches the process-wide C locale and has to put it back before it ends.
XERCES_CPP_NAMESPACE_USE

namespace
{
// The number goes in through Int whatever the type, so this also serves for a type number the
// record does not know, such as 11, and for a decimal row whose first value does not matter.
TarvoProperty Typed(int32_t type, int32_t value)
{
    return TarvoPropertyRow{.type = type, .label = L"Label", .key = "K", .editable = true}.Int(value);
}

// The server value as text, "-" for none.
std::wstring WireText(const TarvoProperty& property)
{
    // ToWireValue hands over an object that the caller has to delete, so it is held here until its
    // text has been copied.
    std::unique_ptr<xsd__anyType> item(property.ToWireValue());
    if (item == nullptr)
        return L"-";
    // The kind number goes in front because texts alone can agree across kinds: an integer 1 and a
    // boolean true both read "1", and only the prefix tells them apart.
    return std::to_wstring(static_cast<int>(SoapItemKindOf(item.get()))) + L":" + item->ValueAsText();
}

// Builds the expected side in the form WireText produces. Used alone, without a text after it, it
// stands for a value that is present but empty, which differs from "-", no value at all.
std::wstring KindText(SoapItemKind kind)
{
    return std::to_wstring(static_cast<int>(kind)) + L":";
}

// One row of the value table: a finished record and the three strings it has to yield. The label
// goes into the trace, so a failing row can be found.
struct ValueCase
{
    const char* what;
    TarvoProperty property;
    std::wstring text;
    std::wstring wire; // kind number, ":" and the value's own text; "-" for none
    std::string filterKey;
};

// A schema read as the content view's schemas are: into a grammar pool, as an XSModel.
class LoadedSchema
{
public:
    // Parses the text into the pool and then asks the pool for the model. The whole parse happens
    // in here, so the caller's string need not outlive the constructor.
    explicit LoadedSchema(const std::string& xsd)
    {
        // Xerces needs namespace processing switched on for schema processing to work.
        parser_.setDoNamespaces(true);
        parser_.setDoSchema(true);
        // The source reads the string's own bytes without copying them. "test.xsd" is just the
        // system id given to the buffer; no file of that name is opened.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(xsd.data()), xsd.size(), "test.xsd");
        // The last argument tells the parser to keep the grammar in its pool. Without it the pool
        // would have nothing of this schema to build the model from.
        parser_.loadGrammar(source, Grammar::SchemaGrammarType, true);
        // Xerces reports through this flag whether the model had to be rebuilt. The model is
        // fetched once here, so the answer is not used.
        bool changed = false;
        model_ = pool_.getXSModel(changed);
    }
    const XSModel* Model() const { return model_; }

private:
    // Has to stay declared before the parser, which is given its address: members are destroyed in
    // reverse order, so the parser goes first and never outlives its pool.
    XMLGrammarPoolImpl pool_{XMLPlatformUtils::fgMemoryManager};
    XercesDOMParser parser_{nullptr, XMLPlatformUtils::fgMemoryManager, &pool_};
    // Owned by the pool and not deleted here. A pointer taken from Model() is good only while this
    // object lives.
    XSModel* model_ = nullptr;
};

// The declaration order matters, since the schema test expects its rows in the same order. The
// attributes vary the datatype and the default: the enumerated type comes with and without one,
// the booleans use "1" and "0", and "abc" is a default that cannot be read as a number.
const char* const kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="level">
    <xs:restriction base="xs:string">
      <xs:enumeration value="a"/><xs:enumeration value="b"/><xs:enumeration value="c"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:element name="para">
    <xs:complexType>
      <xs:attribute name="id" type="xs:string"/>
      <xs:attribute name="level" type="level" default="b"/>
      <xs:attribute name="plainLevel" type="level"/>
      <xs:attribute name="title" type="xs:string" default="Hello"/>
      <xs:attribute name="size" type="xs:short" default="12"/>
      <xs:attribute name="count" type="xs:int" default="7"/>
      <xs:attribute name="visible" type="xs:boolean" default="1"/>
      <xs:attribute name="hidden" type="xs:boolean" default="0"/>
      <xs:attribute name="weight" type="xs:decimal" default="abc"/>
      <xs:attribute name="scale" type="xs:double" default="2.5"/>
      <xs:attribute name="link" type="xs:anyURI"/>
      <xs:attribute name="when" type="xs:date" default="2024-02-29"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="plain" type="xs:string"/>
</xs:schema>)";

// Flattens a row to key, type number and text, followed by id=text for each choice. The "level"
// attribute gives "level 7 2 1=a 2=b 3=c": type 7, value 2, and three choices counted from 1. One
// string comparison then covers all of these, but not the label.
std::wstring Describe(const TarvoProperty& p)
{
    std::wstring text =
        Utf8ToWide(p.GetKey()) + L" " + std::to_wstring(p.GetType()) + L" " + p.GetValueText();
    for (const TarvoPropertyChoice& choice : p.GetChoices())
        text += L" " + std::to_wstring(choice.Id) + L"=" + choice.Text;
    return text;
}
} // namespace

class typed_property : public PropertiesFixture
{
};

// Checks the three outputs together for each type, including types that have no text and server
// values of a kind that does not fit the row.
TEST_F(typed_property, ValuesTextsServerValuesAndFilterKeys)
{
    // If the machine does not have this locale, setlocale returns null and changes nothing; the
    // expected texts are the same either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a comma locale must not reach the texts
    // Both rows built from this object get a bare pointer to it, and the unique_ptr below keeps
    // the ownership. It is declared before the table, so it is destroyed after the records that
    // were given the pointer.
    xsd__int_* seven = NewSoapItem<xsd__int_>(nullptr);
    seven->__item = 7;
    std::unique_ptr<xsd__anyType> owned(seven);
    // Decimals have six places and no exponent, so 1e6 is "1000000.000000". The colour 0xFF0000 is
    // sent as the plain integer 255 * 65536 = 16711680. Auxiliary rows append the field id to the
    // filter key: "ei.X" with field 12 gives "ei.X_12". An integer object given to a text row
    // yields an empty string value, while the UTF-8 and unknown types yield no server value at
    // all.
    const std::vector<ValueCase> cases = {
        {"integer", Typed(TarvoPropertyType::Integer, -5), L"-5", KindText(SoapItemKind::Int) + L"-5", "K"},
        {"big integer", Typed(TarvoPropertyType::Integer, 1234567), L"1234567",
         KindText(SoapItemKind::Int) + L"1234567", "K"},
        {"colour", Typed(TarvoPropertyType::Colour, 0xFF0000), L"16711680",
         KindText(SoapItemKind::Int) + L"16711680", "K"},
        {"decimal",
         TarvoPropertyRow{.type = TarvoPropertyType::Decimal, .label = L"L", .key = "K", .editable = true}
             .Decimal(0.1),
         L"0.100000", KindText(SoapItemKind::Double) + L"0.100000", "K"},
        {"million",
         TarvoPropertyRow{.type = TarvoPropertyType::Decimal, .label = L"L", .key = "K", .editable = true}
             .Decimal(1e6),
         L"1000000.000000", KindText(SoapItemKind::Double) + L"1000000.000000", "K"},
        {"date",
         TarvoPropertyRow{.type = TarvoPropertyType::Date, .label = L"L", .key = "K", .editable = true}
             .Narrow("2024-02-29"),
         L"2024-02-29", KindText(SoapItemKind::Date) + L"2024-02-29", "K"},
        {"true",
         TarvoPropertyRow{.type = TarvoPropertyType::Boolean, .label = L"L", .key = "K", .editable = true}
             .Bool(true),
         L"1", KindText(SoapItemKind::Boolean) + L"1", "K"},
        {"false",
         TarvoPropertyRow{.type = TarvoPropertyType::Boolean, .label = L"L", .key = "K", .editable = true}
             .Bool(false),
         L"0", KindText(SoapItemKind::Boolean) + L"0", "K"},
        {"text",
         TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"L", .key = "K", .editable = true}.Text(
             L"Größe"),
         L"Größe", KindText(SoapItemKind::String) + L"Größe", "K"},
        {"multi",
         TarvoPropertyRow{.type = TarvoPropertyType::MultiList, .label = L"L", .key = "K", .editable = true}
             .Text(L"3,8"),
         L"3,8", KindText(SoapItemKind::String) + L"3,8", "K"},
        {"utf-8 text",
         TarvoPropertyRow{.type = TarvoPropertyType::Utf8Text, .label = L"L", .key = "K", .editable = true}
             .Narrow("abc"),
         L"", L"-", "K"},
        {"unknown type", Typed(11, 4), L"", L"-", "K"},
        {"aux data",
         TarvoPropertyRow{.type = TarvoPropertyType::Integer, .label = L"L", .key = "K", .editable = true}
             .AuxData({.fieldId = 7}, seven),
         L"7", KindText(SoapItemKind::Int) + L"7", "K_7"},
        {"aux data of the wrong kind",
         TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"L", .key = "K", .editable = true}
             .AuxData({.fieldId = 7}, seven),
         L"", KindText(SoapItemKind::String), "K_7"},
        {"aux data without value",
         TarvoPropertyRow{.type = TarvoPropertyType::Decimal, .label = L"L", .key = "ei.X", .editable = true}
             .AuxData({.fieldId = 12}, nullptr),
         L"0.000000", KindText(SoapItemKind::Double) + L"0.000000", "ei.X_12"},
    };
    // The checks are EXPECTs, so one failing row does not hide the rows after it.
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.property.GetValueText(), c.text);
        EXPECT_EQ(WireText(c.property), c.wire);
        EXPECT_EQ(c.property.GetFilterKey(), c.filterKey);
    }
    // The second value has its own text, formatted by the row's type like the first: six decimals
    // and a sign.
    TarvoProperty range = Typed(TarvoPropertyType::Decimal, 0);
    range.SetSecondDecimalValue(-0.125);
    EXPECT_EQ(range.GetSecondValueText(), L"-0.125000");
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // comma. No ASSERT stands above this line, so a mismatch does not skip it.
    std::setlocale(LC_ALL, "C");
}

// Pairs records that mostly differ in one respect from a common one. Equality is not reflexive: a
// row of type 9 or of an unknown type is unequal even to itself, so a search by == will not find
// such a row.
TEST_F(typed_property, EqualityComparesLabelTypeAndValueOnly)
{
    const TarvoProperty a =
        TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"Name", .key = "a.NAME", .editable = true}
            .Text(L"x");
    // A copy that starts out equal to the common record; it is changed at the end of the test to
    // show which fields are ignored.
    TarvoProperty other = a;
    const TarvoProperty utf8 =
        TarvoPropertyRow{.type = TarvoPropertyType::Utf8Text, .label = L"Name", .key = "a", .editable = true}
            .Narrow("x");
    const TarvoProperty unknown =
        TarvoPropertyRow{.type = 12, .label = L"Name", .key = "a", .editable = true}.Text(L"x");
    struct Case
    {
        const char* what;
        TarvoProperty left;
        TarvoProperty right;
        bool equal;
    };
    // The "other key" row changes the key and the editable, inline and reload flags at once and
    // must still be equal. Labels are compared with their case, and dates as plain bytes: a
    // trailing space is enough to make two dates differ.
    const std::vector<Case> cases = {
        {"other key", a,
         TarvoPropertyRow{.type = TarvoPropertyType::Text,
                          .label = L"Name",
                          .key = "b.NAME",
                          .editable = false,
                          .isInline = false,
                          .reload = true}
             .Text(L"x"),
         true},
        {"other value", a,
         TarvoPropertyRow{
             .type = TarvoPropertyType::Text, .label = L"Name", .key = "a.NAME", .editable = true}
             .Text(L"y"),
         false},
        {"label in other case", a,
         TarvoPropertyRow{
             .type = TarvoPropertyType::Text, .label = L"name", .key = "a.NAME", .editable = true}
             .Text(L"x"),
         false},
        {"other type", a,
         TarvoPropertyRow{
             .type = TarvoPropertyType::Path, .label = L"Name", .key = "a.NAME", .editable = true}
             .Text(L"x"),
         false},
        {"empty texts",
         TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"N", .key = "", .editable = true}.Text(
             L""),
         TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"N", .key = "", .editable = true}.Text(
             L""),
         true},
        {"type 9 with itself", utf8, utf8, false},
        {"unknown type with itself", unknown, unknown, false},
        {"dates byte by byte",
         TarvoPropertyRow{.type = 4, .label = L"D", .key = "", .editable = true}.Narrow("2024-01-02"),
         TarvoPropertyRow{.type = 4, .label = L"D", .key = "", .editable = true}.Narrow("2024-01-02 "),
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Checked apart from == because both operators have to stay opposites, also for the types
        // that are unequal to themselves.
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
    other.SetSecondIntValue(4); // the second values take no part
    EXPECT_TRUE(a == other);
}

TEST_F(typed_property, ChoicesByTextAndTextOfTheChoice)
{
    TarvoProperty::Choices choices;
    TarvoProperty::AddChoice(choices, 0, L"No");
    TarvoProperty::AddChoice(choices, 1, L"Yes");
    TarvoProperty own =
        TarvoPropertyRow{.type = TarvoPropertyType::List, .label = L"L", .key = "K", .editable = true}.Choice(
            choices, 1);
    EXPECT_EQ(own.GetSelectedChoiceText(), L"Yes");
    // A text that matches no choice leaves the value as it was, here 1, and does not reset it to
    // 0.
    own.SelectChoiceByText(L"Maybe");
    EXPECT_EQ(own.GetIntValue(), 1);
    own.SelectChoiceByText(L"No");
    EXPECT_EQ(own.GetIntValue(), 0);
    // The setter takes an id that no choice has. The value becomes 5, and the lookup of its text
    // then gives an empty string.
    own.SetIntValue(5);
    EXPECT_EQ(own.GetSelectedChoiceText(), L"");

    // Without own choices, the server's list, fetched once.
    TarvoProperty fromServer =
        TarvoPropertyRow{.type = TarvoPropertyType::List, .label = L"L", .key = "K", .editable = true}
            .AuxData({.fieldId = 1, .choiceListId = kChoiceGreekList}, nullptr);
    fromServer.SelectChoiceByText(L"Alpha");
    EXPECT_EQ(fromServer.GetIntValue(), 9);
    EXPECT_EQ(fromServer.GetSelectedChoiceText(), L"Alpha");
    fromServer.SelectChoiceByText(L"alpha");
    EXPECT_EQ(fromServer.GetIntValue(), 9);
    // Three lookups ran above, two by text and one by id, yet the server saw one request: the
    // fetched list is kept.
    EXPECT_EQ(ListRequests(kChoiceGreekList), 1u);
}

// Twelve attributes go in and ten rows come out, since "id" is excluded by name and the URI has no
// row type.
TEST_F(typed_property, SchemaAttributesBecomeRowsByTheirDatatype)
{
    const LoadedSchema schema(kSchema);
    ASSERT_NE(schema.Model(), nullptr);
    std::vector<TarvoProperty> rows;
    // The names in the last argument are left out of the rows; an empty argument, as used further
    // down, leaves out none.
    TarvoProperty::AppendSchemaAttributeProperties(schema.Model(), L"para", rows, {{L"id", 0}});
    std::vector<std::wstring> described;
    for (const TarvoProperty& row : rows)
    {
        described.push_back(Describe(row));
        EXPECT_TRUE(row.IsEditable() && row.IsInline() && !row.IsAuxData() && !row.IsReload());
    }
    // In the schema's order; "id" is left out, as is the URI, which no editor takes.
    const std::vector<std::wstring> expected = {
        L"level 7 2 1=a 2=b 3=c",      // the default b is the second value
        L"plainLevel 7 0 1=a 2=b 3=c", // no default, nothing chosen
        L"title 1 Hello",
        L"size 3 12.000000", // short: a decimal row
        L"count 2 7",        // "int": an integer row
        L"visible 5 1",      // "1" is true, as XML Schema reads it
        L"hidden 5 0",
        L"weight 3 0.000000", // no number: 0, and the rows after it still follow
        L"scale 3 2.500000",
        L"when 4 2024-02-29",
    };
    // Comparing the whole vectors checks number, order and content in one go.
    EXPECT_EQ(described, expected);

    // Nothing for an element without attributes, an unknown element, or no schema.
    rows.clear();
    // The function appends and does not clear, so the three calls can share one vector and a
    // single check at the end covers them all.
    TarvoProperty::AppendSchemaAttributeProperties(schema.Model(), L"plain", rows, {});
    TarvoProperty::AppendSchemaAttributeProperties(schema.Model(), L"none", rows, {});
    TarvoProperty::AppendSchemaAttributeProperties(nullptr, L"para", rows, {});
    EXPECT_TRUE(rows.empty());
}
