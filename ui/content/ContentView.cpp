/*
 * Shows one entity's content record as a tree of its DOM elements, a list of the element names the
 * schema allows under the selected one, and property rows for its attributes. SetContent fetches
 * the record and its schema, RebuildTree makes the tree, and FillProperties fills the list and the
 * panel for one row. Edits come back through PropertyChanged, which writes them into the record's
 * DOM and marks the record changed. root_, current_ and mark_ are bare pointers to rows the tree
 * can delete, so they are reset before their rows go, and pending property edits must be committed
 * while current_ still names their row.
 */
#include "ui/content/ContentView.h"

#include "ui/items/TarvoItem.h"
#include "ui/items/kinds/TarvoItemEi.h"

#include "commonVrell/ContentManager/TarvoContentLayout.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/LocaleNumbers.h"
#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/ui/TarvoColourId.h"

#include <map>
#include <typeinfo>

namespace
{
constexpr int32_t kEIKind = 6;

// Attributes the content code keeps for itself: never shown as rows.
const std::map<std::wstring, int>& SkippedNames()
{
    // nodeid, nodeType and norlawidget come back as read-only rows through AppendFixedRows.
    // Without their names here the panel could show them a second time, as editable schema rows.
    static const std::map<std::wstring, int> names{{L"lastid", 0},        {L"nodeid", 0},
                                                   {L"nodeType", 0},      {L"norlawidget", 0},
                                                   {L"duplicateGeom", 0}, {L"duplicateNode", 0}};
    return names;
}

std::wstring Wide(const XMLCh* text)
{
    return NorlaXMLChConv(text).GetWide();
}

std::wstring Attribute(const xercesc::DOMElement& element, const char* name)
{
    // The DOM returns an empty string for a missing attribute, so a caller that must tell missing
    // from empty asks hasAttribute first.
    return Wide(element.getAttribute(NorlaXMLChConv(name).GetXMLCh()));
}

// The element's value of the row's attribute, read by the row's type. A number that does not
// read keeps the schema's value.
void TakeAttributeValue(TarvoProperty& row, const std::wstring& text)
{
    // The number conversions report unreadable text with std::bad_cast. It is thrown before the
    // setter runs, so the row is left as it was.
    try
    {
        switch (row.GetType())
        {
        case TarvoPropertyType::Integer:
            // Numbers are read in the "C" locale here and written in it by AttributeText, so the
            // stored text does not depend on the user's language: one and a half is "1.5" even
            // where the interface writes a comma.
            row.SetIntValue(WideToInt(text, "C"));
            break;
        case TarvoPropertyType::Decimal:
            row.SetDecimalValue(ParseDoubleWithLocale(text, "C"));
            break;
        case TarvoPropertyType::Date:
            row.SetNarrowValue(WideToUtf8(text));
            break;
        case TarvoPropertyType::Boolean:
            // A schema default reads "1" as true as well.
            row.SetBoolValue(text == L"true" || text == L"1");
            break;
        case TarvoPropertyType::List:
            row.SelectChoiceByText(text);
            break;
        default:
            row.SetTextValue(text);
            break;
        }
    }
    catch (const std::bad_cast&)
    {
    }
}

// The row's value as the element's attribute text.
std::wstring AttributeText(const TarvoProperty& row)
{
    // Counterpart of TakeAttributeValue: each type is written in a form that function reads back.
    // The text can still change on the way: a Boolean stored as "1" reads as true and is written
    // as "true" once the row is edited.
    switch (row.GetType())
    {
    case TarvoPropertyType::Integer:
        return IntToWide(row.GetIntValue(), "C");
    case TarvoPropertyType::Decimal:
        return FormatDoubleFixedWithLocale(row.GetDecimalValue(), "C");
    case TarvoPropertyType::Date:
        return Utf8ToWide(row.GetNarrowValue());
    case TarvoPropertyType::Boolean:
        return row.GetBoolValue() ? L"true" : L"false";
    case TarvoPropertyType::List:
        return row.GetSelectedChoiceText();
    default:
        return row.GetTextValue();
    }
}

int NodeIdOf(const xercesc::DOMElement& element)
{
    // Zero stands for a nodeid that does not convert to a number, so that the property row can
    // still be shown.
    try
    {
        return WideToInt(Attribute(element, "nodeid"), "C");
    }
    catch (const std::bad_cast&)
    {
        return 0;
    }
}
} // namespace

