#pragma once
// Pages and geometry: page sides, numbers and margins, which page owns an item, inner and
// spread coordinates, moving and resizing items. Page items keep their bounds in spread
// coordinates and are never rotated, so their inner coordinates are spread coordinates; a
// page's inner coordinates start at its top-left corner.

#include "host/model/Document.h"

#include <optional>
#include <string>
#include <utility>

namespace host
{
enum class PageType
{
    Left = 0,
    Unisided = 1,
    Right = 2,
};

struct Margins
{
    double left = 36.0, top = 36.0, right = 36.0, bottom = 36.0;
};

class TARVO_HOST_API Pages
{
public:
    // Left and right pages alternate only in a facing-pages document.
    static void SetFacingPages(Document& doc, bool facing);
    static PageType GetPageType(const Document& doc, UID page);
    static bool IsMasterPage(const Document& doc, UID page);

    // 0-based position in the document's pages; -1 when not a document page.
    static int GetPageIndex(const Document& doc, UID page);
    // The number as the user sees it, optionally with its section prefix.
    static std::wstring GetPageString(const Document& doc, UID page, bool withPrefix);
    static void SetSection(Document& doc, UID page, const std::wstring& prefix, bool romanNumbers);

    static Margins GetMargins(const Document& doc, UID page);
    static void SetMargins(Document& doc, UID page, const Margins& margins);

    // The document's default page size; none when never set and the document has no page.
    static std::optional<std::pair<double, double>> GetPageSizePreference(const Document& doc);
    static void SetPageSizePreference(Document& doc, double width, double height);

    // The spread or master spread holding the object (page, item, anchored item); none if none.
    static UID GetSpreadOf(const Document& doc, UID uid);
    // The page that wholly holds the item, or else its spread.
    static UID GetOwner(const Document& doc, UID item);
    // The page of the spread under the point (spread coordinates); none on the pasteboard.
    static UID GetPageAt(const Document& doc, UID spread, juce::Point<double> point);
    // The name the host's page list shows (section prefix and number) for the page of the spread
    // under the point; empty on the pasteboard.
    static std::wstring GetPageNameAt(const Document& doc, UID spread, juce::Point<double> point);
    // Top-level items of the spread owned by the page or whose centre lies on it.
    static std::vector<UID> GetItemsOnPage(const Document& doc, UID page);

    // Geometry: bounds in inner coordinates and the transform to spread coordinates.
    static Bounds GetInnerBounds(const Document& doc, UID uid);
    static juce::AffineTransform InnerToSpread(const Document& doc, UID uid);
    // An item's own matrices. Every item's bounds are in spread coordinates, so an item's
    // parent coordinates are spread coordinates and the parent-to-spread matrix is the
    // identity; the inner coordinates start at the item's top-left, in points of a placed
    // image's own size (its pixels at its resolution), which the bounds may scale.
    static juce::AffineTransform InnerToParentMatrix(const Document& doc, UID item);
    static juce::AffineTransform ParentToSpreadMatrix(const Document& doc, UID item);

    // Moves an item with everything in it.
    static void Move(Document& doc, UID item, double dx, double dy);
    // New bounds of a frame; its content stays where it is.
    static void Resize(Document& doc, UID frame, const Bounds& bounds);
    // Deletes the page and the items it owns; an emptied spread goes too.
    static void DeletePage(Document& doc, UID page);
    // A new spread at the end of the document with one page of the default page size.
    static UID AppendSpread(Document& doc);
    // Moves the page, with the items on it, into the spread before the page at the position;
    // a position out of range (the host's -2) puts it last. The pages of both spreads are laid
    // out again side by side; a spread left without pages goes.
    static void MovePage(Document& doc, UID page, UID spread, int position);
};
} // namespace host
