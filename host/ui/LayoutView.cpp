/*
 * Stacks the front document's spreads from top to bottom and turns mouse and key input into
 * selections, tracker runs or dispatched key events. Three coordinate systems are in play: a
 * spread's own points, the pasteboard where GetPlacements stacks the spreads, and view pixels,
 * reached through the zoom and scroll offset. Placements are worked out again from the document on
 * each call, so drawing, hit testing and invalidation share one source. A mouse press either
 * starts a tracker, which drags feed until release or abort, or falls back to plain selection.
 */
#include "host/ui/LayoutView.h"

#include "host/ui/ComponentDriver.h"
#include "host/ui/EventDispatcher.h"
#include "host/ui/HostCursors.h"
#include "host/ui/LeakDetector.h"
#include "host/ui/SessionTools.h"
#include "host/ui/Sprite.h"
#include "host/ui/Tracker.h"

#include "host/kernel/Session.h"
#include "host/output/LayoutDrawing.h"
#include "host/text/Composer.h"
#include "host/text/PinnedFont.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace host
{
namespace
{
// In view pixels, not points: the transforms add it after scaling, so it stays the same at every
// zoom.
constexpr double kMargin = 20.0;
// Points between two spreads on the pasteboard.
constexpr double kSpreadGap = 20.0;
// Used when there is nothing to fit: no document, no spreads, or a first spread without an area.
constexpr double kDefaultZoom = 0.4;
// The records of invalidations and cursors keep at most this many entries.
constexpr std::size_t kRecordLimit = 4096;
// The side of a selection handle in physical pixels; DrawSelection converts it to points.
constexpr float kHandle = 5.0f;
const juce::Colour kSelection{0xFF1E6FD9};

// A spread without pages gives an empty area; it still takes a place in the stack, with no height
// but followed by the gap.
Bounds SpreadArea(const Document& doc, UID spread)
{
    Bounds area;
    for (UID page : doc.GetPages(spread))
        area = area.isEmpty() ? doc.GetBounds(page) : area.getUnion(doc.GetBounds(page));
    return area;
}

// The topmost item of the parent under the point (a group as a whole).
UID ItemAt(const Document& doc, UID parent, juce::Point<double> point)
{
    // Later items lie over earlier ones, so the search runs from the back of the list. Only direct
    // children are tested, which is why a group is hit as a whole.
    const auto items = doc.GetPageItems(parent);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (doc.GetBounds(*it).contains(point))
            return *it;
    return kInvalidUID;
}

// Climbs the parents, starting with the item itself, so a spread yields itself. A chain that ends
// without meeting a spread gives kInvalidUID.
UID SpreadOf(const Document& doc, UID item)
{
    UID at = item;
    while (at != kInvalidUID && doc.GetType(at) != ObjectType::Spread)
        at = doc.GetParent(at);
    return at;
}

// The width of the characters in [from, to), cut to the text's bounds: -1 to 100 on three
// characters measures 0 to 2. Paragraph ends and forced breaks add no width. An empty or reversed
// range gives 0.
double AdvanceOf(std::u16string_view text, int from, int to, double size)
{
    double width = 0.0;
    for (int i = std::max(from, 0); i < to && i < static_cast<int>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] != TextStories::kParagraphEnd &&
            text[static_cast<std::size_t>(i)] != TextStories::kForcedLineBreak)
            width +=
                PinnedFont::Advance(static_cast<juce::juce_wchar>(text[static_cast<std::size_t>(i)]), size);
    return width;
}
} // namespace

// One spread's slot in the vertical stack. The area is in the spread's own coordinates, the top in
// the pasteboard's.
struct LayoutView::Placement
{
    UID spread = kInvalidUID;
    Bounds area;
    // Where the spread's top lies on the pasteboard.
    double top = 0.0;
};

// A child component covering the whole view. JUCE paints children after their parent, so sprites
// lie over the page and the selection, while mouse clicks pass through to the view.
class LayoutView::SpriteOverlay final : public juce::Component
{
public:
    explicit SpriteOverlay(LayoutView& view) : view_(view)
    {
        setInterceptsMouseClicks(false, false);
        setComponentID("layoutview.sprites");
    }

