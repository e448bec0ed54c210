/*
 * Keeps the current and the previous selection and passes both to the listeners. Each list owns
 * one reference per entry, so deselected items stay alive until the next change or Clear.
 */
#include "ui/items/TarvoCurrentSelection.h"

#include "ui/items/TarvoItem.h"

TarvoCurrentSelection& TarvoCurrentSelection::Instance()
{
    static TarvoCurrentSelection selection;
    return selection;
}

void TarvoCurrentSelection::SetSelection(const std::vector<TarvoItem*>& items)
{
    if (items == current_)
        return;
    TarvoItem::ReleaseItems(previous_);
    // The references move along with the pointers, so these items are not retained again.
    previous_ = std::move(current_);
    current_ = items;
    TarvoItem::RetainItems(current_);
    for (TarvoSelectionListener* listener : listeners_)
        listener->SelectionChanged(previous_, current_);
}

void TarvoCurrentSelection::Notify(int a, int b)
{
    for (TarvoSelectionListener* listener : listeners_)
        listener->SelectionNotified(a, b);
}

void TarvoCurrentSelection::Clear()
{
    listeners_.clear();
    TarvoItem::ReleaseItems(previous_);
    TarvoItem::ReleaseItems(current_);
    previous_.clear();
    current_.clear();
}
