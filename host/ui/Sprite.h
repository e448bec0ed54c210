#pragma once
// Sprites: drag feedback drawn on an overlay above the layout view, never into the document.
// A sprite is created on a view, shown at a point, erased, hidden and destroyed; it keeps the
// point it was last shown at, the one before it, and the host clock's tick count of its last
// showing. What it covers and draws is its subclass's.

#include "host/kernel/HostObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace host
{
class LayoutView;

// The host clock in ticks of 1/60 s; tests set its source.
class TARVO_HOST_API SystemUtils
{
public:
    static uint32_t TickCount();
    // An empty function brings the wall clock back.
    static void SetTickSource(std::function<uint32_t()> source);
};

// The interface under which a tracker's host object carries its sprite.
inline constexpr InterfaceID kSpriteIID = 0x1618;

class TARVO_HOST_API CSprite : public IPMUnknown
{
public:
    CSprite();
    ~CSprite() override;
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    void CreateSprite(LayoutView& view, juce::Point<double> at);
    void Show(juce::Point<double> at, int flags);
    void Erase(juce::Point<double> at, int flags);
    void Hide(bool invalidate);
    void DestroySprite();
    void InvalidateBBox();
    void Scroll(juce::Point<double> to, int flags);

    bool IsShown() const { return shown_; }
    virtual int GetDrawState() const { return drawState_; }
    virtual bool NeedsRedraw(juce::Point<double>, int) const { return true; }
    // In the view's pixels; empty (right below left) when it covers nothing.
    virtual juce::Rectangle<double> GetSpriteBounds() = 0;
    // The graphics maps pasteboard points to the view's pixels.
    virtual void DrawSpriteHandles(juce::Graphics& g, int flags);

protected:
    LayoutView* GetView() const { return view_; }
    // 0: the point it was last shown at; 1: the one before it.
    juce::Point<double> GetPosition(int which) const { return positions_[which == 0 ? 0 : 1]; }
    uint32_t GetTickCount() const { return ticks_; }
    // Sets what the base keeps, for subclasses and their tests.
    void SetPositions(juce::Point<double> first, juce::Point<double> second, uint32_t ticks);

private:
    LayoutView* view_ = nullptr;
    bool shown_ = false;
    int drawState_ = 0;
    juce::Point<double> positions_[2];
    uint32_t ticks_ = 0;
};
} // namespace host
