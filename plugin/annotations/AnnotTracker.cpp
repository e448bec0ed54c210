/*
 * Runs one mouse drag on the layout view from press to release or abort. StartTracking fixes the
 * spread, its matrices and the inset rectangle, and the later steps convert and clamp with them.
 * ClampPoints is the step that press, move and release share: it rewrites the key states, the
 * clamped anchor and the drag origin, so a caller that needs the earlier anchor must copy it
 * first. Release commits through FinishTracking before the sprite is destroyed; an abort skips the
 * commit and lets the concrete tracker restore what it took.
 */
#include "plugin/annotations/AnnotTracker.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "plugin/annotations/NonMarkingAGMGraphicsContext.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/annotations/NorlaAnnotShapeList.h"
#include "host/kernel/Session.h"
#include "host/kernel/Workspace.h"
#include "host/model/Document.h"
#include "host/ui/EventDispatcher.h"
#include "host/ui/HostCursors.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr double kEdgeInset = 6.0;
// Screen units a move must leave the anchor by before it counts.
constexpr double kStartArea = 3.00000001;
constexpr uint32_t kTrackingNotice = 0x8000;
constexpr int kSpriteFlags = 64;
constexpr int kDrawCursor = 309;

// Throws instead of returning null, so a tracker whose host object lacks either part fails in its
// constructor and the two reference members are bound to real objects.
template <class I>
I& OnBoss(host::HostObject* boss, host::InterfaceID iid, const char* what)
{
    I* found = boss != nullptr ? boss->Query<I>(iid) : nullptr;
    if (found == nullptr)
        throw std::logic_error(std::string("an annotation tracker's host object carries no ") + what);
    return *found;
}
} // namespace

AnnotTracker::AnnotTracker(host::HostObject* boss)
    : shapeData_(OnBoss<INorlaAnnotShapeData>(boss, kNorlaAnnotShapeDataIID, "shapes")),
      sprite_(OnBoss<AnnotSprite>(boss, host::kSpriteIID, "sprite"))
{
}

AnnotTracker::~AnnotTracker() = default;

bool AnnotTracker::IsAnnotationDisplayOn()
{
    auto* session = host::GetExecutionContextSession();
    const auto* settings =
        session != nullptr
            ? session->GetWorkspace().Query<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID)
            : nullptr;
    return settings != nullptr && settings->ShowsAnnotations();
}

// Looked up again on every call, so it can turn null or change during a drag; callers test the
// result each time.
host::Document* AnnotTracker::GetDocument() const
{
    auto* session = host::GetExecutionContextSession();
    return session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
}

NorlaAnnotShapeList* AnnotTracker::GetSpreadList() const
{
    host::Document* document = GetDocument();
    return document != nullptr && spread_ != host::kInvalidUID ? SpreadAnnotations(*document, spread_)
                                                               : nullptr;
}

void AnnotTracker::MarkModified() const
{
    if (host::Document* document = GetDocument())
        document->SetModified(true);
}

// Reads the view's current spread, so StartTracking must have switched to the clicked one first.
// Bounds from 0 to 600 give a constraint from 6 to 594, in spread coordinates.
void AnnotTracker::SetSpreadGeometry()
{
    host::LayoutView& view = *GetView();
    spread_ = view.GetCurrentSpread();
    spreadToPasteboard_ = view.GetSpreadToPasteboard(spread_);
    pasteboardToSpread_ = spreadToPasteboard_.Inverted();
    const juce::Rectangle<double> bounds = view.GetSpreadBounds(spread_);
    constraint_ = juce::Rectangle<double>::leftTopRightBottom(
        bounds.getX() + kEdgeInset, bounds.getY() + kEdgeInset, bounds.getRight() - kEdgeInset,
        bounds.getBottom() - kEdgeInset);
}

