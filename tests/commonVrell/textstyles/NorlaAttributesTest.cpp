// The attribute base and its styles: the write rule, the name rule, the style order and the
// swatch look-ups, over documents of the substitute host.
#include "commonVrell/textstyles/NorlaAttributes.h"
#include "commonVrell/textstyles/NorlaStyles.h"
#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextStyle.h"
#include "tests/commonVrell/textstyles/TextStylesFixture.h"
#include "tests/commonVrell/textstyles/TextStylesTestSupport.h"

#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <gtest/gtest.h>

using namespace textstyles_test;
using host::AttributeValue;

namespace
{
// An attribute whose value the test sets.
class FixedValueAttr : public NorlaAttributes
{
public:
    // The name under which the base writes and takes values is fixed here, so the expected
    // instructions and name checks below all use FIXED.
    explicit FixedValueAttr(NorlaStyle* style) : NorlaAttributes(style, u"FIXED") {}
    // Puts the value straight into the base's current value, past the name check, so a test can
    // choose what the following Export compares.
    void Next(std::wstring value) { currentValue_ = std::move(value); }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override
    {
        return TakeIfNamed(name, value);
    }
};

// One Export call and its expected answer; the steps of a case share one attribute, so an
// expectation depends on the steps before it.
struct WriteStep
{
    std::wstring value;
    // Calls Reset before the value is set, so the step's Export runs with nothing remembered from
    // earlier steps.
    bool reset = false;
    bool written;
};

struct WriteCase
{
    // Becomes the suffix of the generated test's name, so it must be unique within the suite and
    // hold only letters, digits and underscores.
    const char* name;
    std::vector<WriteStep> steps;
};

class WriteRule : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteRule, WritesOnlyNonEmptyChangedValues)
{
    // The style has no document, since the write rule needs only the attribute's own values and
    // the DOM it writes to.
    Dom dom;
    NorlaStyle style(nullptr);
    FixedValueAttr attribute(&style);
    for (const WriteStep& step : GetParam().steps)
    {
        if (step.reset)
            attribute.Reset();
        attribute.Next(step.value);
        // Export's return value tells whether it wrote an instruction. EXPECT lets the later steps
        // run after a mismatch, and the printed value shows which step differed.
        EXPECT_EQ(attribute.Export(0, dom.Document(), dom.Root()), step.written)
            << "value " << testing::PrintToString(step.value);
    }
}

