/*
 * Turns a mouse drag into a new annotation, a free-hand curve or a note box. The first
 * UpdateShapes builds the shape with the default look, and later calls extend, shift or resize it
 * in pasteboard coordinates. CommitShapes then brings it into spread coordinates and stamps the
 * author, and ApplyToSpread gives it to the spread's list. Until HandOver returns true the
 * tracker's unique_ptr owns the shape, while feedback_ holds a plain pointer to it for drawing, so
 * the two must be emptied together.
 */
#include "plugin/annotations/AnnotCreateTrackers.h"

#include "commonVrell/annotations/NorlaAnnotDefaultValues.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/annotations/AnnotToolIDs.h"
#include "plugin/views/TarvoAnnotPanel.h"
#include "soap/session/TarvoLoginData.h"

#include "common/annotations/NorlaAnnotBezier.h"
#include "common/annotations/NorlaAnnotShapeList.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/ui/SessionTools.h"

#include <cmath>

NORLA_REGISTER_IMPLEMENTATION(AnnotTextTracker, 0x186251)
NORLA_REGISTER_IMPLEMENTATION(AnnotSketchTracker, 0x186256)

namespace
{
constexpr double kSame = 1e-8;

// Orders one axis so that the length is not negative: anchor 100 and current 70 give start 70 and
// length 30, while current 130 gives start 100 and length 30. A difference within kSame takes the
// second branch, where the length may be a tiny negative such as -1e-9.
void Axis(double anchor, double current, double& start, double& length)
{
    if (current < anchor - kSame)
    {
        start = current;
        length = anchor - current;
    }
    else
    {
        start = anchor;
        length = current - anchor;
    }
}
} // namespace

juce::Rectangle<double> AnnotDragBox(juce::Point<double> anchor, juce::Point<double> current)
{
    double left = 0, top = 0, width = 0, height = 0;
    Axis(anchor.x, current.x, left, width);
    Axis(anchor.y, current.y, top, height);
    return {left, top, width, height};
}

// Only local mode sets a condition, namely a finished local login; otherwise tracking may start at
// once.
bool AnnotCreateTracker::MayStartTracking()
{
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        return NorlaLocalLoginUtils::GetInstance().IsLoggedIn();
    return true;
}

// In local mode the shape carries the user name and the local password, otherwise the author name
// and an empty password. Both come from the login at commit time, not at the start of the drag.
void AnnotCreateTracker::StampAuthor(NorlaAnnotShape& shape)
{
    const TarvoLoginData& login = TarvoLoginData::Instance();
    if (NorlaLocalLoginUtils::IsLocalModeActive())
        shape.SetAuthor(login.GetUserId(), login.GetUserName(),
                        NorlaLocalLoginUtils::GetInstance().GetLocalPassword());
    else
        shape.SetAuthor(login.GetUserId(), login.GetAuthorName(), L"");
    shape.Touch();
}

// Without a list it returns false before anything has changed, and the caller still owns the
// shape. After true the list holds the pointer, so the caller must release its unique_ptr or the
// shape would be deleted twice.
bool AnnotCreateTracker::HandOver(NorlaAnnotShape& shape, bool select)
{
    NorlaAnnotShapeList* list = GetSpreadList();
    if (list == nullptr)
        return false;
    list->Add(&shape);
    if (select)
        list->Select(&shape);
    shape.SetSpreadUID(static_cast<int32_t>(GetSpread()));
    MarkModified();
    InvalidateShape(&shape);
    // The shape is the list's from here on, so the tracker must stop offering it as its own
    // feedback.
    feedback_.clear();
    return true;
}

AnnotSketchTracker::AnnotSketchTracker(host::HostObject* boss) : AnnotCreateTracker(boss) {}
AnnotSketchTracker::~AnnotSketchTracker() = default;

