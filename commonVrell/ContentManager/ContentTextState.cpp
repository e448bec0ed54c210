/*
 * Collects processing instructions as pending state and applies that state to the next run of text
 * put into a story. Each instruction is offered to the style first, then to the checks of
 * instructions that carry only data, and last to the table of special characters. Inserting a run
 * joins the pending characters and the text, inserts them in one step and formats the new range,
 * paragraph before character. Instructions must be handled before the run they belong to, because
 * ContentTextState is the only link between the calls.
 */
#include "commonVrell/ContentManager/ContentTextState.h"

#include "commonVrell/textstyles/NorlaTextModel.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"

#include <array>
#include <memory>
#include <string_view>

namespace
{
// A whole number in the "C" locale, the whole piece consumed; std::bad_cast otherwise.
void RequireWholeNumber(const std::wstring& piece)
{
    // The parsed value is dropped; the call is made for the exception it throws.
    WideToInt(piece, "C");
}

std::vector<std::wstring> Pieces(const std::wstring& data)
{
    return SplitWideByChars(data, L":", 1, true);
}

void CheckLabel(const std::wstring& data)
{
    // Four numbers, then the label's text.
    const auto pieces = Pieces(data);
    // Only pieces that are present are checked, so shorter data passes if its pieces are numbers.
    // In "1:2:3:4:Intro" the fifth piece is free text and is not looked at.
    for (size_t i = 0; i < pieces.size() && i < 4; ++i)
        RequireWholeNumber(pieces[i]);
}

void CheckInsertionPoint(const std::wstring& data)
{
    const auto pieces = Pieces(data);
    if (pieces.empty())
        return;
    // The first piece must be a number in any case; the second is checked only after a 1, as in
    // "1:57", the form WriteInsertionPoint produces.
    if (WideToInt(pieces[0], "C") == 1 && pieces.size() > 1)
        RequireWholeNumber(pieces[1]);
}

struct SpecialCharacter
{
    std::wstring_view target;
    char16_t character;
};

// The instructions that stand for one character of the story. The writer puts a forced break in
// place of the paragraph end it forces, so the break brings the paragraph end back: without it the
// paragraphs on both sides of the break would run into one.
constexpr std::array<SpecialCharacter, 22> kSpecialCharacters{{
    {L"INDENTTOHERE", u'\u0007'},
    {L"DISCHYPHEN", u'\u00AD'},
    {L"EMSPACE", u'\u2003'},
    {L"ENSPACE", u'\u2002'},
    {L"FIGURESPACE", u'\u2007'},
    {L"HAIRSPACE", u'\u200A'},
    {L"FLURSPACE", u'\u2001'},
    {L"THINSPACE", u'\u2009'},
    {L"PUNCTUATIONSPACE", u'\u2008'},
    {L"QUARTERSPACE", u'\u2005'},
    {L"SIXTHSPACE", u'\u2006'},
    {L"RIGHTALIGNEDTAB", u'\u0008'},
    {L"FOOTNOTEMARKER", u'\u0004'},
    {L"TEXTCHARNULL", u'\u0000'},
    {L"PAGENUMBER", u'\u0018'},
    {L"SECTIONNAME", u'\u0019'},
    {L"NONROMANSPECIALGLYPH", u'\u001A'},
    {L"UNKNOWNCHAR", u'\u0000'},
    {L"BREAKCOLUMN", u'\r'},
    {L"BREAKFRAME", u'\r'},
    {L"BREAKPAGE", u'\r'},
    {L"BREAKEVENPAGE", u'\r'},
}};
} // namespace

void ContentTextState::Reset()
{
    pendingCharacters.clear();
    style.ResetRunValues();
}

