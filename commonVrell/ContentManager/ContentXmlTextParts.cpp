/*
 * Finds the ids and anchors that text content refers to and writes the instructions for footnotes
 * and insertion points. The lookups report a missing target as 0 or an invalid UID, and the
 * writers then add nothing to the sink.
 */
#include "commonVrell/ContentManager/ContentXmlTextParts.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "host/text/Footnotes.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace content_xml
{
int32_t DocumentIdOf(host::Database* database)
{
    if (dynamic_cast<host::Document*>(database) == nullptr)
        return 0;
    return KivraDocument(database, host::Database::kRootUID).GetDocId();
}

host::UID AnchoredItemOf(const host::Document& doc, host::UID item)
{
    // Climbs from the item through its parents and returns the first one anchored in a story. The
    // type is tested before the anchor, so the climb ends at the first ancestor that is neither a
    // frame nor a group.
    for (; item != host::kInvalidUID; item = doc.GetParent(item))
    {
        const auto type = doc.GetType(item);
        if (type != host::ObjectType::Frame && type != host::ObjectType::Group)
            return host::kInvalidUID;
        if (host::TextStories::GetAnchorStory(doc, item) != host::kInvalidUID)
            return item;
    }
    return host::kInvalidUID;
}

host::UID AnchoredItemOfStory(const host::Document& doc, host::UID story)
{
    const auto frames = host::TextStories::GetFrames(doc, story);
    // A story without frames has no item to start from.
    return frames.empty() ? host::kInvalidUID : AnchoredItemOf(doc, frames.front());
}

bool WriteFootnoteAt(ContentXmlSink& sink, const host::Document& doc, host::UID text, int index,
                     int32_t docId)
{
    // A note's own text starts with its marker; any other U+0004 may be a reference.
    const host::UID owner = host::TextStories::GetOwner(doc, text);
    // Both conditions are needed, since a U+0004 further inside a note is looked up as a
    // reference.
    const bool inNote =
        index == 0 && owner != host::kInvalidUID && doc.GetType(owner) == host::ObjectType::Footnote;
    const char16_t* target = inNote ? u"FOOTNOTE" : u"FOOTNOTEMARKER";
    const host::UID footnote = inNote ? owner : host::Footnotes::GetFootnoteAt(doc, text, index);
    if (footnote == host::kInvalidUID)
        return false;
    // For document 12, footnote 345 and number text "3" the data is "fn-12-345:3".
    sink.Instruction(target, fmt::format(L"fn-{:d}-{:d}:", docId, static_cast<uint32_t>(footnote)) +
                                 host::Footnotes::GetNumberText(doc, footnote));
    return true;
}

void WriteInsertionPoint(ContentXmlSink& sink, const host::UIDRef& text, int index)
{
    const auto* utils = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    if (utils == nullptr)
        return;
    // The leading 1 is what makes CheckInsertionPoint read the id after it as a number.
    if (const auto point = utils->QueryInsPointAttribute(text, index))
        sink.Instruction(u"TARVOINSPOINT", fmt::format(L"1:{:d}", point->GetEIId()));
}
} // namespace content_xml