    void paint(juce::Graphics& g) override
    {
        // From here on sprites draw in pasteboard coordinates, following zoom and scroll without
        // knowing of them.
        g.addTransform(view_.GetPasteboardTransform());
        for (CSprite* sprite : view_.GetSprites())
            if (sprite->IsShown())
            {
                // Undoes whatever a sprite changes in the graphics state before the next one
                // draws.
                juce::Graphics::ScopedSaveState state(g);
                sprite->DrawSpriteHandles(g, kSpriteDrawFlags);
            }
    }

private:
    static constexpr int kSpriteDrawFlags = 64;
    LayoutView& view_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpriteOverlay)
};

// A matrix with a zero determinant has no inverse and gives the identity. Otherwise the linear
// part is inverted first and the translation is then sent back through it: {2, 0, 0, 2, 10, 20}
// becomes {0.5, 0, 0, 0.5, -5, -10}, which takes (12, 22) back to (1, 1).
PMMatrix PMMatrix::Inverted() const
{
    const double det = a * d - b * c;
    if (det == 0.0)
        return {};
    PMMatrix inverse{d / det, -b / det, -c / det, a / det, 0.0, 0.0};
    inverse.tx = -(inverse.a * tx + inverse.c * ty);
    inverse.ty = -(inverse.b * tx + inverse.d * ty);
    return inverse;
}

namespace
{
// Holds pointers without owning them: the constructor adds a view, the destructor removes it.
// Being a local static, the list exists by the time the first view registers.
std::vector<LayoutView*>& LiveViews()
{
    static std::vector<LayoutView*> views;
    return views;
}
} // namespace

std::vector<LayoutView*> LayoutView::GetLiveViews()
{
    // Returns a copy, so a caller's loop survives views being created or destroyed meanwhile; the
    // pointers themselves last only as long as their views.
    return LiveViews();
}

void LayoutView::InvalidateSpreadArea(const Document& doc, UID spread, juce::Rectangle<double> area)
{
    if (&doc != session_.GetApplication().GetFrontDocument())
        return;
    const PMMatrix toPasteboard = GetSpreadToPasteboard(spread);
    // Two opposite corners are enough because the whole mapping only moves and scales evenly, so a
    // rectangle stays upright.
    const auto a = PasteboardToView(toPasteboard.Transform(area.getTopLeft())).toDouble();
    const auto b = PasteboardToView(toPasteboard.Transform(area.getBottomRight())).toDouble();
    Invalidate(juce::Rectangle<double>(a, b));
}

// The session is kept by reference and has to outlive the view.
LayoutView::LayoutView(Session& session) : session_(session), overlay_(std::make_unique<SpriteOverlay>(*this))
{
    LiveViews().push_back(this);
    setComponentID("layoutview");
    setWantsKeyboardFocus(true);
    addAndMakeVisible(*overlay_);
}

LayoutView::~LayoutView()
{
    std::erase(LiveViews(), this);
    // Done while the sprites and the overlay still exist, since an ending tracker may still call
    // on the view.
    AbortTracking();
    // Loops over a copy because destroying a sprite may call RemoveSprite, which would change
    // sprites_ under the loop.
    for (CSprite* sprite : std::vector<CSprite*>(sprites_))
        sprite->DestroySprite();
}

void LayoutView::resized()
{
    // The overlay shares the view's origin and size, which lets it use the view's pasteboard
    // transform unchanged.
    overlay_->setBounds(getLocalBounds());
}

// Entries come in the order of doc.GetSpreads(); paint and hit testing rely on that to pair
// spreads and transforms by index. Heights of 800 and 600 give tops of 0 and 820, the gap being
// 20.
std::vector<LayoutView::Placement> LayoutView::GetPlacements(const Document& doc) const
{
    std::vector<Placement> placements;
    double top = 0.0;
    for (UID spread : doc.GetSpreads())
    {
        const Bounds area = SpreadArea(doc, spread);
        placements.push_back({spread, area, top});
        top += area.getHeight() + kSpreadGap;
    }
    return placements;
}

