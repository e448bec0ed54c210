/*
 * Joins a query selector, the list of items the query finds and the content view of one item, and
 * carries out the node requests the view sends as its listener. Running a query empties the view,
 * and SetItem fills it again. Adding and deleting change the DOM first and then the tree row,
 * while work on the layout goes through operations_, which may be null and is tested before use.
 * pendingItem_ and pendingElement_ carry a Command-click on an element name over to the next click
 * in the tree, which uses them up.
 */
#include "ui/content/TarvoContentMainComp.h"

#include "ui/items/kinds/TarvoItemEi.h"
#include "ui/queries/TarvoQueryExecuter.h"
#include "ui/views/TarvoDisplayStatusManager.h"

#include "commonVrell/ContentManager/ContentRecordAccess.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/document/KivraDocument.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"

#include <typeinfo>

namespace
{
constexpr int kQuestion = 1;
constexpr int kWarning = 2;
constexpr int kYes = 1;
constexpr int kUnmarkPrivilege = 1085;

void Alert(const wchar_t* text)
{
    ShowMessage(kWarning, "Tarvo", TranslateText(text).c_str());
}

bool Ask(int icon, const wchar_t* text)
{
    return AskYesNo(icon, "Tarvo", TranslateText(text).c_str()) == kYes;
}

bool MayUnmark()
{
    return TarvoPrivileges::Instance().HasPrivilege(kUnmarkPrivilege, 0, 0);
}

TarvoXMLTreeViewItem* AsNode(juce::TreeViewItem* item)
{
    // Null for a null item as well as for a row of another class, so callers need only one test.
    return dynamic_cast<TarvoXMLTreeViewItem*>(item);
}

std::wstring NameOf(const xercesc::DOMElement* element)
{
    // Reads through the element at once, so callers test it for null first.
    return NorlaXMLChConv(element->getNodeName()).GetWide();
}
} // namespace

TarvoContentMainComp::TarvoContentMainComp()
    : TarvoComponentStatus(this), view_(std::make_unique<ContentView>()),
      bar_(std::make_unique<juce::StretchableLayoutResizerBar>(&layout_, 2, false)),
      selector_(std::make_unique<QuerySelectorComp>()), itemsView_(std::make_unique<TarvoItemsView>()),
      unmark_(std::make_unique<TarvoButtonIcon>(13, "Unmark")),
      add_(std::make_unique<TarvoButtonIcon>(2, juce::String())),
      remove_(std::make_unique<TarvoButtonIcon>(3, juce::String()))
{
    view_->setComponentID("ContentView");
    view_->AddListener(this);
    selector_->AddListener(this);
    itemsView_->AddListener(this);
    addAndMakeVisible(*view_);
    addAndMakeVisible(*bar_);
    addAndMakeVisible(*selector_);
    addAndMakeVisible(*itemsView_);
    const std::pair<TarvoButtonIcon*, const char*> buttons[] = {
        {unmark_.get(), "trashButton"}, {add_.get(), "addButton"}, {remove_.get(), "removeButton"}};
    for (const auto& [button, id] : buttons)
    {
        button->setComponentID(id);
        button->addListener(this);
        // The buttons stay off until a selection is reported through ShowSelectionTag,
        // EnableAddButton or EnableRemoveButton, or a node is added or tagged.
        button->setEnabled(false);
        addAndMakeVisible(button);
    }
    unmark_->setButtonText("Unmark");
    // The content view and the items view share the height about equally, neither below 100
    // pixels; the bar is fixed at 8 and the query selector at 24.
    layout_.setItemLayout(0, 100, -1.0, -0.5);
    layout_.setItemLayout(1, 8, 8, 8);
    layout_.setItemLayout(2, 24, 24, 24);
    layout_.setItemLayout(3, 100, -1.0, -0.5);
}

TarvoContentMainComp::~TarvoContentMainComp()
{
    // The items view saves its own state as it goes.
    remove_.reset();
    add_.reset();
    unmark_.reset();
    itemsView_.reset();
    selector_.reset();
    bar_.reset();
    view_.reset();
}

