#include "tools/textstyles/StoryXmlReader.h"

#include "commonVrell/textstyles/NorlaTextStyle.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace xercesc;

namespace
{
std::wstring Wide(const XMLCh* text)
{
    // As NorlaXMLChConv converts it (empty for a lone surrogate), without its copies.
    return text != nullptr ? Utf16ToWide(text, std::char_traits<char16_t>::length(text)) : std::wstring();
}

bool IsElement(const DOMNode& node, const char16_t* name)
{
    return node.getNodeType() == DOMNode::ELEMENT_NODE && std::u16string_view(node.getNodeName()) == name;
}

std::wstring TargetOf(const DOMNode& node)
{
    return Wide(static_cast<const DOMProcessingInstruction&>(node).getTarget());
}

std::wstring DataOf(const DOMNode& node)
{
    return Wide(static_cast<const DOMProcessingInstruction&>(node).getData());
}

int NumberField(const std::vector<std::wstring>& fields, size_t i, int fallback)
{
    if (i >= fields.size())
        return fallback;
    // Cut to 32 bits, a larger number would name another row or column.
    const int64_t value = norla::values::ParseInt(fields[i]);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw std::out_of_range("the number " + WideToUtf8(fields[i]) + " is out of range");
    return static_cast<int>(value);
}

std::size_t Mix(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

uint64_t BitsOf(double real)
{
    uint64_t bits;
    std::memcpy(&bits, &real, sizeof bits);
    return bits;
}

// Identical values: equal, and numbers of the same bits (0 and -0 are equal, not identical). A
// format is kept as it was read, so that each run keeps its own values.
bool Identical(const host::AttributeValue& a, const host::AttributeValue& b)
{
    if (a.GetType() != b.GetType())
        return false;
    switch (a.GetType())
    {
    case host::AttributeType::Real:
        return BitsOf(a.AsReal()) == BitsOf(b.AsReal());
    case host::AttributeType::List:
        return a.AsList().size() == b.AsList().size() &&
               std::equal(a.AsList().begin(), a.AsList().end(), b.AsList().begin(), Identical);
    default:
        return a == b;
    }
}

bool Identical(const host::StrandRun& a, const host::StrandRun& b)
{
    return a.style == b.style && a.attributes.size() == b.attributes.size() &&
           std::equal(a.attributes.begin(), a.attributes.end(), b.attributes.begin(),
                      [](const auto& x, const auto& y)
                      { return x.first == y.first && Identical(x.second, y.second); });
}

// Identical values hash alike.
std::size_t HashOf(const host::AttributeValue& value)
{
    std::size_t hash = static_cast<std::size_t>(value.GetType());
    switch (value.GetType())
    {
    case host::AttributeType::Bool:
        return Mix(hash, value.AsBool() ? 1 : 0);
    case host::AttributeType::Real:
        return Mix(hash, static_cast<std::size_t>(BitsOf(value.AsReal())));
    case host::AttributeType::Text:
        return Mix(hash, std::hash<std::wstring>{}(value.AsText()));
    case host::AttributeType::List:
        for (const host::AttributeValue& item : value.AsList())
            hash = Mix(hash, HashOf(item));
        return hash;
    default:
        return Mix(hash, static_cast<std::size_t>(value.AsInt64()));
    }
}

std::size_t HashOf(const host::StrandRun& format)
{
    std::size_t hash = format.style;
    for (const auto& [attributeClass, value] : format.attributes)
        hash = Mix(Mix(hash, attributeClass), HashOf(value));
    return hash;
}

bool SameFormat(const host::StrandRun& a, const host::StrandRun& b)
{
    return a.style == b.style && a.attributes == b.attributes;
}

void Merge(host::StrandRun& state, const host::AttributeList& attributes, host::UID style)
{
    if (style != host::kInvalidUID)
        state.style = style;
    for (const auto& [attributeClass, value] : attributes)
        state.attributes[attributeClass] = value;
}
} // namespace

namespace
{
host::CellArea CellAreaOf(const std::wstring& data)
{
    const auto fields = norla::values::Split(data);
    return {NumberField(fields, 0, 0), NumberField(fields, 1, 0), NumberField(fields, 2, 1),
            NumberField(fields, 3, 1)};
}

// The cells a table's content describes: the area of each TABLECELL, and the one in force at a
// cell (the first cell's, before any TABLECELL, at the top left). Areas that are no numbers are
// reported when the table is read.
std::vector<host::CellArea> DescribedCells(const DOMElement& table)
{
    std::vector<host::CellArea> cells;
    host::CellArea area;
    for (const DOMNode* node = table.getFirstChild(); node != nullptr; node = node->getNextSibling())
    {
        if (node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE && TargetOf(*node) == L"TABLECELL")
        {
            try
            {
                area = CellAreaOf(DataOf(*node));
                cells.push_back(area);
            }
            catch (const std::exception&)
            {
            }
        }
        else if (IsElement(*node, u"Cell"))
            cells.push_back(area);
    }
    return cells;
}
} // namespace

void StoryXmlReader::FormatRuns::Clear()
{
    formats.clear();
    runs.clear();
    selfEqual.clear();
    byHash.clear();
    steps.clear();
    current = -1;
}

int StoryXmlReader::FormatRuns::Find(const host::StrandRun& format)
{
    const std::size_t hash = HashOf(format);
    const auto [from, to] = byHash.equal_range(hash);
    for (auto it = from; it != to; ++it)
        if (Identical(formats[static_cast<std::size_t>(it->second)], format))
            return it->second;
    const int index = static_cast<int>(formats.size());
    formats.push_back({0, 0, format.style, format.attributes});
    selfEqual.push_back(SameFormat(format, format));
    byHash.emplace(hash, index);
    return index;
}

int StoryXmlReader::FormatRuns::Follow(int from, host::UID style, const host::AttributeList& values,
                                       const host::StrandRun& reached)
{
    std::size_t hash = Mix(static_cast<std::size_t>(from), style);
    for (const auto& [attributeClass, value] : values)
        hash = Mix(Mix(hash, attributeClass), HashOf(value));
    const auto [first, last] = steps.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        const Step& step = it->second;
        if (step.from == from && step.style == style && step.values.size() == values.size() &&
            std::equal(values.begin(), values.end(), step.values.begin(),
                       [](const auto& x, const auto& y)
                       { return x.first == y.first && Identical(x.second, y.second); }))
            return step.to;
    }
    const int to = Find(reached);
    steps.emplace(hash, Step{from, style, values, to});
    return to;
}

