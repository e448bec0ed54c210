#pragma once
// A list-box model that holds its rows itself: each row a text with two integer keys and a
// checked flag. Paints plain text rows, with a tick for checked rows in check mode, in the
// look-and-feel's colours.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class NorlaSimpleListBoxModel : public juce::ListBoxModel
{
public:
    struct Item
    {
        std::wstring text;
        int key = 0; // never 0
        int secondKey = 0;
        bool checked = false;
    };

    // Notifications of the model; nobody is obliged to listen.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void SelectedRowsChanged(int lastSelectedRow, NorlaSimpleListBoxModel& model) {}
        virtual void ItemClicked(int row, const juce::MouseEvent& event, NorlaSimpleListBoxModel& model) {}
        virtual void ItemDoubleClicked(int row, const juce::MouseEvent& event, NorlaSimpleListBoxModel& model)
        {
        }
        virtual void ItemCheckChanged(int row, bool checked, NorlaSimpleListBoxModel& model) {}
    };

    NorlaSimpleListBoxModel(bool checkMode, bool highlightSelection);
    ~NorlaSimpleListBoxModel() override;

    int getNumRows() override { return static_cast<int>(items_.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;

    // Ignored when the key is 0 or the text empty.
    void AddItem(const juce::String& text, int key, int secondKey, bool checked);
    const Item* GetItem(int index) const;
    // The list box below the owner whose model this is; found once, then remembered.
    juce::ListBox* GetListBox();
    bool ListHasFocus(bool includeChildren);
    // False for an index out of range; writes the key when asked.
    bool IsChecked(int index, int* key = nullptr) const;
    void SetChecked(int index, bool checked);
    // Changes the first item with both keys.
    void SetCheckedByKey(bool checked, int key, int secondKey);
    juce::String GetItemText(int index) const;
    void SetOwnerDialog(juce::Component* owner) { owner_ = owner; }

    void AddListener(Listener* listener) { listeners_.add(listener); }
    void RemoveListener(Listener* listener) { listeners_.remove(listener); }

protected:
    // The row's background on the list box; false when no list box was found.
    bool PaintRowBackground(int row, juce::Graphics& g, bool selected, bool highlight);
    void TellCheckChanged(int row, bool checked);

private:
    std::vector<std::unique_ptr<Item>> items_;
    juce::Component::SafePointer<juce::ListBox> listBox_;
    juce::ListenerList<Listener> listeners_;
    bool checkMode_;
    bool highlightSelection_;
    juce::Component* owner_ = nullptr;
};
