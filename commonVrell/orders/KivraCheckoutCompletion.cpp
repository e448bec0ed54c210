/*
 * Finishes the check-out of one document by copying the server's answer into it and saving it.
 * Complete keeps a fixed order: merge if needed, server identities, page and EI data, then locks
 * and styles, then the save to disk. Privilege questions use the context ids that WriteServerData
 * records, so they come after it. One object can serve several documents in turn: the styles
 * report grows from call to call, while readOnly_ and temp_ stay as constructed.
 */
#include "commonVrell/orders/KivraCheckoutCompletion.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/TarvoDocumentFileOnly.h"
#include "commonVrell/orders/TarvoMergeDoc.h"
#include "commonVrell/repository/KivraOrderAlerts.h"

#include "host/kernel/Session.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

namespace
{
constexpr int32_t kPrivilegeEditLayout = 57;
constexpr int32_t kPrivilegeCommitTags = 1125;

bool HasDocumentPrivilege(const KivraDocument& document, int32_t code)
{
    return TarvoPrivileges::Instance().HasPrivilege(code, document.GetCEId(), document.GetDocDataValue2());
}

void SwitchTagUtilities()
{
    host::Session* session = host::GetExecutionContextSession();
    if (session == nullptr)
        return;
    if (auto* tags = session->GetWorkspace().Query<ITarvoTagUtils>(tarvo::session::kTagUtilsIID))
        tags->SetTagSwitch(true);
}
} // namespace

KivraCheckoutCompletion::KivraCheckoutCompletion(bool readOnly, std::wstring tempFolder)
    : readOnly_(readOnly), temp_(std::move(tempFolder))
{
}

int32_t KivraCheckoutCompletion::Complete(const KivraServerDocument& server, KivraDocument& document,
                                          bool presentLocally, std::wstring& problem)
{
    // Only a writable copy that was already here and is older needs the merge: local version 4
    // against server version 6 merges, 6 against 6 does not. The test has to come before the
    // server's data is written, while the document still reports its own version.
    if (!readOnly_ && presentLocally && document.GetVersion() < server.version)
    {
        // Recording the new version over a copy that did not take it would hide the other
        // users' work from every later comparison.
        TarvoMergeDoc merge;
        if (!merge.Merge(server.docId))
        {
            problem = TranslateText(L"Error merging document");
            ShowOrderAlert(kAlertWarning, problem);
            return ERR_ERROR_INTERNO;
        }
    }

    document.SetReadOnly(readOnly_);
    WriteServerData(server, document);
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    // Cleared ahead of WritePageRecords below, so that page data from before the check-out is not
    // mixed with the server's.
    for (KivraPage& page : pages)
        page.ClearPageData();

    for (const KivraServerEI& ei : server.eis)
    {
        document.SetEILinkedId(ei.eiId, ei.linkedId);
        document.SetEIName(ei.eiId, ei.name);
        document.SetEIKind(ei.eiId, ei.kind);
    }
    server.WritePageRecords(document);

    document.StampDocIdOnItems();
    document.SetAllStoriesFlag(server.allStories);
    document.ReindexEIs();
    document.SaveRecord();
    if (HasDocumentPrivilege(document, kPrivilegeCommitTags))
        SwitchTagUtilities();

    WriteEIEntries(server, document);

    if (readOnly_)
    {
        // A read-only copy skips the deleted-EI check, the EI locks and the styles check.
        document.UnlockAllItems();
    }
    else
    {
        document.CheckDeletedEIs();
        document.ApplyEILocks(HasDocumentPrivilege(document, kPrivilegeEditLayout));
        CheckStyles(server, document);
    }

    // The file on disk carries the check-out state too, not only the document in memory; that save
    // keeps the file only, and no content edit the user has not saved.
    document.SaveRecord();
    bool saved = false;
    {
        // The object lives just as long as this block, so it covers the one save and is gone
        // before the error handling and RefreshLayout.
        const TarvoDocumentFileOnly fileOnly;
        saved = document.Save();
    }
    if (!saved)
    {
        problem = TranslateText(L"Error saving document");
        ShowOrderAlert(kAlertWarning, problem);
        return ERR_GUARDARDOC;
    }
    document.RefreshLayout();
    return ERR_NOERROR;
}

void KivraCheckoutCompletion::WriteServerData(const KivraServerDocument& server,
                                              KivraDocument& document) const
{
    server.WriteDocumentData(document);
    document.SetCEId(server.ceId);
    document.SetDocDataValue2(server.secondContextId);
    document.SetInstPupId(server.pubInstanceId);
}

void KivraCheckoutCompletion::WriteEIEntries(const KivraServerDocument& server, KivraDocument& document) const
{
    for (const KivraServerEI& ei : server.eis)
        ei.WriteEntry(document, readOnly_);
}

void KivraCheckoutCompletion::CheckStyles(const KivraServerDocument& server, KivraDocument& document)
{
    // Without a styles reference the document's styles values stay as they were.
    if (server.stylesReference.empty())
        return;
    const auto name = MakeSafePathComponent(server.stylesReference);
    const std::wstring path = name ? PathToWide(WideToPath(temp_) / WideToPath(*name)) : std::wstring();
    // A reference that cannot name a local file leaves the path empty: compareStyles is not
    // called, but the styles values below are still recorded.
    const WorkflowSeams::StylesComparison found =
        path.empty() ? WorkflowSeams::StylesComparison{} : Workflow().compareStyles(document, path);
    document.SetStylesValueA(server.stylesValueA);
    document.SetStylesValueB(server.stylesValueB);
    document.SetStylesDocName(server.stylesReference);
    if (!found.obsolete && !found.modified)
        return;
    // Each document with a difference appends its own heading and report. The pending flag is not
    // reset here, so it speaks for all documents completed so far.
    stylesReport_ += TranslateText(L"Document ") + document.GetName() + L":\n" + found.report;
    stylesReportPending_ = true;
}