void StoryXmlReader::FormatRuns::Extend(int length, const host::StrandRun& reached)
{
    if (current < 0)
        current = Find(reached);
    // A run joins the one before when their formats are equal, and keeps its own (a format with
    // a value unequal to itself is equal to none).
    if (!runs.empty())
    {
        host::FormatRun& last = runs.back();
        if (last.format == current ? selfEqual[static_cast<std::size_t>(current)] != 0
                                   : SameFormat(formats[static_cast<std::size_t>(last.format)],
                                                formats[static_cast<std::size_t>(current)]))
        {
            last.length += length;
            return;
        }
    }
    runs.push_back({length, current});
}

void StoryXmlReader::Read(const DOMElement& root, host::UID text)
{
    NorlaTextStyle style(&doc_);
    Pending pending;
    Start(pending, text);
    TableSize table;
    ReadChildren(root, pending, style, table);
    Flush(pending);
}

void StoryXmlReader::Start(Pending& pending, host::UID text) const
{
    pending.text = text;
    pending.at = host::TextStories::GetLength(doc_, text) - 1;
    pending.content.clear();
    pending.paragraphRuns.Clear();
    pending.characterRuns.Clear();
    pending.model.reset();
    // New text takes the paragraph it lands in and the character run before it.
    pending.paragraph = host::TextStrands::GetRunAt(doc_, text, host::Strand::Paragraph, pending.at);
    pending.character = host::TextStrands::GetRunAt(doc_, text, host::Strand::Character,
                                                    pending.at > 0 ? pending.at - 1 : pending.at);
}

