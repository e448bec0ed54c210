/*
 * Creates an EI from the selected boxes, takes boxes out of EIs and places an EI's insertion
 * point. CreateEIFromSelection is the long path: collect boxes, check out pages where needed,
 * widen the list to whole frame groups, create the EI on the server and mark the boxes, renew the
 * locks, and check the pages in again. An insertion point takes two calls,
 * RememberInsertionPointEI and then CreateInsertionPoint, joined by the PendingInsertionPoints
 * map, which is keyed by document id.
 */
#include "commonVrell/orders/KivraEIFromSelection.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraSelectedBoxes.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/orders/KivraORetirarPagina.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCCreateEI.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"

#include "host/kernel/Session.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

#include <algorithm>

namespace
{
constexpr int kWarningIcon = 2;
constexpr int kInformationIcon = 3;

juce::String Text(const std::wstring& text)
{
    return juce::String(text.c_str());
}

void Inform(const std::wstring& text)
{
    ShowMessage(kInformationIcon, "Tarvo", Text(text));
}

void InformTranslated(const wchar_t* text)
{
    Inform(TranslateText(text));
}

bool FullyCheckedOut(const KivraDocument& document, int32_t eiId)
{
    // Both flags are needed; with one alone the page's EI still goes into the check-out.
    return document.IsEIFlagA(eiId) && document.IsEIFlagB(eiId);
}

bool HoldsPrivilege(int32_t code, const KivraDocument& document)
{
    return TarvoPrivileges::Instance().HasPrivilege(code, document.GetCEId(), document.GetDocDataValue2());
}

// The pages whose EI is not fully checked out, checked out with their EIs; their page ids.
bool CheckOutPagesForBoxes(KivraDocument& document, std::set<int32_t>& pageIds)
{
    KivraORetirarPagina order;
    order.SetCheckoutLayout(true);
    order.SetCheckoutContent(true);
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    for (const KivraPage& page : pages)
    {
        const int32_t eiId = page.GetEIId();
        if (eiId != 0 && FullyCheckedOut(document, eiId))
            continue;
        pageIds.insert(page.GetPageId());
        order.AddEi(eiId);
    }
    order.Ejecutar();
    if (order.GetErrorCode() == 0)
        return true;
    ShowMessage(kWarningIcon, "Tarvo", Text(order.GetMessage()));
    return false;
}

void AppendBoxesById(const KivraDocument& document, const std::set<int32_t>& boxIds, host::UIDList& boxes)
{
    // Matches on box ids, not UIDs, and runs after the check-out, so the items are read from the
    // document as it is then.
    std::vector<KivraPageItem> items;
    document.GetPageItems(items, kivra_boxes::kAllOutsideTexts);
    for (const KivraPageItem& item : items)
        if (boxIds.contains(item.GetBoxId()))
            boxes.uids.push_back(item.GetUID());
}

void GroupWithFrames(host::UIDList& boxes)
{
    std::vector<KivraPageItem> items, grouped;
    for (host::UID uid : boxes.uids)
        items.emplace_back(boxes.database, uid);
    KivraItemUtils::GroupItemsByFrameChain(items, grouped, true);
    // The list is rebuilt from the grouped items in first-seen order without repeats: UIDs 5, 9, 5
    // become 5, 9.
    boxes.uids.clear();
    for (const KivraPageItem& item : grouped)
        if (std::find(boxes.uids.begin(), boxes.uids.end(), item.GetUID()) == boxes.uids.end())
            boxes.uids.push_back(item.GetUID());
}

void CheckInPagesAgain(const std::set<int32_t>& pageIds)
{
    // Sends layout and content as a new version. Only page ids are added, whereas
    // CheckOutPagesForBoxes gave its order EI ids.
    KivraODepositarPagina order(kivra_checkin::kLayoutAndContent);
    order.SetSkipChecks(true);
    for (int32_t pageId : pageIds)
        order.AddPage(pageId);
    order.Ejecutar();
    if (order.GetErrorCode() != 0)
        ShowMessage(kWarningIcon, "Tarvo", Text(order.GetMessage()));
}
} // namespace

