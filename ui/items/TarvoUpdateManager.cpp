/*
 * Turns the three lists of an update group into items and hands each list to the matching
 * container broadcast. MakeItems takes one reference per item and BroadcastList gives them back
 * once the broadcast is over, so whoever keeps an item longer needs a reference of its own. The
 * single manager also holds the binary editor's command texts and, behind a mutex, its watched
 * files.
 */
#include "ui/items/TarvoUpdateManager.h"

#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoItemContainer.h"

#include "soap/records/SOBase.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/TextConversions.h"

#include <filesystem>
#include <memory>

namespace
{
// The items of one list of the group, each with one reference for the caller.
template <int P>
std::vector<TarvoItem*> MakeItems(const SDUpdateGroup& group, ListField<P> list, bool keep)
{
    std::vector<TarvoItem*> items;
    const int count = group.Count(list);
    for (int i = 0; i < count; ++i)
    {
        const std::unique_ptr<SOBase> record = group.GetObjectAt(list, i);
        if (record == nullptr)
            continue;
        // A record that yields no item is left out, so the result can be shorter than the list.
        if (TarvoItem* item = TarvoItem::Create(*record, keep))
            items.push_back(item);
    }
    return items;
}

// An empty list sends no broadcast, but a list whose records yield no items still broadcasts an
// empty vector.
template <int P>
void BroadcastList(const SDUpdateGroup& group, ListField<P> list, bool keep,
                   void (*broadcast)(const std::vector<TarvoItem*>&))
{
    if (group.Count(list) == 0)
        return;
    std::vector<TarvoItem*> items = MakeItems(group, list, keep);
    // A destructor does the release so that the references are also given back when the broadcast
    // throws.
    struct ReleaseAtEnd
    {
        std::vector<TarvoItem*>& items;
        ~ReleaseAtEnd() { TarvoItem::ReleaseItems(items); }
    } releaseAtEnd{items};
    broadcast(items);
}
} // namespace

TarvoUpdateManager& TarvoUpdateManager::Instance()
{
    static TarvoUpdateManager manager;
    return manager;
}

void TarvoUpdateManager::ApplyUpdateGroup(const norlas__array* updateGroup)
{
    if (updateGroup == nullptr)
        return;
    // The record type wants a non-const array; the group is only read here.
    const SDUpdateGroup group(const_cast<norlas__array*>(updateGroup));
    Logger::Instance().LogFormat(Logger::Info, "Update group: {} added, {} removed, {} changed",
                                 group.Count(SDUpdateGroup::Added), group.Count(SDUpdateGroup::Removed),
                                 group.Count(SDUpdateGroup::Changed));
    BroadcastList(group, SDUpdateGroup::Added, false, &TarvoItemContainer::BroadcastAdded);
    BroadcastList(group, SDUpdateGroup::Removed, true, &TarvoItemContainer::BroadcastRemoved);
    BroadcastList(group, SDUpdateGroup::Changed, false, &TarvoItemContainer::BroadcastChanged);
}

void TarvoUpdateManager::AddText(const std::wstring& commandText)
{
    texts_.push_back(commandText);
}

void TarvoUpdateManager::WatchFile(const std::wstring& path)
{
    std::lock_guard<std::recursive_mutex> guard(watchLock_);
    // With an error code, a path that cannot be checked counts as missing instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(WideToPath(path), error))
        return;
    // Watching a path again replaces its earlier time.
    watchedFiles_[path] = GetLastWriteTime(WideToUtf8(path));
}

std::map<std::wstring, std::time_t> TarvoUpdateManager::GetWatchedFiles() const
{
    // The copy is made under the lock, so the caller can walk it while WatchFile adds paths.
    std::lock_guard<std::recursive_mutex> guard(watchLock_);
    return watchedFiles_;
}
