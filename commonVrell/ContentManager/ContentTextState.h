#pragma once
// Turns the processing instructions of content XML back into characters and formatting while
// text runs are inserted into a story: special characters wait in front of the next run, style
// instructions wait as the pending attributes of the run they precede.

#include "commonVrell/textstyles/NorlaTextStyle.h"

#include "host/kernel/HostTypes.h"

#include <string>

#include <xercesc/dom/DOMProcessingInstruction.hpp>

namespace host
{
class Document;
}

class ContentTextState
{
public:
    explicit ContentTextState(host::Document& document) : style(&document) {}

    // Clears the pending characters and the style's pending attributes.
    void Reset();

    NorlaTextStyle style;
    std::u16string pendingCharacters;
};

// Handles one instruction: a style instruction becomes pending formatting, a special character
// a pending character; the rest is consumed or ignored. Instructions whose data must be whole
// numbers and is not throw std::bad_cast.
void ContentTextApplyInstruction(ContentTextState& state,
                                 const xercesc::DOMProcessingInstruction& instruction);
// Inserts the pending characters and the text at the index of the story and applies the pending
// formatting to them; 0 on success, 1 when the text could not be inserted.
int ContentTextInsertRun(const host::UIDRef& story, int index, const std::u16string& text,
                         ContentTextState& state);
// The pending paragraph, respectively character, formatting over a range; 0 or the host error code.
int ContentTextApplyParaAttributes(const host::UIDRef& story, ContentTextState& state, int start, int length);
int ContentTextApplyCharAttributes(const host::UIDRef& story, ContentTextState& state, int start, int length);
