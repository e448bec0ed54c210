#include "session/SessionSelectionSuite.h"

#include "session/SessionSelectionItemsSuite.h"

#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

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
    return application_.GetFrontDocument() != nullptr && application_.GetTextSelection().frame != host::kInvalidUID;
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
} // namespace tarvo::session
