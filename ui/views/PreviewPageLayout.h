#pragma once
// Where the pages of a PDF preview sit: facing pages side by side by their side values, a page
// without a side (or side 1) alone in its row.

#include <cstdint>
#include <functional>
#include <vector>

struct PreviewPageSide
{
    int32_t page = 0;
    int32_t side = 0;
};

struct PreviewPageSlot
{
    int32_t page = 0;
    int column = 0;
    int row = 0;
};

// Side 0 counts as 2 on odd pages and 3 on even ones; side 2 takes an even slot, 3 an odd one;
// both use the previous page's column count.
std::vector<PreviewPageSlot> PlacePreviewPages(int32_t pageCount, const std::vector<PreviewPageSide>& sides);

// The size of the whole layout at zoom 1 with its 40 px margins; 40 x 40 without pages.
void PreviewContentSize(const std::vector<PreviewPageSlot>& slots,
                        const std::function<void(int32_t page, double& width, double& height)>& pageSize,
                        int& width, int& height);
