/*
 * Joins the paragraph, character, custom instruction, table and cell styles into one object and
 * passes each call on to those it concerns. When writing, WriteParagraph has to come before
 * WriteCharacter for the same position, because it can clear what the character style remembers.
 * When reading, ApplyByName hands in values one at a time, and the other Apply methods then put
 * them on the text, an attribute list or a table.
 */
#include "commonVrell/textstyles/NorlaTextStyle.h"

#include <xercesc/dom/DOMProcessingInstruction.hpp>

// The character style is given the address of fontsUsed_, which is declared before the styles and
// so is constructed before them and destroyed after them. Keep that order.
NorlaTextStyle::NorlaTextStyle(host::Document* owner)
    : paragraph_(owner), character_(owner, &fontsUsed_), cpi_(owner), table_(owner), cell_(owner)
{
}

void NorlaTextStyle::SetOwner(host::Document* owner)
{
    character_.SetOwner(owner);
    cpi_.SetOwner(owner);
    paragraph_.SetOwner(owner);
    table_.SetOwner(owner);
    cell_.SetOwner(owner);
}

// The fonts gathered by AddFontUsed are not cleared here.
void NorlaTextStyle::ResetAll()
{
    paragraph_.ResetAll();
    character_.ResetAll();
    table_.ResetAll();
    cell_.ResetAll();
    cpi_.ResetAll();
}

void NorlaTextStyle::ResetRunValues()
{
    paragraph_.ResetAll();
    character_.ResetAll();
    cpi_.ResetAll();
}

void NorlaTextStyle::DropReplacedCarried(host::AttributeList& paragraph, host::AttributeList& character) const
{
    if (paragraph_.HasPendingName())
        character.clear();
    paragraph_.DropReplacedCarriedAll(paragraph);
    character_.DropReplacedCarriedAll(character);
}

bool NorlaTextStyle::WriteParagraph(uint32_t textIndex, xercesc::DOMDocument* document,
                                    xercesc::DOMNode* parent)
{
    // When WriteAll returns true, the character style is reset so that the next WriteCharacter
    // does not compare against values from before the paragraph's change. The result is not passed
    // on: callers get true either way.
    if (paragraph_.WriteAll(textIndex, document, parent))
        character_.ResetAll();
    return true;
}

bool NorlaTextStyle::WriteCharacter(uint32_t textIndex, xercesc::DOMDocument* document,
                                    xercesc::DOMNode* parent)
{
    return character_.WriteAll(textIndex, document, parent);
}

bool NorlaTextStyle::WriteCPI(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    return cpi_.WriteAll(textIndex, document, parent);
}

bool NorlaTextStyle::WriteTable(const NorlaTableModel& table, xercesc::DOMDocument* document,
                                xercesc::DOMNode* parent)
{
    table_.WriteTableAttributes(table, document, parent);
    // The off instruction goes in after the attributes have been written. The document must be the
    // one that owns parent, since DOM refuses to append a node of another document.
    parent->appendChild(document->createProcessingInstruction(u"TATTR", u"off:table"));
    return true;
}

bool NorlaTextStyle::WriteCell(const NorlaTableModel& table, host::UID cell, xercesc::DOMDocument* document,
                               xercesc::DOMNode* parent)
{
    cell_.WriteCellAttributes(table, cell, document, parent);
    parent->appendChild(document->createProcessingInstruction(u"TATTR", u"off:cell"));
    return true;
}

void NorlaTextStyle::SetHostObjects(const NorlaHostObject& object)
{
    character_.SetHostObjectAll(object);
    paragraph_.SetHostObjectAll(object);
    cpi_.SetHostObjectAll(object);
    table_.SetHostObjectAll(object);
    cell_.SetHostObjectAll(object);
}

bool NorlaTextStyle::ApplyByName(const std::wstring& name, const std::wstring& value)
{
    // The first style that accepts the name ends the search, so this order decides if two styles
    // would accept it.
    for (NorlaStyle* style :
         std::initializer_list<NorlaStyle*>{&paragraph_, &character_, &cpi_, &table_, &cell_})
        if (style->ApplyByName(name, value))
            return true;
    return false;
}

void NorlaTextStyle::ApplyParagraphStyle(uint32_t start, uint32_t length)
{
    paragraph_.ApplyNamedStyle(start, length);
}

void NorlaTextStyle::ApplyCharacterStyle(uint32_t start, uint32_t length)
{
    character_.ApplyNamedStyle(start, length);
}

void NorlaTextStyle::ApplyCPIStyle()
{
    cpi_.ApplyNamedStyle();
}

bool NorlaTextStyle::ApplyCharacterAttributes(host::AttributeList& list)
{
    return character_.AddAllToAttributeList(list);
}

bool NorlaTextStyle::ApplyParagraphAttributes(host::AttributeList& list)
{
    return paragraph_.AddAllToAttributeList(list);
}

bool NorlaTextStyle::ApplyTableAttributes(const NorlaTableModel& table)
{
    return table_.ApplyTableAttributes(table);
}

bool NorlaTextStyle::ApplyCellAttributes(const NorlaTableModel& table, int32_t row, int32_t column)
{
    return cell_.ApplyCellAttributes(table, row, column);
}

void NorlaTextStyle::AddFontUsed(const std::wstring& family, const std::wstring& style,
                                 const std::wstring& font)
{
    // Each entry has its own allocation, so a pointer to a NorlaFontUsed stays valid while the
    // vector grows. Duplicates are not filtered out.
    fontsUsed_.push_back(std::make_unique<NorlaFontUsed>(NorlaFontUsed{family, style, font}));
}
