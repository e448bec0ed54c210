/*
 * Registers an open document with the server and turns it into a bound working copy. The run
 * strips old server data, saves a temporary copy, and describes pages and boxes in one command.
 * Until the server has answered with a document record, a failure puts the document back as it
 * was; after that the import stands and errors are reported without a rollback. The answer is then
 * written into the document, and templates and adverts are applied between two saves of the
 * working copy. The box groups made before the call link old EI ids to new ones after it.
 */
#include "commonVrell/orders/KivraOImportDoc.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/document/RetagImportedItems.h"
#include "commonVrell/document/TarvoDocFromServer.h"
#include "commonVrell/handles/TarvoDBObserverLocker.h"
#include "commonVrell/repository/KivraOrderAlerts.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/kernel/CommandSequence.h"
#include "soap/Commands/SCRegisterDocPages.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaProgressManager.h"
#include "soap/records/TarvoObjectKind.h"

#include <filesystem>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
// Entries with this insert position add no page.
constexpr int32_t kNoPagePosition = 5;
// Boxes of entities have an EI type from here on; lower types belong to no entity of their own.
constexpr int32_t kFirstEntityType = 101;

// The server's answer for one EI, kept under the EI's old id while insertion points and boxes are
// moved to the new ids.
struct CreatedEI
{
    int32_t insertionPointId = 0;
    int32_t boxEIId = 0;
    int32_t eiType = 0;
};

// What the open document was before the import changed it, and one undoable step over the
// changes, so that a document the server did not take can be given back as it was.
class DocumentBefore
{
public:
    // Members are initialised in the order of their declaration, so file, name and modified flag
    // are read before the sequence starts.
    explicit DocumentBefore(host::Document& doc)
        : doc_(doc), file_(doc.GetFile()), name_(doc.GetName()), modified_(doc.IsModified()),
          sequence_(doc, "Import Document")
    {
    }

    void Restore()
    {
        // The content is rolled back first, then file and name are put back. The modified flag
        // comes last, so that whatever the earlier steps do to it is overwritten.
        sequence_.Abort();
        doc_.SetFile(file_);
        doc_.SetName(name_);
        doc_.SetModified(modified_);
    }

private:
    host::Document& doc_;
    juce::File file_;
    std::wstring name_;
    bool modified_;
    host::CommandSequence sequence_;
};

int TaskCount(const mkivra__ImportDocument_Request& request)
{
    return 3 + (request.m_asTemplate ? 1 : 0) + (request.m_createTarvoEditorDocument ? 1 : 0);
}
} // namespace

KivraOImportDoc::KivraOImportDoc(mkivra__ImportDocument_Request* request, bool signalWhenDone)
    : KivraOrden(kOrdenImportDoc, signalWhenDone), request_(request)
{
}

void KivraOImportDoc::Status(const wchar_t* text)
{
    NorlaProgressManager::SetTaskStatus(text);
    NorlaProgressManager::StepTask();
}

