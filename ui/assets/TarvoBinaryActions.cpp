/*
 * Carries out the user's actions on server binaries as a chain of early exits: a null item,
 * another holder, a cancelled choice or a failed server call can each end an action with false.
 * Check-out, check-in and undo first ask DAMGetBinaryInfo who holds the binary now. Check-out,
 * undo and delete send one command per binary and hand the reply's update group to
 * TarvoUpdateManager, while import and assignment leave the work to their dialogs. Editing joins
 * the steps in a fixed order: holder, application, check-out, local file, launch.
 */
#include "ui/assets/TarvoBinaryActions.h"

#include "ui/assets/NorlaDAMAssignEditFileDlg.h"
#include "ui/assets/NorlaEditBinaryMainComp.h"
#include "ui/assets/NorlaImportBinaryDialog.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoUpdateManager.h"
#include "ui/items/kinds/TarvoItemBinary.h"

#include "host/kernel/Session.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace
{
// The import or check-in dialog under its title; true when confirmed with OK.
bool RunImportBinaryDialog(int32_t binaryId, bool mode, int32_t context, const std::wstring& title)
{
    NorlaImportBinaryDialog dialog(binaryId, mode ? 1 : 0, context);
    return RunDialog(dialog, title) == 1;
}

// The editing-application dialog, filled with the application path and the extension; the chosen
// application, or none when cancelled.
std::optional<std::wstring> RunEditingApplicationDialog(const std::wstring& application,
                                                        const std::wstring& extension)
{
    NorlaEditBinaryMainComp dialog;
    dialog.setSize(NorlaEditBinaryMainComp::kWidth, NorlaEditBinaryMainComp::kHeight);
    dialog.SetApplication(juce::String(application.c_str()));
    dialog.SetExtension(extension);
    if (RunDialog(dialog, TranslateText(L"Edit binary")) != 1)
        return std::nullopt;
    return std::wstring(dialog.GetApplication().toWideCharPointer());
}
void Inform(const wchar_t* text)
{
    ShowMessage(3, juce::String(L"Tarvo"), juce::String(TranslateText(text).c_str()));
}

bool HasGlobalPrivilege(int32_t code)
{
    return TarvoPrivileges::Instance().HasPrivilege(code, 0, 0);
}

int32_t CurrentUser()
{
    return TarvoLoginData::Instance().GetUserId();
}

// The binary's file in the repository's binaries folder; none for a name that is not one safe
// path component.
std::optional<std::wstring> LocalBinaryPath(const std::wstring& fileName)
{
    const auto safe = MakeSafePathComponent(fileName);
    // A name that MakeSafePathComponent would change is refused, not replaced: the changed name
    // would point at a different file from the one the caller means to open or remove.
    if (!safe || *safe != fileName)
        return std::nullopt;
    return PathToWide(WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false)) /
                      WideToPath(*safe));
}

bool IsFile(const std::wstring& path)
{
    // The error-code overload turns a failed lookup into false instead of an exception. The empty
    // test lets EditingApplication pass an application that was never set.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(WideToPath(path), error);
}

// The application that edits the binary, or none when the user cancelled its choice.
std::optional<std::wstring> EditingApplication(const TarvoItemBinary& binary, bool chooseApplication,
                                               const std::wstring* runApplication)
{
    std::wstring extension = binary.GetFileExtension();
    // The extension names a configuration key: anything but letters and digits counts as none.
    if (!std::all_of(extension.begin(), extension.end(), [](wchar_t c) { return std::iswalnum(c) != 0; }))
        extension.clear();
    std::wstring application;
    if (!extension.empty())
        application = TarvoClientConfig::Instance().GetDefaultApp(extension);
    // The application configured for the extension wins; the run's application steps in only when
    // none is configured and the user did not ask to choose. Once a run has one, later binaries
    // without a configured application reuse it with no dialog.
    if (application.empty() && !chooseApplication && runApplication != nullptr)
        application = *runApplication;
    // A path that does not lead to a file is dropped, so the dialog opens with no application
    // filled in. With chooseApplication set, a good path is not returned here but becomes the
    // dialog's starting value.
    if (!IsFile(application))
        application.clear();
    else if (!chooseApplication)
        return application;
    auto chosen = RunEditingApplicationDialog(application, extension);
    // Confirming with no application counts as cancelling, so a returned application is never
    // empty.
    if (!chosen || chosen->empty())
        return std::nullopt;
    return chosen;
}

