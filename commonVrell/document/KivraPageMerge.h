#pragma once
// The merge of a newer server copy of a document into the open one, box by box, in five
// phases: boxes the server moved to another EI follow it; the checked-out EIs keep the user's
// work; the boxes that follow the server leave the document; their copies come in page by page;
// the copies are threaded as the server has them.

#include "commonVrell/document/KivraPageItem.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class KivraDocument;

class KivraPageMerge
{
public:
    // The EIs are those the merge is about; with takeOthers the boxes of every other EI follow
    // the server too.
    KivraPageMerge(KivraDocument& target, const KivraDocument& source, const std::set<int32_t>& eiIds,
                   bool takeOthers);

    // False when a text thread of the copies could not be rebuilt.
    bool Run();

private:
    using BoxMap = std::map<KivraBoxKey, KivraPageItem>;

    void FollowMovedBoxes();
    void KeepCheckedOutWork();
    void KeepWorkOf(const KivraPageItem& box, bool layout, const BoxMap& sourceBoxes,
                    const BoxMap& targetBoxes);
    void RemoveFollowers();
    void CopyFollowers();
    void CopyRun(const std::vector<KivraPageItem>& run, const KivraPage& runPage);
    bool ThreadCopies() const;
    void NumberNewCopies() const;

    // The boxes of the items that follow the server, each once.
    std::vector<KivraPageItem> Followers(const std::vector<KivraPageItem>& items,
                                         const KivraDocument& owner) const;
    bool Follows(const KivraPageItem& box, const KivraDocument& owner) const;

    KivraDocument& target_;
    const KivraDocument& source_;
    const std::set<int32_t>& eiIds_;
    const bool takeOthers_;
    std::vector<KivraPageItem> sourceAll_, targetAll_, sourceTop_, targetTop_;
    std::vector<KivraPageItem> copies_;
    BoxMap sourceTopBoxes_;
    BoxMap made_;
};
