// Tables: the preview elements of a laid-out table, its structure of rows and cells, and the
// text of its cells.
//
// The four counts of the "TABLE" data are, in order, the header rows, the body rows, the
// footer rows and the columns. This host's tables have neither header nor footer rows, so
// they read 0, rows, 0, columns.

#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"

#include "commonVrell/ContentManager/ContentXmlFormat.h"
#include "commonVrell/ContentManager/ContentXmlSink.h"
#include "commonVrell/ContentManager/ContentXmlTextParts.h"
#include "commonVrell/document/TarvoTextModel.h"
#include "commonVrell/textstyles/NorlaTextStyle.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "host/text/Composer.h"
#include "host/text/Tables.h"
#include "host/text/TextScanner.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace xercesc;

namespace
{
// Null when the database is no document or no longer holds the object; callers test this one
// result for both.
host::Document* DocumentOf(const host::UIDRef& ref)
{
    auto* doc = dynamic_cast<host::Document*>(ref.database);
    return doc != nullptr && doc->Contains(ref.uid) ? doc : nullptr;
}

void SetAttribute(DOMElement* element, const char16_t* name, const std::wstring& value)
{
    element->setAttribute(name, NorlaXMLChConv(value).GetXMLCh());
}

// The paragraph break setting at the index: 1 to 5, else 0.
int ParagraphBreakKind(const host::Document& doc, host::UID text, int index)
{
    // An attribute that is not set reads as 0, and a value outside the range, such as 7, is
    // treated the same way, so ForcedBreakName is only asked about 0 to 5.
    const auto value =
        host::TextStrands::GetEffectiveAttribute(doc, text, index, host::Composer::kParagraphStartClass);
    const int64_t kind = value ? value->AsInt64() : 0;
    return kind >= 1 && kind <= 5 ? static_cast<int>(kind) : 0;
}

// Opens a row at the first cell and at every cell of a later row than the one open.
class RowTracker
{
public:
    explicit RowTracker(ContentXmlSink& sink) : sink_(sink) {}
    // Relies on cells arriving row by row. Cells in rows 0, 0 and 1 give "on:0", "off", "on:1",
    // and the caller's final Close writes the last "off". A row in which no cell begins gets no
    // instruction.
    void Visit(int row)
    {
        if (open_ && row <= row_)
            return;
        Close();
        sink_.Instruction(u"TABLEROW", fmt::format(L"on:{:d}", row));
        open_ = true;
        row_ = row;
    }
    // Does nothing when no row is open, so it can run before the first row and for a table without
    // cells.
    void Close()
    {
        if (open_)
            sink_.Instruction(u"TABLEROW", L"off");
        open_ = false;
    }

private:
    ContentXmlSink& sink_;
    // Needed beside row_, whose initial 0 is also a real row: without the flag, the first cell in
    // row 0 would count as already open.
    bool open_ = false;
    int row_ = 0;
};
} // namespace

// Writes the preview elements and then the table itself. Since WriteCellText calls this for a
// table character, a table inside a cell is written by recursion through WriteTable,
// WriteTableStructure and WriteCellText.
void CNorlaKivraXMLGenerator::WriteTableGraphic(DOMElement* parent, const host::UIDRef& text, int index)
{
    host::Document* doc = DocumentOf(text);
    if (doc == nullptr)
        return;
    const host::UID table = host::Tables::GetTableAt(*doc, text.uid, index);
    if (table == host::kInvalidUID)
        return;
    // One preview per frame the table is laid out in; the frame stands for that part.
    for (const host::ComposedTablePart& part : host::Composer::GetTableParts(*doc, table))
    {
        DOMElement* element = document_->createElement(u"TABLEGRAPHIC");
        SetAttribute(element, u"isinline", L"true");
        // A new name is made on each write and is not stored, unlike the "inl_" names of graphics.
        SetAttribute(element, u"preview", fmt::format(L"table_{}.png", NewUuidString()));
        SetAttribute(element, u"uid", std::to_wstring(part.frame));
        SetAttribute(element, u"dopreview", L"true");
        parent->appendChild(element);
    }
    // Outside the loop, so the structure is written once however many frames show the table, and
    // also when it is laid out in none.
    WriteTable(parent, {text.database, table});
}

void CNorlaKivraXMLGenerator::WriteTable(DOMElement* parent, const host::UIDRef& table)
{
    host::Document* doc = DocumentOf(table);
    // These checks also cover WriteTableStructure, which uses the document and the current text
    // style without testing them.
    if (doc == nullptr || doc->GetType(table.uid) != host::ObjectType::Table || CurrentTextStyle() == nullptr)
        return;
    WriteTableStructure(parent, table, content_xml::DocumentIdOf(table.database));
}