double LayoutView::FitZoom(const Document& doc) const
{
    const auto spreads = doc.GetSpreads();
    if (spreads.empty())
        return kDefaultZoom;
    const Bounds first = SpreadArea(doc, spreads.front());
    if (first.getWidth() <= 0 || first.getHeight() <= 0)
        return kDefaultZoom;
    // The tighter direction wins: a 640 x 480 view and a 1200 x 800 spread give min(600 / 1200,
    // 440 / 800) = 0.5. A view smaller than its margins gives a negative ratio, which the clamp
    // lifts to 0.05, so the zoom can be divided by.
    return std::clamp(std::min((getWidth() - 2 * kMargin) / first.getWidth(),
                               (getHeight() - 2 * kMargin) / first.getHeight()),
                      0.05, 2.0);
}

void LayoutView::SetZoom(double zoom)
{
    // Negative values become 0, the mark for fitting the first spread.
    zoom_ = std::max(0.0, zoom);
    repaint();
}

// The fitted zoom is never stored, so it follows a resized window or another front document by
// itself.
double LayoutView::GetZoom() const
{
    if (zoom_ > 0.0)
        return zoom_;
    const Document* document = session_.GetApplication().GetFrontDocument();
    return document != nullptr ? FitZoom(*document) : kDefaultZoom;
}

// Positive amounts move the content left and up. The offset has no limits.
void LayoutView::ScrollBy(juce::Point<double> pixels)
{
    scroll_ += pixels;
    repaint();
}

juce::AffineTransform LayoutView::GetPasteboardTransform() const
{
    // Scaling comes first so that margin and scroll stay in pixels. With zoom 0.5 and scroll 30,
    // pasteboard x 100 lands at 50 + 20 - 30 = 40.
    const double zoom = GetZoom();
    return juce::AffineTransform::scale(static_cast<float>(zoom))
        .translated(static_cast<float>(kMargin - scroll_.x), static_cast<float>(kMargin - scroll_.y));
}

// The exact reverse of PasteboardToView; both must keep to the formula of GetPasteboardTransform,
// or clicks and drawing drift apart.
juce::Point<double> LayoutView::ViewToPasteboard(juce::Point<float> pixel) const
{
    const double zoom = GetZoom();
    return {(pixel.x - (kMargin - scroll_.x)) / zoom, (pixel.y - (kMargin - scroll_.y)) / zoom};
}

juce::Point<float> LayoutView::PasteboardToView(juce::Point<double> point) const
{
    const double zoom = GetZoom();
    return juce::Point<double>(point.x * zoom + kMargin - scroll_.x, point.y * zoom + kMargin - scroll_.y)
        .toFloat();
}

// Moves each spread's top left corner to x 0 and its top in the stack, then applies the pasteboard
// transform. The result is parallel to doc.GetSpreads().
std::vector<juce::AffineTransform> LayoutView::GetSpreadTransforms(const Document& doc) const
{
    std::vector<juce::AffineTransform> transforms;
    const juce::AffineTransform pasteboard = GetPasteboardTransform();
    for (const Placement& placement : GetPlacements(doc))
        transforms.push_back(
            juce::AffineTransform::translation(static_cast<float>(-placement.area.getX()),
                                               static_cast<float>(placement.top - placement.area.getY()))
                .followedBy(pasteboard));
    return transforms;
}

// The same shift as in GetSpreadTransforms, without zoom and scroll: an area starting at (-50, 10)
// with top 820 gives tx 50 and ty 810. Without a document, or for a spread not in it, the result
// is the identity.
PMMatrix LayoutView::GetSpreadToPasteboard(UID spread) const
{
    if (const Document* document = session_.GetApplication().GetFrontDocument())
        for (const Placement& placement : GetPlacements(*document))
            if (placement.spread == spread)
                return {1, 0, 0, 1, -placement.area.getX(), placement.top - placement.area.getY()};
    return {};
}

juce::Rectangle<double> LayoutView::GetSpreadBounds(UID spread) const
{
    const Document* document = session_.GetApplication().GetFrontDocument();
    return document != nullptr ? SpreadArea(*document, spread) : juce::Rectangle<double>();
}

