/*
 * Shows binary assets as table rows and pictures and drives their context menu. Opening the menu
 * condenses the selection into a few facts, such as who holds each binary and whether it has a
 * file, and these decide which entries are enabled. The chosen id then goes to RunMenuEntry, which
 * calls the matching DAM function. Pictures are read from the local repository while the item's
 * busy lock is held.
 */
#include "ui/displays/TarvoItemDisplayBinaries.h"

#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/assets/TarvoBinaryActions.h"
#include "ui/displays/JuceIcons.h"

#include <filesystem>

using namespace display_cells;

namespace
{
using B = TarvoItemBinary;

// The name depends on the file type and the stage id together, which is why the Stage column sorts
// on this text and not on the bare stage id.
juce::String StageName(const B& b)
{
    return Text(TarvoGlobalData::Instance().GetBinaryStageName(b.GetFileTypeId(), b.GetStageId()));
}

int32_t TextsOf(std::wstring (B::*field)() const, const B& a, const B& b)
{
    return TarvoItemDisplay::CompareTexts(Text((a.*field)()), Text((b.*field)()));
}

// What the menu's entries depend on.
struct SelectionFacts
{
    const B* single = nullptr;
    bool allHaveFile = false;
    bool allCheckedOut = false;
    bool allMine = false;
    bool onlyBinaries = false;
};

// Folds the selection into flags that start true and that items can only turn off. An empty
// selection returns before that with every flag false, since otherwise "all of nothing" would
// count as true and enable entries.
SelectionFacts Facts(const TarvoItemDisplay::Items& selected)
{
    SelectionFacts facts;
    if (selected.size() == 1)
        facts.single = TarvoItemDisplayBinaries::Own(selected.front());
    if (selected.empty())
        return facts;
    facts.allHaveFile = facts.allCheckedOut = facts.allMine = facts.onlyBinaries = true;
    const int32_t me = TarvoLoginData::Instance().GetUserId();
    for (TarvoItem* item : selected)
    {
        const B* binary = TarvoItemDisplayBinaries::Own(item);
        if (binary == nullptr)
        {
            // One item of another kind settles all the flags: later items are only combined with
            // "and", so none can turn a flag back on.
            facts.allHaveFile = facts.allCheckedOut = facts.allMine = facts.onlyBinaries = false;
            continue;
        }
        // A holder above 0 means checked out. For user 5, holders 5 and 5 leave both allCheckedOut
        // and allMine true, while holders 5 and 0 make both false.
        const int32_t holder = DAMGetBinaryInfo(binary);
        facts.allCheckedOut = facts.allCheckedOut && holder > 0;
        facts.allMine = facts.allMine && holder == me;
        facts.allHaveFile = facts.allHaveFile && !binary->GetFileName().empty();
    }
    return facts;
}

// The selection's binaries, in order.
TarvoItemDisplay::Items BinariesOf(const TarvoItemDisplay::Items& selected)
{
    TarvoItemDisplay::Items binaries;
    for (TarvoItem* item : selected)
        if (TarvoItemDisplayBinaries::Own(item) != nullptr)
            binaries.push_back(item);
    return binaries;
}

void EditEach(const TarvoItemDisplay::Items& selected, bool chooseApplication)
{
    // One string serves the whole loop, so what a call leaves in it is there for the next binary;
    // when the user is to choose the application, null is passed instead. Items of another kind
    // are skipped, and the first call that returns false ends the loop with the remaining binaries
    // untouched.
    std::wstring application;
    for (TarvoItem* item : selected)
        if (const B* binary = TarvoItemDisplayBinaries::Own(item);
            binary != nullptr &&
            !DAMEditBinary(binary, chooseApplication, false, -1, chooseApplication ? nullptr : &application))
            return;
}
} // namespace

const juce::Path& TarvoItemDisplayBinaries::GetIcon(const TarvoItem* item) const
{
    return JuceIcons::Instance().GetIconForType(kObjectKindBinary);
}

juce::Image TarvoItemDisplayBinaries::GetThumbnail(TarvoItem* item) const
{
    return LoadPicture(item, true);
}

juce::Image TarvoItemDisplayBinaries::GetPreview(TarvoItem* item) const
{
    return LoadPicture(item, false);
}

juce::Image TarvoItemDisplayBinaries::LoadPicture(TarvoItem* item, bool thumbnail)
{
    // The null test comes before the lock attempt, so an item of another kind is never locked.
    // Once TryLockBusy() succeeds, control must reach UnlockBusy() below; an early return added in
    // between would leave the item busy.
    const B* binary = Own(item);
    // The thumbnail worker is writing the item's files: no waiting.
    if (binary == nullptr || !item->TryLockBusy())
        return {};
    const std::wstring name = thumbnail ? binary->GetThumbnailFileName() : binary->GetPreviewFileName();
    juce::Image image;
    // Names come from the server: only one plain path component is read.
    if (const auto safe = MakeSafePathComponent(name); safe && *safe == name)
    {
        // Reached only when making the name a path component leaves it unchanged. A name that
        // would be altered gives an empty image and is not read under its altered form.
        const std::filesystem::path path =
            WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(true)) / WideToPath(name);
        // With an error code, is_regular_file reports a failed lookup as false where the other
        // overload would throw and skip the unlock.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
            image = juce::ImageFileFormat::loadFrom(juce::File(juce::String(PathToWide(path).c_str())));
    }
    item->UnlockBusy();
    return image;
}

