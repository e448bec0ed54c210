#pragma once
// Small utilities over lists of page items of one document that the document passes, the
// content palette and the orders share: binding boxes to an EI and reading the EI they share,
// the page they start on, expanding boxes to the frames and anchored items tied to them, the
// layout selection, whether an item's content may be edited, refreshing items after a change,
// and proposing an EI's name. They keep no state; missing interfaces give empty results.

#include "commonVrell/document/KivraPageItem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KivraItemUtils
{
// Each box's record gets the EI type and id; the int is not used.
void SetEIOnItems(const host::UIDList& boxes, int unused, int32_t eiType, int32_t eiId);
// The EI (mapped to its current id) of the boxes that have one, with its type; -1 with type 0
// when two boxes differ; 0, leaving the type, when none has one.
int32_t GetCommonEIId(const host::UIDList& boxes, int32_t& eiType);
// The same with the EI ids as the boxes store them.
int32_t GetCommonStoredEIId(const host::UIDList& boxes, int32_t& eiType);
// The server id and name of the lowest-numbered page holding one of the boxes, and the first EI
// found on them; 0 and empty when nothing matched.
void GetFirstPageInfo(const host::UIDList& boxes, int32_t& pageId, int32_t& eiId, std::wstring& pageName);
// The boxes with every frame threaded with them and, when asked, the items anchored in their
// stories. An item reached twice appears twice.
void GroupItemsByFrameChain(const std::vector<KivraPageItem>& items, std::vector<KivraPageItem>& grouped,
                            bool withAnchoredItems);
// The selected page items, or the frame of a text selection.
void GetSelectedItems(host::UIDList& items);
// The selection's current target; the null reference when there is none.
host::UIDRef QuerySelectionTarget();
// Whether the content of the item may be edited: its EI's content is checked out (and, when
// asked, its layout too), or it belongs to no EI or to its page. A text frame asks it of every
// item anchored in its story.
bool IsContentEditable(const host::UIDRef& item, bool alsoLayout);
// The items' marks are drawn anew, and the tags of text frames.
void RefreshItems(const std::vector<KivraPageItem>& items);
// Each item whose stored EI id the test accepts leaves its EI: EI id and type 0, no preview name
// and no snapshot hash, its record saved. The items so changed, each once, in order.
std::vector<KivraPageItem> ClearEIOfItems(const std::vector<KivraPageItem>& items,
                                          const std::function<bool(int32_t storedEIId)>& leaves);
// "<prefix>_<n>_p<suffix>", n counting the EIs of the kind on the page, this one included.
void MakeEIName(std::wstring& name, const host::UIDRef& document, const std::wstring& prefix, int32_t eiKind,
                int32_t pageId, const std::wstring& suffix);
// The name proposed for a new EI of the type on the page: "<type text>_<n>_p<page text>", n one
// more than the document's EIs of that type on the page.
std::wstring SuggestEIName(const host::UIDRef& document, const std::wstring& typeText, int32_t typeId,
                           int32_t pageId, const std::wstring& pageText);
} // namespace KivraItemUtils
