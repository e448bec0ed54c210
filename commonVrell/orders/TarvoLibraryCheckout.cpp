/*
 * Gathers ids of server libraries and checks them out in one server call, whose files arrive in
 * the user's temp folder. The answer is then worked through record by record: each file is matched
 * to its record, moved to the library's repository folder and opened, unless that library is still
 * open. A false result from the opening steps ends the loop over the remaining records. The report
 * setting is handed down through the steps and decides whether failures are shown to the user.
 */
#include "commonVrell/orders/TarvoLibraryCheckout.h"

#include "commonVrell/document/KivraServerFiles.h"
#include "commonVrell/document/TarvoLibrary.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/DisplayTextLimit.h"
#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/SafePathComponent.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
// The library's file name as stored: "Name(42).indl" of library 42 becomes "Name.indl".
std::wstring StoredName(std::wstring name, int32_t id)
{
    // The dot is part of the search text, so "Name(42)b.indl" stays as it is, and so does a mark
    // with another id such as "(7).".
    const std::wstring marked = fmt::format(L"({:d}).", id);
    // The search resumes just after the dot that was put in, so it always moves forward and ends.
    for (std::size_t at = name.find(marked); at != std::wstring::npos; at = name.find(marked, at + 1))
        name.replace(at, marked.size(), L".");
    return name;
}

// Used for clean-up where a file that cannot be deleted must not change the result; the failure is
// only logged.
void RemoveQuietly(const std::wstring& path)
{
    try
    {
        RemoveFileIfExists(WideToUtf8(path));
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
}

// Opens the downloaded library in its folder of the repository; false when it cannot be opened.
bool PlaceLibrary(const std::wstring& downloaded, const std::wstring& serverName, int32_t id, bool readOnly,
                  bool report)
{
    const std::wstring folder = KivraRepositorioLocal::ForCurrentUser().GetLibrariesPath(id);
    // The name comes from the server, so it is used in a path only if it can be made a single safe
    // component. Otherwise the path stays empty, nothing is moved, and the library counts as not
    // opened.
    const auto safeName = MakeSafePathComponent(StoredName(serverName, id));
    const std::wstring path =
        safeName ? PathToWide(WideToPath(folder) / WideToPath(*safeName)) : std::wstring();
    TarvoLibrary library;
    bool opened = false;
    if (!path.empty())
    {
        try
        {
            MoveFileIfExists(WideToUtf8(downloaded), WideToUtf8(path), true);
            opened = library.Open(path);
        }
        catch (const std::exception& e)
        {
            // A failed move or opening leaves opened false and joins the common failure path
            // below.
            Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        }
    }
    if (!opened)
    {
        if (report)
            ShowErrorWithoutDetails(ERR_ABRIRDOC, path.empty() ? serverName : path);
        // A file that could not be opened is not left behind in the repository.
        if (!path.empty())
            RemoveQuietly(path);
        return false;
    }
    // Exactly one of the two values carries a nonzero id: read-only library 42 gets library id 0
    // and read-only value 42, a writable one the reverse. CollectOpenLibraries relies on this to
    // tell them apart.
    library.SetLibraryId(readOnly ? 0 : id);
    library.SetReadOnlyValue(readOnly ? id : 0);
    return true;
}

// Opens one library of the answer from its downloaded file; false when the loop must stop.
bool OpenCheckedOutLibrary(const SDLibrary& record, const std::wstring& temp, bool readOnly, bool replaceOpen,
                           bool report)
{
    const int32_t id = record.Get(SDLibrary::Id);
    const std::wstring serverName = record.Get(SDLibrary::File);
    // A file that did not arrive (or whose name cannot name one) opens no library.
    const auto downloaded = ReceivedServerFile(temp, serverName);
    if (!downloaded)
    {
        if (report)
            ShowErrorWithoutDetails(ERR_ABRIRDOC, serverName);
        return false;
    }

    // The handle lives only for this statement, so the check that follows looks the library up
    // afresh.
    if (TarvoLibrary open(id, readOnly); open.IsValid() && replaceOpen)
        open.CloseAndDelete();
    // Still finding the library open means the open copy stays. The download is then not needed
    // and is deleted, and the loop goes on, since this is no failure.
    if (TarvoLibrary(id, readOnly).IsValid())
    {
        RemoveQuietly(*downloaded);
        return true;
    }
    return PlaceLibrary(*downloaded, serverName, id, readOnly, report);
}

// Opens each library of the answer; stops at the first failure. The update group is applied
// after every record read, also when its library could not be opened: the server checked it out.
void OpenCheckedOutLibraries(const SCCheckoutLibraries& command, const std::wstring& temp, bool readOnly,
                             bool replaceOpen, bool report)
{
    const int count = command.Count(SCCheckoutLibraries::Libraries);
    for (int i = 0; i < count; ++i)
    {
        SDLibrary record;
        // An unreadable record ends the loop before the update group is applied for it.
        if (!command.GetElement(SCCheckoutLibraries::Libraries, i, record))
        {
            if (report)
                ShowErrorWithoutDetails(ERR_ERROR_INTERNO, L"");
            return;
        }
        const bool goOn = OpenCheckedOutLibrary(record, temp, readOnly, replaceOpen, report);
        Workflow().applyUpdateGroup(command.GetUpdateGroup());
        if (!goOn)
            return;
    }
}
} // namespace