void StoryXmlReader::ReadChildren(const DOMNode& parent, Pending& pending, NorlaTextStyle& style,
                                  TableSize& table)
{
    for (const DOMNode* node = parent.getFirstChild(); node != nullptr; node = node->getNextSibling())
    {
        switch (node->getNodeType())
        {
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
        {
            const std::wstring target = TargetOf(*node);
            const std::wstring data = DataOf(*node);
            // The reader's own instructions; the rest (CBOLD, CITALIC, TATTR) change nothing.
            if (style.ApplyByName(target, data) || target != L"TABLE")
                break;
            try
            {
                const auto fields = norla::values::Split(data);
                table = {NumberField(fields, 0, 0), NumberField(fields, 1, 0)};
            }
            catch (const std::exception& failure)
            {
                Report(L"TABLE " + data, failure);
                table = {};
            }
            break;
        }
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE:
            AddRun(pending, node->getNodeValue(), style);
            break;
        case DOMNode::ELEMENT_NODE:
            if (IsElement(*node, u"Table"))
                ReadTable(*static_cast<const DOMElement*>(node), pending, style, table);
            break;
        default:
            break;
        }
    }
}

void StoryXmlReader::TakePending(Pending& pending, NorlaTextStyle& style)
{
    if (!pending.model)
    {
        pending.model = std::make_shared<NorlaTextModel>(doc_, pending.text);
        style.SetHostObjects(pending.model);
    }
    // The formats reached are found among those met again only when something may have changed them.
    // A format reached by the same values from the same format is the same again.
    const std::size_t paragraphCount = pending.paragraph.attributes.size();
    const std::size_t characterCount = pending.character.attributes.size();
    style.DropReplacedCarried(pending.paragraph.attributes, pending.character.attributes);
    if (pending.paragraph.attributes.size() != paragraphCount)
        pending.paragraphRuns.current = -1;
    if (pending.character.attributes.size() != characterCount)
        pending.characterRuns.current = -1;
    const int paragraphFrom = pending.paragraphRuns.current;
    const int characterFrom = pending.characterRuns.current;
    try
    {
        host::AttributeList paragraph;
        host::AttributeList character;
        style.ApplyParagraphAttributes(paragraph);
        style.ApplyCPIStyle();
        style.ApplyCharacterAttributes(character);
        const host::UID paragraphStyle =
            style.GetParagraphStyle().FindPendingStyle(static_cast<int>(host::StyleKind::Paragraph));
        const host::UID characterStyle =
            style.GetCharacterStyle().FindPendingStyle(static_cast<int>(host::StyleKind::Character));
        const bool paragraphChanges = !paragraph.empty() || paragraphStyle != host::kInvalidUID;
        const bool characterChanges = !character.empty() || characterStyle != host::kInvalidUID;
        if (paragraphChanges)
            pending.paragraphRuns.current = -1;
        if (characterChanges)
            pending.characterRuns.current = -1;
        Merge(pending.paragraph, paragraph, paragraphStyle);
        Merge(pending.character, character, characterStyle);
        if (paragraphChanges && paragraphFrom >= 0)
            pending.paragraphRuns.current =
                pending.paragraphRuns.Follow(paragraphFrom, paragraphStyle, paragraph, pending.paragraph);
        if (characterChanges && characterFrom >= 0)
            pending.characterRuns.current =
                pending.characterRuns.Follow(characterFrom, characterStyle, character, pending.character);
    }
    catch (const std::exception& failure)
    {
        Report(fmt::format(L"the run at {} of text {}", pending.at + static_cast<int>(pending.content.size()),
                           pending.text),
               failure);
    }
    // Pending values govern only the run they were read in front of; the values of a table
    // stand between its TABLE instruction and its anchor, and are applied once it is made.
    style.ResetRunValues();
}

void StoryXmlReader::AddRun(Pending& pending, const std::u16string& content, NorlaTextStyle& style)
{
    if (content.empty())
        return;
    TakePending(pending, style);
    const int length = static_cast<int>(content.size());
    pending.content += content;
    pending.paragraphRuns.Extend(length, pending.paragraph);
    pending.characterRuns.Extend(length, pending.character);
}

