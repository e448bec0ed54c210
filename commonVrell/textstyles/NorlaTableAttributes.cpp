/*
 * Turns table, row and column overrides into colon-separated text and applies such text back to a
 * table. For writing, a field list and a reader over the host's attributes give currentValue_,
 * which NorlaAttributes::Export then writes; the row and column attributes do this once per line.
 * For reading, SetValueIfNamed queues the values it accepts, and ApplyTable later hands each one
 * to ApplyValue, which parses it against the same field list. The order of fields in a constructor
 * is therefore the text format in both directions. ApplyTable leaves the queue as it is, so Reset
 * has to come before the values of the next table.
 */
#include "commonVrell/textstyles/NorlaTableAttributes.h"

#include "commonVrell/textstyles/NorlaTextValues.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "host/text/TableAttributes.h"
#include "host/text/TextStyles.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
using K = NorlaTableFieldKind;
using F = NorlaTableForm;

// The position in the array decides how a class is treated: StrokeFields takes entry 1 as a stroke
// type, entries 2 and 5 as colours and entries 4 and 7 as flags. Reordering one array would
// convert its values as the wrong kind.
constexpr uint32_t kLeftBorder[8] = {0xB653, 0xB655, 0xB654, 0xB6AC, 0xB6BE, 0x10429, 0x10418, 0x1043A};
constexpr uint32_t kRightBorder[8] = {0xB656, 0xB658, 0xB657, 0xB6AD, 0xB6BF, 0x1042A, 0x10419, 0x1043B};
constexpr uint32_t kTopBorder[8] = {0xB659, 0xB65B, 0xB65A, 0xB6AE, 0xB6C0, 0x1042B, 0x1041A, 0x1043C};
constexpr uint32_t kBottomBorder[8] = {0xB65C, 0xB65E, 0xB65D, 0xB6AF, 0xB6C1, 0x1042C, 0x1041B, 0x1043D};
} // namespace

void NorlaTableAttr::Reset()
{
    NorlaAttributes::Reset();
    // Values left here would be applied again with those of the next table.
    pendingValues_.clear();
}

bool NorlaTableAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    if (!TakeIfNamed(name, value))
        return false;
    // One name can bring several values, such as one per row, so an accepted value is added to the
    // queue and does not replace the one before.
    pendingValues_.push_back(value);
    return true;
}

bool NorlaTableAttr::ExportTable(const NorlaTableModel&, xercesc::DOMDocument* document,
                                 xercesc::DOMNode* parent)
{
    // The table is not looked at here; subclasses that read it set currentValue_ before they make
    // this same call.
    return NorlaAttributes::Export(0, document, parent);
}

bool NorlaTableAttr::ApplyTable(const NorlaTableModel& table)
{
    // The result tells whether a value was pending, not whether the table changed: it is true even
    // if each value was skipped.
    if (!pending_)
        return false;
    // The result of ApplyValue is ignored, so a value that is too short or names a missing row
    // does not keep the later ones from being applied.
    for (const std::wstring& value : pendingValues_)
        ApplyValue(table, value);
    return true;
}

bool NorlaTableAttr::ApplyValue(const NorlaTableModel&, const std::wstring&)
{
    return false;
}

std::vector<std::wstring> NorlaTableAttr::TakeSkipped()
{
    // Leaves the member empty, so a skipped value is handed out once.
    return std::exchange(skipped_, {});
}

void NorlaTableAttr::Skip(const std::wstring& why)
{
    Logger::Instance().Log(Logger::Warn, WideToUtf8(why));
    skipped_.push_back(why);
}

NorlaTableReader NorlaTableAttr::TableReader(const NorlaTableModel& table)
{
    // The table model is captured by copy because the reader is returned and may be called after
    // the argument is gone; the document it points to must still exist then.
    return [table](uint32_t hostClass) -> std::optional<host::AttributeValue>
    {
        if (table.document == nullptr)
            return std::nullopt;
        return host::TableAttributes::GetTable(*table.document, table.table, hostClass);
    };
}

NorlaTableFieldsAttr::NorlaTableFieldsAttr(NorlaStyle* style, const XMLCh* name, NorlaTableFields fields,
                                           NorlaTableForm form)
    : NorlaTableAttr(style, name), fields_(std::move(fields)), form_(form)
{
}

