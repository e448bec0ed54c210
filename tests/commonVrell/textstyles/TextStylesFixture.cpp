/*
 * Builds the host documents that the text style tests read and write. NewDocument makes the layer,
 * spread and page that AddStory puts its frame on, and AddStyles adds the named styles, swatches
 * and languages. AddPlaceableStory and AddRichStory call AddStyles first, because they look those
 * up by name, and then grow a story at its end. For each paragraph, Paragraph sets style and
 * attributes before Append adds the text runs, and a run ending in a carriage return opens the
 * next paragraph. Attributes are given by their numeric class with a typed value.
 */
#include "tests/commonVrell/textstyles/TextStylesFixture.h"

#include "host/text/Languages.h"
#include "host/text/TableAttributes.h"
#include "host/text/Tables.h"
#include "host/text/TextFonts.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

namespace textstyles_test
{
namespace
{
using host::AttributeValue;
using V = AttributeValue;

// The UID that AddRedAt212 aims at, so that the red swatch has a number known beforehand.
constexpr host::UID kRedSwatch = 212;

// Swatches up to the UID before the red one stand in for a document's other objects.
host::UID AddRedAt212(host::Document& doc)
{
    // Kept in a list so that the fillers exist together until the count is reached and can all be
    // deleted afterwards.
    std::vector<host::UID> fillers;
    for (;;)
    {
        const host::UID uid = host::Swatches::CreateSwatch(doc, L"Relleno", 0x808080);
        // The filler with UID 211 ends the loop, since 211 + 1 reaches 212. This counts on new
        // objects getting consecutive UIDs. In a document already past 211 the first filler ends
        // the loop and red gets a later UID.
        if (uid + 1 >= kRedSwatch)
        {
            fillers.push_back(uid);
            break;
        }
        fillers.push_back(uid);
    }
    // The fillers go before the red swatch is made, so red gets the next number only as long as
    // deleted UIDs are not given out again.
    for (host::UID filler : fillers)
        doc.DeleteObject(filler);
    return host::Swatches::CreateSwatch(doc, L"Rojo", 0xFF0000);
}

// Counts the character that closes the story too, which is why callers subtract one to get the
// place where new text goes.
int Length(const host::Document& doc, host::UID text)
{
    return host::TextStories::GetLength(doc, text);
}

// Appends text in the formatting given, the paragraph's when the text starts one.
void Append(host::Document& doc, host::UID text, const std::u16string& content,
            const host::AttributeList& character, host::UID characterStyle = host::kInvalidUID)
{
    // Taken before the insertion, since the length grows with it. In an empty story of length 1
    // the first run starts at 0; after the 13 characters of "Texto normal " the next starts at 13.
    const int start = Length(doc, text) - 1;
    host::TextStories::ReplaceText(doc, text, start, 0, content);
    // Old overrides are cleared, the style is applied and the new attributes come last, so the run
    // ends up with just what was asked for, whatever the insertion left on it. Lengths are in
    // UTF-16 units, as content is.
    host::TextStrands::ClearAttributes(doc, text, host::Strand::Character, start,
                                       static_cast<int>(content.size()));
    // Without a character style the run gets the document's basic one, so a style such as Quote
    // does not run on into the text after it.
    host::TextStrands::ApplyStyle(doc, text, host::Strand::Character, start, static_cast<int>(content.size()),
                                  characterStyle != host::kInvalidUID
                                      ? characterStyle
                                      : host::TextStyles::GetDefaults(doc, host::StyleKind::Character).basic);
    if (!character.empty())
        host::TextStrands::SetAttributes(doc, text, host::Strand::Character, start,
                                         static_cast<int>(content.size()), character);
}

// Formats the paragraph at the end of the story, the one that the following Append calls fill.
// Call it after the run whose carriage return closed the previous paragraph; earlier, it would
// reformat that one.
void Paragraph(host::Document& doc, host::UID text, const std::wstring& style,
               const host::AttributeList& attributes)
{
    const int at = Length(doc, text) - 1;
    // The range has length 0 and only marks the paragraph by position, which works while it is
    // still empty. The style is looked up by name, so AddStyles must have run.
    host::TextStrands::ApplyStyle(doc, text, host::Strand::Paragraph, at, 0, FindStyle(doc, style, 0));
    // Removes overrides left from the paragraph before, so an empty attribute list leaves the bare
    // style.
    host::TextStrands::ClearAttributes(doc, text, host::Strand::Paragraph, at, 0);
    if (!attributes.empty())
        host::TextStrands::SetAttributes(doc, text, host::Strand::Paragraph, at, 0, attributes);
}
} // namespace

std::unique_ptr<host::Document> NewDocument(const std::wstring& name)
{
    auto doc = std::make_unique<host::Document>(name);
    // AddStory takes the first layer and the first spread, so both must exist before it is called.
    doc->CreateLayer(L"Capa 1");
    const host::UID spread = doc->CreateSpread();
    // The page measures 595 by 842 points, A4 upright.
    doc->AddPage(spread, {0, 0, 595, 842});
    return doc;
}

// Places a new text frame on the first spread and layer and returns the UID of its story, not of
// the frame. Each call makes another frame and story.
host::UID AddStory(host::Document& doc, const std::u16string& text)
{
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {36, 36, 500, 700}, text);
    return host::TextStories::GetStory(doc, frame);
}

