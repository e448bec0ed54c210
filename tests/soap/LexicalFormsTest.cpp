// Lexical forms of the value items and the edge cases of the generic array, read and written
// without a network exchange.
#include "tests/soap/SoapTestSupport.h"
#include "tests/soap/XmlFragments.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
// One row of the reading table: the children of an array as XML, and what parsing them must give.
struct ReadCase
{
    // The name becomes the suffix of the generated test's name, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    std::string items;
    int error; // SOAP_OK, or the runtime's error code
    // It is compared only when error is SOAP_OK, so the failing rows leave it as {}.
    WireItem expected;
};

// GoogleTest prints a parameter through this operator when a test fails. Without it the report
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c)
{
    return out << c.name;
}

// ParseItems gives back the whole array, so the expected items are wrapped in an outer array
// before they are compared.
WireItem Items(std::vector<WireItem> items)
{
    return WireItem::Array(std::move(items));
}

// This is the double infinity. The float rows take theirs from the float limits, so each expected
// value is made in its own type.
const double kInf = std::numeric_limits<double>::infinity();

// Reading and writing have separate fixture classes, because a parameter type belongs to one
// fixture and each table must feed only its own test.
class ReadTest : public testing::TestWithParam<ReadCase>
{
};

// One row of the writing table. The written text is a fragment to be found in the output, not the
// whole document.
struct WriteCase
{
    const char* name;
    WireItem item;
    std::string written;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c)
{
    return out << c.name;
}

class WriteTest : public testing::TestWithParam<WriteCase>
{
};
} // namespace

TEST_P(ReadTest, ReadsAsTheRuntimeDoes)
{
    const ParsedArray parsed = ParseItems(GetParam().items);
    EXPECT_EQ(parsed.error, GetParam().error);
    // After an error the contents of the array are not checked. Only the error code counts for
    // those rows.
    if (GetParam().error == SOAP_OK)
    {
        EXPECT_EQ(parsed.array, GetParam().expected);
    }
}

