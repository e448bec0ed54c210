#pragma once
// A read-only view of one text's formatting for code that walks it run by run: the runs are
// read once, and a value is looked up in the two runs at an index and their styles (each style's
// attributes merged once), never merged per index. What a position looks like is its effective
// attributes with the defaults of AttributeDefaults for every class nothing sets. The view is a
// snapshot: make a new one after the text or its formatting changed.

#include "host/text/TextStrands.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API TextScanner
{
public:
    TextScanner(const Document& doc, UID text);

    const Document& GetDocument() const { return doc_; }
    UID GetText() const { return text_; }
    int GetLength() const { return length_; }

    // The character run at the index: its first index and its length from there to its end
    // (0 outside the text).
    int GetRunStart(int index) const;
    int GetRunLength(int index) const;
    // The runs at the index, as the view holds them while it lasts; none outside the text.
    const StrandRun* GetCharacterRun(int index) const { return RunAt(characterRuns_, index); }
    const StrandRun* GetParagraphRun(int index) const { return RunAt(paragraphRuns_, index); }
    // The paragraph and character style at the index; none outside the text.
    UID GetParagraphStyle(int index) const;
    UID GetCharacterStyle(int index) const;

    // The effective value of the class at the index, else its default; none when neither.
    std::optional<AttributeValue> GetValueAt(uint32_t attributeClass, int index) const;
    // The value over [start, end): the value at start when every run in the range has it;
    // none when the range is empty or the value changes within it.
    std::optional<AttributeValue> GetValueOver(uint32_t attributeClass, int start, int end) const;

private:
    const StrandRun* RunAt(const std::vector<StrandRun>& runs, int index) const;
    const AttributeList& StyleAttributes(UID style) const;

    const Document& doc_;
    UID text_;
    int length_;
    std::u16string content_;
    std::vector<StrandRun> paragraphRuns_;
    std::vector<StrandRun> characterRuns_;
    mutable std::map<UID, AttributeList> styleCache_;
    mutable const StrandRun* cachedCharacter_ = nullptr;
    mutable const StrandRun* cachedParagraph_ = nullptr;
};
} // namespace host
