#pragma once
// The sprite of an annotation tracker: it draws the tracker's feedback shapes (pasteboard
// coordinates) with the annotation drawing context, and asks to be drawn again only when the
// mouse moved or, standing still, after half a second.

#include "host/ui/Sprite.h"

class INorlaAnnotShapeData;

struct AnnotSpriteRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class AnnotSprite : public host::CSprite
{
public:
    explicit AnnotSprite(const INorlaAnnotShapeData& shapes) : shapes_(shapes) {}
    // The sprite of a tracker's host object draws the shapes that object carries.
    explicit AnnotSprite(host::HostObject* boss);

    int GetDrawState() const override { return CSprite::GetDrawState(); }
    bool NeedsRedraw(juce::Point<double> point, int flags) const override;
    juce::Rectangle<double> GetSpriteBounds() override;
    void DrawSpriteHandles(juce::Graphics& g, int flags) override;

    // The union of the shapes' invalid bounds in the view's pixels; with no shapes the
    // inverted extreme rectangle (left and top the largest double, right and bottom its negative).
    AnnotSpriteRect GetSpriteRect() const;

    using CSprite::SetPositions;

private:
    const INorlaAnnotShapeData& shapes_;
};
