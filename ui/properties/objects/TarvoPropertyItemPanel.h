#pragma once
// The properties of the selected server objects, each committed edit sent to the server at once
// for all of them (one SCSetProperty), the answer's update group handed on so every list follows.
// The lists that follow may re-sort and hand the panel their selection again in the middle of a
// save: such a selection waits until the save is over, so no editor goes while it is used.

#include "host/ui/LeakDetector.h"
#include "ui/properties/TarvoPropertyPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class TarvoItem;

class TarvoPropertyItemPanel final : public TarvoPropertyPanel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After an edit was saved.
        virtual void ItemPropertiesChanged() = 0;
    };

    TarvoPropertyItemPanel();
    ~TarvoPropertyItemPanel() override;

    // Null empties the panel.
    void SetItem(TarvoItem* item);
    // The first item's kind builds the rows; the others dim the rows whose values differ. Pending
    // edits are saved first; during a save the new items are shown once it is over.
    void SetItems(const std::vector<TarvoItem*>& items);
    const std::vector<TarvoItem*>& GetItems() const { return items_; }
    // One command for the items of the first item's kind; the editor reverts when it fails.
    void SaveProperty(const std::vector<TarvoItem*>& items, TarvoPropertyComponent* editor);

    void AddListener(Listener* listener) { listeners_.add(listener); }
    void RemoveListener(Listener* listener) { listeners_.remove(listener); }

    void PropertyChanged(TarvoPropertyComponent* editor) override;

private:
    void Rebuild();
    void SaveModified();
    // SaveProperty's exchange and what follows it, under the saving flag.
    void SaveEdit(const std::vector<TarvoItem*>& items, TarvoPropertyComponent* editor);
    void ReleaseItems();
    // A selection that came during a save, retained, shown after it from the message loop.
    void Defer(const std::vector<TarvoItem*>& items);
    void ShowDeferredLater();
    void DropDeferred();

    std::vector<TarvoItem*> items_;
    std::optional<std::vector<TarvoItem*>> deferred_;
    juce::ListenerList<Listener> listeners_;
    bool saving_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoPropertyItemPanel)
};
