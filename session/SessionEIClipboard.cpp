/*
 * Copies the boxes of one EI and pastes them as a new EI. Copy captures the matching top-level
 * boxes into scrap_ and remembers their EI. Paste picks a new id and sends a command holding both
 * ids through the session's command processor, which calls back into PasteBoxes to place and retag
 * the boxes. Only after that succeeds does Paste clone the content and tell the content listeners.
 * Register must come first, since without a session Copy and Paste give up at once.
 */
#include "session/SessionEIClipboard.h"

#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/PageItems.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include "common/Logger.h"

#include <algorithm>
#include <set>
#include <string>

namespace tarvo::session
{
namespace
{
constexpr uint32_t kEIObjectType = 6;

bool IsPageItem(const host::Document& doc, host::UID uid)
{
    const host::ObjectType type = doc.GetType(uid);
    return type == host::ObjectType::Frame || type == host::ObjectType::Group ||
           type == host::ObjectType::Graphic;
}

// A box matches by its own EI id or by a box tag of the EI type, and a container matches as soon
// as one box inside it does. Text tags in stories are not looked at.
bool CarriesEI(const host::Document& doc, host::UID item, int32_t eiId)
{
    const NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(doc, item);
    if (record.eiId == eiId || (record.tagObjectType == kEIObjectType && record.tagObjectId == eiId))
        return true;
    for (host::UID child : doc.GetChildren(item))
        if (IsPageItem(doc, child) && CarriesEI(doc, child, eiId))
            return true;
    return false;
}

// The text tags of the EI in the story move to the new EI, names and tag indexes kept.
void RetagStory(host::Document& doc, host::UID story, int32_t from, int32_t to)
{
    for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(doc, story))
    {
        if (range.attributeClass != kTagAttributeClass)
            continue;
        const auto tag = SessionTagUtils::TagFromValue(range.value);
        if (!tag || tag->objectType != kEIObjectType || tag->objectId != from)
            continue;
        // TagValue builds a whole new value, so the name, the fourth entry of the old one, has to
        // be carried over. A shorter list or an entry that is not text gives an empty name.
        const auto& items = range.value.AsList();
        const std::wstring name = items.size() > 3 && items[3].GetType() == host::AttributeType::Text
                                      ? items[3].AsText()
                                      : std::wstring();
        host::CustomTextAttributes::Apply(doc, story, range.start, range.length, kTagAttributeClass,
                                          SessionTagUtils::TagValue({kEIObjectType, to, tag->index}, name));
    }
}

// The box and everything in it, with the stories of its frames, move to the new EI.
void RetagItem(host::Document& doc, host::UID item, int32_t from, int32_t to, std::set<host::UID>& stories)
{
    NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(doc, item);
    bool changed = false;
    // The two ids are checked apart, because a box may belong to one EI and be tagged for another;
    // only an id equal to the copied EI changes.
    if (record.eiId == from)
    {
        record.eiId = to;
        changed = true;
    }
    if (record.tagObjectType == kEIObjectType && record.tagObjectId == from)
    {
        record.tagObjectId = to;
        changed = true;
    }
    if (changed)
        SessionSelectionItemsSuite::StoreBoxRecord(doc, item, record);
    // Frames can share one story; insert succeeds only for the first of them, and the set serves
    // all boxes of one paste, so a story is retagged once. This runs even when the box's record
    // did not change, as its text can still carry the tags.
    if (const host::UID story = host::TextStories::GetStory(doc, item);
        story != host::kInvalidUID && stories.insert(story).second)
        RetagStory(doc, story, from, to);
    for (host::UID child : doc.GetChildren(item))
        if (IsPageItem(doc, child))
            RetagItem(doc, child, from, to, stories);
}

int32_t LargestBoxEI(const host::Document& doc, host::UID item)
{
    int32_t largest = SessionSelectionItemsSuite::LoadBoxRecord(doc, item).eiId;
    for (host::UID child : doc.GetChildren(item))
        if (IsPageItem(doc, child))
            largest = std::max(largest, LargestBoxEI(doc, child));
    return largest;
}

// The whole text must be a number from 1 to the largest int32_t. For 12x, stoul stops after 2 of 3
// characters and the id is refused; 2147483648 is refused as one too large for the cast.
int32_t ParseId(const std::wstring& text)
{
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used);
    if (used != text.size() || value == 0 || value > 0x7FFFFFFF)
        throw host::HostError("not an EI id");
    return static_cast<int32_t>(value);
}
} // namespace

void SessionEIClipboard::Register(host::Session& session)
{
    session_ = &session;
    // The handler holds this object's address, which is why the destructor unregisters the
    // command.
    host::SessionHooks::Of(session).commands.Register(
        kPasteEICommand, "Paste EI", [this](host::Command& command) { PasteBoxes(command); });
}