// The kind is a plain number cast to the host's enumeration; this file passes 0 for paragraph, 1
// for character and 2 for table styles.
host::UID FindStyle(const host::Document& doc, const std::wstring& name, int kind)
{
    return host::TextStyles::FindStyle(doc, name, static_cast<host::StyleKind>(kind));
}

void AddStyles(host::Document& doc)
{
    // The defaults come first: the root groups are fetched next, and Append later asks for the
    // basic character style.
    for (auto kind : {host::StyleKind::Paragraph, host::StyleKind::Character, host::StyleKind::Table})
        host::TextStyles::EnsureDefaults(doc, kind);
    const host::UID paragraphs = host::TextStyles::GetRootGroup(doc, host::StyleKind::Paragraph);
    const host::UID body = host::TextStyles::CreateStyle(doc, paragraphs, L"Cuerpo");
    host::TextStyles::SetAttribute(doc, body, 0x1B16, V::Real(12.0));
    host::TextStyles::SetAttribute(doc, body, 0x1B03, V::Real(10.5));
    // Has the same 12.0 for 0x1B16 as Cuerpo, so a change between the two styles changes the name
    // but not that value.
    const host::UID highlight = host::TextStyles::CreateStyle(doc, paragraphs, L"Destacado");
    host::TextStyles::SetAttribute(doc, highlight, 0x1B16, V::Real(12.0));
    host::TextStyles::SetAttribute(doc, highlight, 0x1B7E, V::Int32(1));
    // Makes "List 1" and "List 2", whose 0x1B16 grows with the level: 18.0 and 36.0.
    for (int level : {1, 2})
    {
        const host::UID list =
            host::TextStyles::CreateStyle(doc, paragraphs, L"List " + std::to_wstring(level));
        host::TextStyles::SetAttribute(doc, list, 0x1A418, V::Int32(level));
        host::TextStyles::SetAttribute(doc, list, 0x1B16, V::Real(18.0 * level));
    }
    const host::UID characters = host::TextStyles::GetRootGroup(doc, host::StyleKind::Character);
    // Quote and Aside lie inside a group, yet FindStyle is later given the bare name Quote.
    const host::UID group = host::TextStyles::CreateGroup(doc, characters, L"Body");
    host::TextStyles::CreateStyle(doc, group, L"Quote");
    host::TextStyles::CreateStyle(doc, group, L"Aside");
    // The colon is part of the style's own name; the style lies directly in the root group.
    host::TextStyles::CreateStyle(doc, host::TextStyles::GetRootGroup(doc, host::StyleKind::Table),
                                  L"Main:Wide");
    // A document that already has a Rojo keeps it with the UID it has. Otherwise red is made
    // before Azul, because each object created earlier uses up one of the numbers below 212.
    if (host::Swatches::FindByName(doc, L"Rojo") == host::kInvalidUID)
        AddRedAt212(doc);
    host::Swatches::CreateSwatch(doc, L"Azul", 0x0000FF);
    // The languages must be known to the application, as the results are dereferenced at once. The
    // stories below look both up in the document, one by number and one by name.
    host::Languages::AddToDocument(doc, *host::Languages::FindApplicationLanguage(0x010D));
    host::Languages::AddToDocument(doc, *host::Languages::FindApplicationLanguage(L"Swedish"));
}

