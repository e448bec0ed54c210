#pragma once
// The strip above an item list through which the user picks a stored query: a combo box of the
// queries and a square refresh button. Its owner fills the box and runs what is chosen.

#include "common/ui/TarvoButtonIcon.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuerySelectorCompListener
{
public:
    virtual ~QuerySelectorCompListener() = default;
    virtual void QuerySelected(int queryId) = 0;
    // The modifier keys held during the refresh click.
    virtual void RefreshRequested(const juce::ModifierKeys& modifiers) = 0;
};

class QuerySelectorComp final : public juce::Component,
                                public juce::ComboBox::Listener,
                                public juce::Button::Listener
{
public:
    QuerySelectorComp();
    ~QuerySelectorComp() override;

    juce::ComboBox& GetComboBox() { return *comboBox_; }
    TarvoButtonIcon& GetRefreshButton() { return *refreshButton_; }
    void AddListener(QuerySelectorCompListener* listener) { listeners_.add(listener); }
    int GetSelectedQueryId() const { return selectedQueryId_; }
    // Selects without telling the listeners (a palette restoring its last query).
    void SetSelectedQueryId(int id);

    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button* button) override;

private:
    std::unique_ptr<juce::ComboBox> comboBox_;
    juce::ListenerList<QuerySelectorCompListener> listeners_;
    std::unique_ptr<TarvoButtonIcon> refreshButton_;
    int selectedQueryId_ = 0;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuerySelectorComp)
};
