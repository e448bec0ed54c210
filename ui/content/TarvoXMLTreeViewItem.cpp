/*
 * Turns DOM elements into tree rows on demand. JUCE asks mightContainSubItems whether to offer an
 * expander and calls itemOpennessChanged on opening; both filter the child nodes through
 * IsShownElement, so what promises rows also yields them. AddChildItem creates a row and has
 * UpdateLabel cache its label, so a later change to the element's content shows only after another
 * UpdateLabel. Rows delete neither the element nor the view they point to, so both must stay alive
 * while rows use them. Searches walk the rows already made, not the DOM.
 */
#include "ui/content/TarvoXMLTreeViewItem.h"

#include "ui/content/ContentView.h"

#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/ui/TarvoColourId.h"

#include <xercesc/dom/DOMNode.hpp>

#include <string_view>

namespace
{
// Upper limit of a text label in characters; the bracketed file name of a graphic is not cut to
// it.
constexpr int kLabelLength = 19;

// The result is a string of its own, so it outlives the temporary converter.
std::wstring Wide(const XMLCh* text)
{
    return NorlaXMLChConv(text).GetWide();
}

// The match is exact and case-sensitive: "GRAPHIC" does not match "graphic".
bool IsNamed(const xercesc::DOMNode* node, std::u16string_view name)
{
    return std::u16string_view(node->getNodeName()) == name;
}

// The file part of a graphic's "src".
juce::String GraphicFileName(const xercesc::DOMElement* graphic)
{
    // Xerces gives an empty string for a missing attribute, and JUCE returns the whole text when
    // there is no slash: "img/a/pump.png" and "pump.png" both give "pump.png".
    const juce::String src(Wide(graphic->getAttribute(u"src")).c_str());
    return src.fromLastOccurrenceOf("/", false, false);
}

// The element's own direct text, tabs and line ends as blanks, cut to the label's length.
juce::String OwnTextLabel(const xercesc::DOMElement* element)
{
    juce::String label;
    // Only direct text nodes count; text inside child elements is left to their own rows.
    for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
    {
        if (child->getNodeType() != xercesc::DOMNode::TEXT_NODE)
            continue;
        // No part can add more than the label's length, so cutting it first loses nothing and
        // keeps the replacing and joining short.
        juce::String part = juce::String(Wide(child->getNodeValue()).c_str()).substring(0, kLabelLength);
        part = part.replaceCharacters("\t\n\r", "   ");
        label += part;
        // Parts of 12 and 10 characters make 22 and are cut to 19; a sum of exactly 19 needs no
        // cut and the loop simply goes on.
        if (label.length() >= kLabelLength + 1)
            return label.substring(0, kLabelLength);
    }
    return label;
}
} // namespace

juce::Colour ContentRowFill(const juce::Component& owner, int row, bool selected)
{
    if (selected)
    {
        const juce::Colour fill = owner.findColour(TarvoColourId::SelectedRowFill);
        // Focus in a child component of the owner counts too. Otherwise the colour keeps 60
        // percent of its own alpha.
        return owner.hasKeyboardFocus(true) ? fill : fill.withMultipliedAlpha(0.6f);
    }
    return owner.findColour(row % 2 != 0 ? TarvoColourId::OddRowFill : TarvoColourId::EvenRowFill);
}

TarvoXMLTreeViewItem::TarvoXMLTreeViewItem(xercesc::DOMElement* element, ContentView* view)
    : element_(element), view_(view)
{
}

// Deletes the child rows, which this row owns, while it is still a complete object of this class.
TarvoXMLTreeViewItem::~TarvoXMLTreeViewItem()
{
    clearSubItems();
}

// The node type is tested along with the names, and itemOpennessChanged relies on that when it
// casts an accepted node to an element. Null is allowed and gives false.
bool TarvoXMLTreeViewItem::IsShownElement(const xercesc::DOMNode* node)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
           !IsNamed(node, u"GRAPHIC") && !IsNamed(node, u"TABLEGRAPHIC") && !IsNamed(node, u"math");
}

// The parent owns the new row and deletes it with its other sub-items; the returned pointer is
// only borrowed. With three children, index 3 appends and index 4 is turned into -1, which also
// appends.
TarvoXMLTreeViewItem* TarvoXMLTreeViewItem::AddChildItem(TarvoXMLTreeViewItem& parent,
                                                         xercesc::DOMElement* element, int index)
{
    auto* item = new TarvoXMLTreeViewItem(element, parent.view_);
    item->UpdateLabel();
    parent.addSubItem(item, index < 0 || index > parent.getNumSubItems() ? -1 : index);
    return item;
}

void TarvoXMLTreeViewItem::UpdateLabel()
{
    label_.clear();
    if (element_ != nullptr && element_->getFirstChild() != nullptr)
    {
        // The very first child node decides: text in front of a GRAPHIC, even a line break, leads
        // to the text label instead.
        const xercesc::DOMNode* first = element_->getFirstChild();
        if (first->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && IsNamed(first, u"GRAPHIC"))
            label_ = "[" + GraphicFileName(static_cast<const xercesc::DOMElement*>(first)) + "]";
        else
            label_ = OwnTextLabel(element_);
    }
    repaintItem();
}