// In EmptyNeverWritten the second 12 is not written either: the empty step in between did not
// replace the remembered 12. ExactComparison goes 1, 1.0, 1 and writes three times, because values
// are compared as text and not as numbers.
INSTANTIATE_TEST_SUITE_P(
    Base, WriteRule,
    testing::Values(
        WriteCase{"EqualValuesOnce", {{L"12", false, true}, {L"12", false, false}, {L"13", false, true}}},
        WriteCase{"EmptyNeverWritten", {{L"12", false, true}, {L"", false, false}, {L"12", false, false}}},
        WriteCase{"AfterResetAgain", {{L"12", false, true}, {L"12", true, true}}},
        WriteCase{"ExactComparison", {{L"1", false, true}, {L"1.0", false, true}, {L"1", false, true}}}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(NorlaAttributes, ForbiddenCharactersLeaveTheDataButStayInTheHeldValue)
{
    Dom dom;
    NorlaStyle style(nullptr);
    FixedValueAttr attribute(&style);
    // The literal is split because a \x escape takes all the hex digits that follow it, and b is
    // one; unsplit, the control character and the b would become a single character.
    attribute.Next(L"a\x0001"
                   L"b");
    EXPECT_TRUE(attribute.Export(0, dom.Document(), dom.Root()));
    // The second Export compares with the held value, which still has the control character. Were
    // the filtered "ab" remembered instead, the unchanged value would differ from it and be
    // written again.
    EXPECT_FALSE(attribute.Export(0, dom.Document(), dom.Root()));
    EXPECT_EQ(dom.Written(), (Instructions{{L"FIXED", L"ab"}}));
    EXPECT_EQ(attribute.GetHeldValue(), L"a\x0001"
                                        L"b");
}

TEST(NorlaAttributes, TakesValuesOnlyUnderItsExactName)
{
    NorlaStyle style(nullptr);
    FixedValueAttr attribute(&style);
    // The name differs only in case. A refused value leaves nothing pending, so the caller can
    // offer the same pair to another attribute.
    EXPECT_FALSE(attribute.SetValueIfNamed(L"fixed", L"1"));
    EXPECT_FALSE(attribute.HasPendingValue());
    EXPECT_TRUE(attribute.SetValueIfNamed(L"FIXED", L"1"));
    EXPECT_TRUE(attribute.HasPendingValue());
    // With "1" taken, the same text is no change and neither is an empty one; only a different,
    // non-empty value counts.
    EXPECT_FALSE(attribute.HasChanged(L""));
    EXPECT_FALSE(attribute.HasChanged(L"1"));
    EXPECT_TRUE(attribute.HasChanged(L"2"));
}

// Members are built in the order they are declared: the document first, then the swatches in it,
// then the style and the attribute that point to what precedes them. Destruction runs the other
// way, so the document outlives its users.
class SwatchLookups : public testing::Test
{
protected:
    std::unique_ptr<host::Document> doc_ = NewDocument(L"swatches");
    host::UID first_ = host::Swatches::CreateSwatch(*doc_, L"Rojo", 0xFF0000);
    host::UID tint_ = host::Swatches::CreateTint(*doc_, L"Rojo 50", first_, 50.0);
    // Has the same colour as first_, which lets a test tell a swatch kept from one found by
    // colour.
    host::UID second_ = host::Swatches::CreateSwatch(*doc_, L"Otro rojo", 0xFF0000);
    NorlaStyle style_{doc_.get()};
    FixedValueAttr attribute_{&style_};
};

TEST_F(SwatchLookups, FindsPlainColourSwatchesByUpperCaseText)
{
    // Two swatches have this colour and the look-up gives the earlier one. The text must match in
    // case as well, so the lower-case form finds nothing, and a null document gives the invalid
    // UID.
    EXPECT_EQ(attribute_.FindSwatch(L"#FF0000"), first_);
    EXPECT_EQ(attribute_.FindSwatch(L"#ff0000"), host::kInvalidUID);
    EXPECT_EQ(attribute_.FindSwatch(L"#00FF00"), host::kInvalidUID);
    EXPECT_EQ(NorlaAttributes::FindSwatchByColour(nullptr, L"#FF0000"), host::kInvalidUID);
}

TEST_F(SwatchLookups, ResolveKeepsTheCurrentSwatchOfTheWantedColour)
{
    // The current swatch is passed as the decimal text of its UID. second_ stays although a search
    // by colour would give first_, so an object keeps its swatch among several of one colour.
    EXPECT_EQ(attribute_.ResolveSwatch(std::to_wstring(second_), L"#FF0000"), second_);
    // Here the colour decides: no swatch is black, so the result is invalid, while red gives
    // first_.
    EXPECT_EQ(attribute_.ResolveSwatch(L"0", L"#000000"), host::kInvalidUID);
    EXPECT_EQ(attribute_.ResolveSwatch(L"0", L"#FF0000"), first_);
    // A tint is not a plain colour: the colour is looked up instead.
    EXPECT_EQ(attribute_.ResolveSwatch(std::to_wstring(tint_), L"#FF0000"), first_);
    // Text that is not wholly a number throws and does not fall back to the colour. EXPECT_THROW
    // also accepts types derived from std::bad_cast.
    EXPECT_THROW(attribute_.ResolveSwatch(L"12a", L"#FF0000"), std::bad_cast);
}

struct ColourCase
{
    const char* name;
    host::ColourSpace space;
    // How many numbers there are and what they range over depends on the space: three from 0 to 1
    // for RGB, four for CMYK, one for Grey, and a lightness of up to 100 first for Lab.
    std::vector<double> components;
    const wchar_t* text;
};

class ColourTexts : public testing::TestWithParam<ColourCase>
{
};

TEST_P(ColourTexts, ConvertToTruncatedUpperCaseRGB)
{
    auto doc = NewDocument(L"colours");
    const host::UID swatch =
        host::Swatches::CreateColour(*doc, L"Colour", GetParam().space, GetParam().components);
    EXPECT_EQ(SwatchToHexColor(swatch, doc.get()), GetParam().text);
}

// Half of 255 is 127.5, cut to 127 or 7F where rounding would give 80. Grey counts ink, so 1.0 is
// black and 0.5 is 7F in each channel. MixedInk is not converted and gives black.
INSTANTIATE_TEST_SUITE_P(
    Spaces, ColourTexts,
    testing::Values(ColourCase{"RGBTruncates", host::ColourSpace::RGB, {1.0, 0.5, 0.0}, L"#FF7F00"},
                    ColourCase{"CMYK", host::ColourSpace::CMYK, {0.0, 1.0, 1.0, 0.0}, L"#FF0000"},
                    ColourCase{"LabWhite", host::ColourSpace::Lab, {100.0, 0.0, 0.0}, L"#FFFFFF"},
                    ColourCase{"Grey", host::ColourSpace::Grey, {1.0}, L"#000000"},
                    ColourCase{"GreyHalf", host::ColourSpace::Grey, {0.5}, L"#7F7F7F"},
                    ColourCase{
                        "MixedInkStaysBlack", host::ColourSpace::MixedInk, {1.0, 1.0, 1.0}, L"#000000"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST(SwatchHelpers, NoSwatchIsBlackWithoutTouchingTheDocument)
{
    // The null document shows that the invalid UID is answered before the document is used.
    EXPECT_EQ(SwatchToHexColor(host::kInvalidUID, nullptr), L"#000000");
}

TEST(SwatchHelpers, MakesOneNamedSwatchPerColourAndNumbersRecolouredNames)
{
    auto doc = NewDocument(L"rgb");
    const host::UID made = FindOrCreateSwatchForRGB(doc.get(), 0xFF8000);
    ASSERT_NE(made, host::kInvalidUID);
    EXPECT_EQ(host::Swatches::GetName(*doc, made), L"Zemtek #FF8000");
    // The same colour again gives the swatch made before, and the count of one shows that no
    // second was added.
    EXPECT_EQ(FindOrCreateSwatchForRGB(doc.get(), 0xFF8000), made);
    EXPECT_EQ(host::Swatches::GetSwatches(*doc).size(), 1u);

    // The user recolours it: the next search makes the first free numbered name.
    host::Swatches::SetColour(*doc, made, host::ColourSpace::RGB, {0.0, 0.0, 1.0});
    const host::UID again = FindOrCreateSwatchForRGB(doc.get(), 0xFF8000);
    EXPECT_EQ(host::Swatches::GetName(*doc, again), L"Zemtek #FF8000 (1)");
    // The numbered swatch has the colour asked for; the recoloured one keeps the plain name and is
    // not changed back.
    EXPECT_EQ(SwatchToHexColor(again, doc.get()), L"#FF8000");

    // Another plain swatch of the colour is taken before a new name is made.
    auto other = NewDocument(L"other");
    const host::UID orange = host::Swatches::CreateSwatch(*other, L"Naranja", 0xFF8000);
    // The match is by colour, since the name Naranja has nothing in common with the names made
    // here.
    EXPECT_EQ(FindOrCreateSwatchForRGB(other.get(), 0xFF8000), orange);
    EXPECT_EQ(FindOrCreateSwatch(nullptr, L"#FF8000"), host::kInvalidUID);
}

TEST(NorlaStyles, KeepTheirAttributesInTheWritingOrder)
{
    NorlaTextStyle style(nullptr);
    const auto names = [](const NorlaStyle& s)
    {
        std::vector<std::wstring> out;
        for (const auto& attribute : s.GetAttributes())
            out.push_back(attribute->GetWideName());
        return out;
    };
    // Comparing whole vectors fails on a missing, added or moved attribute. PRULE stands twice, at
    // indexes 11 and 12, and the next test relies on those positions.
    EXPECT_EQ(names(style.GetParagraphStyle()),
              (std::vector<std::wstring>{
                  L"PALIGN",   L"PLINDENT",  L"PRINDENT",     L"PFLINDENT",    L"PLLINDENT", L"PSAFTER",
                  L"PSBEFORE", L"PDCCHARS",  L"PDCLINES",     L"PALIGNBLINE",  L"PALIGNOFL", L"PRULE",
                  L"PRULE",    L"PKOPTIONS", L"PTABS",        L"PBLINE",       L"PHYPHEN",   L"PJUSTIFY",
                  L"PBN",      L"SPANCOL",   L"PBorderColor", L"PBorderStroke"}));
    EXPECT_EQ(names(style.GetCharacterStyle()),
              (std::vector<std::wstring>{L"CFONTFACE", L"CFONTSTYLE", L"CFONTSIZE", L"CLEADING", L"CBLSHIFT",
                                         L"CSCRIPT", L"CCAP", L"CLIGATURE", L"CNOBREAK", L"CCOLOR",
                                         L"CLANGUAGE", L"CTRACKING", L"CKERNING", L"CHSCALE", L"CVSCALE",
                                         L"CUNDERLINE", L"CSTRIKETHROUGH", L"COTFEATURES"}));
    EXPECT_EQ(names(style.GetTableStyle()),
              (std::vector<std::wstring>{L"THF", L"TPROPERTY", L"TLBORDERS", L"TRBORDERS", L"TTBORDERS",
                                         L"TBBORDERS", L"TSPACINGS", L"TRDIMENSIONS", L"TRKEEPS",
                                         L"TCDIMENSIONS", L"TCOLSTROKE", L"TCOLFILLPTN", L"TCOLSTROKEPTN",
                                         L"TROWSTROKE", L"TROWFILLPTN", L"TROWSTROKEPTN"}));
    EXPECT_EQ(
        names(style.GetCellStyle()),
        (std::vector<std::wstring>{L"TEPROPERTY", L"TEPRIORITY", L"TEINSET", L"TEVJUSTIFICATION",
                                   L"TEFBASELINE", L"TETSTROKE", L"TELSTROKE", L"TEBSTROKE", L"TERSTROKE",
                                   L"TEDLINE", L"TEFILLCOLOR", L"TEGFILL", L"TEGSTROKE"}));
}

TEST(NorlaTextStyle, OffersNamesToTheStylesInOrder)
{
    NorlaTextStyle style(nullptr);
    // Both PRULE attributes have the name, so the value decides: the one at index 11 refuses
    // "below:off" and the one at 12 takes it. Neither takes "Above:off", and ApplyByName then
    // returns false.
    EXPECT_TRUE(style.ApplyByName(L"PRULE", L"below:off"));
    EXPECT_FALSE(style.GetParagraphStyle().GetAttributes()[11]->HasPendingValue());
    EXPECT_TRUE(style.GetParagraphStyle().GetAttributes()[12]->HasPendingValue());
    EXPECT_FALSE(style.ApplyByName(L"PRULE", L"Above:off"));
    // CSTYLENAME is not in the character style's list checked above; its value lands in the
    // separate attribute that GetMember returns.
    EXPECT_TRUE(style.ApplyByName(L"CSTYLENAME", L"Quote"));
    EXPECT_EQ(style.GetCharacterStyle().GetMember()->GetHeldValue(), L"Quote");
    EXPECT_TRUE(style.ApplyByName(L"CPI", L"on:7"));
    EXPECT_FALSE(style.ApplyByName(L"CBOLD", L"on"));
    EXPECT_FALSE(style.ApplyByName(L"CITALIC", L"on"));
    // Names are matched exactly here too: TEINSET is in the cell style's list, its lower-case form
    // is not.
    EXPECT_FALSE(style.ApplyByName(L"teinset", L"4:4:4:4"));
    EXPECT_EQ(style.GetCharacterStyle().FindUsedFont(L"Minion Pro", L"Regular"), L"");
    // The font is recorded through the text style and read back from its character style, under
    // family and style name together. Before that the look-up gives empty text.
    style.AddFontUsed(L"Minion Pro", L"Regular", L"DejaVu Serif");
    EXPECT_EQ(style.GetCharacterStyle().FindUsedFont(L"Minion Pro", L"Regular"), L"DejaVu Serif");
}

TEST(NorlaTextStyle, WritesTableAndCellClosersEvenWithoutChanges)
{
    Dom dom;
    auto doc = NewDocument(L"closers");
    const host::UID text = AddStory(*doc, u"x");
    const host::UID table = host::Tables::CreateTable(*doc, text, 0, 1, 1);
    NorlaTextStyle style(doc.get());
    const NorlaTableModel model{doc.get(), table};
    // The first round writes all values once so that they count as unchanged afterwards. Take then
    // empties the record, and only the second round's instructions are compared.
    style.WriteTable(model, dom.Document(), dom.Root());
    style.WriteCell(model, host::Tables::GetCellAt(*doc, table, 0, 0), dom.Document(), dom.Root());
    dom.Take();
    style.WriteTable(model, dom.Document(), dom.Root());
    // One row and one column: their values are those written before.
    EXPECT_EQ(dom.Take(), (Instructions{{L"TATTR", L"off:table"}}));
    // The cell's values are unchanged as well, so its closing instruction is the only one left.
    style.WriteCell(model, host::Tables::GetCellAt(*doc, table, 0, 0), dom.Document(), dom.Root());
    EXPECT_EQ(dom.Take(), (Instructions{{L"TATTR", L"off:cell"}}));
}
} // namespace
