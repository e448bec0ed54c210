#pragma once
// The tracker of the annotation select tool. A click selects the annotation under the mouse
// (Shift toggles it); a drag on an annotation moves the selected ones, on a handle of a note
// resizes that note, on empty space draws a rubber band that selects what it meets. Moves and
// resizes happen only when the user may change every annotation concerned. While they move
// the shapes are out of the list and drawn by the sprite; an aborted drag puts them back where
// they began.

#include "plugin/annotations/AnnotTracker.h"

#include "common/annotations/NorlaAnnotGeometry.h"

#include <map>
#include <memory>

class NorlaAnnotSelectShape;

class AnnotSelectTracker : public AnnotTracker
{
public:
    explicit AnnotSelectTracker(host::HostObject* boss);
    ~AnnotSelectTracker() override;

protected:
    void UpdateShapes(juce::Point<double> anchor, juce::Point<double> current) override;
    void CommitShapes(juce::Point<double> anchorInSpread, juce::Point<double> currentInSpread) override;
    bool AcceptsPoint(juce::Point<double>) override { return mayEdit_; }
    void ApplyToSpread() override;
    const std::vector<NorlaAnnotShape*>& GetFeedbackShapes() override;
    void UpdateCursor() override;
    void RestoreAfterAbort() override;

private:
    void FirstUpdate(NorlaAnnotShapeList& list, juce::Point<double> anchor, juce::Point<double> current);
    void RecordStartStates();
    void UpdateBand(juce::Point<double> anchor, juce::Point<double> current);
    void Lift(NorlaAnnotShapeList& list);
    void MoveOrResize(juce::Point<double> delta);
    void SelectInBand(NorlaAnnotShapeList& list);
    void ShowSelectionInPalette(NorlaAnnotShapeList& list) const;

    std::map<NorlaAnnotShape*, NorlaAnnotPlaceData> startStates_;
    std::vector<NorlaAnnotShape*> dragSet_;
    // The selection when the drag began, kept through an abort.
    std::vector<NorlaAnnotShape*> selectedBefore_;
    std::vector<NorlaAnnotShape*> bandFeedback_;
    bool dragging_ = false;
    bool mayEdit_ = false;
    std::unique_ptr<NorlaAnnotSelectShape> band_;
    bool firstUpdate_ = true;
    NorlaAnnotShape* hitShape_ = nullptr;
    int hitCode_ = 0;
};
