/*
 * Draws the shapes a tracker offers as feedback and tells the host when and where to repaint. The
 * shapes are read afresh from the shape data at each call, so the sprite follows the drag without
 * being told. GetSpriteRect joins their bounds in window pixels, and GetSpriteBounds turns that
 * into an ordinary rectangle for the host.
 */
#include "plugin/annotations/AnnotSprite.h"

#include "commonVrell/annotations/NorlaDrawContextInDesignImpl.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/annotations/NonMarkingAGMGraphicsContext.h"
#include "plugin/annotations/NorlaAnnotShapeData.h"

#include "common/annotations/NorlaAnnotShape.h"
#include "host/ui/LayoutView.h"

#include <cmath>
#include <limits>
#include <stdexcept>

NORLA_REGISTER_IMPLEMENTATION(AnnotSprite, 0x186252)
NORLA_REGISTER_IMPLEMENTATION(NorlaAnnotShapeData, 0x186254)

namespace
{
constexpr int kRedrawRequested = 0x80;
constexpr double kSamePoint = 1e-8;
// Half a second of the host clock.
constexpr uint32_t kStillTicks = 30;

bool Same(juce::Point<double> a, juce::Point<double> b)
{
    return std::abs(a.x - b.x) < kSamePoint && std::abs(a.y - b.y) < kSamePoint;
}

// A missing interface throws because the sprite stores a reference, which can't be null. The data
// must outlive the sprite for the same reason.
const INorlaAnnotShapeData& ShapesOn(host::HostObject* boss)
{
    const auto* shapes =
        boss != nullptr ? boss->Query<INorlaAnnotShapeData>(kNorlaAnnotShapeDataIID) : nullptr;
    if (shapes == nullptr)
        throw std::logic_error("an annotation sprite's host object carries no shapes");
    return *shapes;
}
} // namespace

AnnotSprite::AnnotSprite(host::HostObject* boss) : AnnotSprite(ShapesOn(boss)) {}

// Without the request bit the answer is no. A point away from position 0 redraws at once; one that
// equals both recorded positions does not. If only position 1 differs, the redraw waits until more
// than kStillTicks have passed: 30 ticks are too few, 31 are enough.
bool AnnotSprite::NeedsRedraw(juce::Point<double> point, int flags) const
{
    if ((flags & kRedrawRequested) == 0)
        return false;
    if (!Same(point, GetPosition(0)))
        return true;
    if (Same(point, GetPosition(1)))
        return false;
    return host::SystemUtils::TickCount() - GetTickCount() > kStillTicks;
}

AnnotSpriteRect AnnotSprite::GetSpriteRect() const
{
    constexpr double kMax = std::numeric_limits<double>::max();
    // Starting inverted lets the first shape replace all four sides through min and max.
    AnnotSpriteRect rect{kMax, kMax, -kMax, -kMax};
    if (GetView() == nullptr)
        return rect;
    const NonMarkingAGMGraphicsContext context(*GetView());
    for (NorlaAnnotShape* shape : shapes_.GetShapes())
    {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetInvalidBounds(x, y, w, h);
        // The conversion takes two corners, not a size: x 10, y 20, w 30, h 40 become (10, 20) and
        // (40, 60).
        const juce::Rectangle<double> box = context.PasteboardToWindow(x, y, x + w, y + h);
        rect.left = std::min(rect.left, box.getX());
        rect.top = std::min(rect.top, box.getY());
        rect.right = std::max(rect.right, box.getRight());
        rect.bottom = std::max(rect.bottom, box.getBottom());
    }
    return rect;
}

juce::Rectangle<double> AnnotSprite::GetSpriteBounds()
{
    const AnnotSpriteRect rect = GetSpriteRect();
    // With no view or no shapes the rectangle is still inverted, and subtracting its sides would
    // overflow to minus infinity.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return {};
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void AnnotSprite::DrawSpriteHandles(juce::Graphics& g, int flags)
{
    CSprite::DrawSpriteHandles(g, flags);
    const auto context = MakeDrawContext(g);
    // A copy: drawing must not see the tracker change the vector.
    const std::vector<NorlaAnnotShape*> shapes = shapes_.GetShapes();
    for (NorlaAnnotShape* shape : shapes)
        shape->Draw(*context);
}
