/*
 * Writes the overrides of a cell as colon-separated text and applies such text to one cell of a
 * table. ExportCell reads the cell by its UID and hands the joined fields to
 * NorlaAttributes::Export, while ApplyCell parses the held value and applies it to a range of one
 * row and one column. The subclasses add just a name, a field list and a way of reading. That list
 * fixes the order of the pieces in both directions, so a change to it changes the text format.
 */
#include "commonVrell/textstyles/NorlaTableCellAttributes.h"

#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/TableAttributes.h"

namespace
{
using K = NorlaTableFieldKind;
using R = NorlaCellReading;

// Entries are in the order StrokeFields expects, the same for the four edges; a class in the wrong
// place would be converted as another kind.
constexpr uint32_t kTopStroke[8] = {0xB647, 0xB64F, 0xB64A, 0xB6AA, 0xB6BC, 0x10422, 0x10411, 0x10433};
constexpr uint32_t kLeftStroke[8] = {0xB645, 0xB64D, 0xB649, 0xB6A8, 0xB6BA, 0x10420, 0x1040F, 0x10431};
constexpr uint32_t kBottomStroke[8] = {0xB648, 0xB650, 0xB64C, 0xB6AB, 0xB6BD, 0x10423, 0x10412, 0x10434};
constexpr uint32_t kRightStroke[8] = {0xB646, 0xB64E, 0xB64B, 0xB6A9, 0xB6BB, 0x10421, 0x10410, 0x10432};
} // namespace

bool NorlaTableCellAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    // No queue as in NorlaTableAttr: ApplyCell works on the single held value.
    return TakeIfNamed(name, value);
}

NorlaCellFieldsAttr::NorlaCellFieldsAttr(NorlaStyle* style, const XMLCh* name, NorlaTableFields fields,
                                         NorlaCellReading reading)
    : NorlaTableCellAttr(style, name), fields_(std::move(fields)), reading_(reading)
{
}

bool NorlaCellFieldsAttr::ExportCell(const NorlaTableModel& table, host::UID cell,
                                     xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // Emptied first, so that a missing cell or document does not export the text of the cell
    // before.
    currentValue_.clear();
    if (table.document != nullptr && cell != host::kInvalidUID)
    {
        const host::Document& doc = *table.document;
        const NorlaTableReader reader = [&](uint32_t hostClass)
        { return host::TableAttributes::GetCell(doc, cell, hostClass); };
        // Writing is all or nothing even for attributes read as tokens: one missing field leaves
        // the value empty.
        currentValue_ = WriteAllTableFields(reader, fields_, GetDocument()).value_or(L"");
    }
    return NorlaAttributes::Export(0, document, parent);
}

// Returns true whenever a value was pending, also without a document or with a value too short to
// apply. The held value is not cleared here, so a further call applies it to another cell as well.
bool NorlaCellFieldsAttr::ApplyCell(const NorlaTableModel& table, int32_t row, int32_t column)
{
    if (!pending_)
        return false;
    if (table.document == nullptr)
        return pending_;
    // A positional value shorter than its fields applies nothing.
    if (const auto list = ReadTableValue(heldValue_, fields_, reading_ == R::Positional, table.document))
        host::TableAttributes::ApplyToCells(*table.document, table.table, {row, column, 1, 1}, *list);
    return pending_;
}

// All four reals must be there; three of them change nothing.
NorlaTEInsetAttr::NorlaTEInsetAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEINSET",
                          {{K::Real, 0xB62B}, {K::Real, 0xB62C}, {K::Real, 0xB62D}, {K::Real, 0xB62E}},
                          R::Positional)
{
}
NorlaTEVJustificationAttr::NorlaTEVJustificationAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEVJUSTIFICATION", {{K::Int, 0xB677}, {K::Real, 0xB678}}, R::Positional)
{
}
NorlaTEFBaselineAttr::NorlaTEFBaselineAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEFBASELINE", {{K::Int, 0xB676}, {K::Real, 0xB6D2}}, R::Positional)
{
}
// Three fields but four pieces, because the colour takes its swatch UID and its colour text. The
// flag is true for exactly "1".
NorlaTEFillColorAttr::NorlaTEFillColorAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEFILLCOLOR", {{K::Colour, 0xB63D}, {K::Real, 0xB63E}, {K::Flag, 0xB639}},
                          R::Positional)
{
}
// Nine fields make twelve pieces: the stroke type and the two colours take two each.
NorlaTEDiagnalsLineAttr::NorlaTEDiagnalsLineAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEDLINE",
                          {{K::Real, 0xB6D8},
                           {K::StrokeType, 0xB6D9},
                           {K::Colour, 0xB6DA},
                           {K::Real, 0xB6DB},
                           {K::Flag, 0xB6DC},
                           {K::Colour, 0x10424},
                           {K::Real, 0x10413},
                           {K::Flag, 0x10435},
                           {K::Flag, 0xB6D7}},
                          R::Positional)
{
}
// Read as tokens, a value with four pieces still applies the first four fields, and a flag is true
// for "2" as well as "1".
NorlaTEPrioriyAttr::NorlaTEPrioriyAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEPRIORITY",
                          {{K::Int, 0xB6FB},
                           {K::Int, 0xB6FC},
                           {K::Int, 0xB6F9},
                           {K::Int, 0xB6FA},
                           {K::Flag, 0xB6D5},
                           {K::Flag, 0xB6D6}},
                          R::Tokens)
{
}
// The last field is a UID: one that names no object of the document is left out, and the four
// fields before it still apply.
NorlaTEPropertyAttr::NorlaTEPropertyAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(
          s, u"TEPROPERTY",
          {{K::Real, 0xB675}, {K::Int, 0xB6E1}, {K::Id, 0xB630}, {K::Flag, 0xB6DE}, {K::UID, 0x10463}},
          R::Tokens)
{
}
// A single field of six tokens. With fewer than six the list handed to the host is empty.
NorlaTEGradientFillAttr::NorlaTEGradientFillAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEGFILL", {{K::Gradient, 0xB6CD}}, R::Tokens)
{
}
NorlaTEGradientStokeAttr::NorlaTEGradientStokeAttr(NorlaStyle* s)
    : NorlaCellFieldsAttr(s, u"TEGSTROKE", {{K::Gradient, 0xB6CE}}, R::Tokens)
{
}

// Eleven pieces are needed; a shorter value leaves the edge as it was.
NorlaTEStrokeAttr::NorlaTEStrokeAttr(NorlaStyle* style, const XMLCh* name, const uint32_t (&classes)[8])
    : NorlaCellFieldsAttr(style, name, StrokeFields(classes), R::Positional)
{
}
NorlaTETStrokeAttr::NorlaTETStrokeAttr(NorlaStyle* s) : NorlaTEStrokeAttr(s, u"TETSTROKE", kTopStroke) {}
NorlaTELStrokeAttr::NorlaTELStrokeAttr(NorlaStyle* s) : NorlaTEStrokeAttr(s, u"TELSTROKE", kLeftStroke) {}
NorlaTEBStrokeAttr::NorlaTEBStrokeAttr(NorlaStyle* s) : NorlaTEStrokeAttr(s, u"TEBSTROKE", kBottomStroke) {}
NorlaTERStrokeAttr::NorlaTERStrokeAttr(NorlaStyle* s) : NorlaTEStrokeAttr(s, u"TERSTROKE", kRightStroke) {}
