#pragma once
// Collections of page items by walking the host's object hierarchy: under a spread, group or
// frame, and anchored in a story or a range of it. A list never holds a UID twice.

#include "commonVrell/handles/VrellObject.h"

#include <vector>

class VrellPageItem;

// What a walk through anchored items takes: it descends into groups, lists the inline frames,
// lists the groups themselves, enters graphic table cells.
struct VrellItemWalk
{
    bool descendIntoGroups = false;
    bool listInlineFrames = false;
    bool listGroups = false;
    bool enterGraphicCells = false;
};

namespace vrell_walk
{
// The frames anchored in a text, those inside anchored groups too; no groups, no cells.
inline constexpr VrellItemWalk kAnchoredFrames{.descendIntoGroups = true, .listInlineFrames = true};
// The frames anchored in a text and inside anchored groups, and the groups themselves.
inline constexpr VrellItemWalk kAnchoredFramesAndGroups{
    .descendIntoGroups = true, .listInlineFrames = true, .listGroups = true};
// The frames and groups anchored in a text, not what lies inside the groups.
inline constexpr VrellItemWalk kAnchoredOuter{.listInlineFrames = true, .listGroups = true};
} // namespace vrell_walk

void CollectPageItems(const host::UIDRef& parent, host::UIDList& list, bool descendIntoGroups,
                      bool enterTexts, bool listGroups, bool enterGraphicCells);
void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, bool descendIntoGroups,
                        bool listInlineFrames, bool listGroups, bool enterGraphicCells);
void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, const VrellItemWalk& walk);
void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list,
                       bool descendIntoGroups, bool listInlineFrames, bool listGroups,
                       bool enterGraphicCells);
void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list,
                       const VrellItemWalk& walk);
void AppendItemsToUIDList(const std::vector<VrellPageItem>& items, host::UIDList& list);
