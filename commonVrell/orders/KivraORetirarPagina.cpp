/*
 * Checks out documents from the server and opens them in the host, for editing or as read-only
 * copies. One run asks the server for the records of the requested pages and entities, plans which
 * layout and styles files have to be fetched, downloads them into a temporary folder, then opens
 * each document and hands it to the completion step. The steps share failed_, and the first
 * failure ends the work while its error is kept for the order. Planning must come before opening,
 * because it fills openReadOnly_, which the opening step uses to skip documents.
 */
#include "commonVrell/orders/KivraORetirarPagina.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/document/KivraServerFiles.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/ScopedCommandSequence.h"
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/orders/KivraCheckoutCompletion.h"
#include "commonVrell/orders/KivraCheckoutFiles.h"
#include "commonVrell/repository/KivraOrderAlerts.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "commonVrell/repository/KivraServerDownload.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <filesystem>

namespace
{
void NextTask(const wchar_t* status)
{
    NorlaProgressManager::SetTaskStatus(status);
    NorlaProgressManager::StepTask();
}

// Gives null when there is no current session, so the result must be checked before use.
ITarvoSessionData* SessionData()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoSessionData>(tarvo::session::kSessionDataIID);
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const std::wstring& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(WideToPath(path), error);
}

std::wstring FileName(const std::wstring& path)
{
    return PathToWide(WideToPath(path).filename());
}

std::wstring WithDetail(const std::wstring& message, const std::wstring& detail)
{
    return detail.empty() ? message : message + L"\n" + detail;
}
} // namespace

KivraORetirarPagina::KivraORetirarPagina() : KivraOrden(kOrdenRetirarPagina, true) {}

KivraORetirarPagina::~KivraORetirarPagina() = default;

