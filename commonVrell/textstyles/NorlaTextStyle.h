#pragma once
// The text-style state of one text being written to content XML or read from it: the five
// styles with their last written or pending values, and the fonts the text names.

#include "commonVrell/textstyles/NorlaStyles.h"

class NorlaTextStyle
{
public:
    explicit NorlaTextStyle(host::Document* owner);
    virtual ~NorlaTextStyle() = default;

    virtual void SetOwner(host::Document* owner);
    virtual void ResetAll();
    // Resets the pending values that govern one run of text (paragraph, character, custom
    // instruction); table and cell values wait for their table.
    virtual void ResetRunValues();
    // Mirrors the writer's resets on the formatting a new run carries over from the text before:
    // a paragraph style name makes every paragraph and character value written again, a
    // character style name every character value.
    virtual void DropReplacedCarried(host::AttributeList& paragraph, host::AttributeList& character) const;
    virtual bool WriteParagraph(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteCharacter(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteCPI(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual bool WriteTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                            xercesc::DOMNode* parent);
    virtual bool WriteCell(const NorlaTableModel& table, host::UID cell, xercesc::DOMDocument* document,
                           xercesc::DOMNode* parent);
    virtual void SetHostObjects(const NorlaHostObject& object);
    virtual bool ApplyByName(const std::wstring& name, const std::wstring& value);
    virtual void ApplyParagraphStyle(uint32_t start, uint32_t length);
    virtual void ApplyCharacterStyle(uint32_t start, uint32_t length);
    virtual void ApplyCPIStyle();
    virtual bool ApplyCharacterAttributes(host::AttributeList& list);
    virtual bool ApplyParagraphAttributes(host::AttributeList& list);
    virtual bool ApplyTableAttributes(const NorlaTableModel& table);
    virtual bool ApplyCellAttributes(const NorlaTableModel& table, int32_t row, int32_t column);
    virtual void AddFontUsed(const std::wstring& family, const std::wstring& style, const std::wstring& font);

    NorlaParaStyle& GetParagraphStyle() { return paragraph_; }
    NorlaCharStyle& GetCharacterStyle() { return character_; }
    NorlaTableStyle& GetTableStyle() { return table_; }
    NorlaTableCellStyle& GetCellStyle() { return cell_; }

private:
    std::vector<std::unique_ptr<NorlaFontUsed>> fontsUsed_;
    NorlaParaStyle paragraph_;
    NorlaCharStyle character_;
    NorlaCPICharStyle cpi_;
    NorlaTableStyle table_;
    NorlaTableCellStyle cell_;
};
