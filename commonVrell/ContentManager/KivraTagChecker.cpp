/*
 * Walks the tagged boxes and text runs of one document, either to register their tags with the
 * session or to check them against the content nodes they name. Verify takes boxes first, then
 * texts, then the search for untagged nodes; the first two fill seen_, from which HasTag answers,
 * so the search has to come last. A problem is selected in the layout and put to the user, and a
 * refusal to continue ends the whole check. The checker keeps just the database pointer and the
 * document's UID and builds a KivraDocument from them when needed, so the database must outlive
 * it.
 */
#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "common/NorlaXMLChConv.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/SessionInterfaceIDs.h"

#include <memory>

namespace
{
// Tags of this object type carry a linked id, which FindNodeType translates before it asks for the
// record.
constexpr uint32_t kEIObjectType = 6;
// Codes compared with the result of ContentNodeTypeFromName, where 0 means that no type could be
// read.
constexpr int kTextNode = 2;
constexpr int kImageNode = 3;
constexpr int kMathNode = 5;
constexpr int kGeometryNode = 8;

constexpr const char* kNotImageOrGeometry =
    "This node is not of type image or geometry\nDo you want to continue?";
constexpr const char* kNoNodeType =
    "Unable to determine nodeType. Check the schema definition.\nDo you want to continue?";
constexpr const char* kBadBoxTag = "Thix box has incorrect tag.\nDo you want to continue?";
constexpr const char* kBadTextTag = "This text has incorrect tag.\nDo you want to continue?";
constexpr const char* kNotText = "This node is not of type text\nDo you want to continue?";

// Only the answer 1 continues; any other result stops the check.
bool Continue(const char* question)
{
    return AskYesNo(2, "Tarvo", juce::String::fromUTF8(question)) == 1;
}

// All three parts must be set. Verify skips a box that fails this test, whereas a text run with
// index 0 is reported as a wrong tag.
bool IsTagged(const KivraPageItem& item)
{
    return item.GetTagObjectType() != 0 && item.GetTagObjectId() != 0 && item.GetTagIndex() != 0;
}

// Null without a session; the selection is then skipped, but the question is still asked.
host::Application* App()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr ? nullptr : &session->GetApplication();
}

void SelectBox(const KivraPageItem& box)
{
    host::Application* app = App();
    if (app == nullptr)
        return;
    // Cleared first, so that if the new selection fails, an earlier one is not mistaken for the
    // box in question.
    app->ClearSelection();
    try
    {
        app->SetSelection({box.GetUID()});
    }
    catch (const host::HostError&)
    {
        // A box of a document in the back: the question still names the problem.
    }
}

void SelectText(const host::UIDRef& text, CNorlaKivraTagIterator::Run run)
{
    host::Application* app = App();
    const auto* doc = dynamic_cast<const host::Document*>(text.database);
    if (app == nullptr || doc == nullptr)
        return;
    app->ClearSelection();
    if (app->GetActiveTool() != host::kTextToolClass)
        app->SetActiveTool(host::kTextToolClass);
    const auto frames = host::TextStories::GetFrames(*doc, text.uid);
    if (frames.empty())
        return;
    try
    {
        // The story's first frame is passed whichever frame shows the run; the range is the one
        // the iterator gave.
        app->SetTextSelection(frames.front(), run.start, run.end);
    }
    catch (const host::HostError&)
    {
        // Text of a table cell or of a document in the back: nothing to select.
    }
}

std::vector<host::UIDRef> TextsOf(const KivraDocument& document)
{
    host::UIDList list;
    document.CollectStories(list);
    std::vector<host::UIDRef> texts;
    for (host::UID uid : list.uids)
        texts.push_back({list.database, uid});
    return texts;
}
} // namespace

KivraTagChecker::KivraTagChecker(const KivraDocument& document)
    : database_(document.GetDatabase()), documentUID_(document.GetUID())
{
}

int KivraTagChecker::Commit()
{
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    if (tags == nullptr)
        return 1;
    const KivraDocument document(database_, documentUID_);
    bool refused = false;
    std::vector<KivraPageItem> items;
    document.GetPageItems(items, kivra_boxes::kAllWithCells);
    // The |= does not short-circuit, so the remaining tags are still registered after one is
    // refused; a logical or would stop at the first refusal. Boxes have no text range and pass 0
    // and 1 in its place.
    for (const KivraPageItem& item : items)
        if (IsTagged(item))
            refused |= !tags->RegisterTag(
                {item.GetTagObjectType(), item.GetTagObjectId(), item.GetTagIndex()}, item.GetUIDRef(), 0, 1);
    for (const host::UIDRef& text : TextsOf(document))
    {
        CNorlaKivraTagIterator runs(VrellTextRange::WholeText(text));
        while (runs.Next())
            refused |=
                !tags->RegisterTag({runs.GetTagObjectType(), runs.GetTagObjectId(), runs.GetTagIndex()}, text,
                                   runs.GetRange().start, runs.GetRange().end);
    }
    return refused ? 1 : 0;
}

