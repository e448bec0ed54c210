/*
 * Lays out entries one after another along a main axis, width for a row and height for a column,
 * with the other direction as cross axis. CalcMin measures the entries and records the proportion
 * and fixed totals; RecalcSizes then divides the actual size using those totals, so CalcMin must
 * run first and again after entries change. Hidden entries are skipped in both and take no space.
 */
#include "common/ui/TarvoBoxLayoutManager.h"

// Main, Cross and their setters are where width and height are swapped for the orientation, so the
// size arithmetic below is written only once.
int TarvoBoxLayoutManager::Main(const TarvoLayoutSize& size) const
{
    return orientation_ == kHorizontal ? size.width : size.height;
}

int TarvoBoxLayoutManager::Cross(const TarvoLayoutSize& size) const
{
    return orientation_ == kHorizontal ? size.height : size.width;
}

void TarvoBoxLayoutManager::SetMain(TarvoLayoutSize& size, int value) const
{
    (orientation_ == kHorizontal ? size.width : size.height) = value;
}

void TarvoBoxLayoutManager::SetCross(TarvoLayoutSize& size, int value) const
{
    (orientation_ == kHorizontal ? size.height : size.width) = value;
}

TarvoLayoutSize TarvoBoxLayoutManager::CalcMin()
{
    if (items_.empty())
        return {};
    stretchTotal_ = minWidth_ = minHeight_ = fixedTotal_ = 0;
    // This pass must finish before the next one, which needs every minimum and the complete
    // proportion total.
    for (const auto& item : items_)
        if (item->IsShown())
        {
            item->CalcMin();
            stretchTotal_ += item->GetProportion();
        }

    // The smallest stretch length at which each entry's share covers its minimum. Proportions 1
    // and 2 with minimums 50 and 60 need 50 * 3 / 1 = 150 and 60 * 3 / 2 = 90, so 150 is kept and
    // the shares become 50 and 100. The division rounds up: a minimum of 25 at proportion 2 of 3
    // needs 38, since 37 would give back only 24.
    int stretchMinimum = 0;
    for (const auto& item : items_)
        if (const int p = item->GetProportion(); item->IsShown() && p != 0)
            stretchMinimum =
                std::max(stretchMinimum, (Main(item->MinSizeWithBorders()) * stretchTotal_ + p - 1) / p);

    TarvoLayoutSize minimum;
    for (const auto& item : items_)
    {
        if (!item->IsShown())
            continue;
        TarvoLayoutSize size = item->MinSizeWithBorders();
        if (const int p = item->GetProportion(); p != 0)
            SetMain(size, stretchMinimum * p / stretchTotal_);
        else
            fixedTotal_ += Main(size);
        // Lengths add up along the box, while across it the largest entry decides.
        SetMain(minimum, Main(minimum) + Main(size));
        SetCross(minimum, std::max(Cross(minimum), Cross(size)));
    }
    minWidth_ = minimum.width;
    minHeight_ = minimum.height;
    return minimum;
}

void TarvoBoxLayoutManager::RecalcSizes()
{
    if (items_.empty())
        return;
    int remaining = stretchTotal_;
    // What the fixed entries leave over. With no stretching entries it is never used.
    int extra = stretchTotal_ != 0 ? Main(size_) - fixedTotal_ : 0;
    juce::Point<int> cursor = position_;
    for (const auto& item : items_)
    {
        if (!item->IsShown())
            continue;
        TarvoLayoutSize size = item->MinSizeWithBorders();
        const int width = size.width, height = size.height;
        if (const int p = item->GetProportion(); p != 0)
        {
            // Dividing what is left by the proportions left loses no pixel: 100 over three entries
            // of proportion 1 gives 33, then 67 / 2 = 33, then 34.
            const int share = p * extra / remaining;
            extra -= share;
            remaining -= p;
            SetMain(size, share);
        }
        // Alignment moves this copy only, so the cursor stays on the box's edge for the next
        // entry.
        juce::Point<int> position = cursor;
        const int flags = item->GetFlags();
        // Expanding and shaped entries fill the cross axis, so their alignment flags have no
        // effect. Otherwise right or bottom wins over centring: an entry 60 wide in a column 200
        // wide moves by 140 for right and by 70 for centred.
        if ((flags & (kExpand | kShaped)) != 0)
            SetCross(size, Cross(size_));
        else if (orientation_ == kVertical)
        {
            if ((flags & kAlignRight) != 0)
                position.x += size_.width - width;
            else if ((flags & (kCentreHorizontally | kCentre)) != 0)
                position.x += (size_.width - width) / 2;
        }
        else
        {
            if ((flags & kAlignBottom) != 0)
                position.y += size_.height - height;
            else if ((flags & (kCentreVertically | kCentre)) != 0)
                position.y += (size_.height - height) / 2;
        }
        item->SetDimension(position, size);
        // Advances by the length just assigned, which for a stretching entry is its share, not its
        // minimum.
        if (orientation_ == kHorizontal)
            cursor.x += size.width;
        else
            cursor.y += size.height;
    }
}
