/*
 * Turns a story reference into a range over its text: length 8 gives [0, 7), length 1 a valid
 * empty range, and length 0 an invalid one.
 */
#include "commonVrell/handles/VrellTextRange.h"

#include "host/text/TextStories.h"

VrellTextRange VrellTextRange::WholeText(const host::UIDRef& text)
{
    const auto* doc = dynamic_cast<const host::Document*>(text.database);
    if (doc == nullptr || !doc->Contains(text.uid) || doc->GetType(text.uid) != host::ObjectType::Story)
        return {};
    return VrellTextRange(text, 0, host::TextStories::GetLength(*doc, text.uid) - 1);
}
