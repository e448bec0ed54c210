#include "host/ui/LayoutView.h"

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
constexpr double kMargin = 20.0;
constexpr float kHandle = 5.0f;
const juce::Colour kSelection{0xFF1E6FD9};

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
    const auto items = doc.GetPageItems(parent);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (doc.GetBounds(*it).contains(point))
            return *it;
    return kInvalidUID;
}

UID SpreadOf(const Document& doc, UID item)
{
    UID at = item;
    while (at != kInvalidUID && doc.GetType(at) != ObjectType::Spread)
        at = doc.GetParent(at);
    return at;
}

double AdvanceOf(const std::u16string& text, int from, int to, double size)
{
    double width = 0.0;
    for (int i = std::max(from, 0); i < to && i < static_cast<int>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] != TextStories::kParagraphEnd &&
            text[static_cast<std::size_t>(i)] != TextStories::kForcedLineBreak)
            width += PinnedFont::Advance(static_cast<juce::juce_wchar>(text[static_cast<std::size_t>(i)]), size);
    return width;
}
} // namespace

LayoutView::LayoutView(Session& session) : session_(session)
{
    setComponentID("layoutview");
}

std::vector<juce::AffineTransform> LayoutView::GetSpreadTransforms(const Document& doc) const
{
    std::vector<juce::AffineTransform> transforms;
    const auto spreads = doc.GetSpreads();
    if (spreads.empty())
        return transforms;
    const Bounds first = SpreadArea(doc, spreads.front());
    double scale = 0.4;
    if (first.getWidth() > 0 && first.getHeight() > 0)
        scale = std::clamp(std::min((getWidth() - 2 * kMargin) / first.getWidth(),
                                    (getHeight() - 2 * kMargin) / first.getHeight()),
                           0.05, 2.0);
    double top = kMargin;
    for (UID spread : spreads)
    {
        const Bounds area = SpreadArea(doc, spread);
        transforms.push_back(
            juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY()))
                .scaled(static_cast<float>(scale))
                .translated(static_cast<float>(kMargin), static_cast<float>(top)));
        top += area.getHeight() * scale + kMargin;
    }
    return transforms;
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
        const auto shown = SpreadArea(*document, spreads[i]).toFloat().transformedBy(transforms[i]);
        if (!shown.toNearestIntEdges().intersects(g.getClipBounds()))
            continue; // out of sight
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(transforms[i]);
        LayoutDrawing::DrawSpread(g, *document, spreads[i], LayoutDrawContext::ForScreen());
        DrawSelection(g, *document, spreads[i]);
    }
}

void LayoutView::DrawSelection(juce::Graphics& g, Document& doc, UID spread) const
{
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
    const std::u16string content = TextStories::GetText(doc, story);
    const double size = TextStories::GetPointSize(doc, story);
    for (const ComposedLine& line : Composer::LinesInFrame(doc, text.frame))
    {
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

void LayoutView::mouseDown(const juce::MouseEvent& event)
{
    auto& app = session_.GetApplication();
    Document* document = app.GetFrontDocument();
    if (document == nullptr)
        return;
    const auto spreads = document->GetSpreads();
    const auto transforms = GetSpreadTransforms(*document);
    UID hit = kInvalidUID;
    for (std::size_t i = 0; i < spreads.size() && hit == kInvalidUID; ++i)
    {
        auto point = event.position;
        transforms[i].inverted().transformPoint(point.x, point.y);
        hit = ItemAt(*document, spreads[i], point.toDouble());
    }
    if (hit != kInvalidUID && app.GetActiveTool() == kTextToolClass &&
        TextStories::GetStory(*document, hit) != kInvalidUID)
        app.SetTextSelection(hit, 0, 0);
    else if (hit != kInvalidUID)
        app.SetSelection({hit});
    else
        app.ClearSelection();
    repaint();
}
} // namespace host
