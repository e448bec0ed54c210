/*
 * Tags the current selection with a content node and puts boxes into or out of an information
 * entity (EI). CheckNodeType sorts a request by what is selected: text goes to TagText and a box
 * to TagBoxWithNode, while a node type that does not fit is refused with a message. Both paths
 * call AssignBoxesToEI before they write the tag, so the boxes belong to the record's EI by then.
 * InsertSelectedBoxes needs no node and works from currentEI_, and RemoveSelectedBoxes leaves the
 * work to the front document.
 */
#include "commonVrell/ContentManager/TarvoContentLayout.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/KivraSelectedBoxes.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/handles/VrellItemCollections.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include <algorithm>
#include <optional>

namespace
{
// Only records of this kind can take boxes, and only their ids are exchanged for linked ids.
constexpr int32_t kEIKind = 6;
constexpr int kWarning = 2;
constexpr int kInformation = 3;
// What a text range holds: the frames and groups anchored in it, in the texts of its anchored
// frames and of its tables' cells, and the frames of graphic cells; not inside groups, whose
// members the caller takes itself.
constexpr VrellItemWalk kHeldInText{.listInlineFrames = true, .listGroups = true, .enterGraphicCells = true};

void Alert(int icon, const juce::String& message)
{
    ShowMessage(icon, "Tarvo", message);
}

// Asked for anew at each use and possibly null, so callers test the result before they use it.
ITarvoSelectionSuite* TextSuite()
{
    return QuerySelectionSuite<ITarvoSelectionSuite>(tarvo::session::kSelectionSuiteIID);
}

ITarvoSelectionItemsSuite* BoxSuite()
{
    return QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
}

// The node's "nodeid" in the "C" locale; none when missing or not a number.
std::optional<int32_t> NodeIndex(const xercesc::DOMElement& node)
{
    try
    {
        return WideToInt(NorlaXMLChConv(node.getAttribute(u"nodeid")).GetWide(), "C");
    }
    catch (const std::bad_cast&)
    {
        return std::nullopt;
    }
}

// The id a tag carries for the record: an EI's linked id in an open layout document.
int32_t TagObjectId(const ContentRecord& record)
{
    if (record.GetObjectKind() != kEIKind)
        return record.GetObjectId();
    // A result of 0 means that no link was found, and the record's own id is used: record 40
    // linked as 7 gives 7, and without a link 40.
    const int32_t linked = KivraDocument::FindEILinkedId(record.GetObjectId(), 1);
    return linked != 0 ? linked : record.GetObjectId();
}

// Null references are dropped, and the first occurrence keeps its place in the order.
void AddUnique(std::vector<KivraPageItem>& list, const KivraPageItem& item)
{
    if (item.GetUIDRef().IsNull())
        return;
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// The boxes that go with a tagged box, each once, in the order they are checked and stamped.
std::vector<KivraPageItem> CandidateBoxes(const KivraPageItem& box, bool isInline)
{
    std::vector<KivraPageItem> list;
    // Applied to anchored items and their group members only. One that belongs to an EI is left
    // out unless its type is 1 or the tagged box is inline, so it neither blocks the assignment
    // nor gets stamped. The other candidates are not filtered, and a foreign owner among them
    // makes AssignBoxesToEI refuse.
    const auto passes = [&](const KivraPageItem& item)
    { return item.GetStoredEIId() == 0 || item.GetEIType() == 1 || isInline; };
    std::vector<VrellPageItem> children;
    VrellPageItem parent;
    // A group brings its children; any other box brings the frame around it, if there is one.
    if (box.IsGroup())
        box.GetChildren(children, false);
    else if (box.GetParentFrame(&parent, false))
        children.push_back(parent);
    for (const VrellPageItem& child : children)
        AddUnique(list, KivraPageItem(child.GetUIDRef()));
    host::UIDList thread;
    // The frames of a thread go into an EI together, so all of them are candidates.
    box.GetThreadedFrames(thread);
    for (size_t i = 0; i < thread.uids.size(); ++i)
        AddUnique(list, KivraPageItem(thread.GetRef(i)));
    // If the thread already listed the box, this adds nothing and the earlier place stands.
    AddUnique(list, box);
    if (!box.IsTextFrame())
        return list;
    std::vector<KivraPageItem> anchored;
    // These come from the current text selection, not from the whole text of the box; without a
    // text selection the list stays empty.
    TarvoContentLayout::CollectInlineItems(anchored);
    for (const KivraPageItem& item : anchored)
    {
        if (passes(item))
            AddUnique(list, item);
        // Members are tested on their own, so a group that was left out can still contribute some
        // of them.
        std::vector<VrellPageItem> members;
        if (item.IsGroup())
            item.GetChildren(members, false);
        for (const VrellPageItem& member : members)
            if (const KivraPageItem m(member.GetUIDRef()); passes(m))
                AddUnique(list, m);
    }
    return list;
}
} // namespace

void TarvoContentLayout::UnmarkSelection()
{
    // A text selection takes precedence; the box suite is asked only when there is none.
    ITarvoSelectionSuite* text = TextSuite();
    if (text != nullptr && !text->GetTextSelectionFrame().IsNull())
        text->UntagSelection();
    else if (ITarvoSelectionItemsSuite* boxes = BoxSuite())
        boxes->UntagSelection();
}

void TarvoContentLayout::FillDocumentId(ContentRecord* record)
{
    MarkChangedForFrontDocument(record);
}

void TarvoContentLayout::MarkChangedForFrontDocument(ContentRecord* record)
{
    // Without a front document or a record, nothing is marked.
    KivraDocument front;
    if (!front.AttachToFrontDocument() || record == nullptr)
        return;
    record->ChangedDocuments().insert(front.GetDocId());
    // The session takes the edit for unsaved work of the documents that hold the entity (of this
    // one where none does): closing or quitting asks about it, and their saves keep the content.
    record->SetModified(true);
}

bool TarvoContentLayout::CheckNodeType(xercesc::DOMElement* node, const std::wstring& nodeName,
                                       ContentRecord* record)
{
    KivraDocument front;
    if (!front.AttachToFrontDocument() || node == nullptr)
        return false;
    // Only a missing attribute gets this message. A value that is present but not recognised falls
    // through to the messages about the wrong type.
    if (!node->hasAttribute(u"nodeType"))
    {
        Alert(kWarning, "Unable to determine nodeType. Check the schema definition.");
        return false;
    }
    const int type = ContentNodeTypeFromName(NorlaXMLChConv(node->getAttribute(u"nodeType")).GetWide());
    ITarvoSelectionSuite* text = TextSuite();
    if (text != nullptr && !text->GetTextSelectionFrame().IsNull())
    {
        if (type == 2)
            return TagText(node, nodeName, record);
        Alert(kWarning, "This node is not of type text");
        return false;
    }
    ITarvoSelectionItemsSuite* boxes = BoxSuite();
    // With no box selected there is nothing to tag, and this does not count as a refusal.
    if (boxes == nullptr || boxes->GetCurrentTarget().IsNull())
        return true;
    // The same codes as in the tag checker: 3 image, 5 math, 8 geometry. Geometry nodes skip the
    // suite's own node check, which is what the last argument controls.
    if (type == 3 || type == 5 || type == 8)
        return TagBoxWithNode(node, nodeName, front.GetDocId(), record, type != 8);
    Alert(kWarning, "This node is not of type image or geometry");
    return false;
}

bool TarvoContentLayout::TagText(xercesc::DOMElement* node, const std::wstring& nodeName,
                                 ContentRecord* record)
{
    ITarvoSelectionSuite* suite = TextSuite();
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    if (suite == nullptr || tags == nullptr || record == nullptr || suite->RefusesTagging() ||
        suite->RefusesTaggingHere())
        return false;
    // Passing false asks for the strict ownership test: the frame and the boxes that go with it
    // must be free or already in this EI.
    if (!AssignBoxesToEI(suite->GetTextSelectionFrame(), record, false))
        return false;
    // Zero means accepted, here as for ApplyTag below.
    if (suite->CheckNodeForText(record->GetDocument(), node, record) != 0)
        return false;
    const std::optional<int32_t> index = NodeIndex(*node);
    if (!index)
        return false;
    const auto tag = tags->CreateTag(nodeName, *index, record->GetObjectKind(), TagObjectId(*record));
    return tag != nullptr && suite->ApplyTag(*tag) == 0;
}

// True tells the caller that there is no refusal to handle, not that a tag was written: a text
// selection, for one, returns true untouched.
bool TarvoContentLayout::TagBoxWithNode(xercesc::DOMElement* node, const std::wstring& nodeName,
                                        int32_t docId, ContentRecord* record, bool checkNode)
{
    ITarvoSelectionItemsSuite* suite = BoxSuite();
    if (suite == nullptr || suite->IsTextSelection())
        return true;
    if (!suite->CanTag() || record == nullptr)
        return false;
    host::UIDList selected;
    suite->GetSelectedItems(selected);
    // One box takes one tag: tagging several at once is refused rather than silently skipped.
    if (selected.uids.size() != 1)
        return false;
    const KivraPageItem box(selected.GetRef(0));
    // An inline box is judged by the state of the EI that owns it and not by whether that is the
    // record's EI.
    if (!AssignBoxesToEI(box.GetUIDRef(), record, box.IsInline()))
        return true;
    if (checkNode && suite->CheckNodeForBox(record->GetDocument(), node, docId, record) != 0)
        return false;
    const std::optional<int32_t> index = NodeIndex(*node);
    if (!index)
        return false;
    KivraTagCajaInfo info;
    info.SetObjectType(record->GetObjectKind());
    info.SetObjectId(TagObjectId(*record));
    info.SetTagIndex(*index);
    info.SetTagName(nodeName);
    suite->TagBox(info);
    return true;
}

// Works in two passes: the first checks all candidates, the second stamps them. Merging them could
// leave some boxes moved and others not when a later one is refused.
bool TarvoContentLayout::AssignBoxesToEI(const host::UIDRef& box, ContentRecord* record, bool isInline)
{
    if (record == nullptr || record->GetObjectKind() != kEIKind || box.IsNull())
        return false;
    const int32_t linked = TagObjectId(*record);
    const KivraDocument document(box.database, host::Database::kRootUID);
    // The type is looked up by the record's own id, while the boxes are stamped with the linked
    // id.
    const int32_t eiType = document.GetEIKind(record->GetObjectId());
    const std::vector<KivraPageItem> candidates = CandidateBoxes(KivraPageItem(box), isInline);
    // A box whose EI type is 1 counts as free even when it stores an id. With linked id 7 and a
    // box that is not inline, stored ids 0 and 7 pass, 9 with type 2 is refused, and 9 with type 1
    // passes and is restamped.
    const auto owned = [](const KivraPageItem& item)
    { return item.GetStoredEIId() != 0 && item.GetEIType() != 1; };
    for (const KivraPageItem& item : candidates)
    {
        if (!owned(item))
            continue;
        if (isInline)
        {
            if (!document.IsEIFlagB(item.GetStoredEIId()))
            {
                Alert(kInformation, "The box contains information entity not checkout.");
                return false;
            }
        }
        else if (item.GetStoredEIId() != linked)
        {
            Alert(kInformation, "The box belongs to another information entity.");
            return false;
        }
    }
    // When not inline, an owned box has been shown above to hold this linked id already, so it is
    // left as it is. When inline, owned boxes are restamped too.
    for (KivraPageItem item : candidates)
        if (isInline || !owned(item))
        {
            item.SetEIId(linked);
            item.SetEIType(eiType);
        }
    return true;
}

// Appends to the list without clearing it, and adds nothing when there is no front document or no
// text selection.
void TarvoContentLayout::CollectInlineItems(std::vector<KivraPageItem>& items)
{
    host::Application* app = HostApplication();
    if (app == nullptr || app->GetFrontDocument() == nullptr)
        return;
    const auto& selection = app->GetTextSelection();
    if (selection.frame == host::kInvalidUID)
        return;
    host::Document& doc = *app->GetFrontDocument();
    const VrellDocument document(&doc, host::Database::kRootUID);
    const host::UIDRef story{&doc, host::TextStories::GetStory(doc, selection.frame)};
    host::UIDList anchored;
    // The third argument is a length, not an end: a selection from 10 to 25 passes 10 and 15.
    document.CollectAnchoredItems(story, selection.start, selection.end - selection.start, anchored,
                                  kHeldInText);
    for (host::UID item : anchored.uids)
        items.emplace_back(&doc, item);
}

void TarvoContentLayout::InsertSelectedBoxes()
{
    // The collector's deselection has the palette follow the layout, which may change the
    // current EI before the user answers: the boxes go to the EI chosen when the user asked.
    const CurrentEI chosen = currentEI_;
    KivraDocument front;
    if (!front.AttachToFrontDocument() || chosen.kind != kEIKind)
    {
        Alert(kWarning, "Please, select an information entity first.");
        return;
    }
    host::UIDList boxes;
    // GetRef joins each UID with this database, so it has to be set for the references below to
    // name a box.
    boxes.database = front.GetDatabase();
    CollectSelectedBoxesForEI(boxes);
    for (size_t i = 0; i < boxes.uids.size(); ++i)
    {
        // Ownership is not compared here as it is in AssignBoxesToEI: whatever the collector
        // returned is stamped, even a box that holds another EI's id.
        KivraPageItem box(boxes.GetRef(i));
        box.SetEIId(chosen.boxEIId);
        box.SetEIType(chosen.eiType);
    }
    // An empty collection ends without a message from this method.
    if (!boxes.uids.empty())
        Alert(kInformation, "The selected boxs have been correctly inserted in the information entity.");
}

void TarvoContentLayout::RemoveSelectedBoxes()
{
    KivraDocument front;
    // The confirmation depends on the document's result; when that is false, nothing is shown from
    // here.
    if (front.AttachToFrontDocument() && front.RemoveSelectionFromEI(true))
        Alert(kInformation, "The selected boxes have been correctly removed from the information entity.");
}
