#pragma once
// The two trackers that make annotations: the sketch tracker draws one free-hand curve per drag,
// the text tracker one note box. Both take their look from the annotation defaults and their
// author from the login; a click that never left the start area makes nothing. In local mode
// neither starts before the local login.

#include "plugin/annotations/AnnotTracker.h"

#include <memory>

class NorlaAnnotBezier;
class NorlaAnnotTextShape;

// The shape a creating tracker owns until a spread's list takes it.
class AnnotCreateTracker : public AnnotTracker
{
protected:
    explicit AnnotCreateTracker(host::HostObject* boss) : AnnotTracker(boss) {}

    bool AcceptsPoint(juce::Point<double>) override { return true; }
    const std::vector<NorlaAnnotShape*>& GetFeedbackShapes() override { return feedback_; }
    bool MayStartTracking() override;

    // Author and times of a shape that is kept.
    static void StampAuthor(NorlaAnnotShape& shape);
    // Adds the shape to the spread's list (and, for a note, to its selection); true when the
    // list took it.
    bool HandOver(NorlaAnnotShape& shape, bool select);

    std::vector<NorlaAnnotShape*> feedback_;
};

class AnnotSketchTracker : public AnnotCreateTracker
{
public:
    explicit AnnotSketchTracker(host::HostObject* boss);
    ~AnnotSketchTracker() override;

protected:
    void UpdateShapes(juce::Point<double> anchor, juce::Point<double> current) override;
    void CommitShapes(juce::Point<double> anchorInSpread, juce::Point<double> currentInSpread) override;
    void ApplyToSpread() override;

private:
    juce::Point<double> lastAnchor_;
    std::unique_ptr<NorlaAnnotBezier> curve_;
};

class AnnotTextTracker : public AnnotCreateTracker
{
public:
    explicit AnnotTextTracker(host::HostObject* boss);
    ~AnnotTextTracker() override;

protected:
    void UpdateShapes(juce::Point<double> anchor, juce::Point<double> current) override;
    void CommitShapes(juce::Point<double> anchorInSpread, juce::Point<double> currentInSpread) override;
    void ApplyToSpread() override;

private:
    void SetBox(juce::Point<double> anchor, juce::Point<double> current);
    std::unique_ptr<NorlaAnnotTextShape> note_;
};

// The box between two points with a positive size: (left, top, width, height).
juce::Rectangle<double> AnnotDragBox(juce::Point<double> anchor, juce::Point<double> current);
