/*
 * Keeps a list of the living containers, which they join on construction and leave on destruction,
 * and sends each broadcast to them through one shared routine that takes the handler as a member
 * pointer.
 */
#include "ui/items/TarvoItemContainer.h"

#include "ui/items/TarvoItem.h"

#include <algorithm>

namespace
{
// Main thread only, like the views that register.
std::vector<TarvoItemContainer*>& Registry()
{
    static std::vector<TarvoItemContainer*> containers;
    return containers;
}

// Compares addresses only, so it may be asked about a container that is already destroyed.
bool IsRegistered(const TarvoItemContainer* container)
{
    const auto& live = Registry();
    return std::find(live.begin(), live.end(), container) != live.end();
}

void Broadcast(const std::vector<TarvoItem*>& items,
               void (TarvoItemContainer::*handler)(const std::vector<TarvoItem*>&))
{
    // Handlers may create or destroy containers, which would invalidate iterators into the
    // registry itself.
    const std::vector<TarvoItemContainer*> snapshot = Registry();
    // A handler that releases items must not destroy them under the later handlers.
    const std::vector<TarvoItem*> held = items;
    TarvoItem::RetainItems(held);
    // As a destructor, the release also happens when a handler throws.
    struct ReleaseAtEnd
    {
        const std::vector<TarvoItem*>& items;
        ~ReleaseAtEnd() { TarvoItem::ReleaseItems(items); }
    } releaseAtEnd{held};
    for (TarvoItemContainer* container : snapshot)
        if (IsRegistered(container))
            (container->*handler)(held);
}
} // namespace

TarvoItemContainer::TarvoItemContainer()
{
    Registry().push_back(this);
}

TarvoItemContainer::~TarvoItemContainer()
{
    auto& live = Registry();
    if (const auto found = std::find(live.begin(), live.end(), this); found != live.end())
        live.erase(found);
}

void TarvoItemContainer::BroadcastChanged(const std::vector<TarvoItem*>& items)
{
    Broadcast(items, &TarvoItemContainer::ItemsChanged);
}

void TarvoItemContainer::BroadcastAdded(const std::vector<TarvoItem*>& items)
{
    Broadcast(items, &TarvoItemContainer::ItemsAdded);
}

void TarvoItemContainer::BroadcastRemoved(const std::vector<TarvoItem*>& items)
{
    Broadcast(items, &TarvoItemContainer::ItemsRemoved);
}
