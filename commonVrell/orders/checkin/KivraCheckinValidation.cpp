/*
 * Decides whether a document may be checked in, from its target stages, its links, fonts and text,
 * and its styles. QueryStages has to run first: it fills strictStagePages_ and strictStyles_ from
 * the server's answer, and the later checks read them to tell how strict to be. CheckProblems and
 * CheckDocStyles then answer Go or Stop, sometimes after asking the user. A Stop that the user
 * chose leaves the order without an error, while a refusal sets one.
 */
#include "commonVrell/orders/checkin/KivraCheckinValidation.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraOrden.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCVerifyBinaries.h"
#include "soap/access/SoapUserContext.h"
#include "soap/records/SyncRecords.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"

#include <fmt/xchar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The same numbers mark the objects in the query and are compared with the kinds in the answer.
constexpr int32_t kPageKind = 5;
constexpr int32_t kEIKind = 6;
constexpr int32_t kCheckInAnywayPrivilege = 1122;
constexpr int kWarningIcon = 2;
constexpr int kInformationIcon = 3;

juce::String Juce(const std::wstring& text)
{
    return juce::String(text.c_str());
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    // The target often does not exist yet, and equivalent() then reports an error and gives false.
    // The comparison of normalised paths covers that case: "pages/./a.indd" and "pages/a.indd"
    // count as the same file.
    std::error_code error;
    return fs::equivalent(a, b, error) || a.lexically_normal() == b.lexically_normal();
}
} // namespace

bool KivraCheckinValidation::QueryStages(KivraCheckinRun& run, const std::set<int32_t>& pages,
                                         const std::set<int32_t>& eis,
                                         const std::map<int32_t, int32_t>& pageStages,
                                         const std::map<int32_t, int32_t>& eiStages)
{
    // With nothing to ask about, this returns false without calling the server. Neither this
    // return nor the one after a failed call sets the order's error here.
    if (pages.empty() && eis.empty())
        return false;
    SCGetObjectStageInfo query;
    const auto add = [&query](int32_t kind, int32_t id, const std::map<int32_t, int32_t>& stages)
    {
        SDObjectStageInfo object;
        object.Set(SDObjectStageInfo::ObjectKind, kind);
        object.Set(SDObjectStageInfo::ObjectId, id);
        // An object without a chosen stage is still queried, just without a stage id.
        if (const auto stage = stages.find(id); stage != stages.end())
            object.Set(SDObjectStageInfo::StageId, stage->second);
        query.Append(SCGetObjectStageInfo::Objects, object);
    };
    for (int32_t pageId : pages)
        add(kPageKind, pageId, pageStages);
    for (int32_t eiId : eis)
        add(kEIKind, eiId, eiStages);
    if (!run.call.Perform(query, nullptr, true))
        return false;
    // The answers add to the members and do not reset them, so findings from an earlier call on
    // the same object would remain.
    for (int i = 0; i < query.Count(SCGetObjectStageInfo::Stages); ++i)
    {
        SDObjectStageInfo answer;
        query.GetElement(SCGetObjectStageInfo::Stages, i, answer);
        // Validation is noted for pages alone, by id, whereas a single object of either kind that
        // needs document styles makes the whole style check strict.
        if (answer.Get(SDObjectStageInfo::ObjectKind) == kPageKind &&
            answer.Get(SDObjectStageInfo::NeedsValidation))
            strictStagePages_.insert(answer.Get(SDObjectStageInfo::ObjectId));
        if (answer.Get(SDObjectStageInfo::NeedsDocStyles))
            strictStyles_ = true;
    }
    return true;
}

// Two kinds of failure share the false result. With binaryFailure false a link is out of date or
// missing; with it true the server did not confirm the binaries.
bool KivraCheckinValidation::CheckLinksAndBinaries(KivraCheckinRun& run, bool& binaryFailure)
{
    binaryFailure = false;
    // When no page goes to a stage that needs validation, links and binaries are not examined at
    // all.
    if (strictStagePages_.empty())
        return true;
    const bool everyFrame = TarvoLoginData::Instance().GetVerifyBinaries();
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    std::vector<KivraPageItem> frames;
    for (const KivraPageItem& item : items)
    {
        if (!item.IsGraphicFrame())
            continue;
        KivraPage page;
        // With the session's flag on, graphic frames anywhere in the document count, even those on
        // no page. Otherwise a frame has to lie on a page whose stage needs validation, so with
        // page 42 strict and page 43 not, a frame on 43 is left out.
        if (everyFrame || (item.GetPage(&page) && strictStagePages_.contains(page.GetPageId())))
            frames.push_back(item);
    }
    SCVerifyBinaries verify;
    bool anyBinary = false;
    for (const KivraPageItem& frame : frames)
    {
        // The first stale link ends the check before the server is asked, so a link problem hides
        // a possible binary problem.
        if (!frame.IsLinkUpToDate())
            return false;
        // Frames without a positive binary id have nothing for the server to verify, but their
        // links were still tested above.
        if (const int32_t binaryId = frame.GetBinaryId(); binaryId > 0)
        {
            verify.Append(SCVerifyBinaries::BinaryIds, binaryId);
            anyBinary = true;
        }
    }
    if (!anyBinary)
        return true;
    // A call that fails counts the same as an answer that is not verified.
    if (run.call.Perform(verify, nullptr, true) && verify.Get(SCVerifyBinaries::Verified))
        return true;
    binaryFailure = true;
    return false;
}

