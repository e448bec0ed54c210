/*
 * Runs the library entries against the server and keeps the local copies in step. Check-out hands
 * a set of ids to CheckoutLibraries, check-in and delete send one command per library, and undo
 * sends one for the whole selection. Local files are removed only after the server call has
 * succeeded, and the command's update group is applied after that. Check-in also closes and backs
 * up its file before sending it.
 */
#include "ui/displays/TarvoMenuActionLibrary.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/NorlaFile.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/document/TarvoLibrary.h"
#include "commonVrell/orders/NorlaControlVersionUtil.h"
#include "commonVrell/orders/TarvoLibraryCheckout.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCDeleteLibraries.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/records/TarvoObjectKind.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/displays/TarvoDisplayText.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/TarvoUpdateManager.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <set>

using display_cells::Translated;

namespace
{
constexpr int32_t kCheckoutPrivilege = 1088;
constexpr int32_t kCheckoutReadOnlyPrivilege = 1089;
constexpr int32_t kDeletePrivilege = 1092;

bool IsLibrary(const TarvoItem* item)
{
    return item->GetType() == kObjectKindLibrary;
}

// A copy of the file in the library's backup folder; a failed copy only goes to the log.
void BackUp(int32_t id, const std::wstring& path)
{
    try
    {
        // The copy keeps the file's own name: a path ending in logos.lib becomes logos.lib inside
        // this folder.
        const std::wstring folder = KivraRepositorioLocal::ForCurrentUser().GetCopiasLibrariesPath(id);
        CopyRegularFile(WideToUtf8(path),
                        WideToUtf8(PathToWide(WideToPath(folder) / WideToPath(path).filename())), true);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
}

void RemoveQuietly(const std::wstring& path)
{
    // A failed removal is only logged, so CheckinLibrary still goes on to apply the server's
    // updates and purge the versions.
    try
    {
        RemoveFileIfExists(WideToUtf8(path));
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
}
} // namespace

void TarvoMenuActionLibrary::AddItems(const std::vector<TarvoItem*>& selectedItems, juce::PopupMenu& menu)
{
    const TarvoPrivileges& privileges = TarvoPrivileges::Instance();
    // One selected library open for writing is enough to enable the undo and both check-ins for
    // the whole selection; the methods behind them deal with the rest.
    const bool open = AnyOpenForWriting(selectedItems);
    menu.addItem(kCheckout, Translated(L"Check out"), privileges.HasPrivilege(kCheckoutPrivilege, 0, 0));
    menu.addItem(kCheckoutReadOnly, Translated(L"Check out read only"),
                 privileges.HasPrivilege(kCheckoutReadOnlyPrivilege, 0, 0));
    menu.addItem(kUndoCheckout, Translated(L"Undo check out"), open);
    menu.addSeparator();
    menu.addItem(kCheckin, Translated(L"Check in"), open);
    menu.addItem(kCheckinVersion, Translated(L"Check in version"), open);
    menu.addSeparator();
    menu.addItem(kDelete, Translated(L"Delete"), privileges.HasPrivilege(kDeletePrivilege, 0, 0));
}

void TarvoMenuActionLibrary::Perform(int menuId, const std::vector<TarvoItem*>& selectedItems)
{
    switch (menuId)
    {
    case kCheckout:
    case kCheckoutReadOnly:
        Checkout(selectedItems, menuId == kCheckoutReadOnly);
        break;
    case kCheckin:
    case kCheckinVersion:
        // Each library has its own check-in, so one that returns early with a message does not
        // hold back those after it.
        for (const TarvoItem* item : selectedItems)
            if (IsLibrary(item))
                CheckinLibrary(*item, menuId == kCheckinVersion);
        break;
    case kUndoCheckout:
        UndoCheckout(selectedItems);
        break;
    case kDelete:
        DeleteSelected(selectedItems);
        break;
    default:
        break;
    }
}

bool TarvoMenuActionLibrary::AnyOpenForWriting(const std::vector<TarvoItem*>& selectedItems)
{
    // The kind is tested first, so the id of another kind of item is not looked up as a library's.
    for (const TarvoItem* item : selectedItems)
        if (IsLibrary(item) && TarvoLibrary(item->GetId(), false).IsValid())
            return true;
    return false;
}

void TarvoMenuActionLibrary::Checkout(const std::vector<TarvoItem*>& selectedItems, bool readOnly)
{
    // A set, so a library selected twice is checked out once.
    std::set<int32_t> ids;
    for (const TarvoItem* item : selectedItems)
        if (IsLibrary(item))
            ids.insert(item->GetId());
    if (!ids.empty())
        CheckoutLibraries(ids, {.readOnly = readOnly, .replaceOpen = false, .report = true});
}

void TarvoMenuActionLibrary::CheckinLibrary(const TarvoItem& item, bool asVersion)
{
    const int32_t id = item.GetId();
    TarvoServerCall call;
    SCCheckinLibraries command;
    TarvoLibrary library(id, false);
    // The menu entry is enabled when any selected library is open, so one that is not open can
    // arrive here. It ends with a message naming its id, such as "Library Id 42".
    if (!library.IsValid())
    {
        ShowErrorWithoutDetails(ERR_NODOC, fmt::format(L"Library Id {:d}", id));
        return;
    }
    std::wstring path;
    if (!library.GetFilePath(path) || path.empty())
    {
        ShowErrorWithoutDetails(ERR_ERROR_INTERNO, L"TarvoMenuJuceActionLibrary::CheckinLibrary");
        return;
    }
    // The order matters: the path is read while the library is open, and the file is copied and
    // sent only after it has been closed.
    library.Close();
    BackUp(id, path);
    // BackUp swallows its own errors, so a missing file has to be caught here, before it is
    // attached to the record.
    if (KivraRepositorioLocal::GetFileIfExists(path) == nullptr)
    {
        ShowErrorWithoutDetails(ERR_FICHERO_NO_EXISTE, path);
        return;
    }
    SDLibrary record;
    record.Set(SDLibrary::Id, id);
    record.SetFile(SDLibrary::File, path, SDLibrary::kAttachmentType);
    command.Append(SCCheckinLibraries::Libraries, record);
    command.Set(SCCheckinLibraries::NewVersion, asVersion);
    if (!call.Perform(command, nullptr, true))
        return;
    // Reached only once the server has accepted the file. After an earlier return the file stays
    // on disk, closed, together with any backup made of it.
    if (asVersion)
        TarvoLibrary().Open(path);
    else
        RemoveQuietly(path);
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    NorlaControlVersionUtil::PurgeLibraryVersions(id);
}

void TarvoMenuActionLibrary::UndoCheckout(const std::vector<TarvoItem*>& selectedItems)
{
    TarvoServerCall call;
    SCCheckinLibraries command;
    for (const TarvoItem* item : selectedItems)
    {
        if (!IsLibrary(item))
            continue;
        // The record carries the id and no file, unlike the one a check-in sends.
        SDLibrary record;
        record.Set(SDLibrary::Id, item->GetId());
        command.Append(SCCheckinLibraries::Libraries, record);
    }
    command.Set(SCCheckinLibraries::UndoCheckOut, true);
    // One answer covers the whole batch: if the call fails, no local copy is touched.
    if (!call.Perform(command, nullptr, true))
        return;
    // The library object is built before the kind is tested, but both conditions must hold before
    // anything is deleted. Libraries that are not open are passed over.
    for (const TarvoItem* item : selectedItems)
        if (TarvoLibrary open(item->GetId(), false); IsLibrary(item) && open.IsValid())
            open.CloseAndDelete();
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
}

void TarvoMenuActionLibrary::DeleteSelected(const std::vector<TarvoItem*>& selectedItems)
{
    if (AskYesNo(3, Translated(L"Tarvo"),
                 Translated(L"Are you sure you want to delete all selected libraries.")) != 1)
        return;
    std::set<int32_t> done;
    // The second member of the insert result is true only for a new id: with 5, 8, 5 selected,
    // DeleteLibrary runs once for 5 and once for 8.
    for (const TarvoItem* item : selectedItems)
        if (IsLibrary(item) && done.insert(item->GetId()).second)
            DeleteLibrary(item->GetId());
}

void TarvoMenuActionLibrary::DeleteLibrary(int32_t id)
{
    TarvoServerCall call;
    SCDeleteLibraries command;
    command.Append(SCDeleteLibraries::LibraryIds, id);
    // A failure leaves this library's local copy alone, and DeleteSelected still goes on to the
    // next id.
    if (!call.Perform(command, nullptr, true))
        return;
    if (TarvoLibrary open(id, false); open.IsValid())
        open.CloseAndDelete();
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
}