std::wstring NorlaTableFieldsAttr::WriteValue(const NorlaTableModel& table)
{
    // Colours of borders are named in the document read from, the shared writers' in the owner's.
    if (form_ == F::AllOrNothing)
        return WriteAllTableFields(TableReader(table), fields_, GetDocument()).value_or(L"");
    // Here a missing field drops out of the text, while in the form above it empties the whole
    // value.
    return WriteSharedTableFields(TableReader(table), fields_, GetOwnerDocument());
}

bool NorlaTableFieldsAttr::ExportTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                                       xercesc::DOMNode* parent)
{
    // Without a document the value is emptied, so that the text of a table exported earlier is not
    // written again. The check also lets WriteValue rely on a document.
    currentValue_ = table.document != nullptr ? WriteValue(table) : std::wstring();
    return NorlaAttributes::Export(0, document, parent);
}

bool NorlaTableFieldsAttr::ApplyValue(const NorlaTableModel& table, const std::wstring& value)
{
    if (table.document == nullptr)
        return true;
    // By position, a short value gives no list and the host is not called: "4" for the two fields
    // of TSPACINGS applies nothing. As tokens, the fields before the cut are still applied.
    if (const auto list = ReadTableValue(value, fields_, form_ == F::AllOrNothing, table.document))
        host::TableAttributes::ApplyToTable(*table.document, table.table, *list);
    return true;
}

// Borders are read by position, so all eleven pieces must be there before a border is touched.
NorlaTBordersAttr::NorlaTBordersAttr(NorlaStyle* style, const XMLCh* name, const uint32_t (&classes)[8])
    : NorlaTableFieldsAttr(style, name, StrokeFields(classes), F::AllOrNothing)
{
}
NorlaTLBordersAttr::NorlaTLBordersAttr(NorlaStyle* s) : NorlaTBordersAttr(s, u"TLBORDERS", kLeftBorder) {}
NorlaTRBordersAttr::NorlaTRBordersAttr(NorlaStyle* s) : NorlaTBordersAttr(s, u"TRBORDERS", kRightBorder) {}
NorlaTTBordersAttr::NorlaTTBordersAttr(NorlaStyle* s) : NorlaTBordersAttr(s, u"TTBORDERS", kTopBorder) {}
NorlaTBBordersAttr::NorlaTBBordersAttr(NorlaStyle* s) : NorlaTBordersAttr(s, u"TBBORDERS", kBottomBorder) {}

NorlaTSpacingsAttr::NorlaTSpacingsAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(s, u"TSPACINGS", {{K::Real, 0xB662}, {K::Real, 0xB663}}, F::AllOrNothing)
{
}

// Each of the eight fields takes one token. The two UID fields are applied when they are 0 or name
// an object of the target document, and are otherwise left out while the rest still apply.
NorlaTHeaderFooterAttr::NorlaTHeaderFooterAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(s, u"THF",
                           {{K::Flag, 0x1040A},
                            {K::Flag, 0x1040B},
                            {K::Int, 0x10409},
                            {K::Int, 0x10408},
                            {K::UID, 0x10451},
                            {K::Flag, 0x10458},
                            {K::UID, 0x10450},
                            {K::Flag, 0x10457}},
                           F::SharedWriters)
{
}

// With all eight fields present, the style name that WriteValue adds is a ninth token; reading
// stops after the eighth and leaves it unused.
NorlaTPropertyAttr::NorlaTPropertyAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(s, u"TPROPERTY",
                           {{K::UID, 0x10452},
                            {K::Id, 0xB631},
                            {K::Int, 0xB683},
                            {K::UID, 0x10453},
                            {K::Flag, 0x10459},
                            {K::UID, 0x10454},
                            {K::Flag, 0x1045A},
                            {K::Int, 0x1040E}},
                           F::SharedWriters)
{
}

std::wstring NorlaTPropertyAttr::WriteValue(const NorlaTableModel& table)
{
    // The document is used unchecked, because ExportTable calls WriteValue only when there is one.
    const host::UID style = host::Tables::GetStyle(*table.document, table.table);
    if (!host::TextStyles::IsStyle(*table.document, style))
        return {};
    std::wstring text;
    // The last field gets its separator too, since the style name follows it directly.
    for (const NorlaTableField& field : GetFields())
        AppendTableField(TableReader(table), field, GetOwnerDocument(), text, true);
    std::wstring name = host::TextStyles::GetName(*table.document, style);
    // A colon in the name would look like one more field boundary, so "Grid:Wide" is written as
    // "Grid_Wide".
    std::replace(name.begin(), name.end(), L':', L'_');
    return text + name;
}