UID LayoutView::GetSpreadAt(juce::Point<double> pasteboard) const
{
    const Document* document = session_.GetApplication().GetFrontDocument();
    if (document == nullptr)
        return kInvalidUID;
    // Only y counts, and the gap is split halfway: with a first spread 800 high, its band ends at
    // 810. Points above the stack go to the first spread, points below it to the last.
    const auto placements = GetPlacements(*document);
    for (const Placement& placement : placements)
        if (pasteboard.y < placement.top + placement.area.getHeight() + kSpreadGap / 2)
            return placement.spread;
    return placements.empty() ? kInvalidUID : placements.back().spread;
}

UID LayoutView::GetCurrentSpread() const
{
    const Document* document = session_.GetApplication().GetFrontDocument();
    if (document == nullptr)
        return kInvalidUID;
    // The stored spread may have been deleted or belong to a document no longer in front, so it
    // counts only while the front document lists it.
    const auto spreads = document->GetSpreads();
    if (std::find(spreads.begin(), spreads.end(), currentSpread_) != spreads.end())
        return currentSpread_;
    return spreads.empty() ? kInvalidUID : spreads.front();
}

void LayoutView::SetCurrentSpread(UID spread)
{
    currentSpread_ = spread;
}

void LayoutView::Invalidate(juce::Rectangle<double> pixels)
{
    // Drops the older half at once, so that a full record does not shift all its entries on each
    // addition.
    if (invalidations_.size() >= kRecordLimit)
        invalidations_.erase(invalidations_.begin(), invalidations_.begin() + kRecordLimit / 2);
    invalidations_.push_back(pixels);
    // The extra pixel on each side covers smoothed edges; the record keeps the area as it was
    // given.
    repaint(pixels.getSmallestIntegerContainer().expanded(1));
}

// The cursor stays until the tracker ends; mouseUp and AbortTracking put the normal one back.
void LayoutView::SetModalCursor(int hostCursor)
{
    if (cursors_.size() >= kRecordLimit)
        cursors_.erase(cursors_.begin(), cursors_.begin() + kRecordLimit / 2);
    cursors_.push_back(hostCursor);
    setMouseCursor(juce::MouseCursor(CursorFor(hostCursor)));
}

void LayoutView::ClearRecords()
{
    invalidations_.clear();
    cursors_.clear();
}

// Adding a sprite twice has no effect. Nothing is repainted here, unlike in RemoveSprite, which
// has to wipe the sprite off the overlay.
void LayoutView::AddSprite(CSprite* sprite)
{
    if (std::find(sprites_.begin(), sprites_.end(), sprite) == sprites_.end())
        sprites_.push_back(sprite);
}

void LayoutView::RemoveSprite(CSprite* sprite)
{
    std::erase(sprites_, sprite);
    overlay_->repaint();
}

void LayoutView::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId).darker(0.3f));
    Document* document = session_.GetApplication().GetFrontDocument();
    if (document == nullptr)
    {
        g.setColour(findColour(juce::Label::textColourId));
        g.drawText("No document", getLocalBounds(), juce::Justification::centred);
        return;
    }
    ScopedExecutionContext context(session_);
    const auto spreads = document->GetSpreads();
    const auto transforms = GetSpreadTransforms(*document);
    for (std::size_t i = 0; i < spreads.size(); ++i)
    {
        // Tested before the spread's transform is added, while the clip bounds are still in view
        // pixels.
        const auto shown = SpreadArea(*document, spreads[i]).toFloat().transformedBy(transforms[i]);
        if (!shown.toNearestIntEdges().intersects(g.getClipBounds()))
            continue; // out of sight
        // Without restoring the state, each spread's transform would pile up on the one before.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(transforms[i]);
        LayoutDrawing::DrawSpread(g, *document, spreads[i], LayoutDrawContext::ForScreen());
        DrawSelection(g, *document, spreads[i]);
    }
}

