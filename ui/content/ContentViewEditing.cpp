// The content view's own edits of the record: cut, copy and paste of element subtrees by key
// and context menu, and a node's text through the node-content dialog.

#include "ui/content/ContentView.h"
#include "ui/content/TarvoNodeContentDialog.h"

#include "ui/items/TarvoItem.h"

#include "commonVrell/ContentManager/ContentRecordAccess.h"

#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"

#include <xercesc/dom/DOM.hpp>

namespace
{
constexpr int32_t kEIKind = 6;
// keyPressed accepts these two codes in addition to JUCE's own delete and backspace codes.
constexpr int kDeleteKey = 0xF728;
constexpr int kBackspaceKey = 0x7F;
constexpr int kWarning = 2;

std::wstring Wide(const XMLCh* text)
{
    return NorlaXMLChConv(text).GetWide();
}

// The word is looked up in the message catalogue each time the menu opens. The key press only
// supplies text for the label; changing it here does not change what keyPressed reacts to.
struct MenuRow
{
    int id;
    const wchar_t* word;
    juce::KeyPress key;
};

// The menu's entries in their order, each with the key press its label shows.
const std::vector<MenuRow>& MenuRows()
{
    using juce::ModifierKeys;
    static const std::vector<MenuRow> rows{
        {ContentView::kEdit, L"Edit", juce::KeyPress('e', ModifierKeys::commandModifier, 0)},
        {ContentView::kCopy, L"Copy", juce::KeyPress('c', ModifierKeys::commandModifier, 0)},
        {ContentView::kCut, L"Cut", juce::KeyPress('x', ModifierKeys::commandModifier, 0)},
        {ContentView::kPaste, L"Paste", juce::KeyPress('v', ModifierKeys::commandModifier, 0)},
        {ContentView::kPasteBefore, L"Paste before",
         juce::KeyPress('v', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0)},
    };
    return rows;
}

bool IsLetter(const juce::KeyPress& key, juce::juce_wchar letter, int modifiers)
{
    // The modifiers must match exactly, so Command+Shift+V is not taken for Command+V. The letter
    // is compared in lower case because the key code may be that of the capital.
    return juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.getKeyCode())) == letter &&
           key.getModifiers().getRawFlags() == modifiers;
}
} // namespace

// Needs an entity of the one editable type with its content flag set, and an element whose
// nodeType is exactly "manual" or "external". A missing nodeType reads as empty and so refuses.
bool ContentView::CanEditNodeContent(TarvoXMLTreeViewItem* item) const
{
    if (entity_ == nullptr || entity_->GetType() != kEIKind || !EntityItem12Flag() || item == nullptr ||
        item->GetNode() == nullptr)
        return false;
    const std::wstring type = Wide(item->GetNode()->getAttribute(u"nodeType"));
    return type == L"manual" || type == L"external";
}

void ContentView::WriteNodeContent(TarvoXMLTreeViewItem* item)
{
    if (item == nullptr || item->GetNode() == nullptr)
        return;
    xercesc::DOMElement* element = item->GetNode();
    // getTextContent joins the text of the whole subtree, so for an element with children the
    // dialog starts with their texts run together.
    TarvoNodeContentDialog dialog(Wide(element->getNodeName()), Wide(element->getTextContent()));
    if (RunDialog(dialog, TranslateText(L"Write node content")) != 1)
        return;
    // The children's rows go with their elements.
    if (mark_ != nullptr && item->Contains(mark_) && mark_ != item)
        mark_ = nullptr;
    if (current_ != nullptr && current_ != item && item->Contains(current_))
        current_ = nullptr;
    // setTextContent below removes the element's child elements, so their rows are deleted first
    // and none is left pointing at a removed element. The mark and current_ may stay on the item
    // itself, because its row survives.
    item->clearSubItems();
    const std::wstring text = dialog.GetText();
    // Null leaves the element empty. The temporary converter lives until the end of the statement,
    // long enough for the DOM to take its own copy of the text.
    element->setTextContent(text.empty() ? nullptr : NorlaXMLChConv(text).GetXMLCh());
    item->UpdateLabel();
    MarkRecordEdited();
    // Comes last because the listener reads the new text from the element.
    Notify([&](ContentViewListener& l) { l.NodeContentWritten(entity_, item); });
}

