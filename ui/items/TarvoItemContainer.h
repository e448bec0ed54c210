#pragma once
// A view that hears about server objects changed, added or removed. Inheriting it registers the
// view for its whole life; the update manager broadcasts to every registered container.

#include <vector>

class TarvoItem;

class TarvoItemContainer
{
public:
    TarvoItemContainer();
    TarvoItemContainer(const TarvoItemContainer&) = delete;
    TarvoItemContainer& operator=(const TarvoItemContainer&) = delete;
    virtual ~TarvoItemContainer();

    // The broadcaster holds a reference on each item for the length of the call; a container
    // that keeps one retains it.
    virtual void ItemsChanged(const std::vector<TarvoItem*>& items) = 0;
    virtual void ItemsAdded(const std::vector<TarvoItem*>& items) = 0;
    virtual void ItemsRemoved(const std::vector<TarvoItem*>& items) = 0;

    // To the containers registered when the broadcast starts, in registration order, skipping
    // those destroyed by an earlier handler.
    static void BroadcastChanged(const std::vector<TarvoItem*>& items);
    static void BroadcastAdded(const std::vector<TarvoItem*>& items);
    static void BroadcastRemoved(const std::vector<TarvoItem*>& items);
};