NorlaTableLineAttr::NorlaTableLineAttr(NorlaStyle* style, const XMLCh* name, Line line,
                                       NorlaTableFields fields)
    : NorlaTableAttr(style, name), line_(line), fields_(std::move(fields))
{
}

bool NorlaTableLineAttr::ExportTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                                     xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (table.document == nullptr)
        return false;
    const int count = line_ == Line::Row ? host::Tables::GetRowCount(*table.document, table.table)
                                         : host::Tables::GetColumnCount(*table.document, table.table);
    bool written = true;
    // Stops at the first line whose export fails. A count of 0 writes nothing and still returns
    // true.
    for (int index = 0; index < count && written; ++index)
        written = ExportLine(table, index, document, parent);
    return written;
}

bool NorlaTableLineAttr::ExportLine(const NorlaTableModel& table, int index, xercesc::DOMDocument* document,
                                    xercesc::DOMNode* parent)
{
    // Cleared for each line, so a row or column that lacks a field does not repeat the value of
    // the one before.
    currentValue_.clear();
    const host::Document& doc = *table.document;
    const NorlaTableReader reader = [&](uint32_t hostClass)
    {
        return line_ == Line::Row ? host::TableAttributes::GetRow(doc, table.table, index, hostClass)
                                  : host::TableAttributes::GetColumn(doc, table.table, index, hostClass);
    };
    // Lines are numbered from 0: the third row with the TRKEEPS values 1 and 0 gives "2:1:0".
    if (const auto fields = WriteAllTableFields(reader, fields_, GetDocument()))
        currentValue_ = norla::values::FormatInt(index) + L":" + *fields;
    return NorlaAttributes::Export(0, document, parent);
}

bool NorlaTableLineAttr::ApplyValue(const NorlaTableModel& table, const std::wstring& value)
{
    if (table.document == nullptr)
        return true;
    const auto pieces = norla::values::Split(value);
    // Parsing starts at piece 1, after the line number. TRKEEPS thus needs three pieces, and "2:1"
    // ends just below without being reported as skipped. A list that is returned also proves that
    // pieces[0] exists.
    auto list = ReadPositionalFields(pieces, 1, fields_, table.document);
    if (!list)
        return true;
    // A number past the host's 32 bits names no row or column; cut to 32 bits it would name another.
    const int64_t index = norla::values::ParseInt(pieces[0]);
    const bool inRange = index >= 0 && index <= std::numeric_limits<int>::max();
    const bool applied =
        inRange &&
        (line_ == Line::Row
             ? host::TableAttributes::ApplyToRow(*table.document, table.table, static_cast<int>(index), *list)
             : host::TableAttributes::ApplyToColumn(*table.document, table.table, static_cast<int>(index),
                                                    *list));
    // Reached both for a number outside the range of int and when the host refuses the line; the
    // text names the number as it was read.
    if (!applied)
        Skip(GetWideName() + L": the table has no " + (line_ == Line::Row ? L"row " : L"column ") +
             pieces[0] + L"; the value is skipped");
    return true;
}

// Four fields after the row number, so a value needs five pieces.
NorlaTRDimenionsAttr::NorlaTRDimenionsAttr(NorlaStyle* s)
    : NorlaTableLineAttr(s, u"TRDIMENSIONS", Line::Row,
                         {{K::Int, 0xB69F}, {K::Real, 0xB60C}, {K::Real, 0xB66E}, {K::Real, 0xB66F}})
{
}
NorlaTRKeepsAttr::NorlaTRKeepsAttr(NorlaStyle* s)
    : NorlaTableLineAttr(s, u"TRKEEPS", Line::Row, {{K::Int, 0xB6A1}, {K::Int, 0x10407}})
{
}
// Three reals after the column number, so a value needs four pieces.
NorlaTCDimenionsAttr::NorlaTCDimenionsAttr(NorlaStyle* s)
    : NorlaTableLineAttr(s, u"TCDIMENSIONS", Line::Column,
                         {{K::Real, 0xB60D}, {K::Real, 0xB6DF}, {K::Real, 0xB6E0}})
{
}