TarvoContentViewTopComponent::TarvoContentViewTopComponent(juce::ListBoxModel* listModel)
    : list_({}, listModel)
{
    tree_.setDefaultOpenness(true);
    tree_.setComponentID("ContentTree");
    list_.setComponentID("ElementList");
    list_.setOutlineThickness(1);
    // Sizes are minimum, maximum and preferred, and negative ones are fractions of the whole
    // width. The tree asks for 70 percent and the list for 30, neither below 20 pixels, with a bar
    // of fixed width 8 between them.
    layout_.setItemLayout(0, 20, -1.0, -0.7);
    layout_.setItemLayout(1, 8, 8, 8);
    layout_.setItemLayout(2, 20, -1.0, -0.3);
    addAndMakeVisible(tree_);
    addAndMakeVisible(bar_);
    addAndMakeVisible(list_);
}

void TarvoContentViewTopComponent::paint(juce::Graphics& g)
{
    // The tree has no outline of its own, so the parent draws one in the colour of the list's
    // outline and the two halves look alike.
    g.setColour(findColour(juce::ListBox::outlineColourId));
    g.drawRect(tree_.getBounds(), 1);
}

void TarvoContentViewTopComponent::resized()
{
    juce::Component* parts[] = {&tree_, &bar_, &list_};
    // The first flag lays the parts out side by side; the second stretches each to the full
    // height. The order in parts must match the item indices set in the constructor.
    layout_.layOutComponents(parts, 3, 0, 0, getWidth(), getHeight(), false, true);
}

ContentView::ContentView() : top_(std::make_unique<TarvoContentViewTopComponent>(this))
{
    schemaLabel_.setText(TranslateText(L"Schema: ").c_str(), juce::dontSendNotification);
    // Both pointers are borrowed from top_, which owns the two components, and hold only while
    // top_ lives.
    tree_ = &top_->GetTree();
    list_ = &top_->GetList();
    addAndMakeVisible(schemaLabel_);
    addAndMakeVisible(*top_);
    addAndMakeVisible(bar_);
    addAndMakeVisible(panel_);
    tree_->addKeyListener(this);
    // The second argument also brings in clicks on components nested in the tree. Their
    // coordinates are relative to the component clicked, which is why mouseUp converts them.
    tree_->addMouseListener(this, true);
    panel_.AddListener(this);
    layout_.setItemLayout(0, 20, -1.0, -0.8);
    layout_.setItemLayout(1, 8, 8, 8);
    layout_.setItemLayout(2, 20, -1.0, -0.2);
}

ContentView::~ContentView()
{
    // The order matters: the view stops listening, forgets its row pointers, deletes the rows and
    // only then gives up the record, because the rows point at elements of the record's DOM.
    tree_->removeMouseListener(this);
    tree_->removeKeyListener(this);
    root_ = nullptr;
    current_ = nullptr;
    mark_ = nullptr;
    tree_->deleteRootItem();
    ReleaseRecord();
}

void ContentView::ReleaseRecord()
{
    ReleaseContentRecord(record_);
    record_ = nullptr;
}

void ContentView::AddListener(ContentViewListener* listener)
{
    listeners_.add(listener);
}

