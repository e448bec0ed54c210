/*
 * Walks a text one UTF-16 unit at a time and builds a DOM tree in which formatting instructions
 * stand directly before the text they govern. WriteText and WriteTable call each other, so a table
 * inside a cell is written the same way at any depth. Each text gets a text style and model of its
 * own, while a table and its cells are written with the style of the text that holds the table.
 * Serialise is a separate step that turns a finished tree into bytes.
 */
#include "tools/textstyles/StoryXmlWriter.h"

#include "commonVrell/textstyles/NorlaTextStyle.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/Tables.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <fmt/format.h>

using namespace xercesc;

namespace
{
// Paragraph ends are written as character references: the parser would make a raw CR a line feed.
class ParagraphEndTarget : public MemBufFormatTarget
{
public:
    // Splits the bytes at each carriage return and passes the pieces on in order: "a", CR, "b"
    // becomes "a", "&#xD;", "b". A byte test is enough because in UTF-8 0x0D is never part of a
    // longer sequence.
    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    XMLFormatter* const formatter) override
    {
        XMLSize_t runStart = 0;
        for (XMLSize_t i = 0; i < count; ++i)
        {
            if (toWrite[i] != 0x0D)
                continue;
            if (i > runStart)
                MemBufFormatTarget::writeChars(toWrite + runStart, i - runStart, formatter);
            MemBufFormatTarget::writeChars(reinterpret_cast<const XMLByte*>("&#xD;"), 5, formatter);
            runStart = i + 1;
        }
        if (count > runStart)
            MemBufFormatTarget::writeChars(toWrite + runStart, count - runStart, formatter);
    }
};

bool IsXmlCharacter(char16_t c)
{
    // Judged per UTF-16 unit, so surrogates must pass: a character above 0xFFFF arrives as two of
    // them. Control characters other than TAB, LF and CR are left out of the text.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

void AppendInstruction(DOMDocument* dom, DOMNode* parent, const char16_t* target, const std::string& data)
{
    // Widens byte by byte, which is right for ASCII only; the callers pass numbers and colons.
    const std::u16string data16(data.begin(), data.end());
    parent->appendChild(dom->createProcessingInstruction(target, data16.c_str()));
}
} // namespace

DOMDocument* StoryXmlWriter::Write(host::UID story)
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    DOMDocument* dom = implementation->createDocument(nullptr, u"Story", nullptr);
    WriteText(story, dom, dom->getDocumentElement());
    return dom;
}

void StoryXmlWriter::WriteText(host::UID text, DOMDocument* dom, DOMNode* parent)
{
    NorlaTextStyle style(&doc_);
    auto model = std::make_shared<NorlaTextModel>(doc_, text);
    style.SetHostObjects(model);
    const host::TextScanner& scanner = model->GetScanner();
    const std::u16string content = host::TextStories::GetText(doc_, text);
    // The text without the end character that every text has.
    const auto end = static_cast<uint32_t>(content.size());
    // Gathers characters so that an unbroken run becomes one text node. It has to be flushed
    // before anything else is appended to the parent, or the text would land behind the
    // instructions or table that follow it.
    std::u16string pending;
    const auto flush = [&]
    {
        if (!pending.empty())
            parent->appendChild(dom->createTextNode(pending.c_str()));
        pending.clear();
    };
    for (uint32_t index = 0; index < end; ++index)
    {
        // In "ab", paragraph end, "cd" the paragraphs start at 0 and 3. A paragraph start that
        // also begins a character run takes this branch alone, so its character values are written
        // once.
        if (index == 0 || content[index - 1] == host::TextStories::kParagraphEnd)
        {
            flush();
            style.WriteParagraph(index, dom, parent);
            style.WriteCharacter(index, dom, parent);
            style.WriteCPI(index, dom, parent);
        }
        else if (scanner.GetRunStart(static_cast<int>(index)) == static_cast<int>(index))
        {
            flush();
            style.WriteCharacter(index, dom, parent);
            style.WriteCPI(index, dom, parent);
        }
        const char16_t c = content[index];
        if (c == host::TextStories::kTableCharacter)
        {
            // The table character itself never reaches the text; the Table element marks its
            // place.
            if (const host::UID table = host::Tables::GetTableAt(doc_, text, static_cast<int>(index)))
            {
                flush();
                WriteTable(table, style, dom, parent);
            }
        }
        else if (IsXmlCharacter(c))
            pending += c;
    }
    flush();
}

void StoryXmlWriter::WriteTable(host::UID table, NorlaTextStyle& style, DOMDocument* dom, DOMNode* parent)
{
    const NorlaTableModel model{&doc_, table};
    // Rows come before columns, so three rows of two columns give "3:2". StoryXmlReader needs this
    // size before it meets the Table element, as it makes the table from it.
    AppendInstruction(dom, parent, u"TABLE",
                      fmt::format("{}:{}", host::Tables::GetRowCount(doc_, table),
                                  host::Tables::GetColumnCount(doc_, table)));
    style.WriteTable(model, dom, parent);
    DOMElement* element = dom->createElement(u"Table");
    parent->appendChild(element);
    for (host::UID cell : host::Tables::GetCells(doc_, table))
    {
        const host::CellArea area = host::Tables::GetCellArea(doc_, cell);
        AppendInstruction(dom, element, u"TABLECELL",
                          fmt::format("{}:{}:{}:{}", area.row, area.column, area.rowSpan, area.columnSpan));
        // The cell's attributes go between TABLECELL and Cell because the reader applies them on
        // reaching the Cell element, to the area named last.
        style.WriteCell(model, cell, dom, element);
        DOMElement* cellElement = dom->createElement(u"Cell");
        element->appendChild(cellElement);
        // A cell without a text still gets its Cell element, left empty.
        if (const host::UID text = host::Tables::GetCellText(doc_, cell))
            WriteText(text, dom, cellElement);
    }
}

std::string StoryXmlWriter::Serialise(const DOMDocument& dom)
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(implementation)->createLSSerializer();
    DOMLSOutput* output = static_cast<DOMImplementationLS*>(implementation)->createLSOutput();
    // The output only borrows this target, so the bytes are copied into the string while it is
    // still in scope.
    ParagraphEndTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(&dom, output);
    std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    serializer->release();
    return text;
}
