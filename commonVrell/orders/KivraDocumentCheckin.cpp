/*
 * Checks a whole open document in: it gathers the checked-out EIs and their pages, may ask for new
 * workflow stages, then runs one check-in order and shows its error. The same two sets of ids feed
 * the order and the stage dialog.
 */
#include "commonVrell/orders/KivraDocumentCheckin.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/orders/TarvoChangeStageDialog.h"

#include "soap/errors/TarvoErrorManager.h"
#include "soap/session/TarvoLoginData.h"

#include "common/ui/NorlaModalDialogs.h"

#include <set>

void CheckInDocument(KivraDocument& document, const KivraWholeCheckin& what)
{
    // Every entity whose layout or content is checked out, and the pages they lie on.
    std::set<int32_t> eis, pages;
    document.GetCheckedOutEIIds(eis);
    document.GetEditedEIIds(eis);
    // Pages come from two places, the page id recorded for the EI and the pages GetPagesOfEIs
    // finds below; the set keeps a page found both ways once. Page id 0 is left out.
    for (int32_t eiId : eis)
        if (const int32_t pageId = document.GetEIPageId(eiId); pageId != 0)
            pages.insert(pageId);
    std::vector<VrellPage> lying;
    document.GetPagesOfEIs(eis, lying);
    for (const VrellPage& page : lying)
        if (const int32_t pageId = KivraPage(page.GetDatabase(), page.GetUID()).GetPageId(); pageId != 0)
            pages.insert(pageId);

    KivraODepositarPagina order(false, what.revision, what.layout, what.content);
    for (int32_t pageId : pages)
        order.AddPage(pageId);
    for (int32_t eiId : eis)
        order.AddEi(eiId);
    if (TarvoLoginData::Instance().GetCheckInWorkflowFlag() && !what.revision)
    {
        TarvoChangeStageDialog stages(document.GetDocId(), pages, eis);
        // Closing the dialog without confirming leaves the stage maps unset, and the check-in
        // still runs.
        if (stages.HasRows() && RunDialog(stages, L"") == 1)
        {
            std::map<int32_t, int32_t> pageStages, eiStages;
            stages.GetChangedPages(pageStages);
            stages.GetChangedEIs(eiStages);
            order.SetPageStages(pageStages);
            order.SetEIStages(eiStages);
        }
    }
    order.Run();
    if (order.HasError())
        ShowErrorWithoutDetails(order.GetErrorCode(), order.GetMessage());
}
