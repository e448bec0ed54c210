/*
 * Joins a kind chooser, filter bar, property panel, preview and object list into one palette by
 * listening to them. A chosen kind empties the panel and the preview, switches the list and then
 * reaches the filter bar, whose results land in the list; a selection there feeds the panel and
 * the preview. A saved edit redraws the list and marks the filter result stale, and the filter
 * runs again when its tab is next opened. The layout is written and read as one XML element.
 */
#include "ui/properties/palette/TarvoObjectPropertyComponent.h"

#include "common/MessageCatalog.h"
#include "common/ui/TarvoColourId.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoItem.h"
#include "ui/properties/objects/TarvoObjectPropertyMgr.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/TarvoImagePreviewComponent.h"

#include <array>

namespace
{
constexpr int32_t kObjectPropertiesPrivilege = 1087;
// The kinds the chooser offers, in this order.
constexpr int32_t kOfferedKinds[] = {7, 8};
} // namespace

// The filter bar takes the list by reference, so the list must be built first. The declaration
// order in the class decides that, and list_ stands before filter_ there.
TarvoObjectPropertyComponent::TarvoObjectPropertyComponent()
    : TarvoComponentStatus(this),
      label_(std::make_unique<juce::Label>("", TranslateText(L"Object:").c_str())),
      chooser_(std::make_unique<juce::ComboBox>()), tabs_(std::make_unique<TarvoTabbedComponent>()),
      list_(std::make_unique<NorlaItemsList>(0, 0, 0)),
      filter_(std::make_unique<TarvoObjectFilterComponent>(*list_)),
      itemPanel_(std::make_unique<TarvoPropertyItemPanel>()),
      preview_(std::make_unique<TarvoImagePreviewComponent>("objectPreview"))
{
    setComponentID("ObjectProperty");
    label_->setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(*label_);
    chooser_->setComponentID("objectKind");
    chooser_->setEditableText(false);
    chooser_->setJustificationType(juce::Justification::centredLeft);
    chooser_->setTextWhenNothingSelected({});
    chooser_->setTextWhenNoChoicesAvailable(TranslateText(L"(no choices)").c_str());
    chooser_->addListener(this);
    addAndMakeVisible(*chooser_);
    NameTable();
    list_->AddListener(this);
    addAndMakeVisible(*list_);
    tabs_->setComponentID("objectTabs");
    tabs_->setTabBarDepth(30);
    const juce::Colour background = findColour(TarvoColourId::WidgetBackground);
    // The false keeps the pages owned by this component's own pointers, not by the tabs.
    tabs_->addTab(TranslateText(L"Filter").c_str(), background, filter_.get(), false);
    tabs_->addTab(TranslateText(L"Properties").c_str(), background, itemPanel_.get(), false);
    tabs_->addTab(TranslateText(L"Preview").c_str(), background, preview_.get(), false);
    // Scripts press the tabs by name.
    for (int i = 0; i < tabs_->getNumTabs(); ++i)
        tabs_->getTabbedButtonBar().getTabButton(i)->setComponentID(
            "objectTabs." +
            juce::String(std::array{"Filter", "Properties", "Preview"}[static_cast<size_t>(i)]));
    tabs_->setCurrentTabIndex(kFilterTab, true);
    tabs_->AddListener(this);
    addAndMakeVisible(*tabs_);
    itemPanel_->setComponentID("objectProperties");
    filter_->SetStatusOwner(this);
    preview_->SetKeyAncestor(this);
    filter_->AddListener(this);
    itemPanel_->AddListener(this);
    bar_ = std::make_unique<juce::StretchableLayoutResizerBar>(&layout_, 1, false);
    addAndMakeVisible(*bar_);
    // Negative sizes are fractions of the whole: the tabs and the list take at least 20 pixels and
    // prefer half each, while the bar keeps 8.
    layout_.setItemLayout(0, 20, -1.0, -0.5);
    layout_.setItemLayout(1, 8, 8, 8);
    layout_.setItemLayout(2, 20, -1.0, -0.5);
    // Runs resized() at once, which uses the label, the chooser and the three stacked parts, so
    // they must all exist by now.
    setSize(600, 400);
    // Without a server login or the privilege the chooser stays empty. The kind doubles as the
    // item id, so getSelectedId() gives a kind, and 0 means none.
    if (!TarvoLoginData::Instance().IsLocalLogin() &&
        TarvoPrivileges::Instance().HasPrivilege(kObjectPropertiesPrivilege, 0, 0))
        for (int32_t kind : kOfferedKinds)
            if (const TarvoObjectProperty* description =
                    TarvoObjectPropertyMgr::Instance().GetObjectProperty(kind))
                chooser_->addItem(description->GetDisplayName().c_str(), kind);
}

