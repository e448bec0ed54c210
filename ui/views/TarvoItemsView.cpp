/*
 * Takes the items a query delivers one by one and files each into the tab for its kind,
 * object-function type and sub-type, making the tab on first need. ExecuteQuery drives this: it
 * saves the old layout, drops the old tabs, runs the executer with this view as its listener, then
 * gives the lists their user and restores the saved state. With persistence_ on, the view and its
 * lists are registered with the display status manager, so saving must happen while the tabs still
 * exist and loading after the new ones are there. Selections in the lists pass through the view to
 * its own listeners.
 */
#include "ui/views/TarvoItemsView.h"

#include "soap/errors/TarvoErrorManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/records/TarvoObjectKind.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/ObjFuncTypeOf.h"
#include "ui/views/TarvoDisplayStatusManager.h"
#include "ui/views/ViewStatusText.h"

namespace
{
// SetStatus asks for the same element name that GetStatus writes, so changing it cuts off states
// saved before.
const char* const kViewElement = "ITEMSVIEW";
// The query whose listed items belong to the session's own user.
constexpr int32_t kOwnItemsQuery = 1;
} // namespace

TarvoItemsView::TarvoItemsView()
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), TarvoComponentStatus(this)
{
    setComponentID("ItemsView");
}

TarvoItemsView::~TarvoItemsView()
{
    // The save has to come before the tabs go, because GetStatus reads the active tab's list.
    if (persistence_)
    {
        TarvoDisplayStatusManager::Instance().SaveStatus(*this);
        TarvoDisplayStatusManager::Instance().Unregister(this);
    }
    RemoveAllTabs();
}

// Null when the index has no tab, which includes the -1 that stands for no current tab. Callers
// asking for the current list must therefore check the result.
NorlaItemsList* TarvoItemsView::GetList(int index) const
{
    return dynamic_cast<NorlaItemsList*>(getTabContentComponent(index));
}

void TarvoItemsView::SaveAll()
{
    for (int i = 0; i < getNumTabs(); ++i)
        TarvoDisplayStatusManager::Instance().SaveStatus(*GetList(i));
    TarvoDisplayStatusManager::Instance().SaveStatus(*this);
}

// The lists are restored before the view, whose own state chooses the active tab among them.
void TarvoItemsView::LoadAll()
{
    for (int i = 0; i < getNumTabs(); ++i)
        TarvoDisplayStatusManager::Instance().LoadStatus(*GetList(i));
    TarvoDisplayStatusManager::Instance().LoadStatus(*this);
}

void TarvoItemsView::RemoveAllTabs()
{
    // Listeners hear of an empty selection while the lists still exist, so they can let go of an
    // item before its list is destroyed. The copy keeps the loop valid if a listener adds or
    // removes itself during the call.
    const auto listeners = listeners_;
    for (TarvoItemsViewListener* listener : listeners)
        listener->ItemSelected(nullptr);
    if (persistence_)
        for (int i = 0; i < getNumTabs(); ++i)
            TarvoDisplayStatusManager::Instance().Unregister(GetList(i));
    // This deletes the lists, since they were added as owned by the tabs, so the manager has to be
    // told of each one first.
    clearTabs();
}

std::wstring TarvoItemsView::ExecuteQuery(int32_t queryId, const std::wstring& parameterText,
                                          int32_t firstIndex, bool newQuery, int32_t* total,
                                          const std::optional<Items>& selection)
{
    // A query id of 0 means nothing has been run yet, so there is no layout to save. This must
    // precede the new component ID and the removal of the tabs, while the view still describes the
    // old query.
    if (persistence_ && queryId_ != 0)
        SaveAll();
    setComponentID("TarvoItemsView" + juce::String(queryId));
    queryId_ = queryId;
    RemoveAllTabs();
    const bool wasVisible = isVisible();
    // Hidden while tabs are built one after another, and put back at the end to what it was
    // before, so a view that was hidden stays hidden.
    setVisible(false);

    TarvoQueryExecuter executer(TarvoLoginData::Instance().GetUserId());
    executer.SetParameterText(parameterText);
    // The executer gets this view as its listener; OnQueryItem fills the tabs from there, and the
    // steps below count on them.
    const int32_t count = executer.Execute(queryId, *this, firstIndex, newQuery, selection);
    const std::wstring usedText = executer.GetParameterText();
    if (total != nullptr)
        *total = count;
    // An empty result still gets one tab, of the kind the query is about, provided AddTab finds a
    // name for that kind.
    if (getNumTabs() == 0)
        AddTab(executer.GetObjectKind(), 0, 0);
    // Query 1 takes the user of the session; any other query takes the user the executer found in
    // its parameters.
    const int32_t userId =
        queryId == kOwnItemsQuery ? TarvoLoginData::Instance().GetUserId() : executer.GetParameterUserId();
    for (int i = 0; i < getNumTabs(); ++i)
        GetList(i)->SetQueryUserId(userId);
    if (NorlaItemsList* current = GetList(getCurrentTabIndex()))
        current->Refresh();
    if (persistence_)
        LoadAll();
    setVisible(wasVisible);
    return usedText;
}

