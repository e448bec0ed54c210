/*
 * Tracks where a sprite is and was, and asks its view to repaint the area it covers. CreateSprite
 * registers it with a view and DestroySprite takes it off again; between them the other calls move
 * it, change its state and invalidate the bounds its subclass reports. Without a view nothing is
 * invalidated.
 */
#include "host/ui/Sprite.h"

#include "host/ui/LayoutView.h"

#include <chrono>

namespace host
{
namespace
{
std::function<uint32_t()>& TickSource()
{
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t SystemUtils::TickCount()
{
    if (TickSource())
        return TickSource()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Multiplying before dividing keeps the fraction: 50 ms gives 3000 / 1000 = 3 ticks. The cast
    // wraps around at 32 bits.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() * 60 /
                                 1000);
}

void SystemUtils::SetTickSource(std::function<uint32_t()> source)
{
    TickSource() = std::move(source);
}

CSprite::CSprite() = default;

CSprite::~CSprite()
{
    // Leaves the view without a pointer to a dead sprite. DestroySprite must not invalidate,
    // because the subclass that supplies GetSpriteBounds is already gone here.
    DestroySprite();
}

void CSprite::CreateSprite(LayoutView& view, juce::Point<double> at)
{
    DestroySprite();
    view_ = &view;
    positions_[0] = positions_[1] = at;
    drawState_ = 1;
    view.AddSprite(this);
}

void CSprite::Show(juce::Point<double> at, int)
{
    // The old point moves back before the new one replaces it.
    positions_[1] = positions_[0];
    positions_[0] = at;
    ticks_ = SystemUtils::TickCount();
    shown_ = true;
    drawState_ = 2;
    InvalidateBBox();
}

void CSprite::Erase(juce::Point<double>, int)
{
    // What was shown is drawn over; the overlay paints the sprite anew when shown again.
    InvalidateBBox();
    drawState_ = 1;
}

void CSprite::Hide(bool invalidate)
{
    if (invalidate)
        InvalidateBBox();
    shown_ = false;
    drawState_ = 1;
}

void CSprite::DestroySprite()
{
    if (view_ == nullptr)
        return;
    view_->RemoveSprite(this);
    view_ = nullptr;
    shown_ = false;
    drawState_ = 0;
}

void CSprite::InvalidateBBox()
{
    if (view_ == nullptr)
        return;
    const juce::Rectangle<double> box = GetSpriteBounds();
    if (box.getWidth() > 0 && box.getHeight() > 0)
        view_->Invalidate(box);
}

void CSprite::Scroll(juce::Point<double> to, int)
{
    positions_[1] = positions_[0];
    positions_[0] = to;
    InvalidateBBox();
}

void CSprite::DrawSpriteHandles(juce::Graphics&, int) {}

void CSprite::SetPositions(juce::Point<double> first, juce::Point<double> second, uint32_t ticks)
{
    positions_[0] = first;
    positions_[1] = second;
    ticks_ = ticks;
}
} // namespace host