void TarvoContentMainComp::PostInit()
{
    // In local mode no queries are offered, and the saved status is neither loaded nor marked as
    // loaded.
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        return;
    TarvoQueryExecuter executer(TarvoLoginData::Instance().GetUserId());
    // The combo box is filled before the status is loaded, because SetStatus selects one of its
    // queries by id.
    executer.FillQueryCombo(selector_->GetComboBox(), {6, 4}, nullptr);
    statusLoaded_ = true;
    itemsView_->EnableStatus(true);
    TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

void TarvoContentMainComp::resized()
{
    juce::Component* parts[] = {view_.get(), bar_.get(), selector_.get(), itemsView_.get()};
    // The bottom 26 pixels are kept for the buttons. At a height of 300 the stacked parts end at
    // 274 and the buttons reach from 276 to 300.
    layout_.layOutComponents(parts, 4, 0, 0, getWidth(), getHeight() - 26, true, true);
    add_->setBounds(2, getHeight() - 24, 24, 24);
    remove_->setBounds(28, getHeight() - 24, 24, 24);
    unmark_->setBounds(getWidth() - 26, getHeight() - 24, 24, 24);
}

// With null the view goes on showing its last content, and the entity already shown is not loaded
// again. ReloadEntity is the way to force that.
void TarvoContentMainComp::SetItem(TarvoItem* item)
{
    currentItem_ = item;
    if (item != nullptr && item != view_->GetEntity())
        view_->SetContent(item);
}

void TarvoContentMainComp::Refresh()
{
    QuerySelected(selector_->GetSelectedQueryId());
}

bool TarvoContentMainComp::IsDocumentQuerySelected() const
{
    return selector_->GetSelectedQueryId() == kDocumentQuery;
}

void TarvoContentMainComp::ReloadEntity()
{
    // Calls SetContent directly, since SetItem would skip an entity that is already on show.
    if (TarvoItem* entity = view_->GetEntity())
        view_->SetContent(entity);
}

void TarvoContentMainComp::EnableAddButton(bool enabled)
{
    // The caller's wish is not enough: the entity shown must have both flags set, so with no
    // entity the button stays off. The remove button follows the same rule.
    add_->setEnabled(enabled && view_->EntityItem34Flag() && view_->EntityItem12Flag());
}

void TarvoContentMainComp::EnableRemoveButton(bool enabled)
{
    remove_->setEnabled(enabled && view_->EntityItem34Flag() && view_->EntityItem12Flag());
}

void TarvoContentMainComp::RefreshTaggedNode(int32_t objectType, int32_t objectId, int32_t tagIndex)
{
    const ContentRecord* record = view_->GetContentRecord();
    // Kind and id must both match, as the tag index is a node id that has meaning only within one
    // record.
    if (record != nullptr && record->GetObjectKind() == objectType && record->GetObjectId() == objectId)
        view_->RefreshNodeLabel(tagIndex);
}

void TarvoContentMainComp::ContentRecordChanged(ContentRecord* record)
{
    // The record object is still the one on show and only its DOM has changed, so the rows are
    // rebuilt without fetching the record or the schema again.
    if (record != nullptr && record == view_->GetContentRecord())
        view_->RebuildTree();
}

void TarvoContentMainComp::EntityContentChanged(int32_t eiId)
{
    TarvoItem* entity = view_->GetEntity();
    // Here the content is fetched anew, with record and schema, in contrast to
    // ContentRecordChanged.
    if (entity != nullptr && entity->GetType() == 6 && entity->GetId() == eiId)
        view_->SetContent(entity);
}

void TarvoContentMainComp::ShowSelectionTag(bool hasTag, int32_t objectType, int32_t objectId,
                                            int32_t tagIndex, bool multipleTags, bool editable)
{
    // Runs for each report, so that a layout selection without a usable tag leaves no node
    // selected from the one before. Pending property edits are written first.
    view_->CommitAndDeselect();
    unmark_->setEnabled(hasTag && editable && MayUnmark());
    const ContentRecord* record = view_->GetContentRecord();
    // Several tags name no single node, so none is selected.
    if (multipleTags || !hasTag || record == nullptr)
        return;
    if (record->GetObjectKind() == objectType && record->GetObjectId() == objectId)
        view_->SelectNodeById(tagIndex);
}

void TarvoContentMainComp::QuerySelected(int queryId)
{
    currentQueryId_ = queryId;
    // The returned state is kept because GetStatus stores it and SetStatus hands it back to
    // ExecuteQuery.
    itemsViewState_ = itemsView_->ExecuteQuery(queryId, {}, -1, false);
    // The entity on show belongs to the previous result, so the view is emptied.
    view_->SetContent(nullptr);
    // Saving comes after both currentQueryId_ and itemsViewState_ have been set, since GetStatus
    // writes the two together.
    TarvoDisplayStatusManager::Instance().SaveStatus(*this);
}

void TarvoContentMainComp::RefreshRequested(const juce::ModifierKeys&)
{
    QuerySelected(selector_->GetSelectedQueryId());
}

void TarvoContentMainComp::ItemDoubleClicked(TarvoItem* item)
{
    const auto* ei = dynamic_cast<const TarvoItemEi*>(item);
    // Only place mode 10 is passed on as it is; any other value, 3 for instance, becomes 0.
    if (ei != nullptr && operations_ != nullptr)
        operations_->PlaceNodeContent(ei->GetId(), ei->GetPlaceMode() == 10 ? 10 : 0);
}

void TarvoContentMainComp::ClearPending()
{
    // The two belong together: an empty name is what ItemClicked takes as nothing pending.
    pendingItem_ = nullptr;
    pendingElement_.clear();
}

void TarvoContentMainComp::EnableUnmarkByPrivilege()
{
    unmark_->setEnabled(MayUnmark());
}

// A plain click on an element name adds it as the last child of the selected node and tags it, and
// Alt adds it without a tag. Command adds nothing yet: it stores the name and the selected node
// until a click in the tree tells where the new node goes. Each request drops an earlier pending
// one.
void TarvoContentMainComp::ElementRequested(juce::TreeViewItem* item, const std::wstring& element,
                                            const juce::ModifierKeys& modifiers)
{
    if (!view_->EntityItem34Flag())
        return;
    ClearPending();
    if (modifiers.isCommandDown())
    {
        pendingItem_ = item;
        pendingElement_ = element;
        return;
    }
    if (item != nullptr)
        AddNode(item, element, false, !modifiers.isAltDown());
}

void TarvoContentMainComp::ItemClicked(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers)
{
    if (!view_->EntityItem34Flag())
        return;
    // Command tags the clicked node even while an element is pending; otherwise the pending
    // element is inserted before the clicked node. Whichever case applies, the pending request is
    // used up.
    if (item == nullptr)
        Alert(L"Please click in a node.");
    else if (modifiers.isCommandDown())
        TagSelection(item);
    else if (!pendingElement_.empty())
    {
        // AddNode reads the pending item, so the pending state goes afterwards.
        AddNode(item, pendingElement_, true, true);
    }
    ClearPending();
}

void TarvoContentMainComp::AddNode(juce::TreeViewItem* item, const std::wstring& element, bool insertBefore,
                                   bool tag)
{
    TarvoXMLTreeViewItem* clicked = AsNode(item);
    TarvoXMLTreeViewItem* parent = clicked;
    if (insertBefore)
    {
        parent = clicked != nullptr ? AsNode(clicked->getParentItem()) : nullptr;
        // The clicked node must be a direct child of the node that was selected when the element
        // was requested. With P selected and holding A and B, a click on B puts the new node
        // between A and B, while a click on a child of B is refused. pendingItem_ is only compared
        // here, not read through.
        if (parent == nullptr || parent != pendingItem_)
        {
            Alert(L"You can't add a node at this position.");
            return;
        }
    }
    ContentRecord* record = view_->GetContentRecord();
    if (operations_ == nullptr || element.empty() || record == nullptr || parent == nullptr ||
        parent->GetNode() == nullptr)
    {
        Alert(L"Cannot apply any tag to the current selection.");
        return;
    }
    xercesc::DOMElement* node = nullptr;
    try
    {
        // The new element belongs to the record's document but has no place in the tree yet, so
        // each way out before the insertion has to give it up.
        node = ContentRecordCreateNode(*record, element);
    }
    catch (const NorlaException& e)
    {
        // The entity has no node id left.
        ShowMessage(kWarning, "Tarvo", juce::String(Utf8ToWide(e.Message()).c_str()));
        return;
    }
    // CheckNodeType is asked only when the node is to be tagged, and while the node is still
    // outside the DOM, so a refusal leaves the content unchanged.
    if (node == nullptr || (tag && !operations_->CheckNodeType(node, element, record)))
    {
        if (node != nullptr)
            node->release();
        Alert(L"Cannot apply any tag to the current selection.");
        return;
    }
    // clicked cannot be null here, because parent was reached through it.
    if (insertBefore)
        parent->GetNode()->insertBefore(node, clicked->GetNode());
    else
        parent->GetNode()->appendChild(node);
    operations_->FillDocumentId(record);
    // The row follows the element into the tree at the same place. Only a node appended without a
    // tag is selected.
    view_->InsertNodeItem(node, parent, insertBefore ? clicked : nullptr, !insertBefore && !tag);
    EnableUnmarkByPrivilege();
}

void TarvoContentMainComp::TagSelection(juce::TreeViewItem* item)
{
    TarvoXMLTreeViewItem* node = AsNode(item);
    ContentRecord* record = view_->GetContentRecord();
    // The node must hold no label text of its own, and CheckNodeType comes last, so it is asked
    // only once the other conditions hold. Whichever one fails, the user gets the same message.
    if (record != nullptr && node != nullptr && !node->HasLabelText(false) && node->GetNode() != nullptr &&
        operations_ != nullptr &&
        operations_->CheckNodeType(node->GetNode(), NameOf(node->GetNode()), record))
    {
        node->UpdateLabel();
        EnableUnmarkByPrivilege();
        return;
    }
    Alert(L"Cannot apply any tag to the current selection.");
}

void TarvoContentMainComp::DeleteRequested(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers)
{
    DeleteNode(item, modifiers);
}

// The node named CONTENT cannot be deleted. A node with text in it or below it is refused unless
// Alt is held, and then two questions follow: one about the text and one about the removal itself.
// An empty node gets only the second.
void TarvoContentMainComp::DeleteNode(juce::TreeViewItem* item, const juce::ModifierKeys& modifiers)
{
    TarvoXMLTreeViewItem* node = AsNode(item);
    if (node == nullptr || node->GetNode() == nullptr || !view_->EntityItem34Flag())
        return;
    if (NameOf(node->GetNode()) == L"CONTENT")
    {
        Alert(L"This node can not be deleted.");
        return;
    }
    if (node->HasLabelText(true))
    {
        if (!modifiers.isAltDown())
        {
            Alert(L"Cannot delete a node or subnode containing content.");
            return;
        }
        if (!Ask(kQuestion, L"This node is not empty.\nDo you want to continue?"))
            return;
    }
    if (!Ask(kQuestion, L"Do you want to remove the node and its child nodes?"))
        return;
    if (operations_ != nullptr)
        operations_->FillDocumentId(view_->GetContentRecord());
    // The pointer is taken first because RemoveItem deletes the row that holds it. The element is
    // released last, as RemoveItem may still commit property values into it, and only once it is
    // detached from its parent.
    xercesc::DOMElement* element = node->GetNode();
    if (xercesc::DOMNode* parent = element->getParentNode())
        parent->removeChild(element);
    view_->RemoveItem(node);
    element->release();
}

void TarvoContentMainComp::ItemDoubleClicked(juce::TreeViewItem* item, const juce::ModifierKeys&)
{
    TarvoXMLTreeViewItem* node = AsNode(item);
    if (view_->GetContentRecord() != nullptr && node != nullptr && node->GetNode() != nullptr &&
        operations_ != nullptr)
        operations_->PlaceContent(node->GetNode(), view_->GetContentRecord());
}

void TarvoContentMainComp::ViewClicked(TarvoItem* entity)
{
    // The items view is left alone when it already has this entity selected, so clicks within one
    // content do not select it again.
    if (entity != nullptr && entity != itemsView_->GetSelectedItem())
        itemsView_->SelectItem(entity->GetType(), 0, entity->GetSubType(), entity->GetId(), false);
}

// Passes a node's new text on as the alternative text of an image box. The image is the first
// element under the same parent with isAIImage set to "true", and its box is found through the
// entity's id and the image's nodeid.
void TarvoContentMainComp::NodeContentWritten(TarvoItem* entity, juce::TreeViewItem* item)
{
    TarvoXMLTreeViewItem* node = AsNode(item);
    if (entity == nullptr || node == nullptr || node->GetNode() == nullptr)
        return;
    const xercesc::DOMNode* parent = node->GetNode()->getParentNode();
    const xercesc::DOMElement* image = nullptr;
    for (const xercesc::DOMNode* child = parent != nullptr ? parent->getFirstChild() : nullptr;
         child != nullptr && image == nullptr; child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            std::u16string_view(static_cast<const xercesc::DOMElement*>(child)->getAttribute(u"isAIImage")) ==
                u"true")
            image = static_cast<const xercesc::DOMElement*>(child);
    if (image == nullptr)
        return;
    int32_t imageId = 0;
    try
    {
        imageId = WideToInt(NorlaXMLChConv(image->getAttribute(u"nodeid")).GetWide(), "C");
    }
    catch (const std::bad_cast&)
    {
        // An image without a readable nodeid cannot be matched to a box, so the text stays in the
        // content only.
        return;
    }
    KivraDocument front;
    // Zero counts as no id on either side; the front document is attached only when both ids can
    // be used.
    if (imageId == 0 || entity->GetId() == 0 || !front.AttachToFrontDocument())
        return;
    std::vector<KivraPageItem> items;
    front.GetPageItems(items, kivra_boxes::kOuterOutsideTexts);
    std::vector<KivraPageItem> masters;
    front.GetPageItems(masters, kivra_boxes::kOuterOfMastersOutsideTexts);
    // Boxes on master pages are added after the others, so a box on a normal page is found first
    // when both match.
    items.insert(items.end(), masters.begin(), masters.end());
    const std::wstring text = NorlaXMLChConv(node->GetNode()->getTextContent()).GetWide();
    // A nodeid of "42" matches the box with this entity's id and tag index 42. Only the first
    // match gets the text.
    for (KivraPageItem& box : items)
        if (box.GetEIId() == entity->GetId() && box.GetTagIndex() == imageId)
        {
            box.SetAltText(WideToUtf8(text));
            return;
        }
}

void TarvoContentMainComp::buttonClicked(juce::Button* button)
{
    if (operations_ == nullptr)
        return;
    // The wrapper gives a failure in the document work the name of this palette when it is
    // reported.
    TellingFailure("A button of the content palette",
                   [this, button]
                   {
                       if (button == unmark_.get())
                           operations_->UnmarkSelection();
                       else if (button == add_.get())
                           operations_->InsertSelectedBoxes();
                       else if (button == remove_.get())
                           operations_->RemoveSelectedBoxes();
                   });
}

std::wstring TarvoContentMainComp::GetStatus() const
{
    // For query 5 this gives one line such as <QUERYDATA queryId="5">state</QUERYDATA>. The items
    // view's state is added as text, so any markup in it is escaped and getAllSubText in SetStatus
    // returns it whole.
    juce::XmlElement element("QUERYDATA");
    element.setAttribute("queryId", currentQueryId_);
    element.addTextElement(juce::String(itemsViewState_.c_str()));
    auto options = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    options.customEncoding = "UTF-8";
    options.lineWrapLength = 60;
    return element.toString(options).toWideCharPointer();
}

void TarvoContentMainComp::SetStatus(const std::wstring& status)
{
    const std::unique_ptr<juce::XmlElement> element = juce::XmlDocument::parse(juce::String(status.c_str()));
    // Text that does not parse or has another root element leaves the query and the lists as they
    // are.
    if (element == nullptr || !element->hasTagName("QUERYDATA"))
        return;
    // A missing queryId reads as 0, and that query is then selected and run like any other.
    currentQueryId_ = element->getIntAttribute("queryId", 0);
    selector_->SetSelectedQueryId(currentQueryId_);
    // The stored state goes back into the query here, where QuerySelected starts with an empty
    // one. The content view is not cleared and nothing is saved.
    itemsViewState_ =
        itemsView_->ExecuteQuery(currentQueryId_, element->getAllSubText().toWideCharPointer(), -1, false);
}
