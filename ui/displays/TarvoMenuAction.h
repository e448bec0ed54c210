#pragma once
// The context-menu entries of one object kind: one fresh action adds them to a menu for the
// selected items, a second fresh action of the same class runs the chosen one. Entry ids live
// only inside one menu.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TarvoItem;

class TarvoMenuAction
{
public:
    virtual ~TarvoMenuAction() = default;

    // An id the class does not know does nothing.
    virtual void Perform(int menuId, const std::vector<TarvoItem*>& selectedItems) = 0;
    virtual void AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu) = 0;

    // The modifier keys held when the entry was chosen.
    void SetShiftDown(bool down) { shiftDown_ = down; }
    void SetOptionDown(bool down) { optionDown_ = down; }
    void SetCommandDown(bool down) { commandDown_ = down; }
    bool IsCommandDown() const { return commandDown_; }

private:
    bool shiftDown_ = false;
    bool optionDown_ = false;
    bool commandDown_ = false;
};