void TarvoItemDisplayBinaries::AddMenuEntries(const Items& selectedItems, juce::PopupMenu& menu)
{
    const SelectionFacts facts = Facts(selectedItems);
    const bool one = selectedItems.size() == 1;
    // Every item needs a file, and a selection that is checked out throughout must be held by this
    // user throughout. For user 5, holders 5 and 5 allow editing, while holders 7 and 7 do not.
    const bool editable = facts.allHaveFile && (!facts.allCheckedOut || facts.allMine);
    menu.addItem(kEdit, Translated(L"Check out and edit"), editable);
    menu.addItem(kEditWith, Translated(L"Check out and edit with..."), editable);
    menu.addSeparator();
    menu.addItem(kCheckIn, Translated(L"Check in"), facts.allMine && DAMCanCheckIn() && one);
    // Unlike check-in, this is also open to someone who is not the holder, provided
    // DAMCanUndoCheckOut() agrees.
    menu.addItem(kUndoCheckOut, Translated(L"Undo check out"),
                 (facts.allMine || DAMCanUndoCheckOut()) && one);
    // A non-null single already implies exactly one selected item of the right kind, so the count
    // is not tested again. With one binary, the two negated flags mean that it has no file name
    // and that nobody holds it.
    menu.addItem(kAssignEditableFile, Translated(L"Assign editable file"),
                 facts.single != nullptr && !facts.allHaveFile && !facts.allCheckedOut);
    menu.addSeparator();
    // Only binaries are handed to the deletion, so a selection without one offers none.
    menu.addItem(kDelete, Translated(L"Delete"),
                 !facts.allCheckedOut && !BinariesOf(selectedItems).empty() && DAMCanDelete());
}

void TarvoItemDisplayBinaries::RunMenuEntry(int menuId, const Items& selectedItems)
{
    // Worked out from the selection alone, without Facts(), so running an entry does not first ask
    // for the holders again.
    const B* single = selectedItems.size() == 1 ? Own(selectedItems.front()) : nullptr;
    switch (menuId)
    {
    case kEdit:
        EditEach(selectedItems, false);
        break;
    case kEditWith:
        EditEach(selectedItems, true);
        break;
    case kCheckIn:
        DAMCheckInBinary(single, -1);
        break;
    case kUndoCheckOut:
        DAMUndoCheckOut(single);
        break;
    case kAssignEditableFile:
        DAMAssignEditFileFromMenu(single);
        break;
    case kDelete:
        DAMDeleteBinaries(BinariesOf(selectedItems));
        break;
    default:
        break;
    }
}

void TarvoItemDisplayBinaries::ShowContextMenu(const Items& selectedItems) const
{
    juce::PopupMenu menu;
    AddMenuEntries(selectedItems, menu);
    // The lambda captures nothing and works on the items handed to it, so it depends neither on
    // this display nor on the selectedItems reference.
    ShowMenuThen(std::move(menu), selectedItems,
                 [](int chosen, const Items& items) { RunMenuEntry(chosen, items); });
}

std::span<const TarvoItemDisplayBinaries::Column> TarvoItemDisplayBinaries::Columns() const
{
    static const Column columns[] = {
        {L"Name", 0, [](const B& b) { return Text(b.GetName()); },
         [](const B& a, const B& b) { return TextsOf(&B::GetName, a, b); }},
        {L"ID", 0, [](const B& b) { return Number(b.GetId()); },
         [](const B& a, const B& b) { return CompareNumbers(a.GetId(), b.GetId()); }},
        {L"Checked out by", 0, [](const B& b) { return Text(b.GetCheckedOutBy()); },
         [](const B& a, const B& b) { return TextsOf(&B::GetCheckedOutBy, a, b); }},
        {L"File name", 0, [](const B& b) { return Text(b.GetFileName()); },
         [](const B& a, const B& b) { return TextsOf(&B::GetFileName, a, b); }},
        {L"File type", 0, [](const B& b) { return Text(b.GetFileType()); },
         [](const B& a, const B& b) { return TextsOf(&B::GetFileType, a, b); }},
        {L"Stage", 0, [](const B& b) { return StageName(b); },
         [](const B& a, const B& b) { return CompareTexts(StageName(a), StageName(b)); }},
    };
    return columns;
}