// Passing the entity already shown is allowed and works as a reload. With null, or when no record
// is obtained, the view ends up empty and the label shows no schema name; entity_ is still set in
// the second case.
void ContentView::SetContent(TarvoItem* entity)
{
    mark_ = nullptr;
    entity_ = entity;
    if (record_ != nullptr)
    {
        // Pending edits are written while record_, root_ and current_ still belong to the old
        // content; after the release there would be no record for them to go to.
        CommitPending();
        ReleaseRecord();
    }
    schema_.Unload();
    if (entity != nullptr)
    {
        if (auto* manager = QuerySessionInterface<ITarvoContentManager>(tarvo::session::kContentManagerIID))
            record_ = manager->GetContentRecord(entity->GetType(), entity->GetId(), 1, 0);
        if (record_ != nullptr)
            schema_.Load(record_->GetSchemaBytes());
    }
    // Must run even when there is no new record, because until then the tree still holds rows made
    // for the previous one.
    RebuildTree();
    std::wstring label = TranslateText(L"Schema: ");
    if (record_ != nullptr)
        label += record_->GetSchemaName();
    schemaLabel_.setText(label.c_str(), juce::dontSendNotification);
}

void ContentView::RebuildTree()
{
    // The items go first, so that nothing below reads a deleted one.
    root_ = nullptr;
    // With these pointers cleared, CommitPending and PropertyChanged do nothing, so edits still
    // open in the panel are dropped. A caller that wants to keep them commits before calling, as
    // SetContent does.
    current_ = nullptr;
    mark_ = nullptr;
    tree_->deleteRootItem();
    elements_.clear();
    // The list asks getNumRows for its length, so elements_ has to be emptied before this call.
    list_->updateContent();
    panel_.SetProperties({});
    xercesc::DOMDocument* document = record_ != nullptr ? record_->GetDocument() : nullptr;
    if (document == nullptr || document->getDocumentElement() == nullptr)
        return;
    root_ = new TarvoXMLTreeViewItem(document->getDocumentElement(), this);
    // The tree view does not take ownership of its root item; deleteRootItem is what frees it here
    // and in the destructor.
    tree_->setRootItem(root_);
    tree_->scrollToKeepItemVisible(root_);
    root_->setSelected(true, true, juce::sendNotification);
}

TarvoXMLTreeViewItem* ContentView::GetSelectedItem() const
{
    // Null when nothing is selected or the selected row is of another class.
    return dynamic_cast<TarvoXMLTreeViewItem*>(tree_->getSelectedItem(0));
}

void ContentView::CommitPending()
{
    // Commits only if current_ is still a row of the tree on show, since PropertyChanged writes to
    // that row's element. Comparing the tree's root with root_ also rules out a root that has been
    // created but not yet installed.
    if (record_ != nullptr && root_ != nullptr && tree_->getRootItem() == root_ && current_ != nullptr &&
        root_->Contains(current_))
        panel_.CommitAll();
}

void ContentView::CommitAndDeselect()
{
    // Committing comes first because a change of selection can move current_ to another row.
    CommitPending();
    tree_->clearSelectedItems();
}

bool ContentView::EntityItem12Flag() const
{
    // The cast gives null both for no entity and for an entity of another class, and both count as
    // a flag that is not set.
    const auto* ei = dynamic_cast<const TarvoItemEi*>(entity_);
    return ei != nullptr && ei->GetContentFlag() != 0;
}

bool ContentView::EntityItem34Flag() const
{
    const auto* ei = dynamic_cast<const TarvoItemEi*>(entity_);
    return ei != nullptr && ei->GetItem34() != 0;
}

void ContentView::FillProperties(TarvoXMLTreeViewItem* item)
{
    // The panel still holds the previous row's values here, and PropertyChanged writes to
    // current_. Moving current_ first would put those values on the newly selected element.
    CommitPending();
    current_ = item;
    elements_.clear();
    list_->scrollToEnsureRowIsOnscreen(0);
    std::vector<TarvoProperty> rows;
    if (item != nullptr && item->GetNode() != nullptr)
    {
        const xercesc::DOMElement& element = *item->GetNode();
        const std::wstring name = Wide(element.getNodeName());
        schema_.AllowedChildElements(name, elements_);
        TarvoProperty::AppendSchemaAttributeProperties(schema_.GetModel(), name, rows, SkippedNames());
        // The rows start with what the schema supplies, and only attributes present on the element
        // replace it. An absent attribute therefore shows the schema's value, while one that is
        // present but empty is read as empty text.
        for (TarvoProperty& row : rows)
        {
            const NorlaXMLChConv key(row.GetFilterKey().c_str());
            if (element.hasAttribute(key.GetXMLCh()))
                TakeAttributeValue(row, Wide(element.getAttribute(key.GetXMLCh())));
        }
        AppendFixedRows(element, rows);
    }
    list_->updateContent();
    list_->repaint();
    panel_.SetProperties(rows);
}