void AnnotSketchTracker::UpdateShapes(juce::Point<double> anchor, juce::Point<double> current)
{
    // The first update does not return here: lastAnchor_ now equals the anchor, so the current
    // point is also added below.
    if (curve_ == nullptr)
    {
        lastAnchor_ = anchor;
        const NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
        curve_ = std::make_unique<NorlaAnnotBezier>(anchor.x, anchor.y);
        curve_->SetColor(defaults.GetLineColor());
        curve_->SetLineWidth(defaults.GetLineWidth());
        feedback_ = {curve_.get()};
    }
    // An unchanged anchor means drawing goes on. If the anchor moves from (10, 10) to (15, 12),
    // the whole curve shifts by (5, 2) and this update adds no point.
    if (std::abs(anchor.x - lastAnchor_.x) < kSame && std::abs(anchor.y - lastAnchor_.y) < kSame)
        curve_->AddPoint(current.x, current.y);
    else
    {
        // The space bar drags the whole curve.
        curve_->MoveBy(anchor.x - lastAnchor_.x, anchor.y - lastAnchor_.y);
        // Without this the next update would apply the same shift again.
        lastAnchor_ = anchor;
    }
}

void AnnotSketchTracker::CommitShapes(juce::Point<double> anchorInSpread, juce::Point<double>)
{
    // A click without a real drag drops the curve, and ApplyToSpread then finds a null pointer and
    // does nothing.
    if (!HasMoved() || curve_ == nullptr)
    {
        curve_.reset();
        feedback_.clear();
        return;
    }
    // The curve was drawn around lastAnchor_ on the pasteboard, so the difference between the two
    // anchors carries it to the spread: from (300, 200) to (100, 50) each point moves by (-200,
    // -150). It is a pure shift, without scaling.
    curve_->MoveBy(anchorInSpread.x - lastAnchor_.x, anchorInSpread.y - lastAnchor_.y);
    StampAuthor(*curve_);
}

// Ownership is given up only after the list has accepted the curve; on failure curve_ keeps it.
void AnnotSketchTracker::ApplyToSpread()
{
    if (curve_ != nullptr && HandOver(*curve_, false))
        curve_.release();
}

AnnotTextTracker::AnnotTextTracker(host::HostObject* boss) : AnnotCreateTracker(boss) {}
AnnotTextTracker::~AnnotTextTracker() = default;

// Needs an existing note_; both callers test for null first.
void AnnotTextTracker::SetBox(juce::Point<double> anchor, juce::Point<double> current)
{
    const juce::Rectangle<double> box = AnnotDragBox(anchor, current);
    note_->SetX(box.getX());
    note_->SetY(box.getY());
    note_->SetWidth(box.getWidth());
    note_->SetHeight(box.getHeight());
}

void AnnotTextTracker::UpdateShapes(juce::Point<double> anchor, juce::Point<double> current)
{
    // The defaults are read only when the note is created, so later updates change nothing but its
    // box.
    if (note_ != nullptr)
    {
        SetBox(anchor, current);
        return;
    }
    const juce::Rectangle<double> box = AnnotDragBox(anchor, current);
    const NorlaAnnotDefaultValues& defaults = NorlaAnnotDefaultValues::GetInstance();
    note_ = std::make_unique<NorlaAnnotTextShape>(box.getX(), box.getY(), box.getWidth(), box.getHeight());
    note_->SetColor(defaults.GetLineColor());
    note_->SetBackgroundColor(defaults.GetBackgroundColor());
    note_->SetTextColor(defaults.GetTextColor());
    note_->SetLineWidth(defaults.GetLineWidth());
    note_->SetFontSize(defaults.GetFontSize());
    feedback_ = {note_.get()};
}

void AnnotTextTracker::CommitShapes(juce::Point<double> anchorInSpread, juce::Point<double> currentInSpread)
{
    if (!HasMoved() || note_ == nullptr)
    {
        note_.reset();
        feedback_.clear();
        return;
    }
    // Unlike the curve, the box is not shifted but computed anew from both points in spread
    // coordinates.
    SetBox(anchorInSpread, currentInSpread);
    StampAuthor(*note_);
}

void AnnotTextTracker::ApplyToSpread()
{
    // A mere click leaves no note, so it returns before the tool switch below and the text tool
    // stays active. With a note the switch happens even if the list refused it.
    if (note_ == nullptr)
        return;
    NorlaAnnotShapeList* list = GetSpreadList();
    if (HandOver(*note_, true))
    {
        note_.release();
        if (TarvoAnnotPanel* panel = TarvoAnnotPanel::GetInstance())
            panel->SetShapes(list->CopySelected(), true);
    }
    // A new note is edited with the select tool.
    if (auto* session = host::GetExecutionContextSession())
        host::SessionTools::ActivateTool(*session, kAnnotSelectToolClass);
}
