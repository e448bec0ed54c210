// The pages of a server document: listing and finding them by their server ids, putting them
// into the server's order, and merging a newer server copy of the document (KivraPageMerge).

#include "commonVrell/document/KivraDocument.h"

#include "commonVrell/document/KivraPageMerge.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/Pages.h"
#include "session/api/KivraDocRecord.h"

#include "common/NorlaException.h"

#include <algorithm>

namespace
{
// Host error code of the move: 0 on success.
int MovePage(const KivraPage& page, host::UID spread, int position)
{
    // The cast also gives null for a page without a database, so such a page ends as a failed move
    // and not as a crash.
    auto* doc = dynamic_cast<host::Document*>(page.GetDatabase());
    if (doc == nullptr || spread == host::kInvalidUID)
        return 1;
    try
    {
        host::Pages::MovePage(*doc, page.GetUID(), spread, position);
        return 0;
    }
    catch (const host::HostError&)
    {
        // Host errors become a return code, from which SortPages raises its own SOAP exception;
        // other exception types pass through.
        return 1;
    }
}
} // namespace

KivraPage KivraDocument::LocatePage::operator()(int32_t pageId) const
{
    return document_ == nullptr ? KivraPage() : document_->GetPageByServerId(pageId);
}

void KivraDocument::GetPages(std::vector<KivraPage>& pages) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    // Pages are appended, so what the vector already holds stays.
    for (host::UID page : doc->GetAllPages())
        pages.emplace_back(database_, page);
}

void KivraDocument::GetCheckedOutPages(std::vector<KivraPage>& pages) const
{
    std::vector<KivraPage> all;
    GetPages(all);
    for (const KivraPage& page : all)
        if (IsEICheckedOut(page.GetEIId()))
            pages.push_back(page);
}

void KivraDocument::GetPagesOfEIs(const std::set<int32_t>& eiIds, std::vector<VrellPage>& pages) const
{
    std::vector<VrellPage> all;
    VrellDocument::GetPages(all);
    // Each page is wrapped again as a KivraPage because GetEIId maps the stored id to the current
    // one; eiIds therefore has to hold current ids.
    for (const VrellPage& page : all)
        if (eiIds.contains(KivraPage(page.GetDatabase(), page.GetUID()).GetEIId()))
            pages.push_back(page);
}

KivraPage KivraDocument::GetPageByServerId(int32_t pageId) const
{
    std::vector<KivraPage> pages;
    GetPages(pages);
    for (const KivraPage& page : pages)
        if (page.GetPageId() == pageId)
            return page;
    return {};
}

void KivraDocument::SortPages()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    // The orders are read once, before the first move, because the moves change the page list that
    // GetPages walks.
    std::vector<std::pair<int32_t, KivraPage>> pages;
    {
        std::vector<KivraPage> all;
        GetPages(all);
        for (const KivraPage& page : all)
            pages.emplace_back(page.GetOrder(), page);
    }
    // Stable, so that pages with equal order keep the sequence they have in the document.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Starting with true makes the first page open a spread whatever its order. Orders 1, 2, 3, 4
    // give the spreads 1, then 2 and 3, then 4; an odd page joins a spread only right after an
    // even one, so 1 followed by 3 gives two spreads.
    bool previousOdd = true;
    host::UID target = host::kInvalidUID;
    for (const auto& [order, page] : pages)
    {
        const bool odd = (order & 1) != 0;
        std::vector<host::UID> temporary;
        if (odd && !previousOdd)
        {
            target = doc->GetSpreads().back();
        }
        else
        {
            try
            {
                target = host::Pages::AppendSpread(*doc);
                // The pages the new spread brought along are noted before the move, so that the
                // moved page is not among them.
                temporary = doc->GetPages(target);
            }
            catch (const host::HostError&)
            {
                // The move into the missing spread fails below.
            }
        }
        if (MovePage(page, target, odd ? -2 : 0) != 0)
            ThrowWithLocation(NorlaSoapException(ERR_ERROR_INTERNO, std::string("Can't move page")));
        previousOdd = odd;
        // Deleted only after the move, when the spread already holds the sorted page.
        for (host::UID uid : temporary)
            VrellPage(database_, uid).Delete();
    }
}

bool KivraDocument::MergePages(const std::set<int32_t>& eiIds, const KivraDocument& source, int,
                               bool takeOthers)
{
    return KivraPageMerge(*this, source, eiIds, takeOthers).Run();
}