// Opens the file in the application through the host: its path and the file as the argument
// vector, never a shell.
void OpenInApplication(const std::wstring& application, const std::wstring& file)
{
    auto* session = host::GetExecutionContextSession();
    // A missing session or a refused launch is only logged: by now the binary is checked out, and
    // DAMEditBinary still returns true.
    if (session == nullptr || !session->GetPlatform().OpenFile(WideToPath(file), WideToUtf8(application)))
        Logger::Instance().LogFormat(Logger::Error, "The editing application {} did not start",
                                     WideToUtf8(application));
}
} // namespace

int32_t DAMGetBinaryInfo(const TarvoItemBinary* binary)
{
    if (binary == nullptr)
        return 0;
    TarvoServerCall call;
    SCGetBinaryInfo command;
    command.Set(SCGetBinaryInfo::BinaryId, binary->GetId());
    command.Set(SCGetBinaryInfo::Item1, -1);
    // A failed request must not look like 0, which means nobody holds the binary: DAMCheckInBinary
    // and DAMUndoCheckOut would then tell the user that it is not checked out.
    if (!call.Perform(command, nullptr, true))
        return -1;
    return command.Get(SCGetBinaryInfo::CheckedOutBy);
}

bool DAMCanImport()
{
    return HasGlobalPrivilege(1050);
}

bool DAMCanCheckIn()
{
    return HasGlobalPrivilege(1051);
}

bool DAMCanDelete()
{
    return HasGlobalPrivilege(1052);
}

bool DAMCanUndoCheckOut()
{
    return HasGlobalPrivilege(1055);
}

bool DAMCheckOutBinaries(const TarvoItemBinary& binary, bool checkOutFlag, std::wstring& fileName,
                         int32_t context)
{
    const int32_t holder = DAMGetBinaryInfo(&binary);
    // The holder blocks the check-out only for context -1; with another context the command is
    // sent whoever holds the binary.
    if (context == -1 && holder != 0 && holder != CurrentUser())
    {
        Inform(L"The file is check out by another user");
        return false;
    }
    TarvoServerCall call;
    SCCheckOutBinaries command;
    command.Set(SCCheckOutBinaries::Item1, checkOutFlag);
    command.Set(SCCheckOutBinaries::Item2, context);
    command.Append(SCCheckOutBinaries::BinaryIds, binary.GetId());
    SoapUserContext transfer;
    // This must be the folder LocalBinaryPath looks in, or DAMEditBinary would report a file as
    // missing after a check-out that worked.
    transfer.SetTargetFolder(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false));
    if (!call.Perform(command, &transfer, true))
        return false;
    SDInfoBinaries record;
    // One id was sent, so record 0 is its answer. Without a record, or with an empty File in it,
    // the item's own name is used. A failed call has returned before this and leaves fileName
    // untouched.
    const std::wstring attached =
        command.GetElement(SCCheckOutBinaries::Binaries, 0, record) ? record.Get(SDInfoBinaries::File) : L"";
    fileName = attached.empty() ? binary.GetFileName() : attached;
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    return true;
}

bool DAMEditBinary(const TarvoItemBinary* binary, bool chooseApplication, bool checkOutFlag, int32_t context,
                   std::wstring* application)
{
    if (binary == nullptr)
        return false;
    // Asked before the application, so the user does not pick one for a binary somebody else
    // holds. Unlike the test in DAMCheckOutBinaries, this one applies for every context and
    // refuses without a message.
    if (const int32_t holder = DAMGetBinaryInfo(binary); holder > 0 && holder != CurrentUser())
        return false;
    const auto editor = EditingApplication(*binary, chooseApplication, application);
    if (!editor)
        return false;
    std::wstring fileName;
    if (!DAMCheckOutBinaries(*binary, checkOutFlag, fileName, context))
        return false;
    // A successful check-out does not prove that the file is on disk. When it is missing, the
    // function returns false but the check-out stays in place.
    const auto local = LocalBinaryPath(fileName);
    if (!local || !IsFile(*local))
    {
        Inform(L"The file is missing");
        return false;
    }
    // Filled only after the check-out and the file test, so a binary that failed earlier does not
    // set the application for the rest of the run.
    if (application != nullptr && application->empty())
        *application = *editor;
    // This line is only text for the update manager; the launch below passes the two paths
    // separately and does not parse it.
    TarvoUpdateManager::Instance().AddText(L"open \"" + *local + L"\" -a \"" + *editor + L"\"");
    // The watch is set up before the application starts, so it is in place when the user first
    // saves.
    if (!checkOutFlag)
        TarvoUpdateManager::Instance().WatchFile(*local);
    OpenInApplication(*editor, *local);
    return true;
}

