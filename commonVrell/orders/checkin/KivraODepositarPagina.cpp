/*
 * Runs a whole check-in: it finds and saves the document, validates it, makes previews,
 * synchronises with the server, merges, backs up, makes PDFs and hands over to Send. A step that
 * answers Stop or false ends RunSteps early, and Ejecutar then goes on to Close, which releases
 * the server lock and saves the local record. Steps share document_ and the run object. Their
 * order matters: the merge reads its newer version from the synchronisation's command, and the
 * backup step fills in documentPath_, which the PDFs and the upload need.
 */
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/ContentManager/KivraTagChecker.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/orders/TarvoMergeDoc.h"

#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/orders/TarvoCheckinMessageScopedPause.h"
#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include "common/SCErrorTypes.h"
#include "session/api/ITarvoContentManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"

#include <fmt/xchar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Length of the task bar that RunSteps opens. Each CheckinStatus call moves it on by one, in Send
// and CheckIn as well as here.
constexpr int kProgressSteps = 12;
} // namespace

KivraCheckinRun::KivraCheckinRun(KivraOrden& order)
    : order(order), repository(KivraRepositorioLocal::ForCurrentUser()),
      contentManager(CurrentContentManager())
{
}

// Takes the most specific cause first: an error the server answered, then a failure to connect,
// then the call's own failure text, and a fixed sentence when that text is empty, so the order
// never gets a bare ERR_SOAP without words.
void KivraCheckinRun::SetCallError(const SoapCommand& command)
{
    if (command.HasError())
    {
        order.SetError(command.GetErrorCode(), command.GetErrorText());
        return;
    }
    const SoapFailure& failure = call.GetFailure();
    if (!failure.connectionText.empty())
    {
        order.SetError(ERR_SOAP, failure.connectionText);
        return;
    }
    order.SetError(ERR_SOAP,
                   failure.text.empty() ? TranslateText(L"No answer from the server") : failure.text);
}

void KivraCheckinRun::SetFailedStepError(int32_t code)
{
    if (const std::wstring& plain = call.GetFailure().connectionText; !plain.empty())
        order.SetError(code, plain);
    else
        order.SetErrorCode(code);
}

void KivraCheckinRun::SetDocumentSaveError(int32_t documentId)
{
    order.SetError(ERR_GUARDARDOC, fmt::format(L"Doc Id: {:d}", documentId));
}

void CheckinStatus(const wchar_t* text)
{
    NorlaProgressManager::SetTaskStatus(text);
    NorlaProgressManager::StepTask();
}

KivraODepositarPagina::KivraODepositarPagina(bool signalWhenDone, bool revision, bool checkinLayout,
                                             bool checkinContent)
    : KivraOrden(kOrdenDepositarPagina, signalWhenDone), revision_(revision), checkinLayout_(checkinLayout),
      checkinContent_(checkinContent)
{
}

KivraODepositarPagina::~KivraODepositarPagina()
{
    // Covers runs that stopped before Finish deleted these files, and also a revision check-in,
    // for which Finish returns before it gets to the deletion.
    DeleteMadeFiles();
}

void KivraODepositarPagina::DeleteMadeFiles()
{
    pdfs_.DeleteFiles();
    upload_.DeleteFiles();
}