void CNorlaKivraXMLGenerator::WriteTableStructure(DOMElement* parent, const host::UIDRef& table,
                                                  int32_t docId)
{
    host::Document& doc = *DocumentOf(table);
    const NorlaTableModel model{&doc, table.uid};
    ContentXmlSink sink(document_, parent);
    // Table 250 with 3 rows and 4 columns starts with "on:250:0:3:0:4:", followed by the reference
    // to the table.
    sink.Instruction(u"TABLE", fmt::format(L"on:{:d}:0:{:d}:0:{:d}:", table.uid,
                                           host::Tables::GetRowCount(doc, table.uid),
                                           host::Tables::GetColumnCount(doc, table.uid)) +
                                   content_xml::Reference(docId, table.uid));
    CurrentTextStyle()->WriteTable(model, document_, parent);
    // The model is made for the story that holds the table, not for a cell's text; it looks up the
    // flow id of a cell by table, row and column.
    TarvoTextModel textModel({table.database, host::TextStories::GetAnchorStory(doc, table.uid)});
    RowTracker rows(sink);
    for (host::UID cell : host::Tables::GetCells(doc, table.uid))
    {
        const host::CellArea area = host::Tables::GetCellArea(doc, cell);
        rows.Visit(area.row);
        // A cell in row 1, column 2 that spans two columns gives "on:1:2:1:2". If it has text with
        // flow id 7, ":7" follows; a cell without text has no fifth number.
        std::wstring data =
            fmt::format(L"on:{:d}:{:d}:{:d}:{:d}", area.row, area.column, area.rowSpan, area.columnSpan);
        const host::UID text = host::Tables::GetCellText(doc, cell);
        if (text != host::kInvalidUID)
            data +=
                fmt::format(L":{:d}", textModel.GetCellTextFlowId(table.uid, static_cast<uint32_t>(area.row),
                                                                  static_cast<uint32_t>(area.column)));
        sink.Instruction(u"TABLECELL", data);
        if (const host::UID frame = host::Tables::GetCellItem(doc, cell); frame != host::kInvalidUID)
            WriteCellGraphic(parent, {table.database, frame});
        CurrentTextStyle()->WriteCell(model, cell, document_, parent);
        if (text != host::kInvalidUID)
        {
            // Covers just the text of this cell: WriteCellText takes its style from
            // CurrentTextStyle(), while the WriteCell call above still works with the style around
            // the table.
            ScopedTextStyle style(*this, doc, text);
            WriteCellText(parent, {table.database, text}, 0,
                          static_cast<int>(host::TextStories::GetText(doc, text).size()));
        }
        sink.Instruction(u"TABLECELL", L"off");
    }
    // The last row has no later cell to close it, and its "off" has to come before that of the
    // table.
    rows.Close();
    sink.Instruction(u"TABLE", fmt::format(L"off:{:d}", table.uid));
}

// Walks the text one UTF-16 unit at a time. Plain characters collect in the sink, while styles,
// tables and anchored objects go straight to the parent, so the sink is flushed before each of
// those to keep the order of the text.
void CNorlaKivraXMLGenerator::WriteCellText(DOMElement* parent, const host::UIDRef& text, int start,
                                            int count)
{
    host::Document* doc = DocumentOf(text);
    NorlaTextStyle* style = CurrentTextStyle();
    if (doc == nullptr || style == nullptr)
        return;
    const std::u16string content = host::TextStories::GetText(*doc, text.uid);
    // A count that reaches past the text is cut to its end.
    const int end = std::min(start + count, static_cast<int>(content.size()));
    const host::TextScanner scanner(*doc, text.uid);
    const int32_t docId = content_xml::DocumentIdOf(text.database);
    ContentXmlSink sink(document_, parent);
    int nextRun = start;
    for (int index = start; index < end; ++index)
    {
        // The first index counts as a paragraph start even in mid-paragraph, so the output always
        // begins with its paragraph and character styles.
        const bool paragraphStart = index == start || content[static_cast<std::size_t>(index - 1)] == u'\r';
        if (paragraphStart || index == nextRun)
        {
            sink.Flush();
            if (paragraphStart)
                style->WriteParagraph(index, document_, parent);
            style->WriteCharacter(index, document_, parent);
            style->WriteCPI(index, document_, parent);
            // A run of 5 units at index 10 sets the next check to 15. The minimum of 1 keeps
            // nextRun ahead of index; with 0 it would fall behind the loop, and later runs in the
            // paragraph would get no style of their own.
            nextRun = index + std::max(scanner.GetRunLength(index), 1);
        }
        const char16_t c = content[static_cast<std::size_t>(index)];
        if (c == host::TextStories::kFootnoteCharacter)
            content_xml::WriteFootnoteAt(sink, *doc, text.uid, index, docId);
        else if (c == host::TextStories::kParagraphEnd)
        {
            // A forced break replaces the paragraph end: the named instruction is written and the
            // character itself is not.
            if (const char16_t* name =
                    content_xml::ForcedBreakName(ParagraphBreakKind(*doc, text.uid, index)))
                sink.Instruction(name);
            else
                sink.Append(c);
        }
        else if (c == host::TextStories::kTableCharacter)
        {
            sink.Flush();
            WriteTableGraphic(parent, text, index);
        }
        else if (c == u'\u0017')
            continue;
        else if (c == u'\uFEFF')
            content_xml::WriteInsertionPoint(sink, text, index);
        else if (c == host::TextStories::kAnchorCharacter)
        {
            // One flush serves both calls, as neither puts anything into this sink.
            sink.Flush();
            WriteObjectReplacement(text, index, parent);
            WriteInlineItem(text, index, parent);
        }
        else if (content_xml::IsSpecialCharacter(c) && !content_xml::StaysInText(c))
            sink.Instruction(content_xml::SpecialCharacterName(c));
        else
            sink.Append(c);
    }
    sink.Flush();
}
