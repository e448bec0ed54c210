#pragma once
// The base of the annotation trackers: from mouse down to mouse up on a spread it keeps the
// spread's two matrices, the anchor clamped into the spread's bounds inset by 6 points, the
// drag's origin on screen and the key states of the last clamping; it drives the feedback
// sprite and calls the concrete tracker's steps in order: UpdateShapes at the start and on every
// move that counts (pasteboard coordinates), then at mouse up UpdateShapes, CommitShapes (spread
// coordinates) and ApplyToSpread.

#include "plugin/annotations/AnnotSprite.h"
#include "plugin/annotations/NorlaAnnotShapeData.h"

#include "host/ui/LayoutView.h"
#include "host/ui/Tracker.h"

#include <vector>

namespace host
{
class Document;
}
class NorlaAnnotShape;
class NorlaAnnotShapeList;

class AnnotTracker : public host::CTracker
{
public:
    // Its feedback goes through the sprite and the shape holder that its host object carries.
    explicit AnnotTracker(host::HostObject* boss);
    ~AnnotTracker() override;

    void ContinueTracking(juce::Point<double> point, bool changed) override;
    void AbortTracking() override;
    bool StartTracking(const host::TrackerEvent& event) override;
    bool StopTracking(juce::Point<double> point) override;
    juce::Point<double> AutoScroll(juce::Point<double> from, juce::Point<double> to) override;
    // ORs the flags into the host tracker's flag word.
    void AddTrackingFlags(uint16_t flags)
    {
        SetTrackingFlags(static_cast<uint16_t>(GetTrackingFlags() | flags));
    }

    // The session's annotation display flag; false without the session's settings.
    static bool IsAnnotationDisplayOn();

    // The moved flag: a move left the start area since the drag began.
    bool HasMoved() const { return moved_; }
    host::UID GetSpread() const { return spread_; }

protected:
    virtual void UpdateShapes(juce::Point<double>, juce::Point<double>) {}
    virtual void CommitShapes(juce::Point<double>, juce::Point<double>) {}
    virtual void EraseFeedback();
    virtual void FinishTracking();
    virtual bool AcceptsPoint(juce::Point<double> point) = 0;
    virtual void ApplyToSpread() {}
    virtual const std::vector<NorlaAnnotShape*>& GetFeedbackShapes() = 0;
    virtual void UpdateCursor();
    virtual bool MayStartTracking() { return true; }
    // After an abort, what the tracker took from the list goes back.
    virtual void RestoreAfterAbort() {}

    // Records the key states, moves the anchor with the mouse while Space is held, clamps the
    // anchor and returns the point clamped into the inset bounds.
    juce::Point<double> ClampPoints(juce::Point<double> point);
    bool HasLeftStartArea(juce::Point<double> point) const;
    void InvalidateShape(NorlaAnnotShape* shape);
    void ClearSpreadSelection(host::UID spread);

    host::Document* GetDocument() const;
    // The annotation list of the tracker's spread; null when it has none.
    NorlaAnnotShapeList* GetSpreadList() const;
    void MarkModified() const;
    juce::Point<double> ToSpread(juce::Point<double> pasteboard) const
    {
        return pasteboardToSpread_.Transform(pasteboard);
    }
    juce::Point<double> ToPasteboard(juce::Point<double> spread) const
    {
        return spreadToPasteboard_.Transform(spread);
    }
    void SetCursor(int hostCursor);

private:
    juce::Point<double> ClampIntoSpread(juce::Point<double> pasteboard) const;
    void SetSpreadGeometry();

    host::UID spread_ = host::kInvalidUID;
    host::PMMatrix spreadToPasteboard_;
    host::PMMatrix pasteboardToSpread_;
    bool shift_ = false;
    bool option_ = false;
    juce::Point<double> clampedAnchor_;
    juce::Rectangle<double> constraint_;
    juce::Point<float> dragOrigin_;
    bool painted_ = false;
    juce::Point<double> lastPoint_;

    INorlaAnnotShapeData& shapeData_;
    AnnotSprite& sprite_;
    bool moved_ = false;
};