TarvoObjectPropertyComponent::~TarvoObjectPropertyComponent()
{
    // Saved here unless the plug-in's shutdown already did.
    auto& statusManager = TarvoDisplayStatusManager::Instance();
    // GetStatus reads the list, the panel and the filter bar, so saving comes before they are
    // reset.
    if (statusEnabled_ && statusManager.Unregister(this))
        statusManager.SaveStatus(*this);
    if (statusEnabled_ && statusManager.Unregister(list_.get()))
        statusManager.SaveStatus(*list_);
    // Leaves the listener lists first, so that what the teardown changes, such as the current tab
    // in clearTabs, does not call back into a half-destroyed object.
    chooser_->removeListener(this);
    list_->RemoveListener(this);
    tabs_->RemoveListener(this);
    filter_->RemoveListener(this);
    itemPanel_->RemoveListener(this);
    tabs_->clearTabs();
    // The filter bar fills the list while it goes, so the list goes after it.
    preview_.reset();
    itemPanel_.reset();
    filter_.reset();
    list_.reset();
    tabs_.reset();
    chooser_.reset();
    label_.reset();
    bar_.reset();
}

void TarvoObjectPropertyComponent::resized()
{
    label_->setBounds(8, 8, 72, 24);
    chooser_->setBounds(64, 8, getWidth() - 72, 24);
    juce::Component* parts[] = {tabs_.get(), bar_.get(), list_.get()};
    layout_.layOutComponents(parts, 3, 8, 40, getWidth() - 16, getHeight() - 48, true, true);
}

void TarvoObjectPropertyComponent::AddObjectPropertyListener(ObjectPropertyListener* listener)
{
    listeners_.add(listener);
    if (chooser_->getSelectedId() != 0)
    {
        const TarvoObjectProperty* chosen =
            TarvoObjectPropertyMgr::Instance().GetObjectProperty(chooser_->getSelectedId());
        listeners_.call([chosen](ObjectPropertyListener& l) { l.ObjectKindChanged(chosen); });
    }
}

// Switches the list alone; the chooser, the filter bar and the kind listeners are not told.
void TarvoObjectPropertyComponent::SetItemType(int32_t kind)
{
    list_->SetItemType(kind);
    NameTable();
}

void TarvoObjectPropertyComponent::NameTable()
{
    // The list names itself after its kind; scripts reach its table under one name.
    if (juce::TableListBox* table = list_->GetTable())
        table->setComponentID("objectTable");
}

// The list is registered separately because its status is saved apart from the palette's.
void TarvoObjectPropertyComponent::EnableStatus(bool enabled)
{
    statusEnabled_ = enabled;
    if (enabled)
        TarvoDisplayStatusManager::Instance().Register(list_.get());
    filter_->SetStatusEnabled(enabled);
    preview_->SetPersistence(enabled);
    if (enabled)
    {
        TarvoDisplayStatusManager::Instance().Register(this);
        TarvoDisplayStatusManager::Instance().LoadStatus(*this);
    }
}

void TarvoObjectPropertyComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != chooser_.get())
        return;
    TellingFailure("The object kind's choice",
                   [this]
                   {
                       itemPanel_->SetItem(nullptr);
                       preview_->SetItem(nullptr, true);
                       KindChanged();
                   });
}

