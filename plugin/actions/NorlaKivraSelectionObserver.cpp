/*
 * Recomputes the selection state each time the application reports a change. AutoAttach registers
 * a listener that calls the static Refresh, which guards RefreshNow against exceptions. RefreshNow
 * hands the selection's EI to the session, reads the front document and the tag under the text
 * selection or box, writes the globals of SelectionState.h and finally passes document and tag to
 * followSelection. The order matters, because the tag is completed by MarkEdited before it is
 * passed on.
 */
#include "plugin/actions/NorlaKivraSelectionObserver.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/SubsystemSeams.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "ui/items/TarvoFrontDocumentIds.h"

#include "host/kernel/Session.h"
#include "host/text/TextStories.h"

#include "common/Logger.h"

#include <set>

NORLA_REGISTER_IMPLEMENTATION(NorlaKivraSelectionObserver, 0x186217)

namespace
{
// The object type for which a tag's object ID is taken as an EI; MarkEdited leaves tags of other
// types alone.
constexpr int32_t kEIObjectType = 6;

// A negative index gives no tag without asking the tag interface.
std::optional<TarvoTextTag> TagAt(ITarvoTagUtils& tags, const host::UIDRef& story, int index)
{
    return index >= 0 ? tags.QueryTag(story, index) : std::nullopt;
}

// Reads the tag at the start of the text selection and compares it with the one at its last
// character. Without a tag at the start the result stays empty, even if tagged text follows
// further on. The name is not filled in here, unlike in BoxTag.
KivraTagInfo TextSelectionTag(host::Application& application)
{
    KivraTagInfo info;
    const auto& selection = application.GetTextSelection();
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    host::Document* document = application.GetFrontDocument();
    if (tags == nullptr || document == nullptr || selection.frame == host::kInvalidUID)
        return info;
    const host::UIDRef story{document, host::TextStories::GetStory(*document, selection.frame)};
    const auto first = TagAt(*tags, story, selection.start);
    if (!first)
        return info;
    info.hasTag = true;
    info.index = first->index;
    info.objectType = static_cast<int32_t>(first->objectType);
    info.objectId = first->objectId;
    // The selection's end is exclusive. For 5 to 9 the last character is 8; for a caret at 5 the
    // maximum of 5 and 4 keeps it at 5, so a caret compares the tag with itself.
    const auto last = TagAt(*tags, story, std::max(selection.start, selection.end - 1));
    info.multiple = !last || !(*last == *first);
    return info;
}

// The tag of the selected box as the page-item suite reads it (none when its tag index is 0).
KivraTagInfo BoxTag(const ITarvoSelectionItemsSuite& suite)
{
    KivraTagInfo info;
    KivraTagCajaInfo box;
    suite.GetBoxTagInfo(box);
    if (box.GetTagIndex() == 0)
        return info;
    info.hasTag = true;
    info.index = box.GetTagIndex();
    info.name = box.GetTagName();
    info.objectType = box.GetObjectType();
    info.objectId = box.GetObjectId();
    return info;
}

// Unless the document is read-only: a selected box of an EI whose layout is not checked out here.
bool HasBoxNotCheckedOut(const KivraDocument& document, const host::UIDList& items)
{
    if (document.IsReadOnly())
        return false;
    // Fetched once for the whole loop. With 12 and 15 checked out, boxes of EI 0 and 12 are passed
    // over and one of EI 20 gives true.
    std::set<int32_t> checkedOut;
    document.GetCheckedOutEIIds(checkedOut);
    for (host::UID uid : items.uids)
        if (const int32_t ei = KivraPageItem(items.database, uid).GetEIId();
            ei != 0 && !checkedOut.contains(ei))
            return true;
    return false;
}

void MarkEdited(const KivraDocument& document, KivraTagInfo& info)
{
    if (info.objectType != kEIObjectType || info.objectId == 0)
        return;
    // The tag's ID may be a linked one, so it is translated before the lookup among the edited
    // EIs. The translated ID stays in the tag and is what followSelection receives.
    info.objectId = document.EIIdFromLinkedId(info.objectId);
    std::set<int32_t> edited;
    document.GetEditedEIIds(edited);
    info.edited = edited.contains(info.objectId);
}

// Runs before the front document is looked at, so the session's EI is also renewed when no
// document is open. The type is an output the call requires and is not used here.
void PassSelectionEI()
{
    auto* data = QuerySessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID);
    if (data == nullptr)
        return;
    host::UIDList items;
    KivraItemUtils::GetSelectedItems(items);
    int32_t eiType = 0;
    data->SetSelectionEI(KivraItemUtils::GetCommonEIId(items, eiType));
}

