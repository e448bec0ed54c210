#pragma once
// The object-property palette's body: a kind chooser over tabs with the kind's filter bar, the
// selected objects' properties and a preview, above the list of objects the filter found. Its
// layout (kind, label widths, divider) is kept on the server.

#include "host/ui/LeakDetector.h"
#include "ui/filters/TarvoObjectFilterComponent.h"
#include "ui/properties/objects/TarvoPropertyItemPanel.h"
#include "ui/properties/palette/TarvoTabbedComponent.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoComponentStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TarvoImagePreviewComponent;
class TarvoObjectProperty;

class TarvoObjectPropertyComponent final : public juce::Component,
                                           public juce::ComboBox::Listener,
                                           public NorlaItemsList::NorlaItemsListListener,
                                           public TarvoObjectFilterComponent::Listener,
                                           public TarvoPropertyItemPanel::Listener,
                                           public TarvoTabbedComponent::Listener,
                                           public TarvoComponentStatus
{
public:
    class ObjectPropertyListener
    {
    public:
        virtual ~ObjectPropertyListener() = default;
        // Null when the manager knows no description for the chosen kind.
        virtual void ObjectKindChanged(const TarvoObjectProperty* objectProperty) {}
    };

    TarvoObjectPropertyComponent();
    ~TarvoObjectPropertyComponent() override;

    // Told at once of a kind already chosen.
    void AddObjectPropertyListener(ObjectPropertyListener* listener);
    void SetItemType(int32_t kind);
    void EnableStatus(bool enabled);

    juce::ComboBox& GetKindChooser() { return *chooser_; }
    TarvoObjectFilterComponent& GetFilterBar() { return *filter_; }
    TarvoPropertyItemPanel& GetItemPanel() { return *itemPanel_; }
    NorlaItemsList& GetItemsList() { return *list_; }

    void resized() override;
    void ItemSelected(TarvoItem* item) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void FilterApplied(const TarvoObjectProperty* objectProperty) override;
    void ItemPropertiesChanged() override;
    void CurrentTabChanged(int newTabIndex) override;
    std::wstring GetStatus() const override;
    void SetStatus(const std::wstring& status) override;

    static constexpr int kFilterTab = 0;
    static constexpr int kPreviewTab = 2;

private:
    void KindChanged();
    void NameTable();

    juce::ListenerList<ObjectPropertyListener> listeners_;
    juce::StretchableLayoutManager layout_;
    std::unique_ptr<juce::StretchableLayoutResizerBar> bar_;
    bool filterStale_ = false;
    std::unique_ptr<juce::Label> label_;
    std::unique_ptr<juce::ComboBox> chooser_;
    std::unique_ptr<TarvoTabbedComponent> tabs_;
    std::unique_ptr<NorlaItemsList> list_;
    std::unique_ptr<TarvoObjectFilterComponent> filter_;
    std::unique_ptr<TarvoPropertyItemPanel> itemPanel_;
    std::unique_ptr<TarvoImagePreviewComponent> preview_;
    bool statusEnabled_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoObjectPropertyComponent)
};