void ContentView::AppendFixedRows(const xercesc::DOMElement& element, std::vector<TarvoProperty>& rows) const
{
    // Shown, never edited.
    auto fixed = [](int32_t type, const wchar_t* attribute, const char* key)
    {
        return TarvoPropertyRow{
            .type = type, .label = TranslateInContext("xsd", L"attribute", attribute), .key = key};
    };
    // An unreadable nodeid appears as 0, as NodeIdOf returns it.
    rows.push_back(fixed(TarvoPropertyType::Integer, L"nodeid", "nodeid").Int(NodeIdOf(element)));
    // A missing and an empty nodeType both show as "unknown"; other values are looked up as
    // enumeration words in the "xsd" context.
    const std::wstring nodeType = Attribute(element, "nodeType");
    rows.push_back(fixed(TarvoPropertyType::Text, L"nodeType", "nodeType")
                       .Text(nodeType.empty()
                                 ? TranslateText(L"unknown")
                                 : TranslateInContext("xsd", L"enum:nodeType", nodeType.c_str())));
    if (element.hasAttribute(u"norlawidget"))
        rows.push_back(fixed(TarvoPropertyType::Text, L"norlawidget", "norlawidget")
                           .Text(Attribute(element, "norlawidget")));
}

void ContentView::PropertyChanged(TarvoProperty& property)
{
    // A late commit can arrive after its row has gone or while no content is shown; it is ignored,
    // since there is no element to write to.
    if (root_ == nullptr || current_ == nullptr || !root_->Contains(current_))
        return;
    current_->SetAttribute(property.GetKey().c_str(), AttributeText(property));
    MarkRecordEdited();
}

void ContentView::MarkRecordEdited()
{
    TarvoContentLayout::MarkChangedForFrontDocument(record_);
}

// Adds only the tree row; the caller has already put the element into the DOM. The row given as
// before must be a child of parent, because its index is used there; -1 appends at the end.
void ContentView::InsertNodeItem(xercesc::DOMElement* element, TarvoXMLTreeViewItem* parent,
                                 TarvoXMLTreeViewItem* before, bool select)
{
    if (parent == nullptr)
        return;
    const int index = before != nullptr ? before->getIndexInParent() : -1;
    TarvoXMLTreeViewItem* item = TarvoXMLTreeViewItem::AddChildItem(*parent, element, index);
    if (select)
        SelectAndShow(item);
}

void ContentView::SelectAndShow(TarvoXMLTreeViewItem* item)
{
    // The second argument deselects the other rows, leaving this as the single selection, and the
    // notification lets the row react as it does to a user's selection. The item must not be null.
    item->setSelected(true, true, juce::sendNotification);
    tree_->scrollToKeepItemVisible(item);
}

bool ContentView::SelectNodeById(int id)
{
    TarvoXMLTreeViewItem* item = root_ != nullptr ? root_->FindByNodeId(id) : nullptr;
    if (item == nullptr)
        return false;
    // A row below a closed parent has no place on screen, so its ancestors are opened before it is
    // scrolled into view. The row itself is left open or closed as it was.
    for (juce::TreeViewItem* up = item->getParentItem(); up != nullptr; up = up->getParentItem())
        if (!up->isOpen())
            up->setOpen(true);
    SelectAndShow(item);
    return true;
}

void ContentView::RefreshNodeLabel(int id)
{
    if (TarvoXMLTreeViewItem* item = root_ != nullptr ? root_->FindByNodeId(id) : nullptr)
        item->UpdateLabel();
}