bool DAMShowImportBinaryDialog(int32_t binaryId, bool mode, int32_t context)
{
    std::wstring title = TranslateText(L"Import binary");
    if (binaryId > 0)
        title = TranslateText(L"Check in asset");
    // The last matching test wins: with mode true, id 0 gives "Import binary" and id 7 gives
    // "Check in asset"; with mode false the title is "Update asset" for both.
    if (!mode)
        title = TranslateText(L"Update asset");
    return RunImportBinaryDialog(binaryId, mode, context, title);
}

bool DAMCheckInBinary(const TarvoItemBinary* binary, int32_t context)
{
    if (binary == nullptr)
        return false;
    const int32_t holder = DAMGetBinaryInfo(binary);
    // Nobody holding the binary is tested first, because 0 also differs from the current user and
    // would otherwise be reported as another user's check-out. A context other than -1 skips both
    // tests and goes straight to the dialog.
    if (context == -1 && holder == 0)
    {
        Inform(L"The file is not checked out.");
        return false;
    }
    if (context == -1 && holder != CurrentUser())
    {
        Inform(L"The file is checked out by another user.");
        return false;
    }
    return DAMShowImportBinaryDialog(binary->GetId(), true, context);
}

bool DAMUndoCheckOut(const TarvoItemBinary* binary)
{
    if (binary == nullptr)
        return false;
    const int32_t holder = DAMGetBinaryInfo(binary);
    if (holder == 0)
    {
        Inform(L"The file is not checked out");
        return false;
    }
    // The holder needs no privilege to undo; DAMCanUndoCheckOut matters only for somebody else's
    // check-out.
    if (holder != CurrentUser() && !DAMCanUndoCheckOut())
    {
        Inform(L"This file is checked out by another user.");
        return false;
    }
    TarvoServerCall call;
    SCUndoCheckoutBinaries command;
    command.Append(SCUndoCheckoutBinaries::BinaryIds, binary->GetId());
    // A failed exchange keeps the check-out and its file, and says so.
    if (!call.Perform(command, nullptr, true))
        return false;
    // The local copy goes only after the server has accepted the undo, since removing it earlier
    // could lose edits while the check-out still stands. A name that LocalBinaryPath refuses
    // removes nothing, and the undo still counts as done.
    if (const auto local = LocalBinaryPath(binary->GetFileName()))
        RemoveFileIfExists(WideToUtf8(*local));
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    return true;
}

bool DAMAssignEditFile(int32_t binaryId)
{
    if (binaryId <= 0)
        return false;
    // The assignment dialog does its work itself.
    NorlaDAMAssignEditFileDlg dialog(binaryId);
    // The dialog's result is not read: true means that it was shown, not that a file was assigned.
    RunDialog(dialog, TranslateText(L"Assign edit file"));
    return true;
}

bool DAMAssignEditFileFromMenu(const TarvoItemBinary* binary)
{
    return binary != nullptr && DAMAssignEditFile(binary->GetId());
}

bool DAMDeleteBinaries(const std::vector<TarvoItem*>& items)
{
    if (items.empty())
        return false;
    if (AskTwoButtons(1, juce::String(L"Tarvo"),
                      juce::String(TranslateText(L"Are you sure to delete these binaries?").c_str()),
                      juce::String(TranslateText(L"OK").c_str()),
                      juce::String(TranslateText(L"Cancel").c_str())) != 1)
        return false;
    for (TarvoItem* item : items)
    {
        TarvoServerCall call;
        SCDeleteBinaries command;
        command.Set(SCDeleteBinaries::BinaryId, item->GetId());
        // The first failure ends the loop. If the second of three items fails, the first is
        // already deleted and its update applied, the third is never sent, and the result is
        // false.
        if (!call.Perform(command, nullptr, true))
            return false;
        TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    }
    return true;
}