// The list takes the kind before the filter bar gets the description, because the filter bar fills
// that list. A kind without a description reaches the listeners and the filter bar as null.
void TarvoObjectPropertyComponent::KindChanged()
{
    const int kind = chooser_->getSelectedId();
    // Also the case for a stored kind the chooser does not offer: the combo box reports 0 for an
    // id that has no item.
    if (kind == 0)
        return;
    list_->SetItemType(kind);
    NameTable();
    const TarvoObjectProperty* description = TarvoObjectPropertyMgr::Instance().GetObjectProperty(kind);
    listeners_.call([description](ObjectPropertyListener& l) { l.ObjectKindChanged(description); });
    filter_->SetObjectProperty(description);
}

// The panel takes the whole selection, the preview just the item the list passed. When the preview
// tab is not in front, opening it later refreshes the preview through CurrentTabChanged.
void TarvoObjectPropertyComponent::ItemSelected(TarvoItem* item)
{
    NorlaItemsList::Items selected;
    list_->GetSelectedItems(selected);
    itemPanel_->SetItems(std::vector<TarvoItem*>(selected.begin(), selected.end()));
    preview_->SetItem(item, tabs_->getCurrentTabIndex() == kPreviewTab);
}

void TarvoObjectPropertyComponent::FilterApplied(const TarvoObjectProperty*)
{
    itemPanel_->SetItem(nullptr);
    filterStale_ = false;
}

// An edited object may no longer match the filter. The list is just redrawn here; the flag leaves
// the new run to CurrentTabChanged.
void TarvoObjectPropertyComponent::ItemPropertiesChanged()
{
    list_->Refresh();
    list_->repaint();
    filterStale_ = true;
}

void TarvoObjectPropertyComponent::CurrentTabChanged(int)
{
    const int current = tabs_->getCurrentTabIndex();
    if (current == kFilterTab && filterStale_)
    {
        filterStale_ = false;
        if (!filter_->IsFilterActive())
            return;
        TarvoItem* selected = list_->GetSelectedItem();
        // The id is kept because the item pointer may not survive the refilling of the list. With
        // object 42 selected, the filter runs, FilterApplied empties the panel, and 42 is selected
        // and shown again if it is still in the result.
        const int32_t id = selected != nullptr ? selected->GetId() : 0;
        filter_->ApplyFilter();
        if (id != 0 && list_->SelectItemById(id))
            itemPanel_->SetItem(list_->GetSelectedItem());
    }
    else if (current == kPreviewTab)
        preview_->Refresh();
}

std::wstring TarvoObjectPropertyComponent::GetStatus() const
{
    juce::XmlElement element("OBJECTPROPERTYCOMP");
    element.setAttribute("itemType", list_->GetItemType());
    element.setAttribute("splitProp", itemPanel_->GetLabelWidth());
    element.setAttribute("splitFilter", filter_->GetPropertyPanel().GetLabelWidth());
    // The bar's top within the stacked area, which is the height of the tabs: 180 means tabs 180
    // pixels tall.
    element.setAttribute("dividerPos",
                         const_cast<juce::StretchableLayoutManager&>(layout_).getItemCurrentPosition(1));
    // The pointer belongs to a temporary string; the returned wstring copies the text before that
    // string goes.
    return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()).toWideCharPointer();
}

// Text that is not XML or has another tag is ignored, and an attribute that is missing or 0 leaves
// its setting as it is.
void TarvoObjectPropertyComponent::SetStatus(const std::wstring& status)
{
    const std::unique_ptr<juce::XmlElement> element = juce::parseXML(juce::String(status.c_str()));
    if (element == nullptr || !element->hasTagName("OBJECTPROPERTYCOMP"))
        return;
    // The asynchronous notice runs comboBoxChanged from the message loop, after the widths and the
    // divider below are set.
    if (const int kind = element->getIntAttribute("itemType", 0); kind != 0)
        chooser_->setSelectedId(kind, juce::sendNotificationAsync);
    if (const double width = element->getDoubleAttribute("splitProp", 0); width != 0)
        itemPanel_->SetLabelWidth(true, width);
    if (const double width = element->getDoubleAttribute("splitFilter", 0); width != 0)
        filter_->GetPropertyPanel().SetLabelWidth(true, width);
    if (const int divider = element->getIntAttribute("dividerPos", 0); divider != 0)
    {
        layout_.setItemPosition(1, divider);
        resized();
    }
}
