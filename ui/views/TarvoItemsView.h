#pragma once
// Runs one stored query and shows its result split by kind: one tab per object kind,
// object-function type and sub-type, each an items list in table mode. Remembers its active tab
// and the lists' layouts on the server, follows item broadcasts and forwards the lists'
// selection events to its listeners.

#include "host/ui/LeakDetector.h"
#include "ui/displays/TarvoFixedColumnSort.h"
#include "ui/items/TarvoItemContainer.h"
#include "ui/queries/TarvoQueryExecuter.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

class TarvoItemsView final : public juce::TabbedComponent,
                             public NorlaItemsList::NorlaItemsListListener,
                             public TarvoQueryExecuterListener,
                             public TarvoComponentStatus,
                             public TarvoItemContainer
{
public:
    using Items = std::vector<TarvoItem*>;

    class TarvoItemsViewListener
    {
    public:
        virtual ~TarvoItemsViewListener() = default;
        virtual void ItemSelected(TarvoItem* item) = 0;
        virtual void ItemDoubleClicked(TarvoItem* item) {}
    };

    TarvoItemsView();
    ~TarvoItemsView() override;

    // The parameter text the run used; the total goes to `total` when given.
    std::wstring ExecuteQuery(int32_t queryId, const std::wstring& parameterText, int32_t firstIndex,
                              bool newQuery, int32_t* total = nullptr,
                              const std::optional<Items>& selection = std::nullopt);
    void OnQueryItem(TarvoItem* item) override;

    void AddTab(int32_t kind, int32_t objFuncType, int32_t subType);
    NorlaItemsList* GetOrCreateList(int32_t kind, int32_t objFuncType, const juce::String& title,
                                    int32_t subType);
    NorlaItemsList* GetList(int index) const;
    bool SelectItem(int32_t kind, int32_t objFuncType, int32_t subType, int32_t itemId, bool focus);
    TarvoItem* GetSelectedItem() const;
    void ClearSelection();
    // An empty vector when no tab has the kind.
    Items GetItemsOf(int32_t kind, int32_t objFuncType) const;

    void EnableStatus(bool enabled);
    void AddListener(TarvoItemsViewListener* listener);
    void RemoveListener(TarvoItemsViewListener* listener) { listeners_.removeFirstMatchingValue(listener); }

    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;

    void currentTabChanged(int newIndex, const juce::String& newName) override;
    void lookAndFeelChanged() override;
    void ItemSelected(TarvoItem* item) override;
    void ItemDoubleClicked(TarvoItem* item) override;
    void ItemsChanged(const Items& items) override;
    void ItemsAdded(const Items& items) override {}
    void ItemsRemoved(const Items& items) override;

private:
    NorlaItemsList* FindList(int32_t kind, int32_t objFuncType, int32_t subType) const;
    bool AnyListContainsAny(const Items& items) const;
    void SaveAll();
    void LoadAll();
    void RemoveAllTabs();
    juce::Colour TabColour() const;

    juce::Array<TarvoItemsViewListener*> listeners_;
    bool addingTab_ = false;
    int32_t queryId_ = 0;
    bool persistence_ = false;
    TarvoFixedColumnSort fixedSort_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoItemsView)
};
