#pragma once
// A row (orientation 4) or a column (8) of entries: fixed entries keep their minimum along the
// box, the entries with a proportion share what is left in the ratio of their proportions, the
// last of them taking the rounding rest.

#include "common/ui/TarvoLayoutManager.h"

class TarvoBoxLayoutManager : public TarvoLayoutManager
{
public:
    static constexpr int kHorizontal = 4;
    static constexpr int kVertical = 8;

    explicit TarvoBoxLayoutManager(int orientation) : orientation_(orientation) {}
    ~TarvoBoxLayoutManager() override = default;

    void RecalcSizes() override;
    TarvoLayoutSize CalcMin() override;

    int GetStretchTotal() const { return stretchTotal_; }
    int GetFixedTotal() const { return fixedTotal_; }

private:
    int Main(const TarvoLayoutSize& size) const;
    int Cross(const TarvoLayoutSize& size) const;
    void SetMain(TarvoLayoutSize& size, int value) const;
    void SetCross(TarvoLayoutSize& size, int value) const;

    int orientation_;
    int stretchTotal_ = 0;
    int minWidth_ = 0;
    int minHeight_ = 0;
    int fixedTotal_ = 0;
};