CheckinOutcome KivraCheckinValidation::CheckProblems(KivraCheckinRun& run)
{
    std::wstring text = TranslateText(L"There are some problems:") + L"\n";
    bool problems = false;
    const auto add = [&](const std::wstring& line)
    {
        text += line + L"\n";
        problems = true;
    };
    bool binaryFailure = false;
    // At most one line comes from this check, because the function stops at its first failure; the
    // fonts and overset text below can each add another.
    if (!CheckLinksAndBinaries(run, binaryFailure))
        add(binaryFailure
                ? L"- There are binaries that do not have a valid closing stage."
                : TranslateText(L"- There are images links to sources that are not updated or missing."));
    // Fonts and overset text are judged for the whole document as soon as one page needs
    // validation.
    if (!strictStagePages_.empty())
    {
        if (document_.HasMissingFonts())
            add(TranslateText(L"- There are missing fonts."));
        if (document_.HasOversetText())
            add(TranslateText(L"- There are overflow texts."));
    }
    if (!problems)
        return CheckinOutcome::Go;
    // The privilege is looked up for this document's own values. Without it the user sees the same
    // list of problems but is given no choice.
    if (TarvoPrivileges::Instance().HasPrivilege(kCheckInAnywayPrivilege, document_.GetCEId(),
                                                 document_.GetDocDataValue2()))
    {
        text += TranslateText(L"Do you want to check in anyway?");
        // Any answer but Yes is the user's own cancel: no error.
        return AskYesNo(kInformationIcon, "Tarvo", Juce(text)) == 1 ? CheckinOutcome::Go
                                                                    : CheckinOutcome::Stop;
    }
    text += TranslateText(L"You can not check in.");
    ShowMessage(kInformationIcon, "Tarvo", Juce(text));
    // The requester gets the same text that the user has just been shown.
    run.order.SetError(ERR_ABORT, text);
    return CheckinOutcome::Stop;
}

CheckinOutcome KivraCheckinValidation::CheckDocStyles(KivraCheckinRun& run)
{
    // Without a server id there is no styles document to ask for.
    if (run.docId == 0)
        return CheckinOutcome::Go;
    SoapUserContext transfer;
    transfer.SetTargetFolder(run.repository.GetTempPath());
    SCDownloadDocStyles download;
    download.Append(SCDownloadDocStyles::StylesDocumentIds, run.docId);
    if (!run.call.Perform(download, &transfer, true))
    {
        run.SetCallError(download);
        return CheckinOutcome::Stop;
    }
    SDDocStyle styles;
    // The server named no styles document, so there is nothing to compare and the check passes.
    if (!download.GetElement(SCDownloadDocStyles::StylesDocuments, 0, styles))
        return CheckinOutcome::Go;

    // The styles document must be had under a name of its own: one that cannot be had, or that
    // would take the place of the working copy, fails the check.
    const std::wstring name = styles.Get(SDDocStyle::File);
    const auto safeName = MakeSafePathComponent(name);
    const fs::path target =
        safeName ? WideToPath(run.repository.GetPaginasPath(run.docId)) / WideToPath(*safeName) : fs::path();
    std::wstring workingCopy;
    document_.GetFilePath(workingCopy);
    // Stays false on each path that does not end with the file in place: a refused name, a clash
    // with the working copy, a failed move or an exception. One error below then covers them all.
    bool had = false;
    if (safeName && !SameFile(target, WideToPath(workingCopy)))
    {
        try
        {
            const fs::path source = WideToPath(run.repository.GetTempPath()) / WideToPath(*safeName);
            // The move is followed by a look at the target, so the check goes on only when a
            // regular file is really there. Both steps sit inside the try because a filesystem
            // error may be thrown; it is logged and had remains false.
            had = MoveFileIfExists(source.string(), target.string(), true) && fs::is_regular_file(target);
        }
        catch (const fs::filesystem_error& e)
        {
            Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        }
    }
    if (!had)
    {
        run.order.SetError(
            ERR_DOCSTYLENOTEXISTS,
            fmt::format(L"{} {}", TranslateText(L"The styles document could not be stored:"), name));
        return CheckinOutcome::Stop;
    }

    // Called through the workflow seams, so a replacement installed there decides the result. The
    // file has to be at its final place by now, since the comparison is given that path.
    const WorkflowSeams::StylesComparison comparison =
        Workflow().compareStyles(document_, PathToWide(target));
    if (!comparison.obsolete && !comparison.modified)
        return CheckinOutcome::Go;
    const std::wstring title = TranslateText(L"Document Styles check");
    // A strict stage makes wrong styles a refusal, with the report in the order's error. Otherwise
    // the user decides.
    if (strictStyles_)
    {
        const std::wstring text = TranslateText(
            L"You can not checkin this document because it contains incorrect document styles.\nYou "
            L"must correct this problem to checkin this document.\nHere are the list of obsolete "
            L"styles and modified styles.\n\n");
        ShowMessageWithDetail(kWarningIcon, Juce(title), Juce(text), Juce(comparison.report));
        run.order.SetError(ERR_ABORT, text + comparison.report);
        return CheckinOutcome::Stop;
    }
    const std::wstring question =
        TranslateText(L"This document contains incorrect document styles.\nDo you want to checkin this "
                      L"document?\nHere are the list of obsolete styles and modified styles.\n\n");
    // Only the answer 1 continues. Another answer is the user's own cancel, so it stops the
    // check-in without setting an error.
    return AskYesNoWithDetail(kWarningIcon, Juce(title), Juce(question), Juce(comparison.report)) == 1
               ? CheckinOutcome::Go
               : CheckinOutcome::Stop;
}