// Removes the row but not its element. The caller must keep the element alive until this returns,
// because the commit below may still write to it. The root has no parent and is left in place.
void ContentView::RemoveItem(TarvoXMLTreeViewItem* item)
{
    juce::TreeViewItem* parent = item != nullptr ? item->getParentItem() : nullptr;
    if (parent == nullptr)
        return;
    // The mark and the current row must not outlive the row they name.
    if (mark_ != nullptr && item->Contains(mark_))
        mark_ = nullptr;
    if (current_ != nullptr && item->Contains(current_))
    {
        // Runs while the row is still in the tree, since CommitPending commits nothing for a row
        // that root_ does not contain.
        CommitPending();
        current_ = nullptr;
    }
    // The flag deletes the row and its sub-rows, so item must not be used after this.
    parent->removeSubItem(item->getIndexInParent(), true);
    parent->repaintItem();
    parent->setSelected(true, true, juce::sendNotification);
}

void ContentView::resized()
{
    schemaLabel_.setBounds(0, 0, getWidth(), 28);
    juce::Component* parts[] = {top_.get(), &bar_, &panel_};
    layout_.layOutComponents(parts, 3, 0, 28, getWidth(), getHeight() - 28, true, true);
}

int ContentView::getNumRows()
{
    return static_cast<int>(elements_.size());
}

void ContentView::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The background is painted before the range check, so a row number outside the list still
    // gets its fill.
    g.fillAll(ContentRowFill(*this, row, selected));
    if (row < 0 || row >= getNumRows())
        return;
    g.setColour(findColour(TarvoColourId::DefaultText));
    g.setFont(juce::Font(0.7f * static_cast<float>(height)));
    g.drawText(TranslateInContext("xsd", L"element", elements_[static_cast<size_t>(row)].c_str()).c_str(), 2,
               0, width - 4, height, juce::Justification::centredLeft, true);
}

void ContentView::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows())
        return;
    juce::TreeViewItem* selected = tree_->getSelectedItem(0);
    // The name is copied because a listener may add a node and change the selection, which refills
    // elements_ while the call is still running.
    const std::wstring name = elements_[static_cast<size_t>(row)];
    const juce::ModifierKeys modifiers = juce::ModifierKeys::getCurrentModifiers();
    Notify([&](ContentViewListener& l) { l.ElementRequested(selected, name, modifiers); });
}

juce::String ContentView::getTooltipForRow(int row)
{
    // Gives the schema's own name, where paintListBoxItem draws the translated one.
    return row >= 0 && row < getNumRows() ? juce::String(elements_[static_cast<size_t>(row)].c_str())
                                          : juce::String();
}

void ContentView::mouseUp(const juce::MouseEvent& event)
{
    // Sent for each click, even one that hits no row, and before the rows are searched, so the
    // search sees the tree as the listeners leave it.
    Notify([&](ContentViewListener& l) { l.ViewClicked(entity_); });
    const juce::MouseEvent inTree = event.getEventRelativeTo(tree_);
    juce::TreeViewItem* under = nullptr;
    for (int row = 0; row < tree_->getNumRowsInTree() && under == nullptr; ++row)
        if (juce::TreeViewItem* item = tree_->getItemOnRow(row))
            // The item's own row, without its sub-items.
            if (const int top = item->getItemPosition(true).getY();
                inTree.y >= top && inTree.y < top + item->getItemHeight())
                under = item;
    juce::TreeViewItem* selected = tree_->getSelectedItem(0);
    // A click counts only on the selected row. Below the last row with nothing selected both
    // pointers are null, so the listeners still get a click without an item and can answer it.
    if (under != selected)
        return;
    if (event.mods.isPopupMenu())
        ShowContextMenu(dynamic_cast<TarvoXMLTreeViewItem*>(selected));
    else if (event.mods.isLeftButtonDown())
        Notify([&](ContentViewListener& l) { l.ItemClicked(selected, event.mods); });
}

void ContentView::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown())
        return;
    juce::TreeViewItem* selected = tree_->getSelectedItem(0);
    Notify([&](ContentViewListener& l) { l.ItemDoubleClicked(selected, event.mods); });
}
