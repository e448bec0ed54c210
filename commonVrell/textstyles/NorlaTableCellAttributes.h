/*
 * Declares the attributes that carry the overrides of single cells between a document and its text
 * form. NorlaTableCellAttr sets the two operations, and NorlaCellFieldsAttr carries out both from
 * one field list, so the concrete classes are little more than constructors. A value must have
 * been taken by SetValueIfNamed before ApplyCell has something to apply.
 */
#pragma once
// Cell attributes: written for each cell the writer visits (only where a value changes from the
// cell before), applied to the cell of a row and column as cell overrides.

#include "commonVrell/textstyles/NorlaAttributes.h"
#include "commonVrell/textstyles/NorlaTableFields.h"

// Base for attributes that hold one value at a time, taken by name and then applied cell by cell.
class NorlaTableCellAttr : public NorlaAttributes
{
public:
    using NorlaAttributes::NorlaAttributes;
    // A cell is addressed by its UID for writing but by row and column for applying.
    virtual bool ExportCell(const NorlaTableModel& table, host::UID cell, xercesc::DOMDocument* document,
                            xercesc::DOMNode* parent) = 0;
    virtual bool ApplyCell(const NorlaTableModel& table, int32_t row, int32_t column) = 0;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
};

// How a cell value is read back.
enum class NorlaCellReading
{
    // A value with too few pieces applies nothing, and a flag is true only for the exact text "1".
    Positional,
    // Fields are taken from the front until the tokens run out, so a short value applies what it
    // has; a flag is true for numbers such as 2 as well.
    Tokens,
};

class NorlaCellFieldsAttr : public NorlaTableCellAttr
{
public:
    NorlaCellFieldsAttr(NorlaStyle* style, const XMLCh* name, NorlaTableFields fields,
                        NorlaCellReading reading);
    bool ExportCell(const NorlaTableModel& table, host::UID cell, xercesc::DOMDocument* document,
                    xercesc::DOMNode* parent) override;
    bool ApplyCell(const NorlaTableModel& table, int32_t row, int32_t column) override;

private:
    // The order of the fields is the order of the pieces in the text, for writing and reading
    // alike.
    NorlaTableFields fields_;
    // Affects ApplyCell alone; ExportCell writes both kinds the same way.
    NorlaCellReading reading_;
};

class NorlaTEInsetAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEInsetAttr(NorlaStyle* style);
};
class NorlaTEVJustificationAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEVJustificationAttr(NorlaStyle* style);
};
class NorlaTEFBaselineAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEFBaselineAttr(NorlaStyle* style);
};
class NorlaTEFillColorAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEFillColorAttr(NorlaStyle* style);
};
class NorlaTEDiagnalsLineAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEDiagnalsLineAttr(NorlaStyle* style);
};
// Read as tokens, unlike the attributes declared above it.
class NorlaTEPrioriyAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEPrioriyAttr(NorlaStyle* style);
};
class NorlaTEPropertyAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEPropertyAttr(NorlaStyle* style);
};
// Holds one gradient field, which fills six pieces of the value.
class NorlaTEGradientFillAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEGradientFillAttr(NorlaStyle* style);
};
class NorlaTEGradientStokeAttr : public NorlaCellFieldsAttr
{
public:
    explicit NorlaTEGradientStokeAttr(NorlaStyle* style);
};

// The stroke of one cell edge: eleven fields from the edge's eight host classes.
class NorlaTEStrokeAttr : public NorlaCellFieldsAttr
{
public:
    NorlaTEStrokeAttr(NorlaStyle* style, const XMLCh* name, const uint32_t (&classes)[8]);
};
// This class and the three after it differ just in the value name and the host classes of their
// edge.
class NorlaTETStrokeAttr : public NorlaTEStrokeAttr
{
public:
    explicit NorlaTETStrokeAttr(NorlaStyle* style);
};
class NorlaTELStrokeAttr : public NorlaTEStrokeAttr
{
public:
    explicit NorlaTELStrokeAttr(NorlaStyle* style);
};
class NorlaTEBStrokeAttr : public NorlaTEStrokeAttr
{
public:
    explicit NorlaTEBStrokeAttr(NorlaStyle* style);
};
class NorlaTERStrokeAttr : public NorlaTEStrokeAttr
{
public:
    explicit NorlaTERStrokeAttr(NorlaStyle* style);
};