// Adds to whatever the set already holds; ids present twice merge. A failed call leaves the set
// unchanged.
void CollectAutoloadLibraries(std::set<int32_t>& ids)
{
    TarvoServerCall call;
    SCGetAutoloadLibrary command;
    command.Set(SCGetAutoloadLibrary::UserId, TarvoLoginData::Instance().GetUserId());
    if (!call.Perform(command, nullptr, true))
        return;
    for (int i = 0; i < command.Count(SCGetAutoloadLibrary::LibraryIds); ++i)
        ids.insert(command.GetAt(SCGetAutoloadLibrary::LibraryIds, i));
}

void CollectOpenLibraries(std::set<int32_t>& ids)
{
    host::Application* app = HostApplication();
    if (app == nullptr)
        return;
    host::LibraryList& libraries = app->GetLibraries();
    // A read-only value of 0 marks a library that is not open as a read-only server copy, and it
    // is skipped.
    for (int i = 0; i < libraries.GetCount(); ++i)
        if (const int32_t id = TarvoLibrary(libraries.GetAt(i), host::Database::kRootUID).GetReadOnlyValue();
            id != 0)
            ids.insert(id);
}

// All ids travel in one command, so the call succeeds or fails for them together, while opening is
// done one by one. Libraries opened before a later one fails stay open.
void CheckoutLibraries(const std::set<int32_t>& ids, const TarvoLibraryCheckoutMode& mode)
{
    const bool readOnly = mode.readOnly;
    const bool replaceOpen = mode.replaceOpen;
    const bool report = mode.report;
    TarvoServerCall call;
    SCCheckoutLibraries command;
    for (int32_t id : ids)
        command.Append(SCCheckoutLibraries::LibraryIds, id);
    command.Set(SCCheckoutLibraries::ReadOnly, readOnly);

    std::wstring temp;
    try
    {
        // Finding the temp folder can throw; it is done before the server call, so nothing is
        // checked out when there is nowhere to receive the files.
        temp = KivraRepositorioLocal::ForCurrentUser().GetTempPath();
    }
    catch (const NorlaException& e)
    {
        if (report)
            ShowErrorWithoutDetails(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
        return;
    }
    SoapUserContext context;
    // The target folder must be set before the call, and the same path is passed on later to find
    // the received files.
    context.SetTargetFolder(temp);
    if (!call.Perform(command, &context, report))
    {
        // Nobody reads a dialog at start-up: the log keeps why the libraries stayed as they were.
        if (!report && call.GetFailure().Failed())
            Logger::Instance().LogFormat(Logger::Warn, "Libraries not checked out: {}",
                                         LoggedText(call.GetFailure().text));
        return;
    }
    // A call that went through can still carry an error of the command itself, so both are checked
    // before any record is read.
    if (command.HasError())
    {
        if (report)
            ShowErrorWithoutDetails(command.GetErrorCode(), command.GetErrorText());
        return;
    }
    // With no ids requested, nothing in the answer is opened.
    if (!ids.empty())
        OpenCheckedOutLibraries(command, temp, readOnly, replaceOpen, report);
}