// The smaller story: two paragraphs without a table, covering a few character attributes, a change
// of paragraph style and one run in a character style.
host::UID AddPlaceableStory(host::Document& doc)
{
    AddStyles(doc);
    const host::UID text = AddStory(doc, u"");
    const host::UID minion = host::DocumentFonts::GetFamily(doc, L"Minion Pro", true);
    const host::UID english = host::Languages::FindInDocument(doc, static_cast<uint16_t>(0x010D));
    // The base of each run: font family, font style and language are set outright, so they do not
    // depend on the styles.
    const host::AttributeList regular = {
        {0x1B2B, V::Uid(minion)}, {0x1B02, V::Text(L"Regular")}, {0x1B1D, V::Uid(english)}};
    // Returns a copy of the base with the extras assigned over it. An extra of the same class
    // replaces the base value, as Bold does Regular under 0x1B02, and regular itself stays
    // unchanged.
    auto with = [&](host::AttributeList extra)
    {
        host::AttributeList list = regular;
        for (auto& [attributeClass, value] : extra)
            list[attributeClass] = value;
        return list;
    };
    Paragraph(doc, text, L"Cuerpo", {{0x1B73, V::Int32(2)}});
    Append(doc, text, u"Texto normal ", regular);
    // From here each run repeats the attributes of the one before and adds to them: Bold, then
    // 14.0 for 0x1B03, then two more. Between neighbouring runs only the additions differ.
    Append(doc, text, u"negrita", with({{0x1B02, V::Text(L"Bold")}}));
    Append(doc, text, u" grande", with({{0x1B02, V::Text(L"Bold")}, {0x1B03, V::Real(14.0)}}));
    Append(doc, text, u" espaciado\r",
           with({{0x1B02, V::Text(L"Bold")},
                 {0x1B03, V::Real(14.0)},
                 {0x1B0B, V::Real(0.05)},
                 {0x1B06, V::Real(0.9)}}));
    Paragraph(doc, text, L"Destacado", {{0x1B26, V::Real(6.0)}, {0x1B18, V::Real(-6.0)}});
    Append(doc, text, u"Segundo párrafo con ", regular);
    // The run has the character style and the base attributes together. It ends without a carriage
    // return, so this paragraph is the last.
    Append(doc, text, u"cita", regular, FindStyle(doc, L"Quote", 1));
    return text;
}

