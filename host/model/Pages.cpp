/*
 * Works out page sides, numbers, ownership and geometry from the document tree, and moves or
 * deletes pages with their items. Since item bounds are in spread coordinates, nothing follows a
 * page by itself: the code first finds which items belong to a page and then shifts or deletes
 * them explicitly. GetOwner and GetPageAt decide that membership, and GetItemsOnPage combines
 * them. MovePage and DeletePage must therefore gather items before they touch any page, because
 * the answers depend on the current bounds and parents.
 */
#include "host/model/Pages.h"

#include "host/kernel/CommandSequence.h"
#include "host/model/LayoutIds.h"
#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <map>

namespace host
{
namespace
{
namespace L = layout;

const juce::Identifier facingPages{"facingPages"};
const juce::Identifier sectionPrefix{"sectionPrefix"};
const juce::Identifier romanNumbers{"romanNumbers"};
const juce::Identifier marginLeft{"marginLeft"}, marginTop{"marginTop"}, marginRight{"marginRight"},
    marginBottom{"marginBottom"};

// Greedy conversion: the table runs from large to small and includes the subtractive pairs, so
// each value is taken as often as it fits. For 14 it takes 10 and then 4, giving "xiv". Zero or a
// negative number gives empty text.
std::wstring Roman(int number)
{
    static const std::pair<int, const wchar_t*> digits[] = {
        {1000, L"m"}, {900, L"cm"}, {500, L"d"}, {400, L"cd"}, {100, L"c"}, {90, L"xc"}, {50, L"l"},
        {40, L"xl"},  {10, L"x"},   {9, L"ix"},  {5, L"v"},    {4, L"iv"},  {1, L"i"}};
    std::wstring text;
    for (const auto& [value, digit] : digits)
        for (; number >= value; number -= value)
            text += digit;
    return text;
}
} // namespace

void Pages::SetFacingPages(Document& doc, bool facing)
{
    doc.SetProperty(Database::kRootUID, facingPages, facing);
}

PageType Pages::GetPageType(const Document& doc, UID page)
{
    if (!static_cast<bool>(doc.GetRoot().getProperty(facingPages, false)))
        return PageType::Unisided;
    const int index = GetPageIndex(doc, page);
    // A page outside the document's page list has no side, even when facing pages are on.
    if (index < 0)
        return PageType::Unisided;
    // The index is 0-based, so the first page (0) is a right page and the second (1) a left one.
    return index % 2 == 0 ? PageType::Right : PageType::Left;
}

bool Pages::IsMasterPage(const Document& doc, UID page)
{
    return doc.GetType(page) == ObjectType::Page &&
           doc.GetType(doc.GetParent(page)) == ObjectType::MasterSpread;
}

int Pages::GetPageIndex(const Document& doc, UID page)
{
    const auto pages = doc.GetAllPages();
    const auto it = std::find(pages.begin(), pages.end(), page);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

std::wstring Pages::GetPageString(const Document& doc, UID page, bool withPrefix)
{
    const int index = GetPageIndex(doc, page);
    // Without a position in the document there is no number, and the section prefix is left out as
    // well.
    if (index < 0)
        return {};
    const auto node = doc.Find(page);
    // The number counts from the start of the document and is not restarted by a section. Index 3
    // shows as "4", or "iv" with roman numbers.
    const std::wstring number = static_cast<bool>(node.getProperty(romanNumbers, false))
                                    ? Roman(index + 1)
                                    : std::to_wstring(index + 1);
    if (!withPrefix)
        return number;
    return node.getProperty(sectionPrefix).toString().toWideCharPointer() + number;
}

std::wstring Pages::GetPageNameAt(const Document& doc, UID spread, juce::Point<double> point)
{
    const UID page = GetPageAt(doc, spread, point);
    return page != kInvalidUID ? GetPageString(doc, page, true) : std::wstring();
}

void Pages::SetSection(Document& doc, UID page, const std::wstring& prefix, bool roman)
{
    CommandSequence sequence(doc, "Section");
    doc.SetProperty(page, sectionPrefix, juce::String(prefix.c_str()));
    doc.SetProperty(page, romanNumbers, roman);
}

Margins Pages::GetMargins(const Document& doc, UID page)
{
    const auto node = doc.Find(page);
    const Margins defaults;
    // Each side falls back separately to its default of 36, so a page with only some margins
    // stored still gets a full set.
    return {static_cast<double>(node.getProperty(marginLeft, defaults.left)),
            static_cast<double>(node.getProperty(marginTop, defaults.top)),
            static_cast<double>(node.getProperty(marginRight, defaults.right)),
            static_cast<double>(node.getProperty(marginBottom, defaults.bottom))};
}

void Pages::SetMargins(Document& doc, UID page, const Margins& m)
{
    CommandSequence sequence(doc, "Margins");
    doc.SetProperty(page, marginLeft, m.left);
    doc.SetProperty(page, marginTop, m.top);
    doc.SetProperty(page, marginRight, m.right);
    doc.SetProperty(page, marginBottom, m.bottom);
}

std::optional<std::pair<double, double>> Pages::GetPageSizePreference(const Document& doc)
{
    const auto& root = doc.GetRoot();
    // SetPageSizePreference writes both values together, so testing the width is enough. Without a
    // stored size, the first page's bounds supply it.
    if (root.hasProperty(L::pageWidth))
        return std::pair{static_cast<double>(root.getProperty(L::pageWidth)),
                         static_cast<double>(root.getProperty(L::pageHeight))};
    const auto pages = doc.GetAllPages();
    if (pages.empty())
        return std::nullopt;
    const Bounds b = doc.GetBounds(pages.front());
    return std::pair{b.getWidth(), b.getHeight()};
}

void Pages::SetPageSizePreference(Document& doc, double width, double height)
{
    CommandSequence sequence(doc, "Page Size");
    doc.SetProperty(Database::kRootUID, L::pageWidth, width);
    doc.SetProperty(Database::kRootUID, L::pageHeight, height);
}

UID Pages::GetSpreadOf(const Document& doc, UID uid)
{
    for (UID at = uid; at != kInvalidUID; at = doc.GetParent(at))
    {
        const auto t = doc.GetType(at);
        if (t == ObjectType::Spread || t == ObjectType::MasterSpread)
            return at;
        // The walk up the parents ends at a story, since its place on a spread comes from its
        // frames. The search restarts from the first frame of the main story; a story without
        // frames lies on no spread.
        if (t == ObjectType::Story)
        {
            // An anchored item lies where its story's first frame lies; a text thread (of a
            // table cell, of a footnote) where the story it belongs to lies.
            const auto frames = TextStories::GetFrames(doc, TextStories::GetMainStory(doc, at));
            return frames.empty() ? kInvalidUID : GetSpreadOf(doc, frames.front());
        }
    }
    return kInvalidUID;
}

UID Pages::GetOwner(const Document& doc, UID item)
{
    const UID spread = GetSpreadOf(doc, item);
    if (spread == kInvalidUID)
        return kInvalidUID;
    const Bounds bounds = doc.GetBounds(item);
    // An item flush with the page edge still counts as contained, but one that crosses it, even
    // slightly, belongs to the spread. On a page from x 0 to 595, an item from 590 to 610 is owned
    // by the spread.
    for (UID page : doc.GetPages(spread))
        if (doc.GetBounds(page).contains(bounds))
            return page;
    return spread;
}

UID Pages::GetPageAt(const Document& doc, UID spread, juce::Point<double> point)
{
    for (UID page : doc.GetPages(spread))
    {
        const Bounds b = doc.GetBounds(page);
        // All four edges are inclusive. A point on the edge shared by two adjacent pages therefore
        // goes to whichever comes first in the spread.
        if (point.x >= b.getX() && point.x <= b.getRight() && point.y >= b.getY() && point.y <= b.getBottom())
            return page;
    }
    return kInvalidUID;
}

std::vector<UID> Pages::GetItemsOnPage(const Document& doc, UID page)
{
    std::vector<UID> items;
    const UID spread = doc.GetParent(page);
    for (UID item : doc.GetPageItems(spread))
    {
        UID owner = GetOwner(doc, item);
        // An item that no page wholly holds is assigned by its centre. If the centre is on the
        // pasteboard too, the item is on no page and is left out.
        if (owner == spread)
            owner = GetPageAt(doc, spread, doc.GetBounds(item).getCentre());
        if (owner == page)
            items.push_back(item);
    }
    return items;
}

Bounds Pages::GetInnerBounds(const Document& doc, UID uid)
{
    const Bounds b = doc.GetBounds(uid);
    return doc.GetType(uid) == ObjectType::Page ? b.withZeroOrigin() : b;
}

juce::AffineTransform Pages::InnerToSpread(const Document& doc, UID uid)
{
    // Only a page has an origin of its own; for everything else the default transform is the
    // identity.
    if (doc.GetType(uid) != ObjectType::Page)
        return {};
    const Bounds b = doc.GetBounds(uid);
    return juce::AffineTransform::translation(static_cast<float>(b.getX()), static_cast<float>(b.getY()));
}

juce::AffineTransform Pages::InnerToParentMatrix(const Document& doc, UID item)
{
    const Bounds b = doc.GetBounds(item);
    double scaleX = 1.0, scaleY = 1.0;
    if (doc.GetType(item) == ObjectType::Graphic)
    {
        const ImageInfo info = Links::GetImageInfo(doc, item);
        // The resolution is divided by 65536 to give pixels per inch, and 72 points make an inch.
        // An image 1200 pixels wide at 300 * 65536 is 288 points wide; placed 144 points wide, it
        // gets a scale of 0.5. The max avoids dividing by zero, and an image without a size keeps
        // scale 1.
        const double naturalWidth = info.width * 72.0 * 65536.0 / std::max(info.xResolution, 1);
        const double naturalHeight = info.height * 72.0 * 65536.0 / std::max(info.yResolution, 1);
        if (naturalWidth > 0.0 && naturalHeight > 0.0)
        {
            scaleX = b.getWidth() / naturalWidth;
            scaleY = b.getHeight() / naturalHeight;
        }
    }
    // Scale comes first, then translation; the other way round, the item's position would be
    // scaled too.
    return juce::AffineTransform::scale(static_cast<float>(scaleX), static_cast<float>(scaleY))
        .translated(static_cast<float>(b.getX()), static_cast<float>(b.getY()));
}

juce::AffineTransform Pages::ParentToSpreadMatrix(const Document&, UID)
{
    return {};
}

void Pages::Move(Document& doc, UID item, double dx, double dy)
{
    CommandSequence sequence(doc, "Move");
    const auto t = doc.GetType(item);
    // A group's bounds are not written; its members carry the shift. A graphic has to be moved
    // along with its frame because its bounds are in spread coordinates as well.
    if (t == ObjectType::Frame || t == ObjectType::Graphic)
        doc.SetBounds(item, doc.GetBounds(item).translated(dx, dy));
    for (UID child : doc.GetChildren(item))
        if (const auto ct = doc.GetType(child);
            ct == ObjectType::Frame || ct == ObjectType::Group || ct == ObjectType::Graphic)
            Move(doc, child, dx, dy);
}

void Pages::Resize(Document& doc, UID frame, const Bounds& bounds)
{
    doc.SetBounds(frame, bounds);
}

void Pages::DeletePage(Document& doc, UID page)
{
    CommandSequence sequence(doc, "Delete Page");
    const UID spread = doc.GetParent(page);
    std::vector<UID> owned;
    // Ownership is strict here, unlike in GetItemsOnPage: an item that crosses the page edge is
    // not deleted with the page. The list is complete before anything is deleted, since GetOwner
    // needs the page's bounds.
    for (UID item : doc.GetPageItems(spread))
        if (GetOwner(doc, item) == page)
            owned.push_back(item);
    PageItems::DeleteItems(doc, owned);
    doc.DeleteObject(page);
    // Only an ordinary spread is removed when empty; a master spread stays.
    if (doc.GetType(spread) == ObjectType::Spread && doc.GetPages(spread).empty())
        doc.DeleteObject(spread);
}

UID Pages::AppendSpread(Document& doc)
{
    CommandSequence sequence(doc, "New Spread");
    // The fallback size applies only when no preference is stored and the document has no page to
    // take a size from.
    const auto size = GetPageSizePreference(doc).value_or(std::pair{595.0, 842.0});
    const UID spread = doc.CreateSpread();
    doc.AddPage(spread, {0.0, 0.0, size.first, size.second});
    return spread;
}

namespace
{
// Pages side by side from the spread's origin; each page's items follow it.
void LayOutSpread(Document& doc, UID spread, const std::map<UID, std::vector<UID>>& itemsOfPage)
{
    double x = 0.0;
    for (UID page : doc.GetPages(spread))
    {
        const Bounds old = doc.GetBounds(page);
        const Bounds placed{x, 0.0, old.getWidth(), old.getHeight()};
        // The running position advances before the skip below, so an unmoved page still takes up
        // its width. With widths 595 and 420, the second page starts at 595 and a third would
        // start at 1015.
        x += old.getWidth();
        // A page already in place needs no shift, and neither do its items.
        if (placed == old)
            continue;
        doc.SetBounds(page, placed);
        if (const auto items = itemsOfPage.find(page); items != itemsOfPage.end())
            for (UID item : items->second)
                Pages::Move(doc, item, placed.getX() - old.getX(), placed.getY() - old.getY());
    }
}
} // namespace

void Pages::MovePage(Document& doc, UID page, UID spread, int position)
{
    CommandSequence sequence(doc, "Move Page");
    const UID from = doc.GetParent(page);
    // Recorded for both spreads before anything moves, because GetItemsOnPage reads the current
    // parents and bounds. When both spreads are the same, the second pass just stores the same
    // lists again.
    std::map<UID, std::vector<UID>> itemsOfPage;
    for (UID s : {from, spread})
        for (UID p : doc.GetPages(s))
            itemsOfPage[p] = GetItemsOnPage(doc, p);

    const auto targetPages = doc.GetPages(spread);
    int index = -1;
    // The position counts pages only, while items are children of the spread too, so it is
    // converted to a child index. If the children are an item, page A and page B, position 1 names
    // page B at index 2. An index of -1 is kept for the last place.
    if (position >= 0 && position < static_cast<int>(targetPages.size()))
        index = doc.Find(spread).indexOf(doc.Find(targetPages[static_cast<std::size_t>(position)]));
    doc.MoveObject(page, spread, index);
    // Items belong to the spread, not the page, so a change of spread has to reparent them as
    // well. Within one spread they already have the right parent.
    if (from != spread)
        for (UID item : itemsOfPage[page])
            doc.MoveObject(item, spread);

    // The moved page and its items still have their old bounds, so one offset per page brings them
    // to the new place together.
    LayOutSpread(doc, spread, itemsOfPage);
    if (from == spread)
        return;
    // The remaining pages close the gap left by the moved one, taking their items along.
    if (doc.GetPages(from).empty())
        doc.DeleteObject(from);
    else
        LayOutSpread(doc, from, itemsOfPage);
}
} // namespace host
