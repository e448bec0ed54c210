// Values read from content XML and the host attributes they become, and values written from
// host attributes: one table per kind of attribute, with the edge cases the formats have.
#include "commonVrell/textstyles/NorlaPBNAttr.h"
#include "commonVrell/textstyles/NorlaTableAttributes.h"
#include "commonVrell/textstyles/NorlaTextStyle.h"
#include "tests/commonVrell/textstyles/TextStylesFixture.h"
#include "tests/commonVrell/textstyles/TextStylesTestSupport.h"

#include "host/kernel/Session.h"
#include "host/text/AttributeDefaults.h"
#include "host/text/Languages.h"
#include "host/text/TableAttributes.h"
#include "host/text/Tables.h"
#include "host/text/TextFonts.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"
#include "session/TarvoSession.h"
#include "soap/session/TarvoLoginData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace textstyles_test;
using host::AttributeValue;
using V = AttributeValue;

namespace
{
// One row of the read tables: the value text goes in under the target name, and the run's
// attribute list must come out exactly as given. The name becomes part of the test's name, so it
// must be unique within its table and use only letters and digits.
struct ApplyCase
{
    const char* name;
    std::wstring target;
    std::wstring value;
    host::AttributeList expected; // the whole list the run applies
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// rather than a dump of the struct.
void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each test gets a new fixture object and so a new document, which keeps attributes set by one
// test or table row out of the next.
class TextDocument : public testing::Test
{
protected:
    TextDocument()
    {
        // The swatch lookups come after AddStyles has filled the document; the tests compare
        // against the UIDs they return.
        AddStyles(*doc_);
        red_ = host::Swatches::FindByName(*doc_, L"Rojo");
        blue_ = host::Swatches::FindByName(*doc_, L"Azul");
    }
    // What the run applies for one instruction: paragraph and character lists together.
    host::AttributeList Applied(const std::wstring& target, const std::wstring& value)
    {
        // A new style for each call, so nothing taken from an earlier instruction can show up in
        // this list.
        NorlaTextStyle style(doc_.get());
        style.SetHostObjects(std::make_shared<NorlaTextModel>(*doc_, text_));
        // A non-fatal check: when the target is refused the failure is recorded and the list is
        // still built, so the caller's comparison reports too.
        EXPECT_TRUE(style.ApplyByName(target, value)) << "not taken";
        host::AttributeList list;
        // Both calls fill the same list, so a target that also produced attributes of the other
        // kind would fail the size check in ExpectLists.
        style.ApplyParagraphAttributes(list);
        style.ApplyCharacterAttributes(list);
        return list;
    }
    // The value the attribute writes for the first character under these local attributes.
    std::wstring Written(const std::wstring& target, const host::AttributeList& local)
    {
        // This changes the fixture's document and leaves it changed. Several calls in one test
        // therefore build on each other, and an empty list reads what earlier steps have set.
        host::TextStrands::SetAttributes(*doc_, text_, host::Strand::Character, 0, 1, local);
        Dom dom;
        NorlaTextStyle style(doc_.get());
        style.SetHostObjects(std::make_shared<NorlaTextModel>(*doc_, text_));
        style.WriteParagraph(0, dom.Document(), dom.Root());
        style.WriteCharacter(0, dom.Document(), dom.Root());
        // Only the target's own instructions are kept, and the last of them is returned. The
        // "(none)" text keeps "no instruction written" apart from an instruction with an empty
        // value.
        const Instructions written = Only(dom.Written(), target);
        return written.empty() ? L"(none)" : written.back().second;
    }