bool AnnotTracker::StartTracking(const host::TrackerEvent& event)
{
    if (GetView() == nullptr)
        return false;
    host::LayoutView& view = *GetView();
    Initialize(event);
    const host::UID clicked = view.GetSpreadAt(GetAnchor());
    // Refusing here, before the switch of spreads, leaves the current spread and the selection as
    // they were.
    if (!IsAnnotationDisplayOn() || !MayStartTracking())
        return false;
    if (view.GetCurrentSpread() != clicked)
    {
        ClearSpreadSelection(view.GetCurrentSpread());
        view.SetCurrentSpread(clicked);
        Initialize(event);
    }
    moved_ = false;
    DeselectAllItems();
    SetSpreadGeometry();
    clampedAnchor_ = ClampIntoSpread(GetAnchor());
    // Needs the geometry set just above. It also records Shift and Option as they are at the
    // press, which the first move is compared with.
    const juce::Point<double> current = ClampPoints(GlobalToPasteboard(event.global));
    dragOrigin_ = PasteboardToGlobal(clampedAnchor_);
    sprite_.CreateSprite(view, {0.0, 0.0});
    UpdateShapes(clampedAnchor_, current);
    NotifyBeginTracking(GetAnchor(), kTrackingNotice);
    // No sprite has been shown yet, so the first accepted move must not erase one.
    painted_ = false;
    lastPoint_ = GetAnchor();
    return true;
}

void AnnotTracker::ContinueTracking(juce::Point<double> point, bool changed)
{
    if (!AcceptsPoint(point))
        return;
    lastPoint_ = point;
    // A changed modifier key counts even when the mouse stands still. The stored states are
    // renewed only by ClampPoints, so a key change made inside the start area is still noticed on
    // a later move outside it.
    bool counts = changed || shift_ != host::IsShiftKeyPressed() || option_ != host::IsOptionAltKeyPressed();
    if (counts && HasLeftStartArea(point))
        moved_ = true;
    else
        counts = false;
    if (counts)
    {
        // Copied because ClampPoints overwrites clampedAnchor_, while the notice reports the
        // anchor of the step before.
        const juce::Point<double> anchorBefore = clampedAnchor_;
        const juce::Point<double> clamped = ClampPoints(point);
        if (painted_)
            sprite_.Erase({0.0, 0.0}, kSpriteFlags);
        NotifyContinueTracking(anchorBefore, point, kTrackingNotice);
        UpdateShapes(GetAnchor(), clamped);
        shapeData_.SetShapes(GetFeedbackShapes());
        sprite_.Show({0.0, 0.0}, kSpriteFlags);
        UpdateCursor();
    }
    painted_ = true;
}

// Either axis is enough, and the distance is measured on screen from the clamped anchor. With the
// origin at (100, 100), a point at (103, 103) is still inside, while (104, 100) has left.
bool AnnotTracker::HasLeftStartArea(juce::Point<double> point) const
{
    const juce::Point<float> global = PasteboardToGlobal(point);
    return std::abs(global.x - dragOrigin_.x) > kStartArea || std::abs(global.y - dragOrigin_.y) > kStartArea;
}

// Works in spread coordinates because constraint_ is kept in them. std::clamp needs its low bound
// not above its high one, hence the std::max: a spread 10 wide would give 6 to 4, and becomes 6 to
// 6.
juce::Point<double> AnnotTracker::ClampIntoSpread(juce::Point<double> pasteboard) const
{
    const juce::Point<double> inSpread = ToSpread(pasteboard);
    return ToPasteboard(
        {std::clamp(inSpread.x, constraint_.getX(), std::max(constraint_.getX(), constraint_.getRight())),
         std::clamp(inSpread.y, constraint_.getY(), std::max(constraint_.getY(), constraint_.getBottom()))});
}

