/*
 * Selects, moves and resizes existing annotations. The first UpdateShapes tests what lies under
 * the anchor and chooses between a rubber band and a set of shapes to drag; later calls grow the
 * band or, after a real movement, lift the shapes out of the list and place them. CommitShapes
 * converts the result to spread coordinates, and ApplyToSpread returns the shapes to the list and
 * rebuilds the selection. RestoreAfterAbort undoes a lifted drag instead. While dragging_ is true
 * the shapes in dragSet_ are out of the list and in pasteboard coordinates.
 */
#include "plugin/annotations/AnnotSelectTracker.h"

#include "commonVrell/annotations/CanEditAnnotation.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/annotations/AnnotCreateTrackers.h"
#include "plugin/views/TarvoAnnotPanel.h"

#include "common/annotations/NorlaAnnotSelectShape.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/ui/EventDispatcher.h"

#include <algorithm>
#include <array>

NORLA_REGISTER_IMPLEMENTATION(AnnotSelectTracker, 0x186258)

namespace
{
bool Contains(const std::vector<NorlaAnnotShape*>& shapes, const NorlaAnnotShape* shape)
{
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

juce::Rectangle<double> BoundsOf(NorlaAnnotShape& shape)
{
    double x = 0, y = 0, w = 0, h = 0;
    shape.GetBounds(x, y, w, h);
    return {x, y, w, h};
}

// Whether two rectangles (x, y)-(x + w, y + h) share a point, edges included.
bool Meet(const juce::Rectangle<double>& a, const juce::Rectangle<double>& b)
{
    // The comparisons include equality, so a box ending at x = 10 meets one starting at x = 10 if
    // they also overlap vertically.
    return a.getX() <= b.getRight() && b.getX() <= a.getRight() && a.getY() <= b.getBottom() &&
           b.getY() <= a.getBottom();
}
} // namespace

AnnotSelectTracker::AnnotSelectTracker(host::HostObject* boss) : AnnotTracker(boss) {}
AnnotSelectTracker::~AnnotSelectTracker() = default;

const std::vector<NorlaAnnotShape*>& AnnotSelectTracker::GetFeedbackShapes()
{
    // The two kinds of feedback exclude each other: FirstUpdate empties dragSet_ when it starts a
    // band.
    return band_ != nullptr ? bandFeedback_ : dragSet_;
}

void AnnotSelectTracker::UpdateShapes(juce::Point<double> anchor, juce::Point<double> current)
{
    NorlaAnnotShapeList* list = GetSpreadList();
    if (list == nullptr)
        return;
    // The list's shapes are in spread coordinates while the mouse points are on the pasteboard, so
    // the anchor is converted before the test.
    const juce::Point<double> inSpread = ToSpread(anchor);
    int code = 0;
    hitShape_ = list->HitTest(code, inSpread.x, inSpread.y);
    // hitCode_ is fixed here for the whole drag. hitShape_ is looked up again at each update, and
    // once the shapes are lifted the test can no longer find them in the list.
    if (firstUpdate_)
    {
        firstUpdate_ = false;
        hitCode_ = hitShape_ != nullptr ? code : kAnnotHitNothing;
        FirstUpdate(*list, anchor, current);
        return;
    }
    if (band_ != nullptr)
    {
        UpdateBand(anchor, current);
        return;
    }
    // Small jitter during a click must not lift anything; the shapes stay in the list until the
    // drag counts as moved.
    if (!HasMoved())
        return;
    if (!dragging_)
        Lift(*list);
    // The delta is the whole way from the anchor, not the step since the last update, because
    // MoveOrResize starts from the recorded states each time. Rounding errors therefore don't add
    // up.
    MoveOrResize(current - anchor);
}

// Settles what this drag concerns. mayEdit_ starts as false, and AcceptsPoint returns it, so a
// drag that may not change its shapes takes no further points.
void AnnotSelectTracker::FirstUpdate(NorlaAnnotShapeList& list, juce::Point<double> anchor,
                                     juce::Point<double> current)
{
    dragging_ = false;
    mayEdit_ = false;
    dragSet_ = list.CopySelected();
    selectedBefore_ = dragSet_;
    // Empty space starts a band. Selecting changes no annotation, so mayEdit_ is set without
    // asking for any right.
    if (hitShape_ == nullptr)
    {
        dragSet_.clear();
        UpdateBand(anchor, current);
        mayEdit_ = true;
        return;
    }
    // With A and B selected, Shift on B leaves only A in the set, and ApplyToSpread selects just
    // that. Shift on an unselected C makes the set A, B and C.
    if (host::IsShiftKeyPressed())
    {
        if (hitShape_->IsSelected())
        {
            // A toggle only: nothing of this drag moves.
            std::erase(dragSet_, hitShape_);
            return;
        }
        dragSet_.push_back(hitShape_);
    }
    else if (!hitShape_->IsSelected())
        dragSet_ = {hitShape_};
    // One shape the user may not change blocks the move of the whole set, though a click can still
    // select.
    mayEdit_ = std::all_of(dragSet_.begin(), dragSet_.end(),
                           [](const NorlaAnnotShape* shape) { return CanEditAnnotation(*shape); });
    if (mayEdit_)
        RecordStartStates();
}

// Keeps the bounds and the position of each shape before anything moves. The shapes are still in
// the list, so these values are in spread coordinates; both MoveOrResize and RestoreAfterAbort
// rely on that.
void AnnotSelectTracker::RecordStartStates()
{
    startStates_.clear();
    for (NorlaAnnotShape* shape : dragSet_)
    {
        double x = 0, y = 0, w = 0, h = 0;
        shape->GetBounds(x, y, w, h);
        startStates_.insert_or_assign(shape,
                                      NorlaAnnotPlaceData({x, y, w, h}, {shape->GetX(), shape->GetY()}));
    }
}

// The band is created once and then changed in place, so the pointer in bandFeedback_ stays valid.
void AnnotSelectTracker::UpdateBand(juce::Point<double> anchor, juce::Point<double> current)
{
    const juce::Rectangle<double> box = AnnotDragBox(anchor, current);
    if (band_ == nullptr)
    {
        band_ =
            std::make_unique<NorlaAnnotSelectShape>(box.getX(), box.getY(), box.getWidth(), box.getHeight());
        bandFeedback_ = {band_.get()};
        return;
    }
    band_->SetX(box.getX());
    band_->SetY(box.getY());
    band_->SetWidth(box.getWidth());
    band_->SetHeight(box.getHeight());
}

void AnnotSelectTracker::Lift(NorlaAnnotShapeList& list)
{
    // A handle resizes one note only.
    if (dragSet_.size() > 1 && hitShape_ != nullptr && hitCode_ != kAnnotHitBody)
        dragSet_ = {hitShape_};
    // Invalidating comes first, while the shape still has its old place in the spread; afterwards
    // its coordinates are those of the pasteboard.
    for (NorlaAnnotShape* shape : dragSet_)
    {
        InvalidateShape(shape);
        list.Remove(shape);
    }
    // A zero delta moves nothing visibly but takes the shapes from spread to pasteboard
    // coordinates, as the feedback needs.
    MoveOrResize({0.0, 0.0});
    dragging_ = true;
}

void AnnotSelectTracker::MoveOrResize(juce::Point<double> delta)
{
    for (NorlaAnnotShape* shape : dragSet_)
    {
        const auto found = startStates_.find(shape);
        // This is a copy, so setting its start point below leaves the recorded state intact for
        // the next update and for an abort.
        NorlaAnnotPlaceData start = found != startStates_.end() ? found->second : NorlaAnnotPlaceData({}, {});
        // If a start of (40, 30) lies at (240, 130) on the pasteboard, a delta of (5, -2) moves
        // the body to (245, 128).
        const juce::Point<double> at = ToPasteboard({start.GetStartPoint().x, start.GetStartPoint().y});
        if (hitCode_ == kAnnotHitBody)
            shape->MoveTo(at.x + delta.x, at.y + delta.y);
        else
        {
            start.SetStartPoint({at.x, at.y});
            shape->DragHandle(hitCode_, start, delta.x, delta.y);
        }
    }
}

void AnnotSelectTracker::CommitShapes(juce::Point<double>, juce::Point<double>)
{
    // SelectInBand compares the band with shapes in spread coordinates, so its origin is converted
    // here; its size is kept.
    if (band_ != nullptr)
    {
        const juce::Point<double> at = ToSpread({band_->GetX(), band_->GetY()});
        band_->MoveTo(at.x, at.y);
        return;
    }
    if (HasMoved())
        for (NorlaAnnotShape* shape : dragSet_)
            shape->Touch();
    // Only lifted shapes are in pasteboard coordinates. Converting the others would displace them.
    if (dragging_)
        for (NorlaAnnotShape* shape : dragSet_)
        {
            const juce::Point<double> at = ToSpread({shape->GetX(), shape->GetY()});
            shape->MoveTo(at.x, at.y);
        }
}

void AnnotSelectTracker::ApplyToSpread()
{
    NorlaAnnotShapeList* list = GetSpreadList();
    if (list == nullptr)
        return;
    // The old selection goes completely and is rebuilt below, from the band or from dragSet_.
    ClearSpreadSelection(GetSpread());
    if (band_ != nullptr)
    {
        SelectInBand(*list);
        ShowSelectionInPalette(*list);
        return;
    }
    if (dragging_)
    {
        for (NorlaAnnotShape* shape : dragSet_)
        {
            shape->Normalize();
            list->Add(shape);
        }
        // The list has the shapes again, so a later RestoreAfterAbort would have nothing to undo.
        dragging_ = false;
        MarkModified();
    }
    else if (!host::IsShiftKeyPressed())
        dragSet_ =
            hitShape_ != nullptr ? std::vector<NorlaAnnotShape*>{hitShape_} : std::vector<NorlaAnnotShape*>{};
    // After a click without Shift the set holds just the hit shape, even if several were selected
    // before; with Shift it is the set FirstUpdate made.
    for (NorlaAnnotShape* shape : dragSet_)
    {
        list->Select(shape);
        InvalidateShape(shape);
    }
    ShowSelectionInPalette(*list);
}

void AnnotSelectTracker::SelectInBand(NorlaAnnotShapeList& list)
{
    const juce::Rectangle<double> band = BoundsOf(*band_);
    std::vector<NorlaAnnotShape*> all;
    list.AppendAll(all);
    for (NorlaAnnotShape* shape : all)
        if (Meet(BoundsOf(*shape), band))
        {
            list.Select(shape);
            InvalidateShape(shape);
        }
}

void AnnotSelectTracker::ShowSelectionInPalette(NorlaAnnotShapeList& list) const
{
    if (TarvoAnnotPanel* panel = TarvoAnnotPanel::GetInstance())
        panel->SetShapes(list.CopySelected(), false);
}

void AnnotSelectTracker::RestoreAfterAbort()
{
    // Until Lift has run the shapes are still in the list, unchanged.
    if (!dragging_)
        return;
    NorlaAnnotShapeList* list = GetSpreadList();
    for (NorlaAnnotShape* shape : dragSet_)
    {
        const auto found = startStates_.find(shape);
        if (found != startStates_.end())
        {
            const NorlaAnnotRect& rect = found->second.GetRect();
            // The size is restored for notes only; other shapes get back just their position. The
            // recorded values are in spread coordinates and need no conversion.
            if (auto* note = dynamic_cast<NorlaAnnotTextShape*>(shape))
            {
                note->SetWidth(rect.width);
                note->SetHeight(rect.height);
            }
            shape->MoveTo(found->second.GetStartPoint().x, found->second.GetStartPoint().y);
        }
        // With no list to take the shape back, it is deleted here, and clearing dragSet_ after the
        // loop drops the pointer.
        if (list == nullptr)
        {
            delete shape;
            continue;
        }
        list->Add(shape);
        // A shape that was dragged without being selected first goes back unselected.
        if (Contains(selectedBefore_, shape))
            list->Select(shape);
        InvalidateShape(shape);
    }
    dragSet_.clear();
    dragging_ = false;
}

void AnnotSelectTracker::UpdateCursor()
{
    // The hit code is the index: code 3 gives 279, and codes adding up to 9, such as 1 and 8,
    // share a cursor. Codes outside 0 to 9 fall back to 309.
    static constexpr std::array<int, 10> kCursors = {309, 280, 277, 279, 278, 278, 279, 277, 280, 309};
    SetCursor(hitCode_ >= 0 && hitCode_ < static_cast<int>(kCursors.size())
                  ? kCursors[static_cast<std::size_t>(hitCode_)]
                  : 309);
}
