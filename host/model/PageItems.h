#pragma once
// Page-item state beyond geometry: locks, layers, fill and stroke, alternative text, and
// deleting items together with what they own (stories, links).

#include "host/model/Document.h"

#include <string>
#include <utility>
#include <vector>

namespace host
{
class TARVO_HOST_API PageItems
{
public:
    // Position lock.
    static bool IsLocked(const Document& doc, UID item);
    static bool CanLock(const Document& doc, const UIDList& items);
    static bool CanUnlock(const Document& doc, const UIDList& items);
    static void SetLocked(Document& doc, const UIDList& items, bool locked);

    // The two content lock flags of an item or a story.
    static std::pair<bool, bool> GetContentLocks(const Document& doc, UID uid);
    static void SetContentLocks(Document& doc, UID uid, bool first, bool second);

    // Layers: an item sits on a document layer, in its content or its guide part.
    static UID FindLayer(const Document& doc, const std::wstring& name);
    // The layer new items go to; none when never chosen.
    static UID GetActiveLayer(const Document& doc);
    // Moves the item and everything in it.
    static void MoveToLayer(Document& doc, UID item, UID layer);
    static bool IsOnGuideLayer(const Document& doc, UID item);
    static void SetOnGuideLayer(Document& doc, UID item, bool guide);

    // Fill and stroke by swatch; none for no paint.
    static UID GetFill(const Document& doc, UID item);
    static void SetFill(Document& doc, UID item, UID swatch);
    static UID GetStroke(const Document& doc, UID item);
    static double GetStrokeWeight(const Document& doc, UID item);

    static std::wstring GetAltText(const Document& doc, UID item);
    static void SetAltText(Document& doc, UID item, const std::wstring& text, int source);

    // Items the host leaves out of item collections (its own helper items).
    static bool IsSkipped(const Document& doc, UID item);
    static void SetSkipped(Document& doc, UID item, bool skipped);

    // Deletes the items in one command; a text frame leaves its thread, a story without frames
    // and the links of deleted graphics go too.
    static void DeleteItems(Document& doc, const std::vector<UID>& items);
};
} // namespace host