void KivraORetirarPagina::Ejecutar()
{
    // Clears what an earlier run of the same object may have left: an old id would make a document
    // be skipped, and an old failed_ would make DownloadAll report failure.
    openReadOnly_.clear();
    failed_ = false;
    TarvoServerCall call;
    ScopedCommandSequence sequence;
    TarvoDBObserverLocker observers;
    std::wstring stylesReport;
    {
        // The count of 4 matches the NextTask calls on the full path: analysing, calling the
        // server, planning and opening. A run that stops early makes fewer. The block around the
        // bar ends it before the styles dialog appears.
        NorlaProgressTaskScope bar(L"Retirar", 4);
        NextTask(L"Analizando paginas");
        try
        {
            std::vector<KivraServerDocument> documents;
            if (RequestCheckout(call, documents))
            {
                NextTask(L"Abriendo documentos locales");
                const KivraCheckoutFiles files(KivraRepositorioLocal::ForCurrentUser(), readOnly_);
                const std::vector<Download> downloads = PlanDownloads(documents, files);
                // A server answer without documents is not an error; the run then ends with
                // nothing opened.
                if (DownloadAll(call, downloads, files) && !documents.empty())
                {
                    NextTask(L"Abriendo documentos");
                    KivraCheckoutCompletion completion(readOnly_, files.GetTempFolder());
                    OpenDocuments(documents, files, completion);
                    // The report is copied out because completion ends with this block, while the
                    // dialog is shown after it.
                    if (completion.IsStylesReportPending())
                        stylesReport = completion.GetStylesReport();
                }
            }
        }
        catch (const std::exception& e)
        {
            // The end of the run still happens: bars closed, palette refreshed, waiter answered.
            Logger::Instance().LogFormat(Logger::Error, "Check-out failed: {}", DescribeException(e));
            ShowOrderAlert(kAlertWarning, Utf8ToWide(e.what()));
            Fail(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
        }
    }
    if (!stylesReport.empty())
        ShowMessageWithDetail(
            kAlertWarning, juce::String(TranslateText(L"Document Styles check").c_str()),
            juce::String(
                TranslateText(L"Some styles have changed.\nPlease veriry the documents.\nHere are the list "
                              L"of obsolete styles and modified styles.\n\n")
                    .c_str()),
            juce::String(stylesReport.c_str()));
    // Reached after success, after a failed step and after a caught exception alike.
    Workflow().refreshContentPalette();
}

// Fills documents in the order of the server's answer. When it returns false, Fail has already
// been called and the list may hold only part of the records, so the caller must not go on with
// it.
bool KivraORetirarPagina::RequestCheckout(TarvoServerCall& call, std::vector<KivraServerDocument>& documents)
{
    SCCheckOut command;
    for (int32_t page : pages_)
        command.Append(SCCheckOut::PageIds, page);
    for (int32_t ei : eis_)
        command.Append(SCCheckOut::EntityIds, ei);
    command.Set(SCCheckOut::ReadOnly, readOnly_);
    command.Set(SCCheckOut::CheckOutLayout, checkoutLayout_);
    command.Set(SCCheckOut::CheckOutContent, checkoutContent_);
    command.Set(SCCheckOut::AllEntities, allEis_);
    command.Set(SCCheckOut::StageId, stageId_);
    command.Set(SCCheckOut::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());

    NextTask(L"Comunicando con servidor");
    if (!call.Perform(command, nullptr, true))
    {
        const KivraCallError error = DescribeFailedCall(command, call);
        Fail(error.code, error.text);
        return false;
    }
    for (int i = 0; i < command.Count(SCCheckOut::Documents); ++i)
    {
        SDInfoDoc record;
        if (!command.GetElement(SCCheckOut::Documents, i, record))
        {
            Fail(ERR_ERROR_INTERNO, L"The server's answer lists a document without record.");
            return false;
        }
        documents.push_back(KivraServerDocument::From(record));
    }
    return true;
}

// Decides what to fetch without fetching it. For editing, an open document is listed only if
// version is above handedVersion; a closed one also when handedVersion is 0 or its local file is
// gone. With version 5 and handedVersion 3 the layout is listed either way; with 5 and 5 only if
// the document is closed and has no local file.
std::vector<KivraORetirarPagina::Download>
KivraORetirarPagina::PlanDownloads(const std::vector<KivraServerDocument>& documents,
                                   const KivraCheckoutFiles& files)
{
    std::vector<Download> downloads;
    std::set<int32_t> stylesListed;
    for (const KivraServerDocument& d : documents)
    {
        // Both outcomes of this branch end in continue, so a read-only run lists no styles files.
        if (readOnly_)
        {
            const KivraDocument open = KivraDocument::FindReadOnlyCopy(d.docId, kKivraDocLayout);
            if (!open.IsValid())
            {
                downloads.push_back({d.fileReference, kKivraDocLayout});
                continue;
            }
            // Remembered for TakeDocument: no file is downloaded for this document, so there would
            // be nothing to move into place.
            openReadOnly_.insert(d.docId);
            std::wstring path;
            open.GetFilePath(path);
            ShowOrderAlert(kAlertInformation,
                           fmt::format(fmt::runtime(TranslateText(L"The document {} is already open.")),
                                       FileName(path)));
            continue;
        }

        const bool newer = d.version > d.handedVersion;
        if (KivraDocument(d.docId, kKivraDocLayout).IsValid())
        {
            if (newer)
                downloads.push_back({d.fileReference, kKivraDocLayout});
        }
        else if (d.handedVersion == 0 || newer || !IsFile(files.ExpectedLocalPath(d)))
        {
            downloads.push_back({d.fileReference, kKivraDocLayout});
        }
        // Styles are listed even when the layout itself needs no download. insert reports true
        // only for a value not seen before, so two documents that both have stylesValueA 7 lead to
        // one styles download.
        if (!d.stylesReference.empty() && stylesListed.insert(d.stylesValueA).second)
            downloads.push_back({d.stylesReference, kKivraDocStyles});
    }
    return downloads;
}

// Fetches the planned files one by one into the temporary folder. An empty plan runs no loop and
// returns true, which lets documents already present locally still be opened.
bool KivraORetirarPagina::DownloadAll(TarvoServerCall& call, const std::vector<Download>& downloads,
                                      const KivraCheckoutFiles& files)
{
    NorlaProgressManager::BeginRange(L"Descargando", 1, static_cast<int>(downloads.size()));
    int k = 0;
    for (const Download& download : downloads)
    {
        NorlaProgressManager::SetRangeValue(++k);
        SCDownloadDoc command;
        command.Set(SCDownloadDoc::FileReference, download.reference);
        command.Set(SCDownloadDoc::DocumentKind, download.kind);
        command.Set(SCDownloadDoc::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
        KivraCallError error;
        // The call's own failure comes first; after a call without one, the file must also be
        // found in the temporary folder before the download counts as done.
        if (const auto failure = DownloadInto(call, command, files.GetTempFolder()))
            error = *failure;
        else if (!ReceivedServerFile(files.GetTempFolder(), download.reference))
            error = {ERR_FICHERO_NO_EXISTE, download.reference};
        if (error.code == 0)
            continue;
        const std::wstring message = TranslateText(L"Error downloading document");
        ShowOrderAlert(kAlertWarning, message);
        Fail(error.code, WithDetail(message, error.text));
        // One failed download gives up the remaining ones. Leaving by break, not return, lets
        // EndRange below close the range.
        break;
    }
    NorlaProgressManager::EndRange();
    return !failed_;
}

void KivraORetirarPagina::OpenDocuments(const std::vector<KivraServerDocument>& documents,
                                        const KivraCheckoutFiles& files, KivraCheckoutCompletion& completion)
{
    for (const KivraServerDocument& d : documents)
    {
        if (failed_)
            return;
        KivraDocument document;
        bool presentLocally = false;
        bool skip = false;
        // A false result means that Fail has been called already, so no second error is set here.
        if (!TakeDocument(d, files, document, presentLocally, skip))
            return;
        if (skip || !document.IsValid())
            continue;
        std::wstring problem;
        if (const int32_t code = completion.Complete(d, document, presentLocally, problem); code != 0)
        {
            Fail(code, problem);
            return;
        }
        // Only a freshly downloaded copy gets new hashes, and only after completion has finished
        // with it; for a copy that was already local this loop leaves them alone.
        if (!presentLocally)
            document.UpdateItemSnapshotHashes();
    }
}

// Picks the source of one document: the open document, the local file or the download. False means
// failure with the error set; true with skip set means there is nothing to complete.
// presentLocally tells the later steps that a copy existed before this run, so they neither keep
// nor drop a moved file for it.
bool KivraORetirarPagina::TakeDocument(const KivraServerDocument& server, const KivraCheckoutFiles& files,
                                       KivraDocument& document, bool& presentLocally, bool& skip)
{
    std::wstring path;
    std::wstring problem;
    if (readOnly_)
    {
        if (openReadOnly_.contains(server.docId))
        {
            skip = true;
            return true;
        }
        // A read-only run goes straight to the download and does not look for an open working
        // document or a local file.
        path = files.MoveIntoPlace(server, problem);
    }
    else if (const KivraDocument open(server.docId, kKivraDocLayout); open.IsValid())
    {
        // The open document is used as it stands, even if a newer version was downloaded for it.
        document = open;
        presentLocally = true;
        return true;
    }
    else if (const std::wstring local =
                 server.handedVersion == 0 ? std::wstring() : files.ExpectedLocalPath(server);
             IsFile(local))
    {
        // With version 5, handedVersion 3 and the file on disk, the newer file was downloaded, yet
        // the existing one is opened here. The download is not moved into place; completion knows
        // the temporary folder.
        path = local;
        presentLocally = true;
    }
    else
    {
        path = files.MoveIntoPlace(server, problem);
    }
    // An empty path is how MoveIntoPlace reports failure, with the reason in problem.
    if (path.empty())
    {
        Fail(ERR_ABRIRDOC, problem);
        return false;
    }
    const bool opened = OpenFile(path, document);
    // A download that cannot be opened is no local copy: it goes, an earlier copy comes back.
    if (!presentLocally)
        opened ? KivraCheckoutFiles::KeepMoved(path) : KivraCheckoutFiles::DropMoved(path);
    return opened;
}

bool KivraORetirarPagina::OpenFile(const std::wstring& path, KivraDocument& document)
{
    // The session flag concerns read-only opening only. Otherwise data stays null, and both flag
    // changes are passed over, as they are when there is no session.
    ITarvoSessionData* data = readOnly_ ? SessionData() : nullptr;
    if (data != nullptr)
        data->SetOpeningReadOnlyCopy(true);
    // The flag has to be set before Open and is taken back right after it, so that later openings
    // are not treated as read-only copies.
    const bool opened = document.Open(path, true);
    if (data != nullptr)
        data->SetOpeningReadOnlyCopy(false);
    if (opened)
        return true;
    const std::wstring message = TranslateText(L"Error opening document");
    ShowOrderAlert(kAlertWarning, message);
    Fail(ERR_ABRIRDOC, WithDetail(message, path));
    return false;
}

// Keeps the first error: a later call still sets failed_ but does not replace the code and text,
// so an exception after a failed step cannot hide the original cause.
void KivraORetirarPagina::Fail(int32_t code, const std::wstring& message)
{
    failed_ = true;
    if (!HasError())
        SetError(code, message);
}