juce::Point<double> AnnotTracker::ClampPoints(juce::Point<double> point)
{
    shift_ = host::IsShiftKeyPressed();
    option_ = host::IsOptionAltKeyPressed();
    // Moves the anchor by the mouse's last step, so the whole shape slides and keeps its size:
    // anchor 50, previous point 80 and new point 90 give anchor 60, still 30 apart. The host's
    // anchor stays unclamped; only the copy is clamped.
    if (host::IsSpaceKeyPressed())
        SetAnchor(GetAnchor() + (point - GetPrevious()));
    clampedAnchor_ = ClampIntoSpread(GetAnchor());
    dragOrigin_ = PasteboardToGlobal(clampedAnchor_);
    return ClampIntoSpread(point);
}

bool AnnotTracker::StopTracking(juce::Point<double> point)
{
    lastPoint_ = point;
    // The holder owns none of its shapes, so it is emptied before the commit, in which the
    // concrete tracker may pass them on or delete them.
    shapeData_.SetShapes({});
    FinishTracking();
    EraseFeedback();
    return true;
}

void AnnotTracker::FinishTracking()
{
    const juce::Point<double> clamped = ClampPoints(lastPoint_);
    // Sent before the checks below, so the end of the drag is reported even when nothing can be
    // committed.
    NotifyEndTracking(clampedAnchor_, clamped, kTrackingNotice);
    host::Document* document = GetDocument();
    if (document == nullptr || GetView() == nullptr ||
        SpreadAnnotations(*document, GetView()->GetCurrentSpread()) == nullptr)
        return;
    UpdateShapes(GetAnchor(), clamped);
    CommitShapes(ToSpread(GetAnchor()), ToSpread(clamped));
    ApplyToSpread();
}

void AnnotTracker::EraseFeedback()
{
    sprite_.Hide(true);
    sprite_.DestroySprite();
}

void AnnotTracker::AbortTracking()
{
    shapeData_.SetShapes({});
    EraseFeedback();
    RestoreAfterAbort();
}

juce::Point<double> AnnotTracker::AutoScroll(juce::Point<double> from, juce::Point<double> to)
{
    // The host scrolls first, and the sprite then follows the point it returned, not the one asked
    // for.
    const juce::Point<double> point = CTracker::AutoScroll(from, to);
    sprite_.InvalidateBBox();
    sprite_.Scroll(point, kSpriteFlags);
    return point;
}

void AnnotTracker::SetCursor(int hostCursor)
{
    if (GetView() != nullptr)
        GetView()->SetModalCursor(GetCursorVariant() != 0 ? hostCursor + host::kCursorVariantOffset
                                                          : hostCursor);
}

void AnnotTracker::UpdateCursor()
{
    SetCursor(kDrawCursor);
}

void AnnotTracker::InvalidateShape(NorlaAnnotShape* shape)
{
    if (shape == nullptr || GetView() == nullptr)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    shape->GetInvalidBounds(x, y, w, h);
    // A shape that carries no spread UID is taken to lie on the tracked spread.
    const host::UID spread =
        shape->GetSpreadUID() != 0 ? static_cast<host::UID>(shape->GetSpreadUID()) : spread_;
    const host::PMMatrix toPasteboard = GetView()->GetSpreadToPasteboard(spread);
    const juce::Point<double> a = toPasteboard.Transform({x, y});
    // One unit more on the right and bottom covers the far edge: x 10 with width 20 invalidates 10
    // to 31.
    const juce::Point<double> b = toPasteboard.Transform({x + w + 1, y + h + 1});
    GetView()->Invalidate(NonMarkingAGMGraphicsContext(*GetView()).PasteboardToWindow(a.x, a.y, b.x, b.y));
}

void AnnotTracker::ClearSpreadSelection(host::UID spread)
{
    host::Document* document = GetDocument();
    NorlaAnnotShapeList* list = document != nullptr ? SpreadAnnotations(*document, spread) : nullptr;
    if (list == nullptr)
        return;
    // Must run before the selection is cleared, since the selected list is what tells which areas
    // need repainting.
    for (NorlaAnnotShape* shape : list->CopySelected())
        InvalidateShape(shape);
    list->ClearSelection();
}
