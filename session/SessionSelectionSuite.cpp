/*
 * Puts tags and insertion points on the host application's text selection and reads tags back. The
 * selection gives a frame and a character range; SelectedStory turns the frame into the story that
 * the tag utilities work on. The int results are 0 for success and 1 for failure. The selection is
 * read anew in each call, so nothing about it is kept between calls.
 */
#include "session/SessionSelectionSuite.h"

#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"

#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>

namespace tarvo::session
{
host::UIDRef SessionSelectionSuite::GetCurrentTarget() const
{
    return SessionSelectionItemsSuite::TargetOf(application_);
}

host::UIDRef SessionSelectionSuite::GetTextSelectionFrame() const
{
    const host::UID frame = application_.GetTextSelection().frame;
    return frame == host::kInvalidUID ? host::UIDRef{} : host::UIDRef{application_.GetFrontDocument(), frame};
}
bool SessionSelectionSuite::CanInsertInsPoint() const
{
    return application_.GetFrontDocument() != nullptr &&
           application_.GetTextSelection().frame != host::kInvalidUID;
}

int SessionSelectionSuite::InsertInsPoint(int32_t storedEIId)
{
    if (!CanInsertInsPoint())
        return 1;
    // The insertion point is a zero-width no-break space carrying the EI's id.
    constexpr char16_t kInsPointCharacter = u'\uFEFF';
    host::Document& doc = *application_.GetFrontDocument();
    const auto& selection = application_.GetTextSelection();
    try
    {
        const host::UID story = host::TextStories::GetStory(doc, selection.frame);
        // The replaced length is 0, so selected text is kept and the character goes in before it.
        // It must be in the story before the attribute is applied, since the attribute covers
        // exactly that one character.
        host::TextStories::ReplaceText(doc, story, selection.start, 0, std::u16string(1, kInsPointCharacter));
        host::CustomTextAttributes::Apply(doc, story, selection.start, 1, kInsPointAttributeClass,
                                          host::AttributeValue::Int32(storedEIId));
    }
    catch (const host::HostError&)
    {
        return 1;
    }
    return 0;
}

host::UIDRef SessionSelectionSuite::SelectedStory() const
{
    auto* doc = application_.GetFrontDocument();
    const auto& selection = application_.GetTextSelection();
    if (doc == nullptr || selection.frame == host::kInvalidUID)
        return {};
    return {doc, host::TextStories::GetStory(*doc, selection.frame)};
}

bool SessionSelectionSuite::RefusesTagging() const
{
    // A caret holds no text to tag.
    const auto& selection = application_.GetTextSelection();
    return selection.frame == host::kInvalidUID || selection.end <= selection.start;
}

int SessionSelectionSuite::ApplyTag(const TarvoTagObject& tag)
{
    const host::UIDRef story = SelectedStory();
    const auto& selection = application_.GetTextSelection();
    if (story.uid == host::kInvalidUID || RefusesTagging())
        return 1;
    // The utilities take a length here but an end position when registering: a selection from 5 to
    // 9 is applied as start 5, length 4 and registered as 5 to 9. Registration comes second, so a
    // result of 1 can also mean that the text carries the tag but its registration was refused.
    if (!tags_.ApplyTag(story, selection.start, selection.end - selection.start, tag.tag, tag.name))
        return 1;
    return tags_.RegisterTag(tag.tag, story, selection.start, selection.end) ? 0 : 1;
}

void SessionSelectionSuite::GetTagInfo(KivraTagInfo& info) const
{
    info = KivraTagInfo();
    const host::UIDRef story = SelectedStory();
    const auto& selection = application_.GetTextSelection();
    if (story.uid == host::kInvalidUID)
        return;
    // A caret is widened to the one character after it: at 5 the loop reads index 5, while a
    // selection from 5 to 9 reads 5 to 8. At the end of the story that index holds no character,
    // QueryTag finds nothing and the info stays empty.
    const int end = std::max(selection.end, selection.start + 1);
    std::optional<TarvoTextTag> first;
    for (int i = selection.start; i < end; ++i)
    {
        const auto tag = tags_.QueryTag(story, i);
        // Untagged characters are skipped, so a partly tagged selection does not count as
        // multiple; only a tag that differs from the first one found does. The name is not part of
        // that comparison.
        if (!tag)
            continue;
        if (!first)
        {
            first = tag;
            info.name = tags_.QueryTagName(story, i);
        }
        else if (!(*tag == *first))
            info.multiple = true;
    }
    if (!first)
        return;
    info.hasTag = true;
    info.index = first->index;
    info.objectType = static_cast<int32_t>(first->objectType);
    info.objectId = first->objectId;
}

void SessionSelectionSuite::UntagSelection()
{
    const host::UIDRef story = SelectedStory();
    const auto& selection = application_.GetTextSelection();
    // A caret removes nothing, even where GetTagInfo reports a tag for it.
    if (story.uid != host::kInvalidUID && selection.end > selection.start)
        tags_.RemoveTag(story, selection.start, selection.end);
}

int SessionSelectionSuite::CheckNodeForText(xercesc::DOMDocument*, const xercesc::DOMElement*, ContentRecord*)
{
    return 0;
}
} // namespace tarvo::session