void TarvoItemsView::OnQueryItem(TarvoItem* item)
{
    const juce::String title(item->GetTypeName().c_str());
    GetOrCreateList(item->GetType(), ObjFuncTypeOf(*item), title, item->GetSubType())->AddItem(item);
}

// All three values must match, so items of one kind but different sub-types land in different
// tabs. This key is what keeps GetOrCreateList from making a second tab for the same group.
NorlaItemsList* TarvoItemsView::FindList(int32_t kind, int32_t objFuncType, int32_t subType) const
{
    for (int i = 0; i < getNumTabs(); ++i)
    {
        NorlaItemsList* list = GetList(i);
        if (list->GetItemType() == kind && list->GetObjFuncType() == objFuncType &&
            list->GetSubType() == subType)
            return list;
    }
    return nullptr;
}

juce::Colour TarvoItemsView::TabColour() const
{
    return findColour(juce::TableHeaderComponent::backgroundColourId);
}

NorlaItemsList* TarvoItemsView::GetOrCreateList(int32_t kind, int32_t objFuncType, const juce::String& title,
                                                int32_t subType)
{
    if (NorlaItemsList* list = FindList(kind, objFuncType, subType))
        return list;
    // A tab bar takes no nameless tab (its list would be lost): an item without a type name
    // gets its kind's name.
    juce::String name = title;
    if (name.isEmpty())
        name = juce::String(TarvoItem::GetTypeNameForType(kind).c_str());
    // The last resort is the number itself, so the name cannot be empty here.
    if (name.isEmpty())
        name = juce::String(kind);
    auto* list = new NorlaItemsList(kind, objFuncType, subType);
    // The first tab added becomes the current one at once, which calls currentTabChanged. The flag
    // keeps that from being saved as if the user had chosen the tab.
    addingTab_ = true;
    // The last argument hands the list to the tabbed component, which deletes it when the tab
    // goes.
    addTab(name, TabColour(), list, true);
    addingTab_ = false;
    list->AddListener(this);
    list->SetOwnerView(this);
    if (persistence_)
        TarvoDisplayStatusManager::Instance().Register(list);
    TarvoSortKeys keys;
    // The keys are applied only when a fixed order is known for this kind.
    if (fixedSort_.GetSortKeys(kind, keys))
        list->SetFixedSortKeys(keys);
    return list;
}

void TarvoItemsView::AddTab(int32_t kind, int32_t objFuncType, int32_t subType)
{
    // Object functions are named by their type, other kinds by the kind. Without a name no tab is
    // made, unlike in GetOrCreateList, which falls back to other names.
    const std::wstring title = kind == kObjectKindObjFunc
                                   ? TarvoGlobalData::Instance().GetObjFuncTypeName(objFuncType)
                                   : TarvoItem::GetTypeNameForType(kind);
    if (!title.empty())
        GetOrCreateList(kind, objFuncType, juce::String(title.c_str()), subType);
}

bool TarvoItemsView::SelectItem(int32_t kind, int32_t objFuncType, int32_t subType, int32_t itemId,
                                bool focus)
{
    NorlaItemsList* list = FindList(kind, objFuncType, subType);
    if (list == nullptr)
        return false;
    if (focus)
        list->grabKeyboardFocus();
    return list->SelectItemById(itemId);
}

TarvoItem* TarvoItemsView::GetSelectedItem() const
{
    NorlaItemsList* list = GetList(getCurrentTabIndex());
    return list != nullptr ? list->GetSelectedItem() : nullptr;
}

void TarvoItemsView::ClearSelection()
{
    if (NorlaItemsList* list = GetList(getCurrentTabIndex()))
        list->SelectItemById(0);
}