// A row contains itself. Rows not made yet cannot be found, and null gives false.
bool TarvoXMLTreeViewItem::Contains(const TarvoXMLTreeViewItem* item) const
{
    if (item == this)
        return true;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (const auto* child = dynamic_cast<const TarvoXMLTreeViewItem*>(getSubItem(i));
            child && child->Contains(item))
            return true;
    return false;
}

// Searches depth first, this row before its children, and stops at the first match. A missing or
// non-numeric nodeid reads as 0. Elements whose rows have not been made are not reached.
TarvoXMLTreeViewItem* TarvoXMLTreeViewItem::FindByNodeId(int id)
{
    if (element_ != nullptr &&
        juce::String(Wide(element_->getAttribute(u"nodeid")).c_str()).getIntValue() == id)
        return this;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<TarvoXMLTreeViewItem*>(getSubItem(i)))
            if (TarvoXMLTreeViewItem* found = child->FindByNodeId(id))
                return found;
    return nullptr;
}

// A graphic's bracketed file name counts as label text too. The recursive form sees just the child
// rows that exist, so an unopened row answers for itself alone.
bool TarvoXMLTreeViewItem::HasLabelText(bool recursive) const
{
    if (label_.isNotEmpty())
        return true;
    if (!recursive)
        return false;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (const auto* child = dynamic_cast<const TarvoXMLTreeViewItem*>(getSubItem(i));
            child && child->HasLabelText(true))
            return true;
    return false;
}

void TarvoXMLTreeViewItem::SetAttribute(const char* name, const std::wstring& value)
{
    // The temporary converters live until the call ends, which keeps both pointers valid for it.
    // Neither the label nor the view is refreshed here.
    if (element_ != nullptr)
        element_->setAttribute(NorlaXMLChConv(name).GetXMLCh(), NorlaXMLChConv(value).GetXMLCh());
}

// Needs a non-null element; getTooltip and paintItem check that before calling. The trailing blank
// separates the name from the label.
juce::String TarvoXMLTreeViewItem::GetNameText() const
{
    const std::wstring name = Wide(element_->getNodeName());
    return "<" + juce::String(TranslateInContext("xsd", L"element", name.c_str()).c_str()) + "> ";
}

juce::String TarvoXMLTreeViewItem::getUniqueName() const
{
    return element_ != nullptr ? juce::String(Wide(element_->getAttribute(u"nodeid")).c_str())
                               : juce::String();
}

juce::String TarvoXMLTreeViewItem::getTooltip()
{
    return element_ != nullptr ? GetNameText() + label_ : juce::String();
}

// Has to look at the DOM, since a closed row may have no sub-items yet. An element holding only
// text or hidden elements gets no expander.
bool TarvoXMLTreeViewItem::mightContainSubItems()
{
    if (element_ == nullptr)
        return false;
    for (const xercesc::DOMNode* child = element_->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (IsShownElement(child))
            return true;
    return false;
}

void TarvoXMLTreeViewItem::itemOpennessChanged(bool isNowOpen)
{
    // Rows survive closing, so reopening must not add them twice. Elements added to the DOM after
    // that need AddChildItem.
    if (!isNowOpen || getNumSubItems() > 0 || element_ == nullptr)
        return;
    for (xercesc::DOMNode* child = element_->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        if (IsShownElement(child))
            AddChildItem(*this, static_cast<xercesc::DOMElement*>(child), -1);
}

void TarvoXMLTreeViewItem::paintItem(juce::Graphics& g, int width, int height)
{
    juce::TreeView* tree = getOwnerView();
    if (element_ == nullptr || tree == nullptr)
        return;
    g.setColour(ContentRowFill(*tree, getRowNumberInTree(), isSelected()));
    g.fillRect(0, 0, width, height);
    g.setColour(tree->findColour(TarvoColourId::DefaultText));
    // The font follows the row height: a row of 20 pixels gets a 14 pixel font.
    const juce::Font font(0.7f * static_cast<float>(height));
    g.setFont(font);
    const juce::String name = GetNameText();
    g.drawText(name, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    const int nameWidth = font.getStringWidth(name);
    // The label takes what the name leaves: with a width of 200 and a name of 60 it starts at 64
    // and is 136 wide. When nothing is left it is not drawn.
    if (nameWidth + 4 < width - 4)
        g.drawText(label_, nameWidth + 4, 0, width - 4 - nameWidth, height, juce::Justification::centredLeft,
                   true);
}

void TarvoXMLTreeViewItem::itemSelectionChanged(bool isNowSelected)
{
    if (view_ == nullptr)
        return;
    // JUCE deselects the old row before it selects the new one, so the null reaches the view ahead
    // of the new row.
    if (!isNowSelected)
        view_->FillProperties(nullptr);
    else if (element_ != nullptr)
        view_->FillProperties(this);
}