    // Must stay declared before text_: members are initialised in declaration order, and the story
    // is added to this document.
    std::unique_ptr<host::Document> doc_ = NewDocument(L"values");
    host::UID text_ = AddStory(*doc_, u"ab\r");
    host::UID red_ = host::kInvalidUID;
    host::UID blue_ = host::kInvalidUID;
};

// Compares two lists as sets of class and value. With equal sizes and each expected class found,
// the actual list can hold no extra attribute, so a row also proves what is not applied.
void ExpectLists(const host::AttributeList& actual, const host::AttributeList& expected)
{
    // Fatal, so that lists of different length stop here; the keys and values are compared only
    // when the counts agree.
    ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual.size());
    for (const auto& [attributeClass, value] : expected)
    {
        // The lookup result is checked with a fatal assertion before it is dereferenced below.
        const auto it = actual.find(attributeClass);
        ASSERT_NE(it, actual.end()) << std::hex << attributeClass;
        // Reals come from scaling, such as -20 to -0.02, so they are compared within 1e-12. The
        // other types must be equal exactly.
        if (value.GetType() == host::AttributeType::Real)
            EXPECT_NEAR(it->second.AsReal(), value.AsReal(), 1e-12) << std::hex << attributeClass;
        else
            EXPECT_EQ(it->second, value) << std::hex << attributeClass;
    }
}

class ApplyValues : public TextDocument, public testing::WithParamInterface<ApplyCase>
{
};

// Runs once for each row of both tables below, the character one and the paragraph one.
TEST_P(ApplyValues, BecomeHostAttributes)
{
    ExpectLists(Applied(GetParam().target, GetParam().value), GetParam().expected);
}

// Shared by the read and the write tables, so both directions are held to the same class ID for
// the word "optical".
const V kOptical = V::ClassID(0x13803);
const V kMetrics = V::ClassID(0x3E64);

// Kerning and tracking are read in thousandths (50 gives 0.05), scale in percent (90 gives 0.9),
// and baseline shift changes sign (-4 gives 4.0). Keywords match by exact case: "Optical" falls
// back to metrics and "ALL" to 0. In line values, fields that are "auto", empty or absent add no
// attribute, so "on:2" gives just the switch and the weight. OpenType tags are cut into groups of
// four with the first letter in the lowest byte, "liga" being 0x6167696C; the leftover "1" of
// "liga1" and the group " abc" are dropped.
INSTANTIATE_TEST_SUITE_P(
    Character, ApplyValues,
    testing::Values(
        ApplyCase{
            "KerningOptical", L"CKERNING", L"-20:optical", {{0x1B13, V::Real(-0.02)}, {0x1B07, kOptical}}},
        ApplyCase{"KerningMethodIsCaseSensitive",
                  L"CKERNING",
                  L"5:Optical",
                  {{0x1B13, V::Real(0.005)}, {0x1B07, kMetrics}}},
        ApplyCase{"KerningAuto", L"CKERNING", L"auto", {{0x1B13, V::Real(100000000.0)}, {0x1B07, kMetrics}}},
        ApplyCase{"Tracking", L"CTRACKING", L"50", {{0x1B0B, V::Real(0.05)}}},
        ApplyCase{"TrackingAuto", L"CTRACKING", L"auto", {{0x1B0B, V::Real(-9999.0)}}},
        ApplyCase{"LeadingAuto", L"CLEADING", L"auto", {{0x1B1B, V::Real(-1.0)}}},
        ApplyCase{"HorizontalScale", L"CHSCALE", L"90", {{0x1B06, V::Real(0.9)}}},
        ApplyCase{"CapitalsKeyword", L"CCAP", L"all", {{0x1B11, V::Int32(2)}}},
        ApplyCase{"CapitalsCaseMatters", L"CCAP", L"ALL", {{0x1B11, V::Int32(0)}}},
        ApplyCase{"Superscript", L"CSCRIPT", L"superscript", {{0x1B3C, V::Int32(1)}}},
        ApplyCase{"LigaturesOnlyOn", L"CLIGATURE", L"yes", {{0x1B08, V::Bool(false)}}},
        ApplyCase{"ShiftReversedBack", L"CBLSHIFT", L"-4", {{0x1B10, V::Real(4.0)}}},
        ApplyCase{"FontStyle", L"CFONTSTYLE", L"Bold", {{0x1B02, V::Text(L"Bold")}}},
        ApplyCase{"UnderlineOff", L"CUNDERLINE", L"off", {{0x1B2A, V::Int32(0)}}},
        ApplyCase{"UnderlineNo", L"CUNDERLINE", L"no", {{0x1B2A, V::Int32(0)}}},
        ApplyCase{"UnderlineAutoWeights",
                  L"CUNDERLINE",
                  L"on:auto:auto:0:#000000:50:1:#000000:100:0",
                  {{0x1B2A, V::Int32(1)},
                   {0x1B93, V::Real(50.0)},
                   {0x1B92, V::Bool(true)},
                   {0x1B90, V::Real(100.0)},
                   {0x1B8F, V::Bool(false)}}},
        ApplyCase{"StrikethroughByPosition",
                  L"CSTRIKETHROUGH",
                  L"on:2:0.5:0::100:0:#000000:30:1",
                  {{0x1B3D, V::Bool(true)},
                   {0x1B9E, V::Real(2.0)},
                   {0x1B9A, V::Real(0.5)},
                   {0x1B9C, V::Real(100.0)},
                   {0x1B9B, V::Bool(false)},
                   {0x1B99, V::Real(30.0)},
                   {0x1B98, V::Bool(true)}}},
        ApplyCase{"ShortUnderlineReadsItsFields",
                  L"CUNDERLINE",
                  L"on:2",
                  {{0x1B2A, V::Int32(1)}, {0x1B94, V::Real(2.0)}}},
        ApplyCase{"OneTintAlone", L"CCOLOR", L"100", {{0x1B42, V::Real(100.0)}}},
        ApplyCase{"TintAutoAlone", L"CCOLOR", L"auto", {{0x1B42, V::Real(-9999.0)}}},
        ApplyCase{"OpenTypeTags",
                  L"COTFEATURES",
                  L"ligaSMCP",
                  {{0x42AE, V::List({V::List({V::Int64(0x6167696C), V::Int32(0)}),
                                     V::List({V::Int64(0x50434D53), V::Int32(0)})})}}},
        ApplyCase{"OpenTypeWholeTagsOnly",
                  L"COTFEATURES",
                  L"liga1",
                  {{0x42AE, V::List({V::List({V::Int64(0x6167696C), V::Int32(0)})})}}},
        ApplyCase{"OpenTypeSkipsPunctuation",
                  L"COTFEATURES",
                  L" abcliga",
                  {{0x42AE, V::List({V::List({V::Int64(0x6167696C), V::Int32(0)})})}}}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// An unmatched alignment word gives 7. Drop caps are cut to 16 bits: 70000 - 65536 = 4464.
// Justification percentages become fractions, 120 giving 1.2, while the last field stays an
// integer. Tab letters c, r and d become 1, 2 and 3, tabs are parted by "|", and an empty last
// field is stored as ".". The fourth keep field is a switch for which 2 also counts as true.
// PALIGNOFL is accepted by ApplyByName but yields an empty list, so reading it changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Paragraph, ApplyValues,
    testing::Values(
        ApplyCase{"AlignmentKeyword", L"PALIGN", L"justified center", {{0x1B7E, V::Int32(5)}}},
        ApplyCase{"AlignmentCaseMatters", L"PALIGN", L"Left", {{0x1B7E, V::Int32(7)}}},
        ApplyCase{"DropCapsKeptTo16Bits", L"PDCCHARS", L"70000", {{0x1B0D, V::Int16(4464)}}},
        ApplyCase{"GridOnIsMode2", L"PBLINE", L"yes", {{0x1B73, V::Int32(2)}}},
        ApplyCase{"GridOff", L"PBLINE", L"off", {{0x1B73, V::Int32(0)}}},
        ApplyCase{"AlignToGrid", L"PALIGNBLINE", L"on", {{0x4266, V::Int32(1)}}},
        ApplyCase{"Indent", L"PLINDENT", L"12.5", {{0x1B16, V::Real(12.5)}}},
        ApplyCase{"RuleBelowOff", L"PRULE", L"below:off", {{0x1B5D, V::Bool(false)}}},
        ApplyCase{"RuleAboveOn",
                  L"PRULE",
                  L"above:on:2:1:textwidth:0.5:3:1:2:100:auto:0:100:auto:0",
                  {{0x1B5C, V::Bool(true)},
                   {0x1B71, V::Int64(0x100000002LL)},
                   {0x1B52, V::Int32(2)},
                   {0x1B4D, V::Real(0.5)},
                   {0x1B4F, V::Real(3.0)},
                   {0x1B50, V::Real(1.0)},
                   {0x1B51, V::Real(2.0)}}},
        ApplyCase{"TabsOff", L"PTABS", L"off", {{0x1B29, V::List({})}}},
        ApplyCase{"TabCentre",
                  L"PTABS",
                  L"on:c:72",
                  {{0x1B29, V::List({V::List({V::Int32(1), V::Real(72.0), V::Text(L""), V::Text(L".")})})}}},
        ApplyCase{"TabsByPosition",
                  L"PTABS",
                  L"on:r:36::|d:144::,",
                  {{0x1B29, V::List({V::List({V::Int32(2), V::Real(36.0), V::Text(L""), V::Text(L".")}),
                                     V::List({V::Int32(3), V::Real(144.0), V::Text(L""), V::Text(L",")})})}}},
        ApplyCase{"KeepSwitchAnyNumber",
                  L"PKOPTIONS",
                  L"1:2:3:2:5:0",
                  {{0x1B39, V::Int16(1)},
                   {0x1B3A, V::Int16(2)},
                   {0x1B3B, V::Int16(3)},
                   {0x1B38, V::Bool(true)},
                   {0x1B37, V::Int32(5)},
                   {0x1B40, V::Bool(false)}}},
        ApplyCase{"HyphenationZone",
                  L"PHYPHEN",
                  L"1:5:2:2:3:28.35:1:0:0",
                  {{0x1B1F, V::Int32(1)},
                   {0x1B23, V::Int16(5)},
                   {0x1B20, V::Int16(2)},
                   {0x1B21, V::Int16(2)},
                   {0x1B14, V::Int16(3)},
                   {0x1B25, V::Real(28.35)},
                   {0x1B22, V::Bool(true)},
                   {0x1B68, V::Bool(false)},
                   {0x1B85, V::Bool(false)}}},
        ApplyCase{"JustificationPercent",
                  L"PJUSTIFY",
                  L"100:100:100:0:0:0:100:100:100:120:3",
                  {{0x1B2F, V::Real(1.0)},
                   {0x1B2D, V::Real(1.0)},
                   {0x1B2E, V::Real(1.0)},
                   {0x1B32, V::Real(0.0)},
                   {0x1B30, V::Real(0.0)},
                   {0x1B31, V::Real(0.0)},
                   {0x1B35, V::Real(1.0)},
                   {0x1B33, V::Real(1.0)},
                   {0x1B34, V::Real(1.0)},
                   {0x1B1A, V::Real(1.2)},
                   {0x1B6B, V::Int32(3)}}},
        ApplyCase{"NoList", L"PBN", L"none", {{0x1A401, V::Int32(0)}}},
        ApplyCase{"BulletWritersLayout",
                  L"PBN",
                  L"B:L:U:8226:-1::Book:-1::x",
                  {{0x1A401, V::Int32(1)},
                   {0x1A406, V::List({V::Int32(0), V::Int32(8226)})},
                   {0x1A414, V::Text(L"Book")},
                   {0x1A424, V::Text(L"x")}}},
        ApplyCase{"NothingForWrittenOnly", L"PALIGNOFL", L"on", {}}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// One row of the table of values that must raise an exception; there is no expected list because
// no list is returned.
struct FailCase
{
    const char* name;
    std::wstring target;
    std::wstring value;
};

class MalformedValues : public TextDocument, public testing::WithParamInterface<FailCase>
{
};

TEST_P(MalformedValues, FailTheConversion)
{
    // Applied covers both taking the value and building the lists, so the test holds whichever of
    // the two steps throws. Exceptions derived from std::bad_cast are accepted as well.
    EXPECT_THROW(Applied(GetParam().target, GetParam().value), std::bad_cast);
}

// A number must use up its whole field: "12,5", "12pt" and "12a" fail and are not cut to 12. An
// empty kerning number fails too, unlike the empty colour field that the strikethrough row above
// accepts. The swatch field must be numeric even though the swatch is then found by its colour
// text.
INSTANTIATE_TEST_SUITE_P(Numbers, MalformedValues,
                         testing::Values(FailCase{"DecimalComma", L"PLINDENT", L"12,5"},
                                         FailCase{"Unit", L"PLINDENT", L"12pt"},
                                         FailCase{"SwatchNotANumber", L"CCOLOR", L"#FF0000:12a:100"},
                                         FailCase{"EmptyKerning", L"CKERNING", L":"},
                                         FailCase{"TintWord", L"CCOLOR", L"#FF0000:0:full"}),
                         [](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

TEST_F(TextDocument, ColourFindsTheSwatchOfItsColourText)
{
    // The colour text and the UID agree here, which is the plain case; the checks after it make
    // them disagree.
    ExpectLists(Applied(L"CCOLOR", L"#FF0000:" + std::to_wstring(red_) + L":100"),
                {{0x1B01, V::Uid(red_)}, {0x1B42, V::Real(100.0)}});
    // The UID names the blue swatch: the red one is taken by its colour text.
    ExpectLists(Applied(L"CCOLOR", L"#FF0000:" + std::to_wstring(blue_) + L":auto"),
                {{0x1B01, V::Uid(red_)}, {0x1B42, V::Real(-9999.0)}});
    // No swatch has this colour text, so no swatch attribute is applied, although the UID names an
    // existing swatch. The absent tint field is read as 0, not as auto.
    ExpectLists(Applied(L"CCOLOR", L"#00FF00:" + std::to_wstring(blue_)), {{0x1B42, V::Real(0.0)}});
}

TEST_F(TextDocument, LanguagesByCodeOrByName)
{
    // Looked up by numeric ID, so the expected UID does not depend on the code-to-language mapping
    // under test.
    const host::UID english = host::Languages::FindInDocument(*doc_, static_cast<uint16_t>(0x010D));
    ExpectLists(Applied(L"CLANGUAGE", L"en_US"), {{0x1B1D, V::Uid(english)}});
    // From the application's list into the document.
    const auto spanish = Applied(L"CLANGUAGE", L"es_ES");
    // Fatal, because at() on the next line would throw if the attribute were absent.
    ASSERT_EQ(spanish.count(0x1B1D), 1u);
    EXPECT_EQ(host::Languages::Get(*doc_, spanish.at(0x1B1D).AsUID()).id, 0x0126);
    // Codes match by exact case, and "EN_US" is not a language name either, so nothing is applied
    // and the text keeps its language.
    ExpectLists(Applied(L"CLANGUAGE", L"EN_US"), {});
    // A text that is not a code is looked up as a language name.
    ExpectLists(Applied(L"CLANGUAGE", L"Swedish"),
                {{0x1B1D, V::Uid(host::Languages::FindInDocument(*doc_, std::wstring(L"Swedish")))}});
}

TEST_F(TextDocument, FontFamiliesComeFromTheDocumentList)
{
    // Built by hand and not through Applied, because the used font has to be recorded between
    // taking the values and building the list.
    NorlaTextStyle style(doc_.get());
    style.SetHostObjects(std::make_shared<NorlaTextModel>(*doc_, text_));
    style.ApplyByName(L"CFONTFACE", L"Minion Pro");
    style.ApplyByName(L"CFONTSTYLE", L"Regular");
    // Gives the requested family and style together with the name of the font really used. It has
    // to come before ApplyCharacterAttributes, whose result then holds "DejaVu Serif" and "Bold"
    // in place of "Minion Pro" and "Regular".
    style.AddFontUsed(L"Minion Pro", L"Regular", L"DejaVu Serif Bold");
    host::AttributeList list;
    style.ApplyCharacterAttributes(list);
    // The used-font record names a face the application has.
    EXPECT_EQ(list.at(0x1B2B), V::Uid(host::DocumentFonts::FindFamily(*doc_, L"DejaVu Serif")));
    EXPECT_EQ(list.at(0x1B02), V::Text(L"Bold"));

    // The other path: no used font is recorded and no host model is set, so the requested family
    // name itself decides.
    NorlaTextStyle unknown(doc_.get());
    unknown.ApplyByName(L"CFONTFACE", L"Garamond");
    unknown.ApplyByName(L"CFONTSTYLE", L"Italic");
    host::AttributeList added;
    unknown.ApplyCharacterAttributes(added);
    // The expected UID is looked up after the attributes were built, so a family entry that the
    // style put into the document on the way is found here.
    EXPECT_EQ(added.at(0x1B2B), V::Uid(host::DocumentFonts::FindFamily(*doc_, L"Garamond")));
}

// One row of the write tables: the local attributes are set on the first character, and the text
// must match exactly, with "(none)" standing for no instruction at all.
struct WriteCase
{
    const char* name;
    std::wstring target;
    host::AttributeList local;
    std::wstring written;
};

// Same purpose as the overload for ApplyCase: a failing row shows up by its name.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteValues : public TextDocument, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(WriteValues, ComeFromHostAttributes)
{
    // Each row has a document of its own, so attributes a row does not list come from the
    // fixture's styles or the defaults, never from another row.
    EXPECT_EQ(Written(GetParam().target, GetParam().local), GetParam().written);
}

// The reverse of the read scaling: 0.05 gives 50, 0.9 gives 90 and a shift of 4.0 gives -4. A tint
// outside 0 to 100 is written as 100, both for 130 and for -5. An unknown position is written as
// "none", while ligatures that are off give no instruction. An underline that is on writes its
// full row of fields, with the ones not set filled by defaults. Features are joined without a
// separator; the tag of four spaces, 0x20202020, is left out, so three entries give "ligaonum".
INSTANTIATE_TEST_SUITE_P(
    Character, WriteValues,
    testing::Values(
        WriteCase{"TrackingThousandths", L"CTRACKING", {{0x1B0B, V::Real(0.05)}}, L"50"},
        WriteCase{"TrackingAuto", L"CTRACKING", {{0x1B0B, V::Real(-9999.0)}}, L"auto"},
        WriteCase{"ScalePercent", L"CHSCALE", {{0x1B06, V::Real(0.9)}}, L"90"},
        WriteCase{"ShiftReversed", L"CBLSHIFT", {{0x1B10, V::Real(4.0)}}, L"-4"},
        WriteCase{
            "KerningOptical", L"CKERNING", {{0x1B13, V::Real(-0.02)}, {0x1B07, kOptical}}, L"-20:optical"},
        WriteCase{"KerningAuto", L"CKERNING", {{0x1B13, V::Real(100000000.0)}}, L"auto:metrics"},
        WriteCase{"UnknownPosition", L"CSCRIPT", {{0x1B3C, V::Int32(5)}}, L"none"},
        WriteCase{"LigaturesOffWriteNothing", L"CLIGATURE", {{0x1B08, V::Bool(false)}}, L"(none)"},
        WriteCase{"TintAbove100", L"CCOLOR", {{0x1B42, V::Real(130.0)}}, L"100"},
        WriteCase{"TintBelowZero", L"CCOLOR", {{0x1B42, V::Real(-5.0)}}, L"100"},
        WriteCase{"UnderlineOff", L"CUNDERLINE", {}, L"off"},
        WriteCase{"UnderlineOn",
                  L"CUNDERLINE",
                  {{0x1B2A, V::Int32(1)}, {0x1B94, V::Real(1.0)}, {0x1B91, V::Real(-2.5)}},
                  L"on:1:-2.5:0::100:0:#000000:100:0"},
        WriteCase{"FeaturesWithoutSeparator",
                  L"COTFEATURES",
                  {{0x42AE, V::List({V::List({V::Int64(0x6167696C), V::Int32(1)}),
                                     V::List({V::Int64(0x20202020), V::Int32(1)}),
                                     V::List({V::Int64(0x6D756E6F), V::Int32(1)})})}},
                  L"ligaonum"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(TextDocument, ColourAndLanguageTexts)
{
    // The swatch is written as colour text, then UID, then tint, which is the layout the read test
    // above takes in.
    EXPECT_EQ(Written(L"CCOLOR", {{0x1B01, V::Uid(red_)}, {0x1B42, V::Real(100.0)}}),
              L"#FF0000:" + std::to_wstring(red_) + L":100");
    const host::UID english = host::Languages::FindInDocument(*doc_, static_cast<uint16_t>(0x010D));
    // A language is written as its code where it has one in the mapping, as here; Swedish below
    // comes out under its name. Both forms are accepted when read.
    EXPECT_EQ(Written(L"CLANGUAGE", {{0x1B1D, V::Uid(english)}}), L"en_US");
    const host::UID swedish = host::Languages::FindInDocument(*doc_, std::wstring(L"Swedish"));
    EXPECT_EQ(Written(L"CLANGUAGE", {{0x1B1D, V::Uid(swedish)}}), L"Swedish");
    // The line takes the text's colour when it has none of its own.
    EXPECT_EQ(Written(L"CSTRIKETHROUGH", {{0x1B3D, V::Bool(true)}, {0x1B01, V::Uid(red_)}}),
              L"on:auto:auto:0:#FF0000:100:0:#000000:100:0");
}

TEST_F(TextDocument, ParagraphTexts)
{
    // Set once on the paragraph; the Written calls below pass an empty list and so only read.
    // Values without a keyword, such as alignment 9, have to produce some defined text.
    host::TextStrands::SetAttributes(
        *doc_, text_, host::Strand::Paragraph, 0, 1,
        {{0x1B7E, V::Int32(9)},
         {0x4266, V::Int32(2)},
         {0x1B29, V::List({V::List({V::Int32(3), V::Real(144.0), V::Text(L"."), V::Text(L",")}),
                           V::List({V::Int32(2), V::Real(200.0), V::Text(L""), V::Text(L".")})})}});
    EXPECT_EQ(Written(L"PALIGN", {}), L"default");
    // The stored 2 is written as "off": only a known mode counts as on, and reading "on" gives 1.
    EXPECT_EQ(Written(L"PALIGNBLINE", {}), L"off");
    // Fields are kind, position, leader and alignment character. The second tab's "." becomes an
    // empty field, which the reader turns back into ".".
    EXPECT_EQ(Written(L"PTABS", {}), L"on:d:144:.:,|r:200::");
    // Written returns the last instruction for a target, so this compares whichever PRULE comes
    // last, the one for the rule below.
    EXPECT_EQ(Written(L"PRULE", {}), L"below:off");
    EXPECT_EQ(Written(L"PBorderStroke", {}), L"off");
    // With the border off, the stroke is still written as "off" but its colour gets no
    // instruction.
    EXPECT_EQ(Written(L"PBorderColor", {}), L"(none)");
    EXPECT_EQ(Written(L"PBN", {}), L"none");
}

// Adds a table to the fixture's story and checks values by reading them back from the host table,
// not from an attribute list.
class CellValues : public TextDocument
{
protected:
    // Returns what the host holds for the cell, so a test can tell a skipped value from one that
    // was applied.
    std::optional<AttributeValue> Cell(int row, int column, uint32_t attributeClass)
    {
        return host::TableAttributes::GetCell(*doc_, host::Tables::GetCellAt(*doc_, table_, row, column),
                                              attributeClass);
    }
    // Applies one instruction to one cell and then to the table as a whole, with a new style each
    // time. The ASSERT leaves only this helper; the calling test goes on.
    void Apply(const std::wstring& target, const std::wstring& value, int row = 0, int column = 0)
    {
        NorlaTextStyle style(doc_.get());
        ASSERT_TRUE(style.ApplyByName(target, value));
        style.ApplyCellAttributes({doc_.get(), table_}, row, column);
        style.ApplyTableAttributes({doc_.get(), table_});
    }
    // The base class members are complete by now, so the document and story exist. The tests count
    // on the 3 rows: rows 0 to 2 exist, row 7 does not.
    host::UID table_ = host::Tables::CreateTable(*doc_, text_, 0, 3, 4);
};

TEST_F(CellValues, PositionalFieldsReadAsWritten)
{
    Apply(L"TEFILLCOLOR", L"7:#000000:100:true");
    // The overprint field is on for "1", as the next cell shows; the word "true" reads as false.
    EXPECT_EQ(Cell(0, 0, 0xB639), V::Bool(false));
    EXPECT_EQ(Cell(0, 0, 0xB63E), V::Real(100.0));
    // UID 7 is no swatch of this document and it has no black one: the colour stays.
    EXPECT_EQ(Cell(0, 0, 0xB63D), V::Uid(host::kInvalidUID));
    Apply(L"TEFILLCOLOR", L"999:#FF0000:40:1", 0, 1);
    // UID 999 does not matter, because the colour text finds the red swatch.
    EXPECT_EQ(Cell(0, 1, 0xB63D), V::Uid(red_));
    EXPECT_EQ(Cell(0, 1, 0xB639), V::Bool(true));

    // The empty second field keeps its place, so the 9 is still the fifth field and lands in
    // 0xB62E.
    Apply(L"TEINSET", L"4::4:4:9");
    EXPECT_EQ(Cell(0, 0, 0xB62E), V::Real(9.0));
    Apply(L"TEINSET", L"5:5:5", 1, 0);
    EXPECT_EQ(Cell(1, 0, 0xB62B), V::Real(4.0)) << "a short value applies nothing";
    // The first field, 1, is a good number, but the check below still finds 0: a value that fails
    // part way leaves the cell untouched.
    EXPECT_THROW(Apply(L"TEVJUSTIFICATION", L"1:x", 2, 0), std::bad_cast);
    EXPECT_EQ(Cell(2, 0, 0xB677), V::Int32(0));
}

TEST_F(CellValues, TokenFieldsTakeWhatIsThere)
{
    // Three fields suffice here: the third is applied and the absent fourth leaves 0, unlike the
    // inset value above, where a short text is dropped whole.
    Apply(L"TEPRIORITY", L"1:2:3");
    EXPECT_EQ(Cell(0, 0, 0xB6F9), V::Int32(3));
    EXPECT_EQ(Cell(0, 0, 0xB6FA), V::Int32(0));
    Apply(L"TEPRIORITY", L"1:2:3:4:2:0", 0, 1);
    EXPECT_EQ(Cell(0, 1, 0xB6D5), V::Bool(true));
    // All six numbers are present and are stored as one list in the order they were written.
    Apply(L"TEGFILL", L"0.5:0.5:0:1:1:0.25", 1, 1);
    EXPECT_EQ(Cell(1, 1, 0xB6CD),
              V::List({V::Real(0.5), V::Real(0.5), V::Real(0.0), V::Real(1.0), V::Real(1.0), V::Real(0.25)}));
    Apply(L"TEGSTROKE", L"0.5:0.5:0", 1, 2);
    // Compared with the host's own default, so the check does not depend on what that default is.
    EXPECT_EQ(Cell(1, 2, 0xB6CE), host::AttributeDefaults::GetTable(0xB6CE))
        << "a cut gradient applies nothing";
}

// Rows and columns the table does not have, a number past 32 bits among them (cut to 32 bits it
// would name row 0), are skipped, and the reader is told which.
TEST_F(CellValues, RowsOutsideTheTableAreSkipped)
{
    // One style collects all the values first and nothing reaches the table until
    // ApplyTableAttributes, so the skipped values of the whole batch are reported together.
    NorlaTextStyle style(doc_.get());
    // The third field is the height read back below. Cut to 32 bits, 4294967296 would become 0 and
    // -4294967295 would become 1, both real rows, so the range has to be checked on the full
    // number. Rows 1 and 2 are valid and sit among the bad ones to show that a skipped value does
    // not stop those after it.
    for (const wchar_t* value : {L"1:0:20:0:600", L"7:0:30:0:600", L"2:0:25:0:600", L"4294967296:0:77:0:600",
                                 L"-4294967295:0:78:0:600", L"-1:0:79:0:600"})
        ASSERT_TRUE(style.ApplyByName(L"TRDIMENSIONS", value));
    // One more than 2 to the power 32, so cutting it would name column 1.
    ASSERT_TRUE(style.ApplyByName(L"TCDIMENSIONS", L"4294967297:50:0:0"));
    ASSERT_TRUE(style.ApplyByName(L"TSPACINGS", L"1:2"));
    // The same target given twice: the later value wins, so the spacing read back is 3 and not 1.
    ASSERT_TRUE(style.ApplyByName(L"TSPACINGS", L"3:4"));
    ASSERT_TRUE(style.ApplyByName(L"TLBORDERS", L"1:0:0:0:#000000:100:true:0:#000000:100:0"));
    style.ApplyTableAttributes({doc_.get(), table_});
    EXPECT_EQ(host::TableAttributes::GetRow(*doc_, table_, 1, 0xB60C), V::Real(20.0));
    EXPECT_EQ(host::TableAttributes::GetRow(*doc_, table_, 2, 0xB60C), V::Real(25.0));
    EXPECT_EQ(host::TableAttributes::GetTable(*doc_, table_, 0xB662), V::Real(3.0));
    EXPECT_EQ(host::TableAttributes::GetTable(*doc_, table_, 0xB6BE), V::Bool(false));
    // Every row is searched, not just row 0, since a wrongly cut number could land in any of them.
    for (int row = 0; row < 3; ++row)
        for (const double wrong : {77.0, 78.0, 79.0})
            EXPECT_NE(host::TableAttributes::GetRow(*doc_, table_, row, 0xB60C), V::Real(wrong)) << row;
    // Column 1 is where the oversized column number would have ended up.
    EXPECT_NE(host::TableAttributes::GetColumn(*doc_, table_, 1, 0xB60D), V::Real(50.0));
    // The messages keep the order in which the values were given, rows before columns here, and
    // quote the full number as read. The valid rows 1 and 2 do not appear.
    EXPECT_EQ(style.GetTableStyle().TakeSkippedValues(),
              (std::vector<std::wstring>{
                  L"TRDIMENSIONS: the table has no row 7; the value is skipped",
                  L"TRDIMENSIONS: the table has no row 4294967296; the value is skipped",
                  L"TRDIMENSIONS: the table has no row -4294967295; the value is skipped",
                  L"TRDIMENSIONS: the table has no row -1; the value is skipped",
                  L"TCDIMENSIONS: the table has no column 4294967297; the value is skipped"}));
    EXPECT_TRUE(style.GetTableStyle().TakeSkippedValues().empty()) << "taken once";
    // After a reset the attribute has nothing left to apply, and ApplyTable says so by returning
    // false. The index 7 depends on the order of the style's attribute list, and the static_cast
    // needs a NorlaTableAttr at that place, so a change to that order must be carried over here.
    style.ResetAll();
    EXPECT_FALSE(static_cast<NorlaTableAttr*>(style.GetTableStyle().GetAttributes()[7].get())
                     ->ApplyTable({doc_.get(), table_}));
}

TEST_F(TextDocument, ThreeHundredOpenTypeTagsAreAllRead)
{
    // Builds 1200 characters from "ss10" to "ss19" over and over. The result must have 300
    // entries, so repeated tags are kept and the length of the text sets no lower limit.
    std::wstring tags;
    for (int i = 0; i < 300; ++i)
        tags += L"ss" + std::to_wstring(10 + i % 10).substr(0, 2);
    const auto list = Applied(L"COTFEATURES", tags);
    EXPECT_EQ(list.at(0x42AE).AsList().size(), 300u);
    // The surrogate completes a group of four but is no character on its own, so the tag cannot be
    // converted. Any std::exception will do; the type is not part of the check.
    EXPECT_THROW(Applied(L"COTFEATURES", std::wstring(L"lig") + static_cast<wchar_t>(0xD800)),
                 std::exception);
}

// Adds a live session and login data, which the list style prefixes come from, to the plain
// document fixture.
class ListStyles : public TextDocument
{
protected:
    ListStyles()
    {
        // The prefix has to be in the settings before the session is made from them; the session
        // is then registered with the host session and the login data attached last. Only the "N"
        // prefix is set here.
        auto settings = tarvo::session::SessionSettings::Default();
        settings.listStylePrefixN = L"List";
        tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvo_->Register(session_);
        TarvoLoginData::Instance().Attach();
    }
    // The login data is one shared instance that outlives the fixture, so it is detached for the
    // tests that follow. The destructor body runs before the members are destroyed, while the
    // session still exists.
    ~ListStyles() override { TarvoLoginData::Instance().Detach(); }

    // Declared before context_, which refers to it: it is built first and destroyed after it.
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
};

TEST_F(ListStyles, NumberingTakesTheListStyleOfItsLevel)
{
    // The leading N gives type 2, the next field is the level, and ON and OFF become booleans. The
    // level also picks the paragraph style "List 2", whose own attributes join the list.
    const auto list = Applied(L"PBN", L"N:2:107639:A:^#.^t:L:-1:ON:3:OFF:N");
    EXPECT_EQ(list.at(0x1A401), V::Int32(2));
    EXPECT_EQ(list.at(0x1A418), V::Int32(2));
    EXPECT_EQ(list.at(0x1A40B), V::ClassID(107639));
    EXPECT_EQ(list.at(0x1A423), V::Text(L"^#.^t"));
    EXPECT_EQ(list.at(0x1A419), V::Bool(true));
    EXPECT_EQ(list.at(0x1A407), V::Int32(3));
    EXPECT_EQ(list.at(0x1A41D), V::Bool(false));
    // The attributes of "List 2": its indent of 36.
    EXPECT_EQ(list.at(0x1B16), V::Real(36.0));
    EXPECT_EQ(list.count(0x1A420), 0u);
    // The style name is the prefix, a space and the level, so "List" with 1 finds "List 1". There
    // is no "List 3" in the document, and the result is then the invalid UID.
    EXPECT_EQ(FindListParagraphStyle(*doc_, L"List", 1), FindStyle(*doc_, L"List 1", 0));
    EXPECT_EQ(FindListParagraphStyle(*doc_, L"List", 3), host::kInvalidUID);
}

TEST_F(ListStyles, NumberedParagraphsSayWhetherTheirStyleIsAListStyle)
{
    // The style comes first and the local numbering attributes after it, so the numbering is set
    // on top of a paragraph already in "List 2".
    host::TextStrands::ApplyStyle(*doc_, text_, host::Strand::Paragraph, 0, 1,
                                  FindStyle(*doc_, L"List 2", 0));
    host::TextStrands::SetAttributes(*doc_, text_, host::Strand::Paragraph, 0, 1,
                                     {{0x1A401, V::Int32(2)}, {0x1A418, V::Int32(2)}});
    // The N after the last OFF reports the list style: "List 2" begins with the configured "N"
    // prefix.
    EXPECT_EQ(Written(L"PBN", {}), L"N:2:107639:A:^#.^t:L:-1::OFF:0:OFF:N::");
    host::TextStrands::ApplyStyle(*doc_, text_, host::Strand::Paragraph, 0, 1,
                                  FindStyle(*doc_, L"Cuerpo", 0));
    // Only the number format changes; type 2 and level 2 from the earlier call still stand, as the
    // text below shows. 0x1A4FF is 107775 in decimal, the form in which it is written.
    host::TextStrands::SetAttributes(*doc_, text_, host::Strand::Paragraph, 0, 1,
                                     {{0x1A40B, V::ClassID(0x1A4FF)}});
    // An empty "B" prefix begins every name.
    EXPECT_EQ(Written(L"PBN", {}), L"N:2:107775::^#.^t:L:-1::OFF:0:OFF:B::");
}
} // namespace