void KivraODepositarPagina::Ejecutar()
{
    // The three guards live until the end of the function, so Close runs under them too, not just
    // the steps.
    LayoutUtilsGuard layoutUtils;
    TarvoCheckinMessageScopedPause noCheckinNotices;
    TarvoDBObserverLocker noDocumentObservers;
    // Declared outside the try so that it outlives an exception and Close can still use its
    // connection. If building it throws, it stays null and Close is skipped, as no lock can have
    // been taken yet.
    std::unique_ptr<RunState> run;
    try
    {
        run = std::make_unique<RunState>(*this);
        RunSteps(*run);
    }
    catch (const std::exception& e)
    {
        // The waiting requester still gets its answer, and the server its unlock.
        Logger::Instance().LogFormat(Logger::Error, "Check-in failed: {}", DescribeException(e));
        SetError(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
    }
    catch (...)
    {
        // A library's own exception (the XML library's, say) ends the run the same way.
        Logger::Instance().Log(Logger::Error, "Check-in failed: an exception of a library");
        SetError(ERR_ERROR_INTERNO, TranslateText(L"The check-in failed."));
    }
    if (run)
        Close(*run);
    NorlaProgressManager::EndTask();
}

// Most steps set their own error before they answer Stop or false. QueryStages and SaveBackupCopy
// leave that to this method, so a bare return after either would end the run without a reason.
void KivraODepositarPagina::RunSteps(RunState& run)
{
    if (FindDocument() == Outcome::Stop || PrepareDocument(run) == Outcome::Stop)
        return;
    if (!validation_.QueryStages(run, pages_, eis_, pageStages_, eiStages_))
    {
        run.SetFailedStepError(ERR_ERROR_INTERNO);
        return;
    }
    // The session's tag utilities refuse a tag they cannot keep (Commit answers 1).
    if (KivraTagChecker(document_).Commit() != 0)
    {
        SetError(ERR_ERROR_INTERNO, TranslateText(L"The tags could not be committed."));
        return;
    }
    // Skipping the checks leaves out the problems here and the page PDFs further down. The styles
    // are still compared.
    if (!skipChecks_ && validation_.CheckProblems(run) == Outcome::Stop)
        return;
    if (validation_.CheckDocStyles(run) == Outcome::Stop)
        return;
    NorlaProgressManager::BeginTask(L"Depositar", kProgressSteps, true, false);
    CheckinStatus(L"Generando previos");
    if (MakePreviews(run) == Outcome::Stop)
        return;
    CheckinStatus(L"Sincronizando paginas");
    // From here on the document may be locked on the server, so each later way out has to reach
    // Close.
    if (!sync_.SyncPages(run, pages_, eis_, pageStages_, eiStages_, pdfs_))
        return;
    CheckinStatus(L"Comprobando cajas");
    if (!CheckBoxes())
        return;
    CheckinStatus(L"Merge");
    if (MergeNewerVersion(run) == Outcome::Stop)
        return;
    // Comes after the merge so that the backup holds the merged document.
    if (!SaveBackupCopy(run))
    {
        run.SetDocumentSaveError(run.docId);
        return;
    }
    CheckinStatus(L"Generando PDF");
    // With PDFs switched off or checks skipped the condition is false before Make is called, and
    // the run goes on to Send. It stops here just when Make itself fails.
    if (TarvoLoginData::Instance().GetMakePagePdfs() && !skipChecks_ &&
        !pdfs_.Make(run, document_, documentPath_, pages_, eis_, sync_.AllPages()))
        return;
    Send(run);
}

KivraODepositarPagina::Outcome KivraODepositarPagina::FindDocument()
{
    // The page object is dropped at once; it is built for the document it puts in document_. The
    // lowest page id decides, so with pages 12 and 15 the document is looked up through 12, and
    // entities are consulted when no page was given.
    if (!pages_.empty())
        KivraPage(*pages_.begin(), kKivraDocLayout, document_);
    else if (!eis_.empty())
        document_ = KivraDocument::FindByEI(*eis_.begin(), kKivraDocLayout);
    if (!document_.IsValid() || document_.GetDocId() == 0)
    {
        SetErrorCode(ERR_NOEI);
        return Outcome::Stop;
    }
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::PrepareDocument(RunState& run)
{
    run.docId = document_.GetDocId();
    Workflow().finishContentEdit();
    if (!document_.Save())
    {
        run.SetDocumentSaveError(run.docId);
        return Outcome::Stop;
    }
    // The set as this call leaves it is what the later steps work with: the stage query, the
    // synchronisation, the PDFs and the entity records. A run that still has no entity here has
    // nothing to send.
    document_.GetEIIdsOnPages(pages_, eis_, true);
    if (eis_.empty())
    {
        SetError(ERR_ERROR_INTERNO, TranslateText(L"Nothing to checkin"));
        return Outcome::Stop;
    }
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::MakePreviews(RunState& run)
{
    const KivraRepositorioLocal previews(run.repository.GetRoot());
    const std::wstring temp = previews.GetTempPath();
    Workflow().processContent(document_, temp);
    document_.MakeItemPreviews(temp);
    document_.RemoveOrphanInsPoints();
    document_.WriteInlineUIDs();
    // The previews step has changed the document since PrepareDocument saved it, so it is saved
    // again before the synchronisation.
    if (!document_.Save())
    {
        run.SetDocumentSaveError(run.docId);
        return Outcome::Stop;
    }
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::MergeNewerVersion(RunState& run)
{
    document_.ReindexEIs();
    SDInfoDoc newer;
    // No such record in the synchronisation's command means there is nothing to merge, which
    // counts as success.
    if (!run.sync.GetRecord(SCSyncDocPages::NewerVersion, newer))
        return Outcome::Go;
    TarvoMergeDoc merge;
    if (merge.MergeFromInfo(newer, document_))
        return Outcome::Go;
    ShowMessage(2, juce::String(TranslateText(L"Tarvo").c_str()),
                juce::String(TranslateText(L"Error merging document").c_str()));
    SetError(ERR_ERROR_INTERNO, TranslateText(L"Error in merge document"));
    return Outcome::Stop;
}

void KivraODepositarPagina::Close(RunState& run)
{
    try
    {
        // Unlocking comes first, so an exception while saving the record or the file cannot keep
        // the document locked on the server.
        sync_.UnlockIfLocked(run);
        if (document_.IsValid())
        {
            document_.SaveRecord();
            // The backup step saved the file without its check-out marks; a document that stays
            // open is a working copy, and its file must say so.
            if (run.cleanCopySaved && !document_.Save())
                Logger::Instance().LogFormat(Logger::Error, "Cannot save document {} after its check-in",
                                             run.docId);
        }
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Check-in close failed: {}", DescribeException(e));
        // Keeps the first real error. An earlier ERR_GUARDARDOC stays as it is, while a mere
        // warning, code 2, gives way to this failure.
        if (!HasError() || GetErrorCode() == kWarningCode)
            SetError(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
    }
}

// Deletes boxes that belong to no entity but lie on a page whose own entity is not held with both
// flags. Boxes off any page are left alone, and the document is saved again just when something
// was deleted.
bool KivraODepositarPagina::CheckBoxes()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAllOutsideTexts);
    std::vector<VrellPageItem> strays;
    for (const KivraPageItem& item : items)
    {
        if (item.GetEIId() != 0)
            continue;
        KivraPage page;
        if (!item.GetPage(&page))
            continue;
        const int32_t pageEI = page.GetEIId();
        // With flag A set and flag B clear, the inner test is false and the box is a stray. With
        // both set it stays, and so does a box on a page whose entity id is 0.
        if (pageEI != 0 && !(document_.IsEIFlagA(pageEI) && document_.IsEIFlagB(pageEI)))
            strays.push_back(item);
    }
    if (strays.empty())
        return true;
    document_.DeletePageItems(strays);
    if (document_.Save())
        return true;
    SetError(ERR_GUARDARDOC, fmt::format(L"Doc Id: {:d}", document_.GetDocId()));
    return false;
}

bool KivraODepositarPagina::SaveBackupCopy(RunState& run)
{
    if (!document_.SaveCleanCopy())
        return false;
    // Set before anything else can fail: the file has already lost its marks, so Close must save
    // it again even when the copy below does not succeed.
    run.cleanCopySaved = true;
    if (!document_.GetFilePath(documentPath_) || documentPath_.empty())
        return false;
    const fs::path source = WideToPath(documentPath_);
    const fs::path folder = WideToPath(run.repository.GetCopiasPaginasPath(run.docId));
    const std::wstring stem = PathToWide(source.stem());
    const std::wstring extension = PathToWide(source.extension());
    fs::path target;
    // Takes the first free number: with front-1 and front-2 in the folder, the copy becomes
    // front-3. If the existence test itself fails it answers false, so the loop ends and the copy
    // reports the trouble.
    for (int n = 1;; ++n)
    {
        target = folder / WideToPath(fmt::format(L"{}-{:d}{}", stem, n, extension));
        std::error_code error;
        if (!fs::exists(target, error))
            break;
    }
    try
    {
        return CopyRegularFile(source.string(), target.string(), true);
    }
    catch (const fs::filesystem_error& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Backup copy failed: {}", e.what());
        return false;
    }
}