void RefreshNow(host::Session& session)
{
    PassSelectionEI();
    KivraTagInfo tag;
    // Reset first, because only the box branch below sets it; a text selection or no document must
    // not keep the answer of an earlier box.
    SelectionHasEIBoxNotCheckedOut = 0;
    host::Application& application = session.GetApplication();
    host::Document* front = application.GetFrontDocument();
    if (front == nullptr)
    {
        Seams().followSelection(nullptr, tag);
        return;
    }
    const host::UIDRef frontRef{front, host::Database::kRootUID};
    if (!(frontRef == LastFrontDocument))
    {
        // Recorded before the password check, so a refresh that arrives during the check finds the
        // document already known and does not start it again.
        LastFrontDocument = frontRef;
        Seams().checkDocumentPassword(*front);
    }
    const KivraDocument document(front, host::Database::kRootUID);
    FrontDocIsWritableServerDoc = document.GetDocId() != 0 && !document.IsReadOnly() ? 1 : 0;

    host::HostObject& selection = application.GetSelectionManager();
    auto* itemsSuite = selection.Query<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
    // A text selection takes precedence over boxes and needs both a valid frame and the text
    // suite; otherwise the page-item suite is tried.
    if (application.GetTextSelection().frame != host::kInvalidUID &&
        selection.Query<ITarvoSelectionSuite>(tarvo::session::kSelectionSuiteIID) != nullptr)
        tag = TextSelectionTag(application);
    else if (itemsSuite != nullptr)
    {
        host::UIDList items;
        items.database = front;
        itemsSuite->GetSelectedItems(items);
        tag = BoxTag(*itemsSuite);
        SelectionHasEIBoxNotCheckedOut = HasBoxNotCheckedOut(document, items) ? 1 : 0;
    }
    SelectedDocId = document.GetDocId();
    SelectedInstPupId = document.GetInstPupId();
    // Queries name the front server document to the server.
    TarvoFrontDocumentIds::Record(SelectedDocId, SelectedInstPupId);
    MarkEdited(document, tag);
    Seams().followSelection(front, tag);
}
} // namespace

NorlaKivraSelectionObserver::~NorlaKivraSelectionObserver()
{
    AutoDetach();
}

// A token of 0 means not attached. A second call does nothing, which keeps the listener from being
// registered twice, and a call without a session can be repeated later.
void NorlaKivraSelectionObserver::AutoAttach()
{
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr || token_ != 0)
        return;
    // The listener captures nothing and ignores the list it is given, since Refresh reads the
    // selection anew.
    token_ = session->GetApplication().AddSelectionListener([](const host::UIDList&) { Refresh(); });
}

// Can be called repeatedly, as the destructor does after an explicit detach. The token is cleared
// even when the session is already gone.
void NorlaKivraSelectionObserver::AutoDetach()
{
    if (token_ == 0)
        return;
    if (auto* session = host::GetExecutionContextSession())
        session->GetApplication().RemoveSelectionListener(token_);
    token_ = 0;
}

void NorlaKivraSelectionObserver::Refresh()
{
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr)
        return;
    // An exception ends the refresh where it occurred: globals written before it keep their new
    // values, the later ones their old.
    try
    {
        RefreshNow(*session);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "The selection could not be followed: {}", e.what());
    }
}