namespace KivraEIFromSelection
{
std::map<int32_t, int32_t>& PendingInsertionPoints()
{
    // Built on the first call and kept until the program ends; callers work on the same map
    // through the reference.
    static std::map<int32_t, int32_t> pending;
    return pending;
}

void CollectBoxesForEI(host::UIDList& boxes, std::set<int32_t>* needCheckout)
{
    CollectSelectedBoxesForEI(boxes, needCheckout);
}

bool CreateEI(KivraDocument& document, const host::UIDList& boxes, int32_t& eiId)
{
    int32_t pageId = 0, firstEI = 0;
    std::wstring pageName;
    KivraItemUtils::GetFirstPageInfo(boxes, pageId, firstEI, pageName);
    // No answer ends the routine before the server or the document has changed.
    const auto answer = Workflow().askNewEI(document, pageId, pageName);
    if (!answer)
        return false;

    SCCreateEI command;
    command.Set(SCCreateEI::Name, answer->name);
    command.Set(SCCreateEI::UserId, TarvoLoginData::Instance().GetUserId());
    command.Set(SCCreateEI::SchemaId, answer->schemaId);
    command.Set(SCCreateEI::PubInstanceId, document.GetInstPupId());
    command.Set(SCCreateEI::Item7, pageId);
    command.Set(SCCreateEI::EntityTypeId, answer->typeId);
    command.Set(SCCreateEI::IsTemplate, answer->isTemplate);
    command.Set(SCCreateEI::Item11, true);
    command.Set(SCCreateEI::Item12, true);
    command.Set(SCCreateEI::Item13, true);
    command.Set(SCCreateEI::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
    TarvoServerCall call;
    // A failed call leaves eiId, the boxes and the document's record untouched, since they are
    // written only below.
    if (!call.Perform(command, nullptr, true))
        return false;

    eiId = command.Get(SCCreateEI::EntityId);
    // Two ids come back: eiId is the one the document's EI data is set under and the caller
    // receives, storedId is the one written on the boxes. SetEIInfo records both together.
    const int32_t storedId = command.Get(SCCreateEI::Item3);
    KivraItemUtils::SetEIOnItems(boxes, 0, answer->typeId, storedId);
    document.SetEIInfo(eiId, storedId, pageId, true, true);
    document.SetEIKind(eiId, answer->typeId);
    document.SaveRecord();
    ShowMessage(kInformationIcon, Text(TranslateText(L"Create EI")),
                Text(TranslateText(L"The information Item was successfully inserted.")));
    return true;
}

void CreateEIFromSelection(KivraDocument& document)
{
    host::UIDList boxes;
    boxes.database = document.GetDatabase();
    std::set<int32_t> needCheckout, pageIds;
    CollectBoxesForEI(boxes, &needCheckout);
    bool failed = false;
    if (!needCheckout.empty())
    {
        // The boxes named in needCheckout join the list only when the check-out worked. After a
        // failure no EI is created, even if other boxes were collected.
        failed = !CheckOutPagesForBoxes(document, pageIds);
        if (!failed)
            AppendBoxesById(document, needCheckout, boxes);
    }
    if (!boxes.empty())
        GroupWithFrames(boxes);
    if (!boxes.empty() && !failed)
        if (int32_t eiId = 0; CreateEI(document, boxes, eiId))
            Workflow().showEIInContentPalette(eiId);
    // Runs on every path, also after a failure or a declined dialog. Code 57 is the one
    // KivraCheckoutCompletion calls kPrivilegeEditLayout and passes to the same locks.
    document.ApplyEILocks(HoldsPrivilege(57, document));
    // The pages go back even when no EI was created: what counts is that this routine checked them
    // out.
    if (!pageIds.empty() && !failed)
        CheckInPagesAgain(pageIds);
}

void RemoveSelectionFromEI(KivraDocument& document, bool withAnchoredItems)
{
    if (document.GetDatabase() == nullptr)
        return;
    if (document.RemoveSelectionFromEI(withAnchoredItems))
        InformTranslated(L"The selected boxes have been correctly removed from the information entity.");
}

void DetachEIsFromMasterPages(KivraDocument& document)
{
    std::vector<KivraPageItem> selected;
    document.GetSelectedPageItems(selected, false, false);
    if (selected.empty())
    {
        Inform(L"You must select some items to detach.");
        return;
    }
    // The whole selection is tested before anything changes: one box that is not on a master page
    // ends the routine with nothing detached.
    std::set<int32_t> eis;
    for (const KivraPageItem& box : selected)
    {
        if (!box.IsOnMasterPage())
        {
            Inform(L"You can only detach EI on master pages.");
            return;
        }
        if (box.GetEIType() >= 2)
            eis.insert(box.GetEIId());
    }
    if (eis.empty())
    {
        Inform(L"Selected items does not belongs to any EI.");
        return;
    }
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    std::vector<KivraPageItem> masters;
    document.GetPageItems(masters, kivra_boxes::kOuterOfMastersOutsideTexts);
    // Works on every item of this list that belongs to a chosen EI, not only on the selected
    // boxes. The reset also happens when the tag interface is absent; just the view refresh is
    // skipped.
    for (KivraPageItem& item : masters)
    {
        if (!eis.contains(item.GetEIId()))
            continue;
        item.SetLocked(false);
        item.SetContentFlag(false);
        item.ResetItemData();
        if (tags != nullptr)
            tags->RefreshTagView(item.GetUIDRef());
    }
}

void RememberInsertionPointEI(KivraDocument& document)
{
    host::UIDList items;
    KivraItemUtils::GetSelectedItems(items);
    int32_t eiType = 0;
    const int32_t storedId = KivraItemUtils::GetCommonStoredEIId(items, eiType);
    // Type 100 is refused and 101 accepted. A refused selection leaves an EI remembered earlier in
    // place; an accepted one replaces it.
    if (storedId != 0 && storedId != -1 && eiType > 100)
        PendingInsertionPoints()[document.GetDocId()] = storedId;
    else
        InformTranslated(L"You must select one entity information.");
}

bool CanCreateInsertionPoint(const KivraDocument& document, bool textToolActive)
{
    // Covers the document kind, the tool and the remembered EI; the session and the selection
    // suite are tested only in CreateInsertionPoint.
    return document.GetDocKind() == kKivraDocLayout && textToolActive &&
           PendingInsertionPoints().contains(document.GetDocId());
}

void CreateInsertionPoint(KivraDocument& document, bool textToolActive)
{
    if (document.GetDocKind() != kKivraDocLayout)
        return;
    auto pending = PendingInsertionPoints().find(document.GetDocId());
    if (pending == PendingInsertionPoints().end())
    {
        InformTranslated(L"You must select one entity information.");
        return;
    }
    // The id is copied first because erase invalidates the iterator. The entry is then used up,
    // also when a check below fails, so the EI has to be remembered again before another try.
    const int32_t storedId = pending->second;
    PendingInsertionPoints().erase(pending);
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr)
    {
        InformTranslated(L"You must select one text item.");
        return;
    }
    if (!textToolActive)
    {
        InformTranslated(L"The text selection tool must be active.");
        return;
    }
    auto* suite = session->GetApplication().GetSelectionManager().Query<ITarvoSelectionSuite>(
        tarvo::session::kSelectionSuiteIID);
    // The tests run left to right: the null check guards the calls after it, and InsertInsPoint is
    // tried only when CanInsertInsPoint agrees. A result of 0 counts as success.
    if (suite == nullptr || !suite->CanInsertInsPoint() || suite->InsertInsPoint(storedId) != 0)
        InformTranslated(L"Cannot create insertion point.");
}
} // namespace KivraEIFromSelection