void ContentTextApplyInstruction(ContentTextState& state,
                                 const xercesc::DOMProcessingInstruction& instruction)
{
    const std::wstring target = NorlaXMLChConv(instruction.getTarget()).GetWide();
    const std::wstring data = NorlaXMLChConv(instruction.getData()).GetWide();
    // A name the style accepts ends the handling here, so the style takes precedence over the
    // names below.
    if (state.style.ApplyByName(target, data))
        return;
    // This instruction and the next two kinds are only validated. Nothing from their data is
    // stored in the state.
    if (target == L"TEXTINBOX")
        return RequireWholeNumber(data);
    if (target == L"LABELSTART" || target == L"LABELFINISH")
        return CheckLabel(data);
    if (target == L"TARVOINSPOINT")
        return CheckInsertionPoint(data);
    for (const SpecialCharacter& special : kSpecialCharacters)
        if (special.target == target)
        {
            // Characters queue in the order of their instructions. U+0000 is kept as a real
            // character, since the string stores its length.
            state.pendingCharacters.push_back(special.character);
            return;
        }
    // TABLE and TCINFO are consumed; whatever else the writer produces is ignored.
}

int ContentTextApplyParaAttributes(const host::UIDRef& story, ContentTextState& state, int start, int length)
{
    // Throws std::bad_cast for a database that is not a Document, outside the try block.
    // ContentTextInsertRun rules this out before it calls.
    auto& doc = dynamic_cast<host::Document&>(*story.database);
    // Ties the style to the story at hand, so one state can serve several stories in turn.
    state.style.SetHostObjects(std::make_shared<NorlaTextModel>(doc, story.uid));
    try
    {
        state.style.ApplyParagraphStyle(static_cast<uint32_t>(start), static_cast<uint32_t>(length));
        host::AttributeList list;
        state.style.ApplyParagraphAttributes(list);
        if (!list.empty())
            host::TextStrands::SetAttributes(doc, story.uid, host::Strand::Paragraph, start, length, list);
    }
    catch (const host::HostError&)
    {
        // Nothing here takes back what was applied before the error, so the range may be left
        // partly formatted.
        return 1;
    }
    return 0;
}

int ContentTextApplyCharAttributes(const host::UIDRef& story, ContentTextState& state, int start, int length)
{
    auto& doc = dynamic_cast<host::Document&>(*story.database);
    state.style.SetHostObjects(std::make_shared<NorlaTextModel>(doc, story.uid));
    try
    {
        // Both style steps act before the collected attributes are set over the same range.
        state.style.ApplyCharacterStyle(static_cast<uint32_t>(start), static_cast<uint32_t>(length));
        state.style.ApplyCPIStyle();
        host::AttributeList list;
        state.style.ApplyCharacterAttributes(list);
        if (!list.empty())
            host::TextStrands::SetAttributes(doc, story.uid, host::Strand::Character, start, length, list);
    }
    catch (const host::HostError&)
    {
        return 1;
    }
    return 0;
}

int ContentTextInsertRun(const host::UIDRef& story, int index, const std::u16string& text,
                         ContentTextState& state)
{
    auto* doc = dynamic_cast<host::Document*>(story.database);
    if (doc == nullptr || !doc->Contains(story.uid))
        return 1;
    const std::u16string run = state.pendingCharacters + text;
    // Cleared before the insertion is tried, so after a failure these characters do not turn up in
    // front of a later run.
    state.pendingCharacters.clear();
    try
    {
        // A replaced length of 0 makes this a pure insertion.
        host::TextStories::ReplaceText(*doc, story.uid, index, 0, run);
    }
    catch (const host::HostError&)
    {
        return 1;
    }
    // Counts UTF-16 units and includes the pending characters: one pending em space and "abc" at
    // index 10 give length 4, so positions 10 to 13 are formatted.
    const int length = static_cast<int>(run.size());
    // Formatting that cannot be applied leaves the run inserted as it is.
    if (ContentTextApplyParaAttributes(story, state, index, length) == 0 &&
        ContentTextApplyCharAttributes(story, state, index, length) == 0)
        state.style.ResetRunValues();
    // Success means the text is in. If formatting failed, ResetRunValues was not reached and the
    // style values stay pending.
    return 0;
}