// Builds the story with the widest range of attributes and returns its UID with those of the red
// swatch and the table, so tests need not search for them. The order of the paragraphs matters,
// since what is written for one depends on the one before.
RichStory AddRichStory(host::Document& doc)
{
    AddStyles(doc);
    RichStory rich;
    // Looked up by name and not assumed to be 212, because AddStyles may have found a Rojo already
    // there.
    rich.red = host::Swatches::FindByName(doc, L"Rojo");
    rich.story = AddStory(doc, u"");
    const host::UID text = rich.story;
    const host::UID minion = host::DocumentFonts::GetFamily(doc, L"Minion Pro", true);
    const host::UID english = host::Languages::FindInDocument(doc, static_cast<uint16_t>(0x010D));
    const host::UID swedish = host::Languages::FindInDocument(doc, std::wstring(L"Swedish"));
    const host::AttributeList regular = {
        {0x1B2B, V::Uid(minion)}, {0x1B02, V::Text(L"Regular")}, {0x1B1D, V::Uid(english)}};
    auto with = [&](host::AttributeList extra)
    {
        host::AttributeList list = regular;
        for (auto& [attributeClass, value] : extra)
            list[attributeClass] = value;
        return list;
    };

    // A paragraph of style Cuerpo: Regular, then Bold, a red run, spacing and kerning.
    Paragraph(doc, text, L"Cuerpo",
              {{0x1B73, V::Int32(2)},
               {0x1B29, V::List({V::List({V::Int32(0), V::Real(36.0), V::Text(L""), V::Text(L".")}),
                                 V::List({V::Int32(3), V::Real(144.0), V::Text(L"."), V::Text(L",")})})}});
    Append(doc, text, u"Texto normal ", regular);
    Append(doc, text, u"negrita", with({{0x1B02, V::Text(L"Bold")}}));
    // Each run starts again from the base, so this one is back to Regular and the next is no
    // longer red.
    Append(doc, text, u" en rojo", with({{0x1B01, V::Uid(rich.red)}, {0x1B42, V::Real(100.0)}}));
    Append(doc, text, u" espaciado",
           with({{0x1B0B, V::Real(0.05)},
                 {0x1B13, V::Real(-0.02)},
                 {0x1B07, V::ClassID(0x13803)},
                 {0x1B06, V::Real(0.9)},
                 {0x1B10, V::Real(4.0)},
                 {0x1B3C, V::Int32(1)},
                 {0x1B11, V::Int32(2)},
                 {0x1B08, V::Bool(false)},
                 {0x1B24, V::Bool(true)}}));
    // Swedish replaces the base's English here, and the following run returns to English.
    Append(doc, text, u" subrayado",
           with({{0x1B2A, V::Int32(1)},
                 {0x1B94, V::Real(2.0)},
                 {0x1B91, V::Real(-2.5)},
                 {0x1B93, V::Real(50.0)},
                 {0x1B92, V::Bool(true)},
                 {0x1B3D, V::Bool(true)},
                 {0x1B1D, V::Uid(swedish)}}));
    Append(doc, text, u" liga\r",
           with({{0x42AE, V::List({V::List({V::Int64(0x6167696C), V::Int32(0)}),
                                   V::List({V::Int64(0x706D6373), V::Int32(0)})})},
                 {0x1B1B, V::Real(14.0)},
                 {0x1B15, V::Real(-9999.0)}}));
    // The same paragraph style, the same indents: only what changes is written.
    Paragraph(doc, text, L"Cuerpo",
              {{0x1B73, V::Int32(2)}, {0x1B17, V::Real(6.0)}, {0x1B0D, V::Int16(1)}, {0x1B0E, V::Int16(3)}});
    Append(doc, text, u"Segundo párrafo con ", regular);
    // The carriage return is part of the run, so the paragraph's end has the Quote style too.
    Append(doc, text, u"cita\r", regular, FindStyle(doc, L"Quote", 1));
    // Another paragraph style with equal indents: everything is written again.
    Paragraph(doc, text, L"Destacado", {{0x1B5C, V::Bool(true)}, {0x1B71, V::Int64(0x100000002LL)},
                                        {0x1B52, V::Int32(2)},   {0x1B4D, V::Real(0.5)},
                                        {0x1B4F, V::Real(3.0)},  {0x1B50, V::Real(1.0)},
                                        {0x1B51, V::Real(2.0)},  {0x1B39, V::Int16(3)},
                                        {0x1B38, V::Bool(true)}, {0x1B37, V::Int32(4)},
                                        {0x1B1F, V::Int32(2)},   {0x1B25, V::Real(28.35)},
                                        {0x1B68, V::Bool(true)}, {0x1B2F, V::Real(0.75)},
                                        {0x1B6B, V::Int32(3)},   {0x1BBD, V::Int16(2)},
                                        {0x1BC3, V::Real(12.0)}, {0x4266, V::Int32(1)},
                                        {0x1B26, V::Real(6.0)},  {0x1B27, V::Real(3.0)},
                                        {0x1B18, V::Real(-6.0)}, {0x1B65, V::Real(1.5)}});
    Append(doc, text, u"Destacado\r", regular);
    // A numbered list paragraph at level 2 in a list style.
    Paragraph(
        doc, text, L"List 2",
        {{0x1A401, V::Int32(2)}, {0x1A418, V::Int32(2)}, {0x1A419, V::Bool(true)}, {0x1A407, V::Int32(3)}});
    Append(doc, text, u"Elemento\r", regular);
    Paragraph(doc, text, L"Cuerpo",
              {{0x1A401, V::Int32(1)}, {0x1A406, V::List({V::Int32(0), V::Int32(8226)})}});
    Append(doc, text, u"Viñeta\r", regular);
    // The empty list drops the list attributes of the paragraph before and leaves plain Cuerpo.
    Paragraph(doc, text, L"Cuerpo", {});
    // No carriage return follows, so the table and the closing text belong to this same paragraph.
    Append(doc, text, u"Tabla:", regular);

    // A 3 x 4 table: two equal cells, then one of other insets.
    const int at = Length(doc, text) - 1;
    rich.table = host::Tables::CreateTable(doc, text, at, 3, 4, 100.0);
    // The table style goes on before the direct attributes, which then run from wide to narrow:
    // the whole table, row 1, column 2, single cells.
    host::Tables::SetStyle(doc, rich.table, FindStyle(doc, L"Main:Wide", 2));
    host::TableAttributes::ApplyToTable(
        doc, rich.table, {{0xB662, V::Real(6.0)}, {0x1040A, V::Bool(true)}, {0xB654, V::Uid(rich.red)}});
    host::TableAttributes::ApplyToRow(doc, rich.table, 1, {{0xB60C, V::Real(20.0)}});
    host::TableAttributes::ApplyToColumn(doc, rich.table, 2, {{0xB60D, V::Real(150.0)}});
    // Touches one cell, row 0 and column 2, so the two cells before it stay equal and this one
    // differs from them.
    host::TableAttributes::ApplyToCells(doc, rich.table, {0, 2, 1, 1},
                                        {{0xB62B, V::Real(8.0)}, {0xB63D, V::Uid(rich.red)}});
    host::TableAttributes::ApplyToCells(doc, rich.table, {1, 0, 1, 1},
                                        {{0xB6CD, V::List({V::Real(0.5), V::Real(0.5), V::Real(0.0),
                                                           V::Real(1.0), V::Real(1.0), V::Real(0.25)})}});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Each cell has a text of its own, named by position: row 1, column 2 gets "c12". One
            // digit each is enough for 3 rows and 4 columns.
            const host::UID cellText =
                host::Tables::GetCellText(doc, host::Tables::GetCellAt(doc, rich.table, r, c));
            host::TextStories::SetText(doc, cellText,
                                       std::u16string(u"c") + char16_t(u'0' + r) + char16_t(u'0' + c));
        }
    // Append measures the story anew, so this run lands after the table and shows that text goes
    // on behind it.
    Append(doc, text, u" fin", regular);
    return rich;
}
} // namespace textstyles_test
