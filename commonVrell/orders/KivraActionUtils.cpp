/*
 * Runs check-in, check-out, undo and styles import on open documents, each as an order that is
 * filled, executed and then asked for its error code. The front-document routines attach to the
 * front document and branch on its kind: layout documents go on to the per-document routines,
 * styles documents to one styles order. The all-documents routines take a list of layout documents
 * with work, bring each to the front and reuse the front-document routines. Sending images goes
 * through Workflow() instead of an order.
 */
#include "commonVrell/orders/KivraActionUtils.h"

#include "commonVrell/document/KivraBoxPasses.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraOCheckinDocStyles.h"
#include "commonVrell/orders/KivraODeshacerRetirarPagina.h"
#include "commonVrell/orders/KivraOImportDocStyles.h"
#include "commonVrell/orders/KivraORetirarPagina.h"
#include "commonVrell/orders/TarvoChangeStageDialog.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

#include <set>

namespace
{
constexpr int kWarningIcon = 2;
constexpr int kInformationIcon = 3;

juce::String Text(const std::wstring& text)
{
    return juce::String(text.c_str());
}

void Inform(const wchar_t* text)
{
    ShowMessage(kInformationIcon, "Tarvo", Text(text));
}

// The EIs whose layout or content the document holds, ascending.
std::set<int32_t> CheckedOutEIs(const KivraDocument& document)
{
    // Both calls add to one set, so an EI with its layout and its content checked out is listed
    // once. Callers take an empty result as no work in the document.
    std::set<int32_t> eis;
    document.GetCheckedOutEIIds(eis);
    document.GetEditedEIIds(eis);
    return eis;
}

bool FrontDocument(KivraDocument& document)
{
    return document.AttachToFrontDocument();
}

// The open layout documents that hold checked-out work, in the host's order.
std::vector<KivraDocument> DocumentsWithWork()
{
    // The list is complete before a caller touches a document, so a check-in or undo that changes
    // the checked-out state does not disturb the walk over it.
    std::vector<KivraDocument> layouts, withWork;
    KivraDocument::GetOpenDocumentsOfKind(kKivraDocLayout, layouts);
    for (const KivraDocument& document : layouts)
        if (!CheckedOutEIs(document).empty())
            withWork.push_back(document);
    return withWork;
}

// One order type serves both directions: with undo false the styles go in, with the revision flag
// passed on; with undo true the check-out is given back.
void RunStylesCheckin(const KivraDocument& document, bool revision, bool undo)
{
    KivraOCheckinDocStyles order(true);
    order.SetDocumentId(document.GetDocId());
    order.SetRevision(revision);
    order.SetUndo(undo);
    order.Ejecutar();
    KivraActionUtils::ShowOrderError(order);
}

// The change-stage dialog for the pages and the EIs not of a page; its maps go into the order
// when the user confirms.
void AskStages(const KivraDocument& document, const std::set<int32_t>& pages, const std::set<int32_t>& eis,
               KivraODepositarPagina& order)
{
    TarvoChangeStageDialog stages(document.GetDocId(), pages, eis);
    // Any result but 1 leaves the order without stage maps; the check-in itself still goes on in
    // the caller.
    if (!stages.HasRows() || RunDialog(stages, L"") != 1)
        return;
    std::map<int32_t, int32_t> pageStages, eiStages;
    stages.GetChangedPages(pageStages);
    stages.GetChangedEIs(eiStages);
    order.SetPageStages(pageStages);
    order.SetEIStages(eiStages);
}
} // namespace