void KivraTagChecker::Verify()
{
    // The conditions run from left to right and stop at the first that holds. The closing message
    // appears only when the user stopped neither walk and the search for untagged nodes returned
    // false.
    if (!VerifyBoxes() || !VerifyTexts() || Workflow().findUntaggedNodes(*this))
        return;
    ShowMessage(3, "Tarvo", "Verification finalized");
}

bool KivraTagChecker::VerifyBoxes()
{
    const KivraDocument document(database_, documentUID_);
    std::vector<KivraPageItem> items;
    document.GetPageItems(items, kivra_boxes::kAll);
    for (const KivraPageItem& box : items)
    {
        if (!IsTagged(box))
            continue;
        // Recorded before the check, so a tag with the wrong node type still counts as present for
        // HasTag. The key is the object id as the tag carries it, before FindNodeType translates
        // it.
        seen_[box.GetTagObjectId()].insert(box.GetTagIndex());
        int type = 0;
        const char* question = nullptr;
        // A node that cannot be found is told apart from one that is found but has no readable
        // type, as each has its own question.
        if (!FindNodeType(box.GetTagObjectType(), box.GetTagObjectId(), box.GetTagIndex(), type))
            question = kBadBoxTag;
        else if (type == 0)
            question = kNoNodeType;
        // Math nodes are accepted on boxes, as tagging accepts them.
        else if (type != kImageNode && type != kGeometryNode && type != kMathNode)
            question = kNotImageOrGeometry;
        if (question == nullptr)
            continue;
        SelectBox(box);
        if (!Continue(question))
            return false;
    }
    return true;
}

bool KivraTagChecker::VerifyTexts()
{
    const KivraDocument document(database_, documentUID_);
    for (const host::UIDRef& text : TextsOf(document))
        if (!VerifyText(text))
            return false;
    return true;
}

bool KivraTagChecker::VerifyText(const host::UIDRef& text)
{
    CNorlaKivraTagIterator runs(VrellTextRange::WholeText(text));
    while (runs.Next())
    {
        int type = 0;
        const char* question = nullptr;
        // Index 0 names no node, so it is kept out of seen_ and goes straight to the wrong-tag
        // question below without a lookup.
        if (runs.GetTagIndex() != 0)
            seen_[runs.GetTagObjectId()].insert(runs.GetTagIndex());
        if (runs.GetTagIndex() == 0 ||
            !FindNodeType(runs.GetTagObjectType(), runs.GetTagObjectId(), runs.GetTagIndex(), type))
            question = kBadTextTag;
        else if (type == 0)
            question = kNoNodeType;
        else if (type != kTextNode)
            question = kNotText;
        if (question == nullptr)
            continue;
        SelectText(text, runs.GetRange());
        if (!Continue(question))
            return false;
    }
    return true;
}

bool KivraTagChecker::FindNodeType(uint32_t objectType, int32_t objectId, int32_t tagIndex,
                                   int& nodeType) const
{
    ITarvoContentManager* manager = CurrentContentManager();
    if (manager == nullptr)
        return false;
    const KivraDocument document(database_, documentUID_);
    // The manager is asked by the EI's own id, while the tag holds the id under which the document
    // links it.
    const int32_t id = objectType == kEIObjectType ? document.EIIdFromLinkedId(objectId) : objectId;
    ContentRecord* record = manager->GetContentRecord(static_cast<int32_t>(objectType), id, 1, 0);
    if (record == nullptr)
        return false;
    // Releases the record on each way out from here. The node lies inside the record's document,
    // so its attribute has to be read while this holder is alive.
    const std::unique_ptr<ContentRecord, void (*)(ContentRecord*)> held(record, ReleaseContentRecord);
    const xercesc::DOMElement* node =
        record->GetDocument() != nullptr ? ContentRecordFindNodeById(*record, tagIndex) : nullptr;
    if (node == nullptr)
        return false;
    nodeType = ContentNodeTypeFromName(NorlaXMLChConv(node->getAttribute(u"nodeType")).GetWide());
    return true;
}

bool KivraTagChecker::HasTag(int32_t eiId, int32_t nodeId) const
{
    // Looked up with find, which adds no entry for an unknown EI. Before Verify has run, the
    // answer is false for any pair; after a stopped run, only the tags reached so far are known.
    const auto found = seen_.find(eiId);
    return found != seen_.end() && found->second.contains(nodeId);
}