void SessionEIClipboard::Unregister()
{
    if (session_ != nullptr)
        host::SessionHooks::Of(*session_).commands.Unregister(kPasteEICommand);
    // Cleared so that a second call, such as the destructor's after an explicit one, does nothing.
    session_ = nullptr;
}

bool SessionEIClipboard::Copy(int32_t eiId)
{
    host::Document* front = session_ != nullptr ? session_->GetApplication().GetFrontDocument() : nullptr;
    if (front == nullptr || eiId <= 0)
        return false;
    std::vector<host::UID> boxes;
    // Only direct children of a spread are collected, so a matching box inside a group brings the
    // whole group with it.
    for (host::UID spread : front->GetSpreads())
        for (host::UID item : front->GetChildren(spread))
            if (IsPageItem(*front, item) && CarriesEI(*front, item, eiId))
                boxes.push_back(item);
    // Leaving here keeps an earlier copy whole, because scrap_, copiedEI_ and copiedBoxes_ change
    // together below.
    if (boxes.empty())
        return false;
    scrap_ = host::ObjectCopier::Capture(*front, boxes);
    copiedEI_ = eiId;
    copiedBoxes_ = static_cast<int>(boxes.size());
    return true;
}

int32_t SessionEIClipboard::Paste()
{
    host::Document* front = session_ != nullptr ? session_->GetApplication().GetFrontDocument() : nullptr;
    if (front == nullptr || copiedEI_ == 0)
        return 0;
    // Chosen before the command runs, so that the boxes and the content get the same id.
    const int32_t newEI = NewEIId();
    host::Command paste{kPasteEICommand, front, {std::to_wstring(copiedEI_), std::to_wstring(newEI)}};
    try
    {
        // A refused or failed command ends the paste before CopyContent, so no content is kept for
        // an EI that got no boxes.
        if (!host::SessionHooks::Of(*session_).commands.Process(paste))
            return 0;
    }
    catch (const host::HostError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Pasting EI {} failed: {}", copiedEI_, e.what());
        return 0;
    }
    CopyContent(copiedEI_, newEI);
    contents_.Tell([](ITarvoContentManager::Listener& listener) { listener.ContentListChanged(); });
    return newEI;
}

void SessionEIClipboard::PasteBoxes(host::Command& command)
{
    if (command.arguments.size() != 2)
        throw host::HostError("the paste EI command takes the copied and the new EI");
    const int32_t from = ParseId(command.arguments[0]), to = ParseId(command.arguments[1]);
    host::Document& doc = *command.document;
    if (doc.GetSpreads().empty())
        throw host::HostError("the document has no spread to paste on");
    // The copies go to the active layer, or to the first layer when none is active; in a document
    // without layers they stay where the paste put them.
    host::UID layer = host::PageItems::GetActiveLayer(doc);
    if (layer == host::kInvalidUID && !doc.GetLayers().empty())
        layer = doc.GetLayers().front();
    const std::vector<host::UID> pasted = host::ObjectCopier::Paste(doc, scrap_, doc.GetSpreads().front());
    std::set<host::UID> stories;
    for (host::UID item : pasted)
    {
        if (!IsPageItem(doc, item))
            continue;
        if (layer != host::kInvalidUID)
            host::PageItems::MoveToLayer(doc, item, layer);
        RetagItem(doc, item, from, to, stories);
        // SessionEditWatcher reads this list when the command is done: with boxes in it, the
        // watcher reports items added and, for this command, accepted.
        command.made.push_back(item);
    }
}

void SessionEIClipboard::CopyContent(int32_t from, int32_t to)
{
    ContentRecord* source = contents_.GetContentRecord(kEIObjectType, from, 1, 0);
    // Without kept content the paste still counts: the new EI then has its boxes and Paste returns
    // its id.
    if (source != nullptr && source->GetDocument() != nullptr)
    {
        // A deep clone is a document of its own, separate from the source, and is handed over to
        // AdoptContentEntity. The schema is read from the source record too, so that record is
        // released only afterwards.
        auto* copy = static_cast<xercesc::DOMDocument*>(source->GetDocument()->cloneNode(true));
        contents_.AdoptContentEntity(kEIObjectType, to, copy, source->GetSchemaBytes(),
                                     source->GetSchemaName());
    }
    ReleaseContentRecord(source);
}

int32_t SessionEIClipboard::NewEIId() const
{
    // The copied id counts too, because its boxes and content may be gone since the copy. With 9
    // as the largest content id, 12 copied and 10 the largest on a box, the new id is 13.
    int32_t largest = std::max(contents_.GetLargestObjectId(kEIObjectType), copiedEI_);
    for (const host::Document* doc : session_->GetApplication().GetDocuments())
        for (host::UID spread : doc->GetSpreads())
            for (host::UID item : doc->GetChildren(spread))
                if (IsPageItem(*doc, item))
                    largest = std::max(largest, LargestBoxEI(*doc, item));
    return largest + 1;
}
} // namespace tarvo::session