// Only remembers the row; a cut element stays in the DOM and the tree until it is pasted. A new
// mark replaces the old one.
void ContentView::Mark(TarvoXMLTreeViewItem* item, bool cut)
{
    mark_ = item;
    markCut_ = cut;
}

bool ContentView::CanPasteInto(const TarvoXMLTreeViewItem* target) const
{
    // A target inside the marked subtree, or the marked row itself, is refused; moving an element
    // below itself would make it its own ancestor.
    return mark_ != nullptr && target != nullptr && !mark_->Contains(target);
}

bool ContentView::IsMenuEntryEnabled(int entry, TarvoXMLTreeViewItem* selected) const
{
    // The root can be neither cut nor copied, and nothing can be pasted before it, as a new
    // sibling needs a parent.
    const bool hasParent = selected != nullptr && selected->getParentItem() != nullptr;
    switch (entry)
    {
    case kEdit:
        return CanEditNodeContent(selected);
    case kCopy:
    case kCut:
        return hasParent;
    case kPaste:
        return CanPasteInto(selected);
    case kPasteBefore:
        return hasParent && CanPasteInto(selected);
    default:
        return false;
    }
}

// Copy and cut store the row without checking it, so the caller asks IsMenuEntryEnabled first, as
// ShowContextMenu does.
void ContentView::PerformMenuEntry(int entry, TarvoXMLTreeViewItem* selected)
{
    switch (entry)
    {
    case kEdit:
        WriteNodeContent(selected);
        break;
    case kCopy:
        Mark(selected, false);
        break;
    case kCut:
        Mark(selected, true);
        break;
    case kPaste:
        PasteInto(selected);
        break;
    case kPasteBefore:
        PasteBefore(selected);
        break;
    default:
        break;
    }
}

void ContentView::ShowContextMenu(TarvoXMLTreeViewItem* selected)
{
    juce::PopupMenu menu;
    for (const MenuRow& row : MenuRows())
        menu.addItem(row.id,
                     juce::String(TranslateText(row.word).c_str()) + " " +
                         row.key.getTextDescriptionWithIcons(),
                     IsMenuEntryEnabled(row.id, selected));
    // Zero means the menu was closed without a choice, which is why the entry ids start at 1.
    const int chosen = showMenu ? showMenu(menu) : menu.show();
    // Asked again because a showMenu function set from outside may return an entry that was
    // offered disabled.
    if (chosen != 0 && IsMenuEntryEnabled(chosen, selected))
        PerformMenuEntry(chosen, selected);
}

bool ContentView::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    // Keys from any other component are reported as unused, so that they travel on to their own
    // handlers.
    if (origin != tree_)
        return false;
    TarvoXMLTreeViewItem* selected = GetSelectedItem();
    const bool hasParent = selected != nullptr && selected->getParentItem() != nullptr;
    const int command = juce::ModifierKeys::commandModifier;
    const int shiftCommand = command | juce::ModifierKeys::shiftModifier;
    if (key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey ||
        key.getKeyCode() == kDeleteKey || key.getKeyCode() == kBackspaceKey)
    {
        const juce::ModifierKeys modifiers = key.getModifiers();
        // Passed on even without a selection or for the root; the listener decides what may be
        // deleted.
        Notify([&](ContentViewListener& l) { l.DeleteRequested(selected, modifiers); });
        return true;
    }
    // Escape with nothing marked falls through to the alert sound, like any other key that has no
    // use here.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && mark_ != nullptr)
        mark_ = nullptr;
    else if ((IsLetter(key, 'x', command) || IsLetter(key, 'c', command)) && hasParent)
        Mark(selected, IsLetter(key, 'x', command));
    else if (IsLetter(key, 'v', command) && CanPasteInto(selected))
        PasteInto(selected);
    else if (IsLetter(key, 'v', shiftCommand) && hasParent && CanPasteInto(selected))
        PasteBefore(selected);
    else
        getLookAndFeel().playAlertSound();
    return true;
}

