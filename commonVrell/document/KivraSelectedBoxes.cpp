/*
 * Sorts the boxes selected in the list's document into those that can take an EI now, those that
 * first need a check-out of their own, and the rest. CollectSelectedBoxesForEI runs the sorting
 * with NeedsCheckout and MayJoin, which both rest on the two EI flags read by FullyCheckedOut. The
 * rest are taken out of the host's selection before the user is asked whether to go on, and the
 * list is filled last, so an early return adds nothing to it.
 */
#include "commonVrell/document/KivraSelectedBoxes.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kQuestionIcon = 1;
constexpr int kInformationIcon = 3;

void Inform(const wchar_t* text)
{
    ShowMessage(kInformationIcon, "Tarvo", juce::String(TranslateText(text).c_str()));
}

// Both flags must be set; an EI with just one of them counts as not checked out.
bool FullyCheckedOut(const KivraDocument& document, int32_t eiId)
{
    return document.IsEIFlagA(eiId) && document.IsEIFlagB(eiId);
}

// A page-EI box that can join only after a check-out of its own: its page is the user's, the
// box's EI is not.
bool NeedsCheckout(const KivraDocument& document, const KivraPageItem& box)
{
    if (box.GetEIId() == 0 || box.GetEIType() != 1)
        return false;
    KivraPage page;
    if (!box.GetPage(&page))
        return false;
    return FullyCheckedOut(document, page.GetEIId()) && !FullyCheckedOut(document, box.GetEIId());
}

// A box with EI id 0 belongs to no EI yet and can join whatever its type; otherwise the type must
// be 0 or 1 and the box's own EI fully checked out.
bool MayJoin(const KivraDocument& document, const KivraPageItem& box)
{
    if (box.GetEIId() == 0)
        return true;
    return (box.GetEIType() == 0 || box.GetEIType() == 1) && FullyCheckedOut(document, box.GetEIId());
}

// Removes just these UIDs from the application's current selection and sets the remainder again,
// so whatever else is selected stays so. Without a session the selection is left as it is.
void Deselect(const std::vector<KivraPageItem>& boxes)
{
    auto* session = host::GetExecutionContextSession();
    if (session == nullptr)
        return;
    host::Application& application = session->GetApplication();
    std::vector<host::UID> kept = application.GetSelection().uids;
    for (const KivraPageItem& box : boxes)
        kept.erase(std::remove(kept.begin(), kept.end(), box.GetUID()), kept.end());
    application.SetSelection(kept);
}
} // namespace

void CollectSelectedBoxesForEI(host::UIDList& boxes, std::set<int32_t>* needCheckout)
{
    if (boxes.database == nullptr)
        return;
    const KivraDocument document(boxes.database, host::Database::kRootUID);
    std::vector<KivraPageItem> selected;
    document.GetSelectedPageItems(selected, false, false);
    if (selected.empty())
    {
        Inform(L"You must select some items.");
        return;
    }
    std::vector<KivraPageItem> left, deselect;
    // Without a set, a box that needs a check-out goes on to MayJoin, which refuses it because its
    // EI is not fully checked out, so it ends up among the deselected.
    for (const KivraPageItem& box : selected)
        if (needCheckout != nullptr && NeedsCheckout(document, box))
            needCheckout->insert(box.GetBoxId());
        else
            left.push_back(box);
    std::vector<KivraPageItem> kept;
    for (const KivraPageItem& box : left)
        (MayJoin(document, box) ? kept : deselect).push_back(box);

    // An empty kept list is no dead end while the set holds box ids, since the caller still has
    // those to work on.
    if (kept.empty() && (needCheckout == nullptr || needCheckout->empty()))
    {
        Inform(L"You can not do this operation selected items belongs to other ei.");
        return;
    }
    if (!deselect.empty())
    {
        Deselect(deselect);
        const std::wstring question = TranslateText(L"You have selected boxes that belongs to other ei.\nWe "
                                                    L"have deselected, Do you want to continue?");
        // Any answer but 1 stops here. The deselection has already been made and is not undone.
        if (AskYesNo(kQuestionIcon, "Tarvo", juce::String(question.c_str())) != 1)
        {
            if (needCheckout != nullptr)
                needCheckout->clear();
            return;
        }
    }
    for (const KivraPageItem& box : kept)
        boxes.uids.push_back(box.GetUID());
}
