#pragma once
// Table attributes: written once per table (the row and column attributes once per row or
// column, each value starting with its number), applied back as table, row or column overrides.
// Every value read for an attribute is kept and applied in the order read.

#include "commonVrell/textstyles/NorlaAttributes.h"
#include "commonVrell/textstyles/NorlaTableFields.h"

#include <vector>

class NorlaTableAttr : public NorlaAttributes
{
public:
    using NorlaAttributes::NorlaAttributes;
    void Reset() override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    virtual bool ExportTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                             xercesc::DOMNode* parent);
    bool ApplyTable(const NorlaTableModel& table);
    virtual bool ApplyValue(const NorlaTableModel& table, const std::wstring& value);
    // The values applied since the last call that were skipped, each with why; Reset keeps them,
    // so that a reader can tell its user after the table's values have been applied and reset.
    std::vector<std::wstring> TakeSkipped();

protected:
    static NorlaTableReader TableReader(const NorlaTableModel& table);
    // Logs the value as skipped and keeps the line for TakeSkipped.
    void Skip(const std::wstring& why);

private:
    std::vector<std::wstring> pendingValues_;
    std::vector<std::wstring> skipped_;
};

// How a table-level value is written and read.
enum class NorlaTableForm
{
    AllOrNothing,  // every field or no value; read by position
    SharedWriters, // missing fields left out; read as tokens
};

class NorlaTableFieldsAttr : public NorlaTableAttr
{
public:
    NorlaTableFieldsAttr(NorlaStyle* style, const XMLCh* name, NorlaTableFields fields, NorlaTableForm form);
    bool ExportTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                     xercesc::DOMNode* parent) override;
    bool ApplyValue(const NorlaTableModel& table, const std::wstring& value) override;

protected:
    virtual std::wstring WriteValue(const NorlaTableModel& table);
    const NorlaTableFields& GetFields() const { return fields_; }

private:
    NorlaTableFields fields_;
    NorlaTableForm form_;
};

class NorlaTBordersAttr : public NorlaTableFieldsAttr
{
public:
    NorlaTBordersAttr(NorlaStyle* style, const XMLCh* name, const uint32_t (&classes)[8]);
};
class NorlaTLBordersAttr : public NorlaTBordersAttr
{
public:
    explicit NorlaTLBordersAttr(NorlaStyle* style);
};
class NorlaTRBordersAttr : public NorlaTBordersAttr
{
public:
    explicit NorlaTRBordersAttr(NorlaStyle* style);
};
class NorlaTTBordersAttr : public NorlaTBordersAttr
{
public:
    explicit NorlaTTBordersAttr(NorlaStyle* style);
};
class NorlaTBBordersAttr : public NorlaTBordersAttr
{
public:
    explicit NorlaTBBordersAttr(NorlaStyle* style);
};

class NorlaTSpacingsAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTSpacingsAttr(NorlaStyle* style);
};

class NorlaTHeaderFooterAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTHeaderFooterAttr(NorlaStyle* style);
};

// The table's properties and, last, the name of its style (':' made '_'); written only when the
// table has a style.
class NorlaTPropertyAttr : public NorlaTableFieldsAttr
{
public:
    explicit NorlaTPropertyAttr(NorlaStyle* style);

protected:
    std::wstring WriteValue(const NorlaTableModel& table) override;
};

// One value per row or column, starting with its number.
class NorlaTableLineAttr : public NorlaTableAttr
{
public:
    enum class Line
    {
        Row,
        Column,
    };
    NorlaTableLineAttr(NorlaStyle* style, const XMLCh* name, Line line, NorlaTableFields fields);
    bool ExportTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                     xercesc::DOMNode* parent) override;
    bool ApplyValue(const NorlaTableModel& table, const std::wstring& value) override;
    bool ExportLine(const NorlaTableModel& table, int index, xercesc::DOMDocument* document,
                    xercesc::DOMNode* parent);

private:
    Line line_;
    NorlaTableFields fields_;
};

class NorlaTRDimenionsAttr : public NorlaTableLineAttr
{
public:
    explicit NorlaTRDimenionsAttr(NorlaStyle* style);
};
class NorlaTRKeepsAttr : public NorlaTableLineAttr
{
public:
    explicit NorlaTRKeepsAttr(NorlaStyle* style);
};
class NorlaTCDimenionsAttr : public NorlaTableLineAttr
{
public:
    explicit NorlaTCDimenionsAttr(NorlaStyle* style);
};