void KivraOImportDoc::Ejecutar()
{
    const mkivra__ImportDocument_Request& request = *request_;
    TarvoServerCall call;
    // Held from here to the end of the run, so it spans the changes and a restore as well.
    TarvoDBObserverLocker observers;
    SCRegisterDocPages command;
    NorlaProgressTaskScope progress(L"Importar documento", TaskCount(request), true);
    Status(L"Analizando paginas");

    KivraDocument document(FindOpenDocumentByName(request.m_NombreDoc));
    // Keeps its dot: "Front.indd" gives ".indd". The working copy later joins it to the server's
    // name.
    const std::wstring extension = PathToWide(WideToPath(request.m_NombreDoc).extension());
    command.Set(SCRegisterDocPages::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
    command.Set(SCRegisterDocPages::DocumentName, request.m_NombreDoc);
    command.Set(SCRegisterDocPages::Item0, 1);
    command.Set(SCRegisterDocPages::AsTemplate, request.m_asTemplate);
    // The snapshot below needs a host document, so a database of another type is refused while
    // nothing has been changed yet.
    auto* doc = dynamic_cast<host::Document*>(document.GetDatabase());
    if (!document.IsValid() || doc == nullptr)
    {
        SetErrorCode(ERR_NODOC);
        return;
    }

    // Must come before ClearServerState, the first step that changes the document; what is changed
    // before the snapshot could not be restored.
    DocumentBefore before(*doc);
    // Shared by the three failures before the import stands: the save, the call and a missing
    // record. The temporary file goes last, once Restore has pointed the document back at its own
    // file.
    const auto giveBack = [&]
    {
        before.Restore();
        // The record is read again from the document as it was.
        document = KivraDocument();
        RemoveTemporaryCopy();
    };
    ClearServerState(document);

    Status(L"Guardando documento");
    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    // The session id makes the name: session 12 gives "p12(00000).indd".
    temporaryCopy_ =
        PathToWide(WideToPath(repository.GetTempPath()) /
                   fmt::format("p{:d}(00000).{}", TarvoLoginData::Instance().GetSessionId(), "indd"));
    if (!document.SaveAs(temporaryCopy_, false))
    {
        SetErrorCode(ERR_GUARDARDOC);
        giveBack();
        return;
    }

    PreparePages(document, command);
    BoxGroups groups;
    // The groups must be filled before the call and kept until Bind, since they remember which
    // boxes carried which old EI id.
    PrepareBoxes(document, command, groups);

    Status(L"Comunicando con servidor");
    command.Set(SCRegisterDocPages::PubInstanceId, request.m_idInstPub);
    command.Set(SCRegisterDocPages::ObjFuncId, request.mIdObjFunc);
    SDInfoDoc record;
    if (!call.Perform(command, nullptr, false))
    {
        const KivraCallError failure = DescribeFailedCall(command, call);
        SetError(failure.code, failure.text);
        giveBack();
        return;
    }
    // An answer without a document record counts as a failure, because there would be no id to
    // bind the document to.
    if (!command.GetRecord(SCRegisterDocPages::Document, record))
    {
        SetErrorCode(ERR_IMPORTDOC);
        giveBack();
        return;
    }

    // From here on nothing is given back: the server has registered the document, and undoing the
    // local side would leave the two apart.
    Bind(document, command, record, groups);
    Complete(document, command, record, extension);
}

// Clears stories, page data and the document's record, but not the EI ids on the boxes:
// PrepareBoxes still needs those to form its groups.
void KivraOImportDoc::ClearServerState(KivraDocument& document)
{
    document.RunStoriesCommand();
    document.SetAllStoriesFlag(false);
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    for (KivraPage& page : pages)
        page.ClearPageData();
    document.ResetRecord();
}

void KivraOImportDoc::Complete(KivraDocument& document, const SCRegisterDocPages& command,
                               const SDInfoDoc& record, const std::wstring& extension)
{
    const mkivra__ImportDocument_Request& request = *request_;
    // The working copy takes its place before templates and adverts come: the files they bring
    // are downloaded beside the document, and the temporary folder is emptied at every start.
    if (!SaveWorkingCopy(document, record, extension))
        return;
    // A document imported as a template gets neither model pages nor adverts.
    if (!request.m_asTemplate)
        ApplyTemplatesAndAdverts(document, command);

    // The step before may have brought new boxes, so indexing the EIs and stamping the document id
    // wait until it is done.
    document.ReindexEIs();
    document.StampDocIdOnItems();
    // The working copy holds the record as it is now.
    document.SaveRecord();
    // Record and extension are the same as in the first save, so this one goes to the same path
    // and adds what has changed since.
    if (!SaveWorkingCopy(document, record, extension))
        return;
    if (request.m_createTarvoEditorDocument)
    {
        Status(L"Creando documento TarvoEditor");
        // The layout is imported either way; the requester hears that its editor document is not.
        if (!TarvoContentManagerUtil(document, 0).UploadEditorDocument())
            SetError(ERR_ERROR_INTERNO, L"The editor document could not be made.");
    }
    document.SaveRecord();
    document.RefreshLayout();
    // The imported document's entities are the server's now: the content palette shows them.
    Workflow().refreshContentPalette();
    Status(L"Finalizando");
    // The document lives in its working copy by now, so the temporary file is no longer its own.
    RemoveTemporaryCopy();
}

void KivraOImportDoc::PreparePages(KivraDocument& document, SCRegisterDocPages& command) const
{
    for (int i = 0; i < request_->__sizeInfoImportDoc; ++i)
    {
        // Null entries are tolerated and skipped along with those that add no page.
        const mkivra__InfoImportDoc* info = request_->m_InfoImportDoc[i];
        if (info == nullptr || info->m_PosInsert == kNoPagePosition)
            continue;
        SDInfoPages page;
        page.Set(SDInfoPages::PageId, info->m_idPagina);
        page.Set(SDInfoPages::InsertPosition, info->m_PosInsert);
        page.Set(SDInfoPages::HorizontalGutter, info->m_nMedianilH);
        page.Set(SDInfoPages::VerticalGutter, info->m_nMedianilV);
        page.Set(SDInfoPages::HorizontalModules, info->m_nModulosH);
        page.Set(SDInfoPages::VerticalModules, info->m_nModulosV);
        page.Set(SDInfoPages::InkCount, info->m_nNumTintas);
        page.Set(SDInfoPages::PageNumber, info->m_NumPagDoc);
        // Page numbers count from 1 and page indexes from 0. In a document of four pages, number 1
        // reads index 0 and number 4 index 3; with number 0 or 5 the page is sent without a side.
        if (info->m_NumPagDoc >= 1 && info->m_NumPagDoc <= document.GetPageCount())
            page.Set(SDInfoPages::PageSide,
                     document.GetPageByIndex(info->m_NumPagDoc - 1).GetServerPageSide());
        command.Append(SCRegisterDocPages::Pages, page);
    }
}

void KivraOImportDoc::PrepareBoxes(KivraDocument& document, SCRegisterDocPages& command,
                                   BoxGroups& groups) const
{
    std::vector<KivraPageItem> boxes;
    document.GetPageItems(boxes, kivra_boxes::kAllWithCells);
    for (KivraPageItem& box : boxes)
    {
        // Both conditions must hold: EI 50 with type 101 joins group 50, while EI 50 with type
        // 100, or EI 0 with any type, has both values reset to 0.
        if (const int32_t eiId = box.GetEIId(); eiId != 0 && box.GetEIType() >= kFirstEntityType)
        {
            auto& group = groups[eiId];
            // The first box of a group announces the EI, so three boxes of EI 50 give one record
            // in the command and a group of three.
            if (group.empty())
            {
                SDCreateEI created;
                created.Set(SDCreateEI::EIId, eiId);
                command.Append(SCRegisterDocPages::Entities, created);
            }
            group.push_back(box);
        }
        else
        {
            box.SetEIType(0);
            box.SetEIId(0);
        }
        // Grouped and ungrouped boxes alike lose their box id and snapshot hash, so no value from
        // an earlier server document is carried into the new one.
        box.SetBoxId(0);
        box.SetSnapshotHash({});
        // Written just where a name exists, which spares the other boxes a needless change.
        if (!box.GetPreviewName().empty())
            box.SetPreviewName(L"");
    }
}

void KivraOImportDoc::Bind(KivraDocument& document, const SCRegisterDocPages& command,
                           const SDInfoDoc& record, const BoxGroups& groups) const
{
    const int32_t docId = record.Get(SDInfoDoc::DocumentId);
    // The identity the server gave is set and saved before the EIs and pages are filled in.
    document.SetDocId(docId);
    document.SetCEId(record.Get(SDInfoDoc::CEId));
    document.SetDocDataValue2(record.Get(SDInfoDoc::SecondContextId));
    document.SetInstPupId(record.Get(SDInfoDoc::PubInstanceId));
    document.SetVersion(0);
    document.SetDocKind(record.Get(SDInfoDoc::DocumentKind));
    document.SaveRecord();
    TagCreatedEIs(document, command, groups);
    // TakeServerPages empties the EI list and TakeEntityStates adds to it, so the other order
    // would lose the states.
    TakeServerPages(document, record);
    TakeEntityStates(document, command, docId);
}

void KivraOImportDoc::TagCreatedEIs(KivraDocument& document, const SCRegisterDocPages& command,
                                    const BoxGroups& groups) const
{
    std::map<int32_t, CreatedEI> created;
    // The braces fill CreatedEI in the order of its fields: NewEIId becomes insertionPointId,
    // Item2 boxEIId and Item4 eiType. Reordering the struct would silently mix them up.
    for (int i = 0; i < command.Count(SCRegisterDocPages::CreatedEntities); ++i)
        if (SDCreateEI entry; command.GetElement(SCRegisterDocPages::CreatedEntities, i, entry))
            created[entry.Get(SDCreateEI::EIId)] = {
                entry.Get(SDCreateEI::NewEIId), entry.Get(SDCreateEI::Item2), entry.Get(SDCreateEI::Item4)};
    if (!created.empty())
    {
        std::map<int32_t, int32_t> newIds;
        for (const auto& [old, answer] : created)
            newIds[old] = answer.insertionPointId;
        // The pairs go over in one call, not one by one, so the receiver can tell overlapping ids
        // apart, such as 5 to 6 and 6 to 7.
        KivraDocument::RenumberInsPoints(document.GetUIDRef(), newIds);
    }
    for (const auto& [eiId, boxes] : groups)
    {
        // Groups are matched by the old EI id; one without an answer is passed over.
        const auto answer = created.find(eiId);
        if (answer == created.end())
            continue;
        host::UIDList list{document.GetDatabase(), {}};
        for (const KivraPageItem& box : boxes)
            list.uids.push_back(box.GetUID());
        // The boxes of a group take the new id and type together, and the tags then get the same
        // id, so box data and tags agree.
        KivraItemUtils::SetEIOnItems(list, 0, answer->second.eiType, answer->second.boxEIId);
        RetagImportedItems(boxes, answer->second.boxEIId, kObjectKindEI);
    }
}

void KivraOImportDoc::TakeServerPages(KivraDocument& document, const SDInfoDoc& record)
{
    // Old entries go first, so that the list holds just the EIs of the server's record afterwards.
    document.ClearEIs();
    for (int i = 0; i < record.Count(SDInfoDoc::EIs); ++i)
        if (SDInfoEI ei; record.GetElement(SDInfoDoc::EIs, i, ei))
        {
            const int32_t eiId = ei.Get(SDInfoEI::EIId);
            document.SetEILinkedId(eiId, ei.Get(SDInfoEI::LinkedId));
            document.SetEIName(eiId, ei.Get(SDInfoEI::Name));
            document.SetEIKind(eiId, ei.Get(SDInfoEI::Kind));
        }
    for (int i = 0; i < record.Count(SDInfoDoc::Pages); ++i)
    {
        SDInfoPages page;
        if (!record.GetElement(SDInfoDoc::Pages, i, page))
            continue;
        // Page number 1 becomes index 0. Number 0 gives -1 and is skipped, as is a number past the
        // last page.
        const int index = page.Get(SDInfoPages::PageNumber) - 1;
        if (index < 0 || index >= document.GetPageCount())
            continue;
        {
            // The inner block ends the life of data before the next step touches the document.
            NorlaVrellPageData data(document.GetPageByIndex(index));
            data.SetPageId(page.Get(SDInfoPages::PageId));
            data.SetOrder(page.Get(SDInfoPages::OrderValue));
            data.SetPageIndex(index);
            data.SetEIId(page.Get(SDInfoPages::EIId));
        }
        // The first record of the answer supplies the value, provided it passed the checks above;
        // later records leave it alone.
        if (i == 0)
            document.SetCheckInValue(page.Get(SDInfoPages::PageId));
    }
}

void KivraOImportDoc::TakeEntityStates(KivraDocument& document, const SCRegisterDocPages& command,
                                       int32_t docId)
{
    SDArrayInfoEI state;
    // Without this record the states stay as they are and the layout is not refreshed.
    if (command.GetRecord(SCRegisterDocPages::DocumentEntities, state))
    {
        for (int i = 0; i < state.Count(SDArrayInfoEI::EIs); ++i)
        {
            SDInfoEI ei;
            // The answer is filtered by document id, so EIs that belong to another document do not
            // enter this one.
            if (!state.GetElement(SDArrayInfoEI::EIs, i, ei) || ei.Get(SDInfoEI::DocumentId) != docId)
                continue;
            const int32_t eiId = ei.Get(SDInfoEI::EIId);
            const bool first = ei.Get(SDInfoEI::Item1);
            document.SetEIInfo(eiId, ei.Get(SDInfoEI::LinkedId), ei.Get(SDInfoEI::PageId),
                               ei.Get(SDInfoEI::ContentCheckedOut), ei.Get(SDInfoEI::LayoutCheckedOut));
            // Item1 goes into both flag sets; the last argument tells them apart, layout check-out
            // for A and content check-out for B.
            document.SetEIFlagsA(eiId, first, ei.Get(SDInfoEI::LayoutCheckedOut));
            document.SetEIFlagsB(eiId, first, ei.Get(SDInfoEI::ContentCheckedOut));
            document.SetEIKind(eiId, ei.Get(SDInfoEI::Kind));
        }
        document.RefreshLayout();
    }
}

void KivraOImportDoc::ApplyTemplatesAndAdverts(KivraDocument& document, const SCRegisterDocPages& command)
{
    Status(L"Aplicando plantilla y publicidad");
    std::vector<SDApplyDocPage> layouts;
    // The layouts are copied out first because they are walked twice: once for adverts and model
    // ids, and again when the fetched models are applied.
    for (int i = 0; i < command.Count(SCRegisterDocPages::PageLayouts); ++i)
        if (SDApplyDocPage layout; command.GetElement(SCRegisterDocPages::PageLayouts, i, layout))
            layouts.push_back(std::move(layout));
    // What a failure stops, for the warning; empty while nothing is named.
    std::wstring failing;
    try
    {
        TarvoDocFromServer models;
        // A set, so that a model used by two layouts is named once in the warning.
        std::set<int32_t> modelIds;
        for (const SDApplyDocPage& layout : layouts)
        {
            if (UsesModelPage(layout))
            {
                models.AddDocumentId(layout.Get(SDApplyDocPage::Item1));
                modelIds.insert(layout.Get(SDApplyDocPage::Item1));
            }
            // Adverts are placed before the models are fetched, so a failed fetch does not cost
            // the document its adverts.
            if (layout.Get(SDApplyDocPage::Item6))
                PlaceAdverts(document, layout);
        }
        // Without a model id there is no fetch at all.
        if (!modelIds.empty())
        {
            failing = fmt::format(L"The model documents {} could not be fetched",
                                  fmt::join(modelIds.begin(), modelIds.end(), L", "));
            // The models as they are on the server: none of the fetch's options.
            constexpr bool kWithOption3 = false, kWithOption4 = false, kWithOption5 = false,
                           kWithOption8 = false;
            models.GetDocuments(kWithOption3, kWithOption4, kWithOption5, kWithOption8);
            // The fetch has succeeded, so a later exception must not be reported as a failed
            // fetch.
            failing.clear();
            ApplyModelPages(document, layouts, models);
            // The models have to stay open until the pages have taken their boxes from them.
            models.CloseDocuments(true);
        }
        // ApplyModelPages may have given pages a new order, so sorting waits until it has
        // finished.
        if (TarvoCEManager::Instance().IsTemplateCE(document.GetCEId()))
            document.SortPages();
    }
    catch (const std::exception& e)
    {
        // The document is on the server already: the import goes on, and says what was left undone.
        const std::wstring reason = Utf8ToWide(e.what());
        // During the fetch the text reads like "The model documents 30, 31 could not be fetched:
        // reason"; at other times it is the bare reason.
        const std::wstring text = failing.empty() ? reason : failing + L": " + reason;
        Logger::Instance().LogFormat(Logger::Warn, "Import of {}: {}", WideToUtf8(request_->m_NombreDoc),
                                     WideToUtf8(text));
        SetError(ERR_FICHERO_NO_EXISTE, text);
    }
}

// Used both when collecting the models and when applying them, so the two loops pick the same
// layouts. The flag alone is not enough: a model id of 0 means no model page.
bool KivraOImportDoc::UsesModelPage(const SDApplyDocPage& layout)
{
    return layout.Get(SDApplyDocPage::Item5) && layout.Get(SDApplyDocPage::Item1) != 0;
}

void KivraOImportDoc::PlaceAdverts(KivraDocument& document, const SDApplyDocPage& layout)
{
    // The lookup works because TakeServerPages has already stored the server's page ids. A page
    // that is not found is skipped without a warning.
    const KivraPage page = document.GetPageByServerId(layout.Get(SDApplyDocPage::Item0));
    if (!page.IsValid())
        return;
    // Modules of a grid without columns or rows have no size.
    if (layout.Count(SDApplyDocPage::Adverts) > 0 &&
        (layout.Get(SDApplyDocPage::ModuleColumns) <= 0 || layout.Get(SDApplyDocPage::ModuleRows) <= 0))
    {
        WarnAdvertsSkipped(layout);
        return;
    }
    // A layout with no adverts comes through whatever its grid, so its page is marked as well.
    page.PlaceAdverts(layout);
    page.SetAdvertsMark(true);
}

void KivraOImportDoc::ApplyModelPages(KivraDocument& document, const std::vector<SDApplyDocPage>& layouts,
                                      const TarvoDocFromServer& models)
{
    for (const SDApplyDocPage& layout : layouts)
    {
        if (!UsesModelPage(layout))
            continue;
        KivraPage page = document.GetPageByServerId(layout.Get(SDApplyDocPage::Item0));
        if (!page.IsValid())
            continue;
        KivraPage model;
        try
        {
            // Item2 is used twice: here as a yes or no, so 0 gives false and 3 gives true, and
            // further down as the page's order.
            models.GetPage(layout.Get(SDApplyDocPage::Item1), layout.Get(SDApplyDocPage::Item2) != 0, model);
        }
        catch (const NorlaSoapException&)
        {
            continue; // the server did not answer that model: its page is left as it is
        }
        if (!model.IsValid())
            continue;
        // The boxes come before the tags, so that ReplaceTags also reaches what the model has just
        // brought in.
        page.ApplyTemplateBoxes(model);
        page.ReplaceTags(layout);
        page.SetOrder(layout.Get(SDApplyDocPage::Item2));
        // The marks are set at the end, so pages skipped above do not carry them from this run.
        page.SetTemplateMarkB(true);
        page.SetTemplateMarkA(true);
    }
}

void KivraOImportDoc::WarnAdvertsSkipped(const SDApplyDocPage& layout)
{
    const std::wstring text = fmt::format(
        L"The adverts of the layout of page {} were not placed: its grid has {} columns and {} rows.",
        layout.Get(SDApplyDocPage::Item0), layout.Get(SDApplyDocPage::ModuleColumns),
        layout.Get(SDApplyDocPage::ModuleRows));
    // The log gets a line for each skipped layout, while the order keeps the error it already has:
    // with two skipped pages the user hears of the first and the log holds both.
    Logger::Instance().LogFormat(Logger::Warn, "Import of {}: {}", WideToUtf8(request_->m_NombreDoc),
                                 WideToUtf8(text));
    // A warning: the import goes on.
    if (!HasError())
        SetError(ERR_FICHERO_NO_EXISTE, text);
}

bool KivraOImportDoc::SaveWorkingCopy(KivraDocument& document, const SDInfoDoc& record,
                                      const std::wstring& extension)
{
    // The file reference stands in when the record has no document name.
    const std::wstring serverName = record.Get(SDInfoDoc::DocumentName).empty()
                                        ? record.Get(SDInfoDoc::FileReference)
                                        : record.Get(SDInfoDoc::DocumentName);
    // The extension is added before the check, so the complete file name is what gets tested: "P4"
    // and ".indd" are checked as "P4.indd".
    const auto name = MakeSafePathComponent(serverName + extension);
    if (!name)
    {
        SetError(ERR_GUARDARDOC, fmt::format(L"The server's name \"{}\" cannot name a file.", serverName));
        return false;
    }
    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    // The folder is chosen by the new document id, so the record must be the one the server
    // answered with.
    const std::wstring path = PathToWide(
        WideToPath(repository.GetPaginasPath(record.Get(SDInfoDoc::DocumentId))) / WideToPath(*name));
    if (!document.SaveAs(path, false))
    {
        SetErrorCode(ERR_GUARDARDOC);
        return false;
    }
    return true;
}

void KivraOImportDoc::RemoveTemporaryCopy() const
{
    // An empty path means that no temporary copy has been named yet.
    if (temporaryCopy_.empty())
        return;
    fs::path sideFile = WideToPath(temporaryCopy_);
    // The side file differs in its extension alone: "p12(00000).indd" goes with "p12(00000).mvl".
    sideFile.replace_extension(".mvl");
    for (const fs::path& file : {WideToPath(temporaryCopy_), sideFile})
    {
        std::error_code ignored;
        // With an error code the removal does not throw, and a file that does not exist is no
        // error. Clean-up can therefore run after a failure without hiding the error already set.
        fs::remove(file, ignored);
    }
}
