#pragma once
// The layout view of the host window: the front document's spreads one under the other on the
// pasteboard, drawn with the plug-ins' drawing hooks (draw events, text adornments), the
// selection over them. With the host's tools a click selects the item under it (the text tool
// puts the caret in a text frame instead); with a plug-in tool that has a tracker the view runs
// the tracker from mouse down to mouse up, its sprites drawn on an overlay. Shown at a zoom
// (by default the first spread fits the view) and a scroll offset; the view records what it was
// told to draw again and the cursors trackers set, for scripts and tests. The host's drags end
// here: the page item under the mouse is the drop target the plug-ins' helpers are asked about.

#include "host/kernel/HostTypes.h"
#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace host
{
class Session;
class Document;
class CSprite;
class CTracker;

// A transformation of six doubles: x' = a x + c y + tx, y' = b x + d y + ty.
struct TARVO_HOST_API PMMatrix
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    juce::Point<double> Transform(juce::Point<double> p) const
    {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    PMMatrix Inverted() const;
};

class TARVO_HOST_API LayoutView final : public juce::Component, public juce::DragAndDropTarget
{
public:
    explicit LayoutView(Session& session);
    ~LayoutView() override;

    Session& GetSession() const { return session_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    // The view takes the keyboard focus on mouse down; losing it mid-drag (the window
    // deactivated, another component or window taking over) means the drag is not ours any more.
    void focusLost(FocusChangeType cause) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    // The first helper that could accept the drag on the item under the mouse gets the drop.
    void itemDropped(const SourceDetails& details) override;

    // The topmost page item of the front document under the pixel; kInvalidUID for none.
    UID GetItemAt(juce::Point<float> pixel) const;
    // Where a page item of a spread of the front document lies in the view; empty for none.
    juce::Rectangle<float> GetItemBounds(UID item) const;

    // Where each spread lies in the view: spread coordinates (points) to the view's pixels.
    std::vector<juce::AffineTransform> GetSpreadTransforms(const Document& doc) const;

    // Pixels per point; 0 brings back the zoom at which the first spread fits.
    void SetZoom(double zoom);
    double GetZoom() const;
    juce::Point<double> GetScroll() const { return scroll_; }
    void ScrollBy(juce::Point<double> pixels);
    juce::Point<double> ViewToPasteboard(juce::Point<float> pixel) const;
    juce::Point<float> PasteboardToView(juce::Point<double> point) const;
    juce::AffineTransform GetPasteboardTransform() const;

    // The front document's spreads on the pasteboard.
    PMMatrix GetSpreadToPasteboard(UID spread) const;
    // The spread's area in its own coordinates (the union of its pages).
    juce::Rectangle<double> GetSpreadBounds(UID spread) const;
    // The spread whose band of the pasteboard holds the point; kInvalidUID without a document.
    UID GetSpreadAt(juce::Point<double> pasteboard) const;
    // The spread the view works on: the one last clicked, else the first.
    UID GetCurrentSpread() const;
    void SetCurrentSpread(UID spread);

    // Every layout view alive, so that the plug-ins can reach the one that shows a document.
    static std::vector<LayoutView*> GetLiveViews();
    // An area of a spread (spread coordinates) of the shown document to draw again; nothing
    // when the view shows another document.
    void InvalidateSpreadArea(const Document& doc, UID spread, juce::Rectangle<double> area);
    // An area (view pixels) to draw again; it is recorded.
    void Invalidate(juce::Rectangle<double> pixels);
    const std::vector<juce::Rectangle<double>>& GetInvalidations() const { return invalidations_; }
    // The cursor a tracker sets while it runs (host numbers, see HostCursors.h); it is recorded.
    void SetModalCursor(int hostCursor);
    const std::vector<int>& GetCursors() const { return cursors_; }
    void ClearRecords();

    void AddSprite(CSprite* sprite);
    void RemoveSprite(CSprite* sprite);
    const std::vector<CSprite*>& GetSprites() const { return sprites_; }

    bool IsTracking() const { return tracker_ != nullptr; }
    // Ends the running tracker before mouse up.
    void AbortTracking();

private:
    class SpriteOverlay;
    struct Placement;
    std::vector<Placement> GetPlacements(const Document& doc) const;
    double FitZoom(const Document& doc) const;
    void DrawSelection(juce::Graphics& g, Document& doc, uint32_t spread) const;
    void SelectItemAt(juce::Point<float> pixel);
    bool StartTracker(juce::Point<float> pixel);
    // Scrolls when the mouse is beyond the view's edge; the point moves with the view.
    juce::Point<float> AutoScroll(juce::Point<float> pixel);
    bool AbortWhenModal();

    Session& session_;
    double zoom_ = 0.0;
    juce::Point<double> scroll_;
    UID currentSpread_ = kInvalidUID;
    std::vector<juce::Rectangle<double>> invalidations_;
    std::vector<int> cursors_;
    std::vector<CSprite*> sprites_;
    std::unique_ptr<SpriteOverlay> overlay_;
    std::unique_ptr<CTracker> tracker_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayoutView)
};
} // namespace host
