/*
 * Decides whether typed text may enter a number field by building the text the field would hold
 * and trying to convert it. The converted number is discarded; only success or std::bad_cast
 * counts.
 */
#include "common/ui/NumericInputFilters.h"

#include "common/TextConversions.h"
#include "common/XmlValueReaders.h"

#include <typeinfo>

namespace
{
// The field's text with its highlighted range replaced by the new input.
juce::String CandidateText(juce::TextEditor& editor, const juce::String& newInput)
{
    // With "125" in the field and the "2" highlighted, typing "." gives "1" + "." + "5", which is
    // "1.5". An empty highlight removes nothing.
    const juce::String text = editor.getText();
    const juce::Range<int> highlighted = editor.getHighlightedRegion();
    return text.substring(0, highlighted.getStart()) + newInput + text.substring(highlighted.getEnd());
}

template <class Parse>
juce::String Accepted(juce::TextEditor& editor, const juce::String& newInput, Parse parse)
{
    try
    {
        // The temporary string lives until this statement ends, so the pointer is valid throughout
        // the parse.
        parse(CandidateText(editor, newInput).toWideCharPointer());
        return newInput;
    }
    catch (const std::bad_cast&)
    {
        // An empty result makes the editor insert nothing.
        return {};
    }
}
} // namespace

juce::String JuceDecimalFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    // The "C" locale fixes the point as decimal separator, whatever the user's system uses.
    return Accepted(editor, newInput, [](const wchar_t* text) { WideToDouble(text, "C"); });
}

juce::String JuceIntegerFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    return Accepted(editor, newInput, [](const wchar_t* text) { WideToInt(text, "C"); });
}

int32_t WideToInt(const wchar_t* text, const char* localeName)
{
    // Wrapping the text in a std::wstring selects the string overload instead of calling this
    // function again. A null pointer is treated as an empty text.
    return WideToInt(std::wstring(text != nullptr ? text : L""), localeName);
}
