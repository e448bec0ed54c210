/*
 * Copies an item of a page's master onto the page's own spread and remembers on the page that this
 * was done. The record is a page property holding an array of master item UIDs as 64-bit integers:
 * Override appends to it and IsOverridden searches it. Override asks IsOverridden before it
 * copies, so a second call for the same page and item throws instead of making a second copy.
 */
#include "host/model/MasterItems.h"

#include "host/kernel/HostError.h"
#include "host/model/ObjectCopier.h"
#include "host/model/Pages.h"

#include <algorithm>

namespace host
{
namespace
{
// On the page: the master items overridden there.
const juce::Identifier overriddenMasterItems{"overriddenMasterItems"};
} // namespace

bool MasterItems::IsOverridden(const Document& doc, UID page, UID masterItem)
{
    const juce::var list = doc.GetProperty(page, overriddenMasterItems);
    if (const juce::Array<juce::var>* items = list.getArray())
        return items->contains(static_cast<juce::int64>(masterItem));
    return false;
}

UID MasterItems::Override(Document& doc, UID page, UID masterItem)
{
    // A UID that is not in the document or is not a page counts as having no master, so it ends in
    // the same HostError.
    const UID master = doc.Contains(page) && doc.GetType(page) == ObjectType::Page
                           ? doc.GetAppliedMaster(page)
                           : kInvalidUID;
    if (master == kInvalidUID || doc.GetPages(master).empty())
        throw HostError("the page shows no master");
    const std::vector<UID> items = doc.GetPageItems(master);
    if (std::find(items.begin(), items.end(), masterItem) == items.end())
        throw HostError("no item " + std::to_string(masterItem) + " on the page's master");
    if (IsOverridden(doc, page, masterItem))
        throw HostError("the master item is overridden on the page already");
    const std::vector<UID> copies =
        ObjectCopier::Paste(doc, ObjectCopier::Capture(doc, {masterItem}), Pages::GetSpreadOf(doc, page));
    if (copies.empty())
        throw HostError("the master item could not be copied");
    // Where the page shows it: moved from the master's first page to the page.
    const auto offset =
        doc.GetBounds(page).getTopLeft() - doc.GetBounds(doc.GetPages(master).front()).getTopLeft();
    // With the master's first page at (0, 0) and the page at (600, 0), the copy moves by (600, 0).
    Pages::Move(doc, copies.front(), offset.x, offset.y);
    // The list is copied, extended and set again as a whole; a page without the property starts
    // from an empty one.
    juce::Array<juce::var> overridden;
    if (const juce::Array<juce::var>* before = doc.GetProperty(page, overriddenMasterItems).getArray())
        overridden = *before;
    overridden.add(static_cast<juce::int64>(masterItem));
    doc.SetProperty(page, overriddenMasterItems, overridden);
    return copies.front();
}
} // namespace host