void StoryXmlReader::Flush(Pending& pending)
{
    // The text changes after this (here, or by the table that follows).
    pending.model.reset();
    if (pending.content.empty())
        return;
    host::TextStories::ReplaceText(doc_, pending.text, pending.at, 0, pending.content);
    // The paragraph the text ends in, the end character's, carries the formatting reached.
    const int length = static_cast<int>(pending.content.size());
    FormatRuns& paragraphs = pending.paragraphRuns;
    if (paragraphs.current < 0)
        paragraphs.current = paragraphs.Find(pending.paragraph);
    paragraphs.runs.push_back({1, paragraphs.current});
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Paragraph, pending.at,
                               std::move(paragraphs.formats), paragraphs.runs);
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Character, pending.at,
                               std::move(pending.characterRuns.formats), pending.characterRuns.runs);
    pending.at += length;
    pending.content.clear();
    pending.paragraphRuns.Clear();
    pending.characterRuns.Clear();
}

void StoryXmlReader::ReadTable(const DOMElement& element, Pending& pending, NorlaTextStyle& style,
                               const TableSize& table)
{
    if (table.rows < 1 || table.columns < 1 || table.rows > host::Tables::kMaxRowsOrColumns ||
        table.columns > host::Tables::kMaxRowsOrColumns)
    {
        Report(L"a table", std::runtime_error("the table has no size"));
        return;
    }
    // The anchor character takes the pending values as a run of text would.
    TakePending(pending, style);
    Flush(pending);
    // Only the cells the content describes are made: a table of a size its content does not
    // fill costs no more than what it holds.
    const host::UID created = host::Tables::CreateTable(doc_, pending.text, pending.at, table.rows,
                                                        table.columns, DescribedCells(element));
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Character, pending.at,
                               {{0, 1, pending.character.style, pending.character.attributes}});
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Paragraph, pending.at,
                               {{0, 1, pending.paragraph.style, pending.paragraph.attributes}});
    ++pending.at;
    const NorlaTableModel model{&doc_, created};
    try
    {
        style.ApplyTableAttributes(model);
    }
    catch (const std::exception& failure)
    {
        Report(L"the attributes of a table", failure);
    }
    // Logged where they were skipped.
    for (std::wstring& skipped : style.GetTableStyle().TakeSkippedValues())
        problems_.push_back(std::move(skipped));
    style.GetTableStyle().ResetAll();
    host::CellArea area;
    for (const DOMNode* node = element.getFirstChild(); node != nullptr; node = node->getNextSibling())
    {
        if (node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE)
        {
            const std::wstring target = TargetOf(*node);
            const std::wstring data = DataOf(*node);
            if (style.ApplyByName(target, data) || target != L"TABLECELL")
                continue;
            try
            {
                area = CellAreaOf(data);
                // An area the table could not take as it was made is merged, or refused, here.
                if (host::Tables::GetCellArea(
                        doc_, host::Tables::GetCellAt(doc_, created, area.row, area.column)) != area)
                    host::Tables::MergeCells(doc_, created, area);
            }
            catch (const std::exception& failure)
            {
                Report(L"TABLECELL " + data, failure);
            }
        }
        else if (IsElement(*node, u"Cell"))
            ReadCell(*node, created, area, style);
    }
    // A cell value is written where it changes from the cell before, so it governs every
    // following cell of its table.
    style.GetCellStyle().ResetAll();
}

void StoryXmlReader::ReadCell(const DOMNode& cell, host::UID table, const host::CellArea& area,
                              NorlaTextStyle& style)
{
    try
    {
        style.ApplyCellAttributes({&doc_, table}, area.row, area.column);
    }
    catch (const std::exception& failure)
    {
        Report(fmt::format(L"the attributes of cell {}:{}", area.row, area.column), failure);
    }
    const host::UID cellText =
        host::Tables::GetCellText(doc_, host::Tables::GetCellAt(doc_, table, area.row, area.column));
    if (cellText == host::kInvalidUID)
        return;
    // A cell's text is a text of its own, read with a text style of its own.
    NorlaTextStyle cellStyle(&doc_);
    Pending pending;
    Start(pending, cellText);
    TableSize nested;
    ReadChildren(cell, pending, cellStyle, nested);
    Flush(pending);
}

void StoryXmlReader::Report(const std::wstring& what, const std::exception& failure)
{
    const std::wstring line = what + L": " + Utf8ToWide(failure.what());
    problems_.push_back(line);
    Logger::Instance().Log(Logger::Warn, "content XML not applied: " + WideToUtf8(line));
}