namespace KivraActionUtils
{
void ShowOrderError(const KivraOrden& order)
{
    if (order.GetErrorCode() == 0)
        return;
    ShowMessage(kWarningIcon, "Tarvo",
                Text(TarvoErrorManager::FormatMessage(order.GetErrorCode(), order.GetMessage())));
}

void CheckInFrontDocument(const KivraWholeCheckin& what)
{
    KivraDocument document;
    if (!FrontDocument(document))
        return;
    if (document.GetDocKind() == kKivraDocLayout)
        CheckInDocument(document, what);
    else if (document.GetDocKind() == kKivraDocStyles)
        RunStylesCheckin(document, what.revision, false);
}

void CheckInDocument(KivraDocument& document, const KivraWholeCheckin& what)
{
    const std::set<int32_t> eis = CheckedOutEIs(document);
    if (eis.empty())
        return;
    KivraODepositarPagina order(what);
    std::set<int32_t> stageEIs, stagePages;
    for (int32_t eiId : eis)
    {
        // The order takes every checked-out EI, but those of kind 1 stay out of the stage dialog,
        // where pages have their own set. With EI 10 of kind 1 and EI 11 of kind 3, the order gets
        // both and stageEIs holds just 11.
        order.AddEi(eiId);
        if (document.GetEIKind(eiId) != 1)
            stageEIs.insert(eiId);
    }
    std::vector<VrellPage> pages;
    document.GetPagesOfEIs(eis, pages);
    // A page whose id is 0 is left out of both the order and the stage dialog.
    for (const VrellPage& page : pages)
        if (const int32_t pageId = KivraPage(page.GetDatabase(), page.GetUID()).GetPageId(); pageId != 0)
        {
            order.AddPage(pageId);
            stagePages.insert(pageId);
        }
    if (TarvoLoginData::Instance().GetCheckInWorkflowFlag())
    {
        // Cancelling the list of images to send stops the check-in without a word.
        if (!Workflow().sendImagesToDAM(document, false))
            return;
        // A revision asks for no stages, but it has passed the image step above like a new
        // version.
        if (!what.revision)
            AskStages(document, stagePages, stageEIs, order);
    }
    order.Ejecutar();
    ShowOrderError(order);
}

void UndoCheckOutFrontDocument()
{
    KivraDocument document;
    if (!FrontDocument(document))
        return;
    if (document.GetDocKind() == kKivraDocLayout)
        UndoCheckOutDocument(document);
    else if (document.GetDocKind() == kKivraDocStyles)
        RunStylesCheckin(document, false, true);
}

void UndoCheckOutDocument(KivraDocument& document)
{
    const std::set<int32_t> eis = CheckedOutEIs(document);
    if (eis.empty())
        return;
    KivraODeshacerRetirarPagina order(false);
    for (int32_t eiId : eis)
        order.AddEi(eiId);
    order.Ejecutar();
    ShowOrderError(order);
}

void CheckOutSelectedBoxes(KivraDocument& document, const KivraBoxCheckout& what)
{
    std::vector<KivraPageItem> selected;
    document.GetSelectedPageItems(selected, false, false);
    if (selected.empty())
    {
        Inform(L"You must select some items to checkout.");
        return;
    }
    // Boxes of EI type below 2 are dropped, and the set merges boxes of one EI. Three boxes, one
    // of type 1 and two of type 2 in EI 40, give a single AddEi(40).
    std::set<int32_t> eis;
    for (const KivraPageItem& item : selected)
        if (item.GetEIType() >= 2)
            eis.insert(item.GetEIId());
    if (eis.empty())
    {
        Inform(L"Selected items does not belongs to any EI.");
        return;
    }
    KivraORetirarPagina order;
    order.SetCheckoutLayout(what.layout);
    order.SetCheckoutContent(what.content);
    for (int32_t eiId : eis)
        order.AddEi(eiId);
    order.Ejecutar();
    if (order.GetErrorCode() != 0)
        ShowMessage(kWarningIcon, "Tarvo", Text(order.GetMessage()));
}

bool HasOpenWork()
{
    return !DocumentsWithWork().empty();
}

void CheckInAllDocuments()
{
    for (KivraDocument& document : DocumentsWithWork())
    {
        // The flags are worked out for each document before its check-in: one with only edited
        // content goes in with layout false and content true.
        std::set<int32_t> layout, content;
        document.GetCheckedOutEIIds(layout);
        document.GetEditedEIIds(content);
        document.BringToFront();
        // An order's error is shown further down and does not stop the loop; the next document
        // still gets its turn.
        CheckInFrontDocument({.revision = false, .layout = !layout.empty(), .content = !content.empty()});
    }
}

void UndoCheckOutAllDocuments()
{
    std::vector<KivraDocument> documents = DocumentsWithWork();
    // One answer covers the whole list; a single document is undone without a question.
    if (documents.size() >= 2 &&
        AskYesNo(kInformationIcon, "Tarvo",
                 Text(TranslateText(
                     L"Careful, you could lose the work of several documents. Are you sure you want "
                     L"to proceed?"))) != 1)
        return;
    for (KivraDocument& document : documents)
    {
        document.BringToFront();
        UndoCheckOutFrontDocument();
    }
}

void SendFrontDocumentImagesToDAM()
{
    KivraDocument document;
    if (FrontDocument(document))
        Workflow().sendImagesToDAM(document, true);
}

void CheckDeletedEIs(KivraDocument& document)
{
    std::set<int32_t> eis;
    document.GetAllEIIds(eis);
    // No answer and an empty answer both leave the document as it is.
    if (const auto deleted = KivraBoxPasses::AskDeletedEIs(eis); deleted && !deleted->empty())
        document.DetachEIs(*deleted);
}

void ImportDocumentStyles(KivraDocument& document)
{
    KivraOImportDocStyles order(true, document);
    order.Ejecutar();
    ShowOrderError(order);
}
} // namespace KivraActionUtils