void LayoutView::DrawSelection(juce::Graphics& g, Document& doc, UID spread) const
{
    // The size of one physical pixel in spread points: at a scale of 0.5 it is 2 points, so a
    // handle is 10 points wide and still shows as 5 pixels. The lower bound avoids dividing by
    // zero.
    const float pixel = 1.0f / std::max(0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& app = session_.GetApplication();
    g.setColour(kSelection);
    for (UID item : app.GetSelection().uids)
    {
        if (SpreadOf(doc, item) != spread)
            continue;
        const auto box = doc.GetBounds(item).toFloat();
        g.drawRect(box, pixel);
        const float handle = kHandle * pixel;
        for (auto corner : {box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight(),
                            box.getCentre().withY(box.getY()), box.getCentre().withY(box.getBottom()),
                            box.getCentre().withX(box.getX()), box.getCentre().withX(box.getRight())})
            g.fillRect(juce::Rectangle<float>(handle, handle).withCentre(corner));
    }
    const auto& text = app.GetTextSelection();
    if (text.frame == kInvalidUID || SpreadOf(doc, text.frame) != spread)
        return;
    const UID story = TextStories::GetStory(doc, text.frame);
    const std::u16string_view content = TextStories::GetTextView(doc, story);
    const double size = TextStories::GetPointSize(doc, story);
    for (const ComposedLine& line : Composer::LinesInFrame(doc, text.frame))
    {
        // The part of the selection on this line: a selection of 5 to 25 over lines of ten
        // characters marks 5 to 10, 10 to 20 and 20 to 25.
        const int from = std::max(text.start, line.start), to = std::min(text.end, line.start + line.length);
        const double top = line.baseline - PinnedFont::Ascent(size);
        const double x0 = line.left + AdvanceOf(content, line.start, from, size);
        if (text.start == text.end && text.start >= line.start && text.start < line.start + line.length)
            g.fillRect(juce::Rectangle<double>(x0, top, pixel, size * Composer::kLeadingFactor).toFloat());
        else if (from < to)
        {
            g.setColour(kSelection.withAlpha(0.3f));
            g.fillRect(juce::Rectangle<double>(x0, top, AdvanceOf(content, from, to, size),
                                               size * Composer::kLeadingFactor)
                           .toFloat());
        }
    }
}

// Focus comes first: Escape and focusLost can end a drag only if the view holds it. Selection is
// the fallback when no plug-in tool takes the click.
void LayoutView::mouseDown(const juce::MouseEvent& event)
{
    RequestKeyboardFocus(*this);
    if (!StartTracker(event.position))
        SelectItemAt(event.position);
}

UID LayoutView::GetItemAt(juce::Point<float> pixel) const
{
    const Document* document = session_.GetApplication().GetFrontDocument();
    if (document == nullptr)
        return kInvalidUID;
    const auto spreads = document->GetSpreads();
    const auto transforms = GetSpreadTransforms(*document);
    UID hit = kInvalidUID;
    for (std::size_t i = 0; i < spreads.size() && hit == kInvalidUID; ++i)
    {
        // A fresh copy for each spread, as transformPoint changes its arguments in place. The
        // point is not checked against the pages, so items hanging off them are found too.
        auto point = pixel;
        transforms[i].inverted().transformPoint(point.x, point.y);
        hit = ItemAt(*document, spreads[i], point.toDouble());
    }
    return hit;
}

juce::Rectangle<float> LayoutView::GetItemBounds(UID item) const
{
    const Document* document = session_.GetApplication().GetFrontDocument();
    if (document == nullptr)
        return {};
    const auto spreads = document->GetSpreads();
    const auto transforms = GetSpreadTransforms(*document);
    const UID spread = SpreadOf(*document, item);
    // A spread passed as the item is its own spread; the second test turns it away, leaving the
    // empty result.
    for (std::size_t i = 0; i < spreads.size(); ++i)
        if (spreads[i] == spread && spread != item)
            return document->GetBounds(item).toFloat().transformedBy(transforms[i]);
    return {};
}

void LayoutView::SelectItemAt(juce::Point<float> pixel)
{
    auto& app = session_.GetApplication();
    Document* document = app.GetFrontDocument();
    if (document == nullptr)
        return;
    const UID hit = GetItemAt(pixel);
    // The caret goes to the start of the story, wherever in the frame the click fell.
    if (hit != kInvalidUID && app.GetActiveTool() == kTextToolClass &&
        TextStories::GetStory(*document, hit) != kInvalidUID)
        app.SetTextSelection(hit, 0, 0);
    else if (hit != kInvalidUID)
        app.SetSelection({hit});
    else
        app.ClearSelection();
    repaint();
}

// Returns whether the click is used up, not whether a tracker runs: true also covers a missing
// document, no tracker for the tool, and a tracker that declines to start.
bool LayoutView::StartTracker(juce::Point<float> pixel)
{
    // A tracker may be left from a press whose release never arrived; it must end before another
    // takes its place.
    AbortTracking();
    auto& app = session_.GetApplication();
    SessionTools& tools = SessionTools::Of(session_);
    // A plug-in's tool takes the click whether or not it tracks.
    if (tools.toolBox.FindTool(app.GetActiveTool()) == nullptr)
        return false;
    if (app.GetFrontDocument() == nullptr)
        return true;
    const TrackerClass trackerClass = tools.trackers.FindTracker(kLayoutWidgetClass, app.GetActiveTool());
    tracker_ = tools.trackers.CreateTracker(trackerClass);
    if (tracker_ == nullptr)
        return true;
    ScopedExecutionContext context(session_);
    // The tracker must know its view before it starts. The start event carries view pixels,
    // whereas later calls pass pasteboard points.
    tracker_->SetupTracker(*this);
    if (!tracker_->StartTracking(TrackerEvent{pixel}))
        tracker_.reset();
    return true;
}

void LayoutView::mouseDrag(const juce::MouseEvent& event)
{
    if (tracker_ == nullptr || AbortWhenModal())
        return;
    ScopedExecutionContext context(session_);
    // AutoScroll may move the view, so the conversion to pasteboard coordinates has to come after
    // it.
    const juce::Point<double> point = ViewToPasteboard(AutoScroll(event.position));
    const bool changed = point != tracker_->GetPrevious();
    tracker_->ContinueTracking(point, changed);
    // Stored only after the call, so the tracker can still compare the new point with the previous
    // one.
    tracker_->SetPrevious(point);
}

juce::Point<float> LayoutView::AutoScroll(juce::Point<float> pixel)
{
    // How far the mouse is past an edge: in a view 800 wide, 830 gives 30, -10 gives -10 and 400
    // gives 0.
    const auto over = [](float at, int size) {
        return at < 0 ? at : at > size ? at - static_cast<float>(size) : 0.0f;
    };
    const juce::Point<float> overshoot(over(pixel.x, getWidth()), over(pixel.y, getHeight()));
    if (overshoot.isOrigin())
        return pixel;
    // Scrolls before converting, so the pixel below is read with the new offset. Each drag event
    // scrolls once, further the farther out the mouse is.
    ScrollBy(overshoot.toDouble());
    const juce::Point<double> to = tracker_->AutoScroll(tracker_->GetPrevious(), ViewToPasteboard(pixel));
    return PasteboardToView(to);
}

void LayoutView::mouseUp(const juce::MouseEvent& event)
{
    if (tracker_ == nullptr || AbortWhenModal())
        return;
    ScopedExecutionContext context(session_);
    // Taken out of the member first: if stopping moves the focus and so calls AbortTracking, that
    // finds no tracker and cannot abort the one finishing. The tracker is also destroyed before
    // the cursor is reset.
    auto tracker = std::move(tracker_);
    tracker->StopTracking(ViewToPasteboard(event.position));
    tracker.reset();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

// A modal component anywhere in the application ends the drag; true tells the caller that the
// event is dealt with.
bool LayoutView::AbortWhenModal()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        return false;
    AbortTracking();
    return true;
}

// Does nothing without a tracker, so callers need not check. The member is emptied before the
// tracker is told, which makes a nested call harmless.
void LayoutView::AbortTracking()
{
    if (tracker_ == nullptr)
        return;
    ScopedExecutionContext context(session_);
    auto tracker = std::move(tracker_);
    tracker->AbortTracking();
    tracker.reset();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void LayoutView::focusLost(FocusChangeType)
{
    AbortTracking();
}

bool LayoutView::keyPressed(const juce::KeyPress& key)
{
    // Escape is kept from the dispatcher only while a tracker runs. For other keys the
    // dispatcher's answer tells JUCE whether the key was used.
    if (tracker_ != nullptr && key == juce::KeyPress::escapeKey)
    {
        AbortTracking();
        return true;
    }
    ScopedExecutionContext context(session_);
    return SessionTools::Of(session_).events.DispatchKeyDown(KeyEvent{key});
}
} // namespace host