// Empty numbers and booleans give SOAP_EMPTY, while text that does not fit gives SOAP_TYPE:
// 99999999999 is above the 32-bit limit of 2147483647. Empty strings and times are valid and keep
// their type. Dates are trimmed and inner spaces collapsed, " a   b " to "a b", but the calendar
// is not checked, so 30 February stays. A narrow string holds one byte per character: the UTF-8
// pair C3 A9 becomes E9. Unknown or absent types become AnyType without their text, and a nil item
// still holds its place so that later indexes do not shift.
INSTANTIATE_TEST_SUITE_P(
    Items, ReadTest,
    testing::Values(
        ReadCase{"BooleanDigitBetweenSpaces", R"(<item xsi:type="xsd:boolean"> 1 </item>)", SOAP_OK,
                 Items({WireItem::Bool(true)})},
        ReadCase{"BooleanWords",
                 R"(<item xsi:type="xsd:boolean">false</item><item xsi:type="xsd:boolean">true</item>)",
                 SOAP_OK, Items({WireItem::Bool(false), WireItem::Bool(true)})},
        ReadCase{"BooleanTwo", R"(<item xsi:type="xsd:boolean">2</item>)", SOAP_TYPE, {}},
        ReadCase{"BooleanYes", R"(<item xsi:type="xsd:boolean">yes</item>)", SOAP_TYPE, {}},
        ReadCase{"BooleanEmpty", R"(<item xsi:type="xsd:boolean"></item>)", SOAP_EMPTY, {}},
        ReadCase{"IntTrailingCharacters", R"(<item xsi:type="xsd:int">5x</item>)", SOAP_TYPE, {}},
        ReadCase{"IntOutOfRange", R"(<item xsi:type="xsd:int">99999999999</item>)", SOAP_TYPE, {}},
        ReadCase{"IntEmpty", R"(<item xsi:type="xsd:int"></item>)", SOAP_EMPTY, {}},
        ReadCase{"Infinities",
                 R"(<item xsi:type="xsd:double">INF</item><item xsi:type="xsd:double">+INF</item>)"
                 R"(<item xsi:type="xsd:double">-INF</item><item xsi:type="xsd:float">-INF</item>)",
                 SOAP_OK,
                 Items({WireItem::Double(kInf), WireItem::Double(kInf), WireItem::Double(-kInf),
                        WireItem::Float(-std::numeric_limits<float>::infinity())})},
        ReadCase{"DoubleDigits", R"(<item xsi:type="xsd:double">0.10000000000000001</item>)", SOAP_OK,
                 Items({WireItem::Double(0.1)})},
        ReadCase{
            "DateTimeTrimmed",
            R"(<item xsi:type="xsd:dateTime">  2024-01-01T00:00:00Z  </item><item xsi:type="xsd:date"> a   b </item>)",
            SOAP_OK, Items({WireItem::DateTime("2024-01-01T00:00:00Z"), WireItem::Date("a b")})},
        ReadCase{"ImpossibleDateTimeKept", R"(<item xsi:type="xsd:dateTime">2024-02-30T25:00:00</item>)",
                 SOAP_OK, Items({WireItem::DateTime("2024-02-30T25:00:00")})},
        ReadCase{
            "EmptyTextsKeepTheirType",
            R"(<item xsi:type="xsd:string"></item><item xsi:type="xsd:string"/><item xsi:type="xsd:cstring"/>)"
            R"(<item xsi:type="xsd:time"></item>)",
            SOAP_OK,
            Items({WireItem::String(L""), WireItem::String(L""), WireItem::CString(""), WireItem::Time("")})},
        ReadCase{"NarrowTextOneBytePerCharacter", "<item xsi:type=\"xsd:cstring\">\xc3\xa9</item>", SOAP_OK,
                 Items({WireItem::CString("\xe9")})},
        ReadCase{"ValuelessAndUnknownTypes",
                 R"(<item xsi:type="xsd:anyType">text<b>child</b></item><item xsi:type="xsd:long">5</item>)"
                 R"(<item xsi:type="norlas:Data">AAAA</item><item>untyped</item>)"
                 R"(<item xsi:type="xsd:anySimpleType">x</item>)",
                 SOAP_OK,
                 Items({WireItem::Of(WireItem::Kind::AnyType), WireItem::Of(WireItem::Kind::AnyType),
                        WireItem::Of(WireItem::Kind::AnyType), WireItem::Of(WireItem::Kind::AnyType),
                        WireItem::Of(WireItem::Kind::AnySimpleType)})},
        ReadCase{"OtherPrefixOfTheSchemaNamespace", R"(<item xsi:type="s:int">7</item>)", SOAP_OK,
                 Items({WireItem::Int(7)})},
        ReadCase{
            "NilItemKeepsItsPosition",
            R"(<item xsi:type="xsd:int">1</item><item xsi:nil="true"/><item xsi:type="xsd:int">3</item>)",
            SOAP_OK, Items({WireItem::Int(1), WireItem::Missing(), WireItem::Int(3)})},
        ReadCase{
            "NestedArrayAndBase64",
            R"(<item xsi:type="norlas:array"><item xsi:type="xsd:base64Binary">AAEC</item><item xsi:type="norlas:empty"/></item>)",
            SOAP_OK, Items({Items({WireItem::Base64(std::string("\0\1\2", 3)), WireItem::Empty()})})},
        ReadCase{"OtherChildrenAreSkipped", R"(<junk>1</junk><item xsi:type="xsd:int">2</item>)", SOAP_OK,
                 Items({WireItem::Int(2)})}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_P(WriteTest, WritesAsTheRuntimeDoes)
{
    // The item is written as the only child of an array, since WriteArray takes a whole array.
    const std::string written = WriteArray(WireItem::Array({GetParam().item}));
    // A search is enough, because the output also carries the root element with its namespace
    // declarations. The whole text is printed on failure.
    EXPECT_NE(written.find(GetParam().written), std::string::npos) << written;
}

// Doubles are written with 17 significant digits and floats with 9, enough to read back the same
// value: 0.1f becomes 0.100000001. The empty string closes itself as one tag, while the valueless
// types get an opening and a closing tag. Dates go out with their outer spaces, although reading
// trims them. Markup characters become entities and control characters numeric references, so
// U+0001 is written as &#x1;. The narrow byte E9 goes out as the UTF-8 pair C3 A9, the reverse of
// the reading row.
INSTANTIATE_TEST_SUITE_P(
    Items, WriteTest,
    testing::Values(
        WriteCase{"BooleanTrue", WireItem::Bool(true), R"(<item xsi:type="xsd:boolean">true</item>)"},
        WriteCase{"BooleanFalse", WireItem::Bool(false), R"(<item xsi:type="xsd:boolean">false</item>)"},
        WriteCase{"FloatInfinity", WireItem::Float(std::numeric_limits<float>::infinity()),
                  R"(<item xsi:type="xsd:float">INF</item>)"},
        WriteCase{"DoubleNotANumber", WireItem::Double(std::nan("")),
                  R"(<item xsi:type="xsd:double">NaN</item>)"},
        WriteCase{"DoubleMinusInfinity", WireItem::Double(-kInf),
                  R"(<item xsi:type="xsd:double">-INF</item>)"},
        WriteCase{"Double17Digits", WireItem::Double(0.1),
                  R"(<item xsi:type="xsd:double">0.10000000000000001</item>)"},
        WriteCase{"Float9Digits", WireItem::Float(0.1f), R"(<item xsi:type="xsd:float">0.100000001</item>)"},
        WriteCase{"EmptyStringKeepsItsType", WireItem::String(L""), R"(<item xsi:type="xsd:string"/>)"},
        WriteCase{"NarrowByteAsCharacter", WireItem::CString("\xe9"),
                  "<item xsi:type=\"xsd:cstring\">\xc3\xa9</item>"},
        WriteCase{"DateTimeUnchanged", WireItem::DateTime(" 2024-02-30T25:00:00 "),
                  R"(<item xsi:type="xsd:dateTime"> 2024-02-30T25:00:00 </item>)"},
        WriteCase{"Escaping", WireItem::String(L"a<b>&\u0001\u0085"),
                  "<item xsi:type=\"xsd:string\">a&lt;b&gt;&amp;&#x1;&#x85;</item>"},
        WriteCase{"Base64", WireItem::Base64("abc"), R"(<item xsi:type="xsd:base64Binary">YWJj</item>)"},
        WriteCase{"AnyType", WireItem::Of(WireItem::Kind::AnyType),
                  R"(<item xsi:type="xsd:anyType"></item>)"},
        WriteCase{"AnySimpleType", WireItem::Of(WireItem::Kind::AnySimpleType),
                  R"(<item xsi:type="xsd:anySimpleType"></item>)"},
        WriteCase{"NestedArray", WireItem::Array({WireItem::Int(1)}),
                  R"(<item xsi:type="norlas:array"><item xsi:type="xsd:int">1</item></item>)"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Reading keeps the place of a nil item, but writing leaves a null slot out unless the second
// argument of WriteArray asks for it to be filled.
TEST(GenericArray, NullSlotVanishesUntilFilledWithEmpty)
{
    // The gap comes last, where its loss shortens the array without moving the items before it.
    const WireItem array = WireItem::Array({WireItem::Int(1), WireItem::Int(2), WireItem::Missing()});
    const std::string bare = WriteArray(array);
    // The closing </a> of the root is part of the searched text. It proves that nothing was
    // written after the 2, which a search for the two items alone would not.
    EXPECT_NE(bare.find(R"(<item xsi:type="xsd:int">1</item><item xsi:type="xsd:int">2</item></a>)"),
              std::string::npos)
        << bare;
    // With true, the null slot is written as norlas:empty, so a receiver counts three items
    // instead of two.
    const std::string filled = WriteArray(array, true);
    EXPECT_NE(filled.find(R"(<item xsi:type="xsd:int">2</item><item xsi:type="norlas:empty"></item></a>)"),
              std::string::npos)
        << filled;
}

// An xsi:type value such as norlas:array names its type through a prefix inside an attribute
// value, so the prefix must be declared on the element or above it to mean anything.
TEST(GenericArray, EveryPrefixIsDeclaredOnTheFirstElement)
{
    // An empty array is enough here: the declarations must appear whether or not an item uses
    // their prefixes.
    const std::string written = WriteArray(WireItem::Array({}));
    // Each declaration is searched for separately, so their order is free and a failure names the
    // one that is absent. The envelope and encoding namespaces are those of SOAP 1.2.
    for (const char* declaration :
         {R"(xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope")",
          R"(xmlns:SOAP-ENC="http://www.w3.org/2003/05/soap-encoding")",
          R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
          R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema")",
          R"(xmlns:norlas="http://tempuri.org/norlas.xsd")", R"(xmlns:h="http://tempuri.org/h.xsd")",
          R"(xmlns:mkivra="urn:dunmark-mini")", R"(xmlns:ckivra="urn:dunmark-client")",
          R"(xmlns:ide="urn:dunmark-engine")", R"(xmlns:tarvoe="urn:tarvoeditor")",
          R"(xmlns:nskivra="urn:dunmark")"})
        EXPECT_NE(written.find(declaration), std::string::npos) << declaration;
}