xercesc::DOMElement* ContentView::CopyElementWithNewIds(const xercesc::DOMElement* element,
                                                        xercesc::DOMDocument* document)
{
    // A child without a nodeid gives null here too, so it is left out of the copy together with
    // everything below it.
    if (element == nullptr || document == nullptr || record_ == nullptr || !element->hasAttribute(u"nodeid"))
        return nullptr;
    xercesc::DOMElement* copy = document->createElement(element->getTagName());
    xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
    {
        const xercesc::DOMNode* attribute = attributes->item(i);
        // The id is drawn before the children are visited: for a holding b and d, with c inside b,
        // the draws go a, b, c, d. Drawing can throw when no id is left, which PasteAt catches.
        if (std::u16string_view(attribute->getNodeName()) == u"nodeid")
            copy->setAttribute(u"nodeid",
                               NorlaXMLChConv(IntToWide(ContentRecordNextNodeId(*record_), "C")).GetXMLCh());
        else
            copy->setAttribute(attribute->getNodeName(), attribute->getNodeValue());
    }
    // Only child elements are followed, so the copy carries the structure and attributes but none
    // of the text.
    for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            if (xercesc::DOMElement* part =
                    CopyElementWithNewIds(static_cast<const xercesc::DOMElement*>(child), document))
                copy->appendChild(part);
    return copy;
}

xercesc::DOMElement* ContentView::CopyOfMark()
{
    if (record_ == nullptr || mark_ == nullptr)
        return nullptr;
    return CopyElementWithNewIds(mark_->GetNode(), record_->GetDocument());
}

void ContentView::PasteInto(TarvoXMLTreeViewItem* target)
{
    if (CanPasteInto(target))
        PasteAt(*target, nullptr);
}

void ContentView::PasteBefore(TarvoXMLTreeViewItem* target)
{
    auto* parent = target != nullptr ? dynamic_cast<TarvoXMLTreeViewItem*>(target->getParentItem()) : nullptr;
    if (parent != nullptr && CanPasteInto(target))
        PasteAt(*parent, target);
}

// Needs a mark that does not contain the parent. PasteInto and PasteBefore both ensure this
// through CanPasteInto: if the row to paste before lies outside the marked subtree, so does its
// parent.
void ContentView::PasteAt(TarvoXMLTreeViewItem& parent, TarvoXMLTreeViewItem* before)
{
    // The tree mirrors the DOM: the parent row's element is the DOM parent of the rows below it.
    xercesc::DOMElement* beforeNode = before != nullptr ? before->GetNode() : nullptr;
    if (markCut_)
    {
        // A cut moves the element itself, so it keeps its node ids and its text. insertBefore with
        // a null reference appends at the end.
        xercesc::DOMElement* moved = mark_->GetNode();
        moved->getParentNode()->removeChild(moved);
        parent.GetNode()->insertBefore(moved, beforeNode);
        // The flag keeps the row object, which is added again below. Moving A before C among A, B,
        // C: once A is out, C has index 1, and inserting there gives B, A, C. The index 2 from
        // before the removal would give B, C, A.
        mark_->getParentItem()->removeSubItem(mark_->getIndexInParent(), false);
        // The index is taken once the moved row has left its place.
        parent.addSubItem(mark_, before != nullptr ? before->getIndexInParent() : -1);
        // A cut can be pasted once. A copy keeps its mark and can be pasted again, with new ids
        // each time.
        mark_ = nullptr;
        MarkRecordEdited();
        return;
    }
    xercesc::DOMElement* copy = nullptr;
    try
    {
        copy = CopyOfMark();
    }
    catch (const NorlaException& e)
    {
        // The entity has no node id left for the copy.
        ShowMessage(kWarning, "Tarvo", juce::String(Utf8ToWide(e.Message()).c_str()));
        return;
    }
    // The marked element has no nodeid, so nothing is pasted and no message appears.
    if (copy == nullptr)
        return;
    parent.GetNode()->insertBefore(copy, beforeNode);
    MarkRecordEdited();
    SelectAndShow(TarvoXMLTreeViewItem::AddChildItem(parent, copy,
                                                     before != nullptr ? before->getIndexInParent() : -1));
}
