#include "tools/textstyles/StoryXmlReader.h"

#include "commonVrell/textstyles/NorlaTextStyle.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "common/Logger.h"
#include "common/NorlaXMLChConv.h"
#include "host/text/Tables.h"
#include "common/TextConversions.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <xercesc/dom/DOM.hpp>

#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace xercesc;

namespace
{
std::wstring Wide(const XMLCh* text)
{
    return NorlaXMLChConv(text).GetWide();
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
    return i < fields.size() ? static_cast<int>(norla::values::ParseInt(fields[i])) : fallback;
}

// Text read in the format of the run before it lengthens that run: a run copies its format,
// and most neighbours share theirs.
void Extend(std::vector<host::StrandRun>& runs, int offset, int length, const host::StrandRun& format)
{
    if (!runs.empty())
    {
        host::StrandRun& last = runs.back();
        if (last.start + last.length == offset && last.style == format.style && last.attributes == format.attributes)
        {
            last.length += length;
            return;
        }
    }
    runs.push_back({offset, length, format.style, format.attributes});
}

void Merge(host::StrandRun& state, const host::AttributeList& attributes, host::UID style)
{
    if (style != host::kInvalidUID)
        state.style = style;
    for (const auto& [attributeClass, value] : attributes)
        state.attributes[attributeClass] = value;
}
} // namespace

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
    pending.paragraphRuns.clear();
    pending.characterRuns.clear();
    pending.model.reset();
    // New text takes the paragraph it lands in and the character run before it.
    pending.paragraph = host::TextStrands::GetRunAt(doc_, text, host::Strand::Paragraph, pending.at);
    pending.character =
        host::TextStrands::GetRunAt(doc_, text, host::Strand::Character, pending.at > 0 ? pending.at - 1 : pending.at);
}

void StoryXmlReader::ReadChildren(const DOMNode& parent, Pending& pending, NorlaTextStyle& style, TableSize& table)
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
            catch (const std::bad_cast& failure)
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
    style.DropReplacedCarried(pending.paragraph.attributes, pending.character.attributes);
    try
    {
        host::AttributeList paragraph;
        host::AttributeList character;
        style.ApplyParagraphAttributes(paragraph);
        style.ApplyCPIStyle();
        style.ApplyCharacterAttributes(character);
        Merge(pending.paragraph, paragraph,
              style.GetParagraphStyle().FindPendingStyle(static_cast<int>(host::StyleKind::Paragraph)));
        Merge(pending.character, character,
              style.GetCharacterStyle().FindPendingStyle(static_cast<int>(host::StyleKind::Character)));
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
    const int offset = static_cast<int>(pending.content.size());
    const int length = static_cast<int>(content.size());
    pending.content += content;
    Extend(pending.paragraphRuns, offset, length, pending.paragraph);
    Extend(pending.characterRuns, offset, length, pending.character);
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
    pending.paragraphRuns.push_back({length, 1, pending.paragraph.style, pending.paragraph.attributes});
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Paragraph, pending.at,
                               std::move(pending.paragraphRuns));
    host::TextStrands::Overlay(doc_, pending.text, host::Strand::Character, pending.at,
                               std::move(pending.characterRuns));
    pending.at += length;
    pending.content.clear();
    pending.paragraphRuns.clear();
    pending.characterRuns.clear();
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
    const host::UID created = host::Tables::CreateTable(doc_, pending.text, pending.at, table.rows, table.columns);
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
                const auto fields = norla::values::Split(data);
                area = {NumberField(fields, 0, 0), NumberField(fields, 1, 0), NumberField(fields, 2, 1),
                        NumberField(fields, 3, 1)};
                if (area.rowSpan > 1 || area.columnSpan > 1)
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

void StoryXmlReader::ReadCell(const DOMNode& cell, host::UID table, const host::CellArea& area, NorlaTextStyle& style)
{
    try
    {
        style.ApplyCellAttributes({&doc_, table}, area.row, area.column);
    }
    catch (const std::exception& failure)
    {
        Report(fmt::format(L"the attributes of cell {}:{}", area.row, area.column), failure);
    }
    const host::UID cellText = host::Tables::GetCellText(doc_, host::Tables::GetCellAt(doc_, table, area.row, area.column));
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
