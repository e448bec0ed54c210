#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/orders/TarvoMergeDoc.h"

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/orders/TarvoCheckinMessageScopedPause.h"
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/orders/WorkflowSeams.h"

#include "session/api/ITarvoContentManager.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "common/SCErrorTypes.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/access/SoapFaultText.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

#include <filesystem>

namespace
{
constexpr int kProgressSteps = 12;

void RemoveQuietly(const std::wstring& path)
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove(WideToPath(path), ignored);
}
} // namespace

KivraODepositarPagina::RunState::RunState()
    : repository(KivraRepositorioLocal::ForCurrentUser()), contentManager(CurrentContentManager())
{
}

KivraODepositarPagina::KivraODepositarPagina(bool signalWhenDone, bool revision, bool checkinLayout,
                                             bool checkinContent)
    : KivraOrden(kOrdenDepositarPagina, signalWhenDone), revision_(revision), checkinLayout_(checkinLayout),
      checkinContent_(checkinContent)
{
}

KivraODepositarPagina::~KivraODepositarPagina()
{
    DeleteMadeFiles();
}

void KivraODepositarPagina::DeleteMadeFiles()
{
    for (const std::wstring& pdf : pdfFiles_)
        RemoveQuietly(pdf);
    pdfFiles_.clear();
    RemoveQuietly(editorPackagePath_);
    editorPackagePath_.clear();
}

void KivraODepositarPagina::Ejecutar()
{
    LayoutUtilsGuard layoutUtils;
    TarvoCheckinMessageScopedPause noCheckinNotices;
    TarvoDBObserverLocker noDocumentObservers;
    std::unique_ptr<RunState> run;
    try
    {
        run = std::make_unique<RunState>();
        RunSteps(*run);
    }
    catch (const std::exception& e)
    {
        // The waiting requester still gets its answer, and the server its unlock.
        Logger::Instance().LogFormat(Logger::Error, "Check-in failed: {}", DescribeException(e));
        SetError(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
    }
    if (run)
        Close(*run);
    NorlaProgressManager::EndTask();
}

void KivraODepositarPagina::Status(const wchar_t* text)
{
    NorlaProgressManager::SetTaskStatus(text);
    NorlaProgressManager::StepTask();
}

void KivraODepositarPagina::RunSteps(RunState& run)
{
    if (FindDocument() == Outcome::Stop || PrepareDocument(run) == Outcome::Stop)
        return;
    if (!QueryStages(run))
    {
        SetErrorCode(ERR_ERROR_INTERNO);
        return;
    }
    if (!Workflow().commitTags(document_))
    {
        SetError(ERR_ERROR_INTERNO, TranslateText(L"The tags could not be committed."));
        return;
    }
    if (!skipChecks_ && CheckProblems(run) == Outcome::Stop)
        return;
    if (CheckDocStyles(run) == Outcome::Stop)
        return;
    NorlaProgressManager::BeginTask(L"Depositar", kProgressSteps, true, false);
    Status(L"Generando previos");
    if (MakePreviews(run) == Outcome::Stop)
        return;
    Status(L"Sincronizando paginas");
    if (!SyncPages(run))
        return;
    Status(L"Comprobando cajas");
    if (!CheckBoxes())
        return;
    Status(L"Merge");
    if (MergeNewerVersion(run) == Outcome::Stop)
        return;
    if (!SaveBackupCopy(run))
    {
        SetDocumentSaveError(run.docId);
        return;
    }
    Status(L"Generando PDF");
    if (TarvoLoginData::Instance().GetMakePagePdfs() && !skipChecks_ && !MakePagePdfs(run))
        return;
    Send(run);
}

KivraODepositarPagina::Outcome KivraODepositarPagina::FindDocument()
{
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
        SetDocumentSaveError(run.docId);
        return Outcome::Stop;
    }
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
    if (!document_.Save())
    {
        SetDocumentSaveError(run.docId);
        return Outcome::Stop;
    }
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::MergeNewerVersion(RunState& run)
{
    document_.ReindexEIs();
    SDInfoDoc newer;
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
        if (locked_)
        {
            // Its own failure changes nothing: the server drops a stale check-in lock by itself.
            SCUnlockDocument unlock;
            unlock.Append(SCUnlockDocument::DocumentIds, run.docId);
            locked_ = false;
            run.call.Perform(unlock, nullptr, false);
        }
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
        if (!HasError() || GetErrorCode() == kWarningCode)
            SetError(ERR_ERROR_INTERNO, Utf8ToWide(e.what()));
    }
}

void KivraODepositarPagina::SetCallError(RunState& run, const SoapCommand& command)
{
    if (command.HasError())
    {
        SetError(command.GetErrorCode(), command.GetErrorText());
        return;
    }
    const std::wstring fault = FormatSoapFault(&run.call.GetConnection(), {});
    SetError(ERR_SOAP, fault.empty() ? TranslateText(L"No answer from the server") : fault);
}

void KivraODepositarPagina::SetDocumentSaveError(int32_t docId)
{
    SetError(ERR_GUARDARDOC, fmt::format(L"Doc Id: {:d}", docId));
}
