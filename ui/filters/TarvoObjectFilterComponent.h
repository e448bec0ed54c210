#pragma once
// The filter bar of the object-property palette: one editor with an operator box per filterable
// property of the current kind, the kind's filtered query run from them, and the user's saved
// filters of the kind (listed, chosen, saved under a name, removed). With persistence on it
// remembers the chosen filter and stores the last values as the kind's default filter.

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyComponent.h"
#include "ui/properties/TarvoPropertyPanel.h"
#include "ui/properties/objects/TarvoFilterLine.h"
#include "ui/views/TarvoComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class NorlaItemsList;
class TarvoObjectProperty;

class TarvoObjectFilterComponent final : public juce::Component,
                                         public juce::Button::Listener,
                                         public juce::ComboBox::Listener,
                                         public TarvoComponentStatus
{
public:
    using Editors = std::vector<TarvoPropertyComponent*>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void FilterApplied(const TarvoObjectProperty* objectProperty) = 0;
    };

    // The saved filters of one user and kind as the server keeps them.
    class FilterManager
    {
    public:
        struct FilterData
        {
            struct DefFilterData
            {
                int32_t lineId = 0;
                std::string key;
                std::wstring value;
                std::wstring secondValue;
                int32_t op = 0;
            };
            std::vector<DefFilterData> lines;
            bool current = false;
            bool isDefault = false;
            int32_t id = 0;
            std::wstring name;
        };

        virtual ~FilterManager() = default;
        // Replaces the store with the server's filters; the id of the last one marked current, or 0.
        int32_t Load(int32_t userId, int32_t kind);
        // The non-default filters in id order.
        void FillCombo(juce::ComboBox& combo) const;
        // One condition per editor in use; the stored filter's id, or 0 when none came back.
        int32_t Save(bool asDefault, const std::wstring& name, int32_t userId, int32_t kind,
                     const Editors& editors);
        // Only a loaded filter is deleted on the server.
        void Delete(int32_t filterId);
        // Editors without a line of the filter go back to "Unused" and empty values.
        void LoadIntoEditors(int32_t filterId, const Editors& editors) const;
        // Stores or replaces one filter from an SDFilter record's array.
        void AddFromServer(const struct norlas__array* record);

        const std::map<int32_t, FilterData>& GetFilters() const { return filters_; }

    private:
        std::map<int32_t, FilterData> filters_;
    };

    explicit TarvoObjectFilterComponent(NorlaItemsList& itemsList);
    ~TarvoObjectFilterComponent() override;

    void SetObjectProperty(const TarvoObjectProperty* objectProperty);
    const TarvoObjectProperty* GetObjectProperty() const { return objectProperty_; }
    void ApplyFilter();
    void AddListener(Listener* listener) { listeners_.add(listener); }
    void RemoveListener(Listener* listener) { listeners_.remove(listener); }
    bool IsFilterActive() const { return filterActive_; }
    TarvoPropertyPanel& GetPropertyPanel() { return *panel_; }
    const Editors& GetEditors() const { return editors_; }
    juce::ComboBox& GetFilterCombo() { return *combo_; }
    void SetStatusEnabled(bool enabled);
    void SetStatusOwner(juce::Component* owner);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;

private:
    void UpdateComponentId();
    void BuildEditors();
    void SaveFilter(bool asDefault);
    void DeleteSelectedFilter();

    juce::ListenerList<Listener> listeners_;
    const TarvoObjectProperty* objectProperty_ = nullptr;
    NorlaItemsList& itemsList_;
    Editors editors_;
    bool filterActive_ = false;
    std::unique_ptr<FilterManager> store_;
    std::unique_ptr<TarvoPropertyPanel> panel_;
    std::unique_ptr<juce::TextButton> apply_;
    std::unique_ptr<juce::TextButton> save_;
    std::unique_ptr<juce::TextButton> remove_;
    std::unique_ptr<juce::ComboBox> combo_;
    bool persistence_ = false;
    int32_t chosenFilterId_ = 0;
    int32_t currentFilterId_ = 0;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoObjectFilterComponent)
};
