// The typed views over the attribute mechanism: a text scanner over runs with the defaults of
// every class, fonts, languages, swatches of every colour space and table attributes.
#include "host/text/AttributeDefaults.h"
#include "host/text/Languages.h"
#include "host/text/TableAttributes.h"
#include "host/text/Tables.h"
#include "host/text/TextFonts.h"
#include "host/text/TextScanner.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <gtest/gtest.h>

using namespace host;
using V = AttributeValue;

namespace
{
// Each test gets a fresh document holding one story of two paragraphs. Positions run a to d at 0
// to 3, the paragraph end at 4, e to h at 5 to 8, and the story's end character at 9. The
// expectations below count in these positions, so changing the text shifts them.
struct ScannerFixture : testing::Test
{
    // Members initialise in declaration order, and the later ones take doc, layer and spread as
    // arguments, so this order must stay.
    Document doc{L"views"};
    UID layer = doc.CreateLayer(L"L");
    UID spread = doc.CreateSpread();
    UID text = TextStories::GetStory(
        doc, TextStories::CreateTextFrame(doc, spread, layer, {0, 0, 300, 300}, u"abcd\refgh"));
};

TEST_F(ScannerFixture, RunsEndAtFormattingAndParagraphChanges)
{
    // The two numbers are a start and a length: b and c, positions 1 and 2, take the value, which
    // splits the first paragraph into the runs 0, 1 to 2 and 3 to 4.
    TextStrands::SetAttributes(doc, text, Strand::Character, 1, 2, {{0x1B03, V::Real(20.0)}});
    const TextScanner scanner(doc, text);
    EXPECT_EQ(scanner.GetRunStart(2), 1);
    // The length counts from the position asked for to the end of its run, not over the whole run,
    // so position 2 gives 1 although its run holds two characters.
    EXPECT_EQ(scanner.GetRunLength(2), 1);
    EXPECT_EQ(scanner.GetRunLength(3), 2) << "d and the paragraph end";
    EXPECT_EQ(scanner.GetRunLength(5), 5) << "the last paragraph and the end character";
    // A position past the end of the story gives zero, not an error.
    EXPECT_EQ(scanner.GetRunLength(99), 0);
    EXPECT_EQ(scanner.GetValueAt(0x1B03, 1), V::Real(20.0));
    EXPECT_EQ(scanner.GetValueAt(0x1B03, 0), V::Real(12.0)) << "the default";
    // An attribute with neither an override nor a default gives no value.
    EXPECT_EQ(scanner.GetValueAt(0x1234, 0), std::nullopt);
    // Here the second number is an exclusive end: 1 to 3 covers b and c, which agree. Starting at
    // 0 adds a, still at 12, and a mixed range gives no value.
    EXPECT_EQ(scanner.GetValueOver(0x1B03, 1, 3), V::Real(20.0));
    EXPECT_EQ(scanner.GetValueOver(0x1B03, 0, 3), std::nullopt);
}

TEST_F(ScannerFixture, StylesUnderLocalAttributes)
{
    TextStyles::EnsureDefaults(doc, StyleKind::Paragraph);
    const UID style = TextStyles::CreateStyle(doc, TextStyles::GetRootGroup(doc), L"Cuerpo");
    TextStyles::SetAttribute(doc, style, 0x1B16, V::Real(12.0));
    TextStyles::SetAttribute(doc, style, 0x1B03, V::Real(9.0));
    // Covering one character is enough to style its whole paragraph, which is why position 2 below
    // reads the style's value.
    TextStrands::ApplyStyle(doc, text, Strand::Paragraph, 0, 1, style);
    TextStrands::SetAttributes(doc, text, Strand::Character, 0, 1, {{0x1B03, V::Real(11.0)}});
    const TextScanner scanner(doc, text);
    EXPECT_EQ(scanner.GetParagraphStyle(0), style);
    EXPECT_EQ(scanner.GetValueAt(0x1B16, 2), V::Real(12.0));
    // The value is looked up in layers: local attributes first, then the paragraph style, then the
    // default. Position 0 gives 11 locally, while position 1 falls back to the style's 9.
    EXPECT_EQ(scanner.GetValueAt(0x1B03, 0), V::Real(11.0));
    EXPECT_EQ(scanner.GetValueAt(0x1B03, 1), V::Real(9.0));
    // Position 6 lies in the second paragraph, which the style was not applied to, so the default
    // answers.
    EXPECT_EQ(scanner.GetValueAt(0x1B16, 6), V::Real(0.0));
}

struct SwatchCase
{
    const char* name;
    ColourSpace space;
    std::vector<double> components;
    // Expected colour packed with red in the high byte, then green, then blue.
    uint32_t rgb;
};

class SwatchColours : public testing::TestWithParam<SwatchCase>
{
};

TEST_P(SwatchColours, ConvertToRGB)
{
    Document doc{L"swatches"};
    const UID swatch = Swatches::CreateColour(doc, L"c", GetParam().space, GetParam().components);
    // The RGB value is derived from the components, while space and components must come back
    // exactly as given, without a round trip through RGB.
    EXPECT_EQ(Swatches::GetColour(doc, swatch), GetParam().rgb);
    EXPECT_EQ(Swatches::GetSpace(doc, swatch), GetParam().space);
    EXPECT_EQ(Swatches::GetComponents(doc, swatch), GetParam().components);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, SwatchColours,
    testing::Values(SwatchCase{"RGB", ColourSpace::RGB, {1.0, 0.5, 0.0}, 0xFF7F00},
                    SwatchCase{"CMYK", ColourSpace::CMYK, {0.0, 0.0, 0.0, 1.0}, 0x000000},
                    SwatchCase{"CMYKCyan", ColourSpace::CMYK, {1.0, 0.0, 0.0, 0.0}, 0x00FFFF},
                    SwatchCase{"LabBlack", ColourSpace::Lab, {0.0, 0.0, 0.0}, 0x000000},
                    SwatchCase{"Grey", ColourSpace::Grey, {0.0}, 0xFFFFFF},
                    SwatchCase{"MixedInk", ColourSpace::MixedInk, {0.5}, 0x000000}),
    [](const testing::TestParamInfo<SwatchCase>& info) { return info.param.name; });

TEST(Swatches, TintsAndGradientsAreNoColourSwatches)
{
    Document doc{L"kinds"};
    const UID red = Swatches::CreateSwatch(doc, L"Rojo", 0xFF0000);
    const UID blue = Swatches::CreateSwatch(doc, L"Azul", 0x0000FF);
    const UID tint = Swatches::CreateTint(doc, L"Rojo 40", red, 40.0);
    const UID gradient = Swatches::CreateGradient(doc, L"Degradado", red, blue);
    EXPECT_EQ(Swatches::GetKind(doc, red), SwatchKind::Colour);
    EXPECT_EQ(Swatches::GetKind(doc, tint), SwatchKind::Tint);
    EXPECT_EQ(Swatches::GetKind(doc, gradient), SwatchKind::Gradient);
    // A tint has no components of its own, though it is still found by name like other swatches.
    EXPECT_TRUE(Swatches::GetComponents(doc, tint).empty());
    EXPECT_EQ(Swatches::FindByName(doc, L"Rojo 40"), tint);
}

TEST(Fonts, ApplicationFacesAndTheDocumentList)
{
    EXPECT_TRUE(ApplicationFonts::Find(L"DejaVu Sans", L"Bold").has_value());
    EXPECT_FALSE(ApplicationFonts::Find(L"Minion Pro", L"Regular").has_value());
    EXPECT_EQ(ApplicationFonts::FindByFullName(L"DejaVu Serif Bold Italic"),
              (FontFace{L"DejaVu Serif", L"Bold Italic"}));
    EXPECT_EQ(ApplicationFonts::GetDefault().GetFullName(), L"DejaVu Sans");
    EXPECT_TRUE((FontFace{L"X", L"Bold Oblique"}).IsBold());
    // Oblique counts as italic too.
    EXPECT_TRUE((FontFace{L"X", L"Bold Oblique"}).IsItalic());
    EXPECT_FALSE((FontFace{L"X", L"Regular"}).IsBold());
    Document doc{L"fonts"};
    // The last argument decides whether an absent family is added: false only looks it up, and a
    // repeated true returns the existing entry rather than a duplicate.
    EXPECT_EQ(DocumentFonts::GetFamily(doc, L"Minion Pro", false), kInvalidUID);
    const UID minion = DocumentFonts::GetFamily(doc, L"Minion Pro", true);
    EXPECT_EQ(DocumentFonts::GetFamily(doc, L"Minion Pro", true), minion);
    EXPECT_EQ(DocumentFonts::GetFamilyName(doc, minion), L"Minion Pro");
    EXPECT_FALSE(ApplicationFonts::HasFamily(L"Minion Pro")) << "reported not available";
}

TEST(Languages, DocumentsTakeThemFromTheApplication)
{
    Document doc{L"languages"};
    // The cast selects the overload that searches by number; the other one used here searches by
    // name.
    EXPECT_EQ(Languages::FindInDocument(doc, static_cast<uint16_t>(0x010D)), kInvalidUID);
    // The lookup result is dereferenced directly, so the application's list must contain this
    // language.
    const UID english = Languages::AddToDocument(doc, *Languages::FindApplicationLanguage(0x010D));
    EXPECT_EQ(Languages::FindInDocument(doc, static_cast<uint16_t>(0x010D)), english);
    EXPECT_EQ(Languages::FindInDocument(doc, std::wstring(L"English: USA")), english);
    EXPECT_EQ(Languages::Get(doc, english), (Language{L"English: USA", 0x010D}));
    EXPECT_TRUE(Languages::IsLanguage(doc, english));
    EXPECT_FALSE(Languages::FindApplicationLanguage(L"Klingon").has_value());
}

TEST_F(ScannerFixture, TableAttributesOverDefaultsAndOverrides)
{
    // The table goes in at position 2 with two rows and three columns, so valid rows are 0 and 1
    // and valid columns 0 to 2.
    const UID table = Tables::CreateTable(doc, text, 2, 2, 3);
    EXPECT_EQ(TableAttributes::GetTable(doc, table, 0xB662), V::Real(4.0));
    EXPECT_EQ(TableAttributes::GetCell(doc, Tables::GetCellAt(doc, table, 0, 0), 0xB62B), V::Real(4.0));
    EXPECT_EQ(TableAttributes::GetTable(doc, table, 0x1234), std::nullopt);
    TableAttributes::ApplyToTable(doc, table, {{0xB662, V::Real(6.0)}});
    EXPECT_TRUE(TableAttributes::ApplyToRow(doc, table, 1, {{0xB60C, V::Real(20.0)}}));
    // Row 2 is one past the last, so the call reports false; a negative column is refused
    // likewise.
    EXPECT_FALSE(TableAttributes::ApplyToRow(doc, table, 2, {{0xB60C, V::Real(20.0)}}));
    EXPECT_TRUE(TableAttributes::ApplyToColumn(doc, table, 2, {{0xB60D, V::Real(90.0)}}));
    EXPECT_FALSE(TableAttributes::ApplyToColumn(doc, table, -1, {{0xB60D, V::Real(90.0)}}));
    // The area starts at row 0, column 1 and spans two by two, reaching cell 1, 2 but not cell 1,
    // 0.
    EXPECT_TRUE(TableAttributes::ApplyToCells(doc, table, {0, 1, 2, 2}, {{0xB62B, V::Real(8.0)}}));
    // This area starts in the last row and last column, so a span of two leaves the grid. The
    // whole call is refused, and cell 1, 2 keeps 8 below.
    EXPECT_FALSE(TableAttributes::ApplyToCells(doc, table, {1, 2, 1, 2}, {{0xB62B, V::Real(9.0)}}));
    EXPECT_EQ(TableAttributes::GetTable(doc, table, 0xB662), V::Real(6.0));
    EXPECT_EQ(TableAttributes::GetRow(doc, table, 1, 0xB60C), V::Real(20.0));
    EXPECT_EQ(TableAttributes::GetRow(doc, table, 2, 0xB60C), std::nullopt);
    EXPECT_EQ(TableAttributes::GetColumn(doc, table, 2, 0xB60D), V::Real(90.0));
    EXPECT_EQ(TableAttributes::GetCell(doc, Tables::GetCellAt(doc, table, 1, 2), 0xB62B), V::Real(8.0));
    // Outside the area the cell still reads its default.
    EXPECT_EQ(TableAttributes::GetCell(doc, Tables::GetCellAt(doc, table, 1, 0), 0xB62B), V::Real(4.0));
}
} // namespace