// The object-function type counts only for object functions and the sub-type not at all. The first
// matching tab answers, so with two sub-types of a kind the items of the leftmost tab are
// returned.
TarvoItemsView::Items TarvoItemsView::GetItemsOf(int32_t kind, int32_t objFuncType) const
{
    for (int i = 0; i < getNumTabs(); ++i)
    {
        NorlaItemsList* list = GetList(i);
        if (list->GetItemType() == kind &&
            (kind != kObjectKindObjFunc || list->GetObjFuncType() == objFuncType))
            return list->GetItems();
    }
    return {};
}

// Registers the view alone. Lists are registered as they are created, so persistence has to be
// switched on before the query that makes them.
void TarvoItemsView::EnableStatus(bool enabled)
{
    persistence_ = enabled;
    if (enabled)
        TarvoDisplayStatusManager::Instance().Register(this);
    else
        TarvoDisplayStatusManager::Instance().Unregister(this);
}

void TarvoItemsView::AddListener(TarvoItemsViewListener* listener)
{
    if (listener != nullptr)
        listeners_.addIfNotAlreadyThere(listener);
}

// With no tab the element carries no attributes. The sub-type is not stored, so SetStatus picks
// the first tab that agrees in the two stored values.
std::wstring TarvoItemsView::GetStatus() const
{
    juce::XmlElement root(kViewElement);
    if (NorlaItemsList* list = GetList(getCurrentTabIndex()))
    {
        root.setAttribute("ActiveItemType", list->GetItemType());
        root.setAttribute("ActiveObjFuncType", list->GetObjFuncType());
    }
    return ViewStatusText(root).toWideCharPointer();
}

void TarvoItemsView::SetStatus(const std::wstring& status)
{
    // Text that yields no element leaves the active tab alone, and so does a stored pair that no
    // tab has. A missing attribute reads as 0.
    std::unique_ptr<juce::XmlElement> root = ParseViewStatus(status, kViewElement);
    if (root == nullptr)
        return;
    const int itemType = root->getIntAttribute("ActiveItemType");
    const int objFuncType = root->getIntAttribute("ActiveObjFuncType");
    for (int i = 0; i < getNumTabs(); ++i)
        if (GetList(i)->GetItemType() == itemType && GetList(i)->GetObjFuncType() == objFuncType)
        {
            setCurrentTabIndex(i);
            return;
        }
}

void TarvoItemsView::currentTabChanged(int newIndex, const juce::String& newName)
{
    juce::TabbedComponent::currentTabChanged(newIndex, newName);
    // Clearing the tabs reports index -1 and adding the first one reports 0; neither is a choice
    // of the user, so neither may overwrite the saved state.
    if (newIndex != -1 && !addingTab_ && persistence_)
        TellingFailure("A tab's choice", [this] { TarvoDisplayStatusManager::Instance().SaveStatus(*this); });
}

// Each tab keeps the colour it was given when added, so a new look has to be written into every
// one.
void TarvoItemsView::lookAndFeelChanged()
{
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, TabColour());
    juce::TabbedComponent::lookAndFeelChanged();
}

void TarvoItemsView::ItemSelected(TarvoItem* item)
{
    const auto listeners = listeners_;
    for (TarvoItemsViewListener* listener : listeners)
        listener->ItemSelected(item);
}

void TarvoItemsView::ItemDoubleClicked(TarvoItem* item)
{
    const auto listeners = listeners_;
    for (TarvoItemsViewListener* listener : listeners)
        listener->ItemDoubleClicked(item);
}

bool TarvoItemsView::AnyListContainsAny(const Items& items) const
{
    for (int i = 0; i < getNumTabs(); ++i)
        if (GetList(i)->ContainsAny(items))
            return true;
    return false;
}

// One hit in one list refreshes all of them; a broadcast about foreign items costs just the
// search.
void TarvoItemsView::ItemsChanged(const Items& items)
{
    if (!AnyListContainsAny(items))
        return;
    for (int i = 0; i < getNumTabs(); ++i)
        GetList(i)->Refresh();
}

void TarvoItemsView::ItemsRemoved(const Items& items)
{
    // Asked before anything is removed, since afterwards the lists could no longer tell whether
    // they were affected.
    if (!AnyListContainsAny(items))
        return;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        NorlaItemsList* list = GetList(i);
        for (TarvoItem* item : items)
            list->RemoveItem(item);
        list->Refresh();
    }
}
