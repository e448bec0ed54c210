/*
 * Turns page sides into grid slots, then the slots into a pixel size. Placement numbers slots from
 * left to right and row by row, skipping one where a page needs the other column; sizing reads the
 * finished slots and asks a callback for page sizes.
 */
#include "ui/views/PreviewPageLayout.h"

#include <algorithm>

namespace
{
constexpr int kMargin = 40;

// Returns 1 for a page alone in its row; 0 tells the caller to reuse the previous column count and
// match side to slot parity.
int ColumnsFor(int32_t page, int32_t& side, const std::vector<PreviewPageSide>& sides)
{
    const auto found =
        std::find_if(sides.begin(), sides.end(), [page](const PreviewPageSide& s) { return s.page == page; });
    if (found == sides.end() || found->side == 1)
        return 1;
    side = found->side == 0 ? (page % 2 != 0 ? 2 : 3) : found->side;
    return 0;
}
} // namespace

std::vector<PreviewPageSlot> PlacePreviewPages(int32_t pageCount, const std::vector<PreviewPageSide>& sides)
{
    std::vector<PreviewPageSlot> slots;
    int slot = 0;
    int previousColumns = 2;
    for (int32_t page = 1; page <= pageCount; ++page)
    {
        int32_t side = 1;
        int columns = ColumnsFor(page, side, sides);
        if (columns == 0)
        {
            const bool wantsEven = side == 2;
            // A first page with side 3 finds slot 0, moves on to 1 and lands in column 1 of row 0.
            if ((slot % 2 == 0) != wantsEven)
                ++slot;
            columns = previousColumns;
        }
        previousColumns = columns;
        slots.push_back({page, slot % columns, slot / columns});
        ++slot;
    }
    return slots;
}

void PreviewContentSize(const std::vector<PreviewPageSlot>& slots,
                        const std::function<void(int32_t page, double& width, double& height)>& pageSize,
                        int& width, int& height)
{
    if (slots.empty())
    {
        width = kMargin;
        height = kMargin;
        return;
    }
    double widest = 0.0;
    double lowest = 0.0;
    double lastWidth = 0.0;
    double lastHeight = 0.0;
    for (const PreviewPageSlot& slot : slots)
    {
        pageSize(slot.page, lastWidth, lastHeight);
        // The maxima are left and top edges; the last page's size is added after the loop. Two 600
        // x 800 pages side by side give 640 + 600 + 40 = 1280 by 880.
        widest = std::max(widest, slot.column * lastWidth + kMargin);
        lowest = std::max(lowest, slot.row * (lastHeight + kMargin) + kMargin);
    }
    width = static_cast<int>(widest + lastWidth + kMargin);
    height = static_cast<int>(lowest + lastHeight + kMargin);
}
