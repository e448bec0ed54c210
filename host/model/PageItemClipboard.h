#pragma once
// The application's clipboard for page items: a copy of the items with what they own (their
// stories with tables, footnotes and anchored items, links and link resources, black-box
// data), pasted as new objects into any document (ObjectCopier). Styles and swatches travel
// by name.

#include "host/model/Document.h"

#include <vector>

namespace host
{
class TARVO_HOST_API PageItemClipboard
{
public:
    // A clipboard in use by another operation refuses a copy.
    bool IsBusy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }

    // Replaces the clipboard's content. Returns 0, or kLocked when busy.
    int32_t Copy(const Document& doc, const std::vector<UID>& items);
    bool IsEmpty() const { return GetItemCount() == 0; }
    int GetItemCount() const;
    void Clear();

    // New items on the spread and layer, moved by (dx, dy), stacked as they were copied; the
    // new top-level UIDs front-most first (the reverse of the copied order).
    std::vector<UID> Paste(Document& doc, UID spread, UID layer, double dx, double dy);
    // Pastes into the frame, replacing its content, keeping the copied bounds.
    std::vector<UID> PasteInto(Document& doc, UID frame);

private:
    std::vector<UID> PasteUnder(Document& doc, UID parent, UID layer, double dx, double dy);

    juce::ValueTree scrap_{"Scrap"};
    bool busy_ = false;
};
} // namespace host
