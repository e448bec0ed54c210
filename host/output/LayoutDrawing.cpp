/*
 * Draws a spread on screen with draw events around each object, and runs the same hooks into a
 * recording port for output. SpreadPainter walks from the spread to its pages, master items,
 * layers and items; at each step EventSender offers the object to the handlers first, and a
 * handler that takes it over ends that part of the walk. RunOutputHooks paints no content itself:
 * it sends events and text adornment calls and returns what they painted. Both work from a
 * LayoutDrawContext, which is held by reference and has to outlive the drawing.
 */
#include "host/output/LayoutDrawing.h"

#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/output/Renderer.h"

namespace host
{
namespace
{
namespace msg = draw_message;

const juce::Colour kFrameEdge{0xFF8AB4E0};

// Sends the draw events of one drawing to the hooks through one port.
class EventSender
{
public:
    // args_ holds the address of this object's own graphics_, so a copied sender would still point
    // at the first one's.
    EventSender(Document& doc, IGraphicsPort& port, const LayoutDrawContext& context)
        : doc_(doc), graphics_{&port}, context_(context), args_{&graphics_, context.flags, context.output}
    {
    }

    // True when a handler took the object's drawing over.
    bool Send(DrawMessageID message, UID object)
    {
        if (context_.events == nullptr)
            return false;
        DrawEventData data{message, &doc_, object, &graphics_, context_.flags, context_.output};
        return context_.events->Dispatch(data);
    }

    // Without a registry the run gets no adornments. strands_ is handed to each call, so all runs
    // of one drawing share it.
    void TextLine(const DrawOp& op, TextAdornmentRegistry::Layer layer)
    {
        if (context_.adornments != nullptr)
            context_.adornments->DrawLine(args_, doc_, op, layer, strands_);
    }

    // The functions capture this sender, so it has to stay in place for as long as they may be
    // called.
    Renderer::TextHooks Hooks()
    {
        return {[this](const DrawOp& op) { TextLine(op, TextAdornmentRegistry::Layer::BehindText); },
                [this](const DrawOp& op) { TextLine(op, TextAdornmentRegistry::Layer::OverText); }};
    }

private:
    Document& doc_;
    GraphicsData graphics_;
    const LayoutDrawContext& context_;
    TextDrawArgs args_;
    TextStrandCache strands_;
};

// Each object goes through the same steps: draw event, begin event, content, end event. When the
// draw event is taken over, begin and end are both left out, so they stay paired.
class SpreadPainter
{
public:
    SpreadPainter(juce::Graphics& g, Document& doc, const LayoutDrawContext& context)
        : g_(g), doc_(doc), port_(g), events_(doc, port_, context), hooks_(events_.Hooks()),
          screen_(context.output == DrawOutput::Screen && (context.flags & kDrawFlagPrint) == 0)
    {
    }

    void Spread(UID spread)
    {
        if (events_.Send(msg::kDrawSpread, spread))
            return;
        events_.Send(msg::kBeginSpread, spread);
        // A handler that takes over the spread's pages also replaces the master items, which Page
        // draws; the layers below still follow.
        if (!events_.Send(msg::kDrawSpreadPage, spread))
        {
            events_.Send(msg::kBeginSpreadPage, spread);
            for (UID page : doc_.GetPages(spread))
                Page(page);
            events_.Send(msg::kEndSpreadPage, spread);
        }
        for (UID layer : doc_.GetLayers())
        {
            if (events_.Send(msg::kDrawLayer, layer))
                continue;
            events_.Send(msg::kBeginLayer, layer);
            // The items are gone through once per layer, so layer order wins over item order. With
            // layers A, B and items 1 (on B), 2 (on A), 3 (on B), the painting order is 2, 1, 3.
            for (UID item : doc_.GetPageItems(spread))
                if (doc_.GetItemLayer(item) == layer)
                    Item(item);
            events_.Send(msg::kEndLayer, layer);
        }
        events_.Send(msg::kEndSpread, spread);
    }

private:
    void Page(UID page)
    {
        if (events_.Send(msg::kDrawPage, page))
            return;
        events_.Send(msg::kBeginPage, page);
        const auto bounds = doc_.GetBounds(page).toFloat();
        g_.setColour(juce::Colours::white);
        g_.fillRect(bounds);
        if (screen_)
        {
            g_.setColour(juce::Colours::black);
            g_.drawRect(bounds, 0.5f);
        }
        MasterItems(page);
        events_.Send(msg::kEndPage, page);
    }

    // The applied master's items, moved from the master's first page to the page.
    void MasterItems(UID page)
    {
        // The test for pages also protects the front() call below, which needs at least one.
        const UID master = doc_.GetAppliedMaster(page);
        if (master == kInvalidUID || doc_.GetPages(master).empty() || doc_.GetPageItems(master).empty())
            return;
        if (events_.Send(msg::kDrawMasterSpread, master))
            return;
        events_.Send(msg::kBeginMasterSpread, master);
        // With the page's corner at (612, 0) and the master page's at (0, 0) the offset is (612,
        // 0), so a master item at (36, 36) lands at (648, 36).
        const auto offset =
            doc_.GetBounds(page).getTopLeft() - doc_.GetBounds(doc_.GetPages(master).front()).getTopLeft();
        {
            juce::Graphics::ScopedSaveState state(g_);
            // Clipped before the translation, while coordinates are still the spread's; afterwards
            // the page's bounds would be shifted by the offset as well.
            g_.reduceClipRegion(doc_.GetBounds(page).toFloat().getSmallestIntegerContainer());
            g_.addTransform(juce::AffineTransform::translation(static_cast<float>(offset.x),
                                                               static_cast<float>(offset.y)));
            for (UID item : doc_.GetPageItems(master))
                Renderer::Draw(g_, doc_, PageContent::OfItem(doc_, item), &hooks_);
        }
        events_.Send(msg::kEndMasterSpread, master);
    }

    // Children are drawn by recursion between their group's begin and end events. Their own layers
    // are not looked at: the layer of the outermost group decides.
    void Item(UID item)
    {
        const bool group = doc_.GetType(item) == ObjectType::Group;
        if (events_.Send(group ? msg::kDrawGroup : msg::kDrawShape, item))
            return;
        events_.Send(group ? msg::kBeginGroup : msg::kBeginShape, item);
        if (group)
            for (UID child : doc_.GetPageItems(item))
                Item(child);
        else
        {
            Renderer::Draw(g_, doc_, PageContent::OfItem(doc_, item), &hooks_);
            if (screen_)
            {
                g_.setColour(kFrameEdge);
                g_.drawRect(doc_.GetBounds(item).toFloat(), 0.5f);
            }
        }
        events_.Send(group ? msg::kEndGroup : msg::kEndShape, item);
    }

    juce::Graphics& g_;
    Document& doc_;
    // The order of these members matters: events_ is built on port_, and hooks_ holds functions
    // that point into events_.
    JuceGraphicsPort port_;
    EventSender events_;
    Renderer::TextHooks hooks_;
    // The print flag alone makes this false, which leaves out page outlines and frame edges.
    bool screen_;
};

// Every item of a group, the groups themselves included, in drawing order.
void CollectItems(const Document& doc, UID parent, std::vector<UID>& items)
{
    for (UID item : doc.GetPageItems(parent))
    {
        // A group comes before its children: a group G holding a and b, followed by c, gives G, a,
        // b, c.
        items.push_back(item);
        if (doc.GetType(item) == ObjectType::Group)
            CollectItems(doc, item, items);
    }
}
} // namespace

LayoutDrawContext LayoutDrawContext::ForScreen()
{
    // Without a session both hook pointers stay null and the drawing runs without hooks.
    LayoutDrawContext context;
    if (Session* session = GetExecutionContextSession())
    {
        context.events = &SessionHooks::Of(*session).drawEvents;
        context.adornments = &SessionHooks::Of(*session).textAdornments;
    }
    return context;
}

LayoutDrawContext LayoutDrawContext::ForOutput(DrawOutput output)
{
    LayoutDrawContext context = ForScreen();
    context.flags = kDrawFlagPrint;
    context.output = output;
    return context;
}

void LayoutDrawing::DrawSpread(juce::Graphics& g, Document& doc, UID spread, const LayoutDrawContext& context)
{
    SpreadPainter(g, doc, context).Spread(spread);
}

std::vector<RecordingGraphicsPort::Painted> LayoutDrawing::RunOutputHooks(Document& doc, UID page,
                                                                          const LayoutDrawContext& context)
{
    RecordingGraphicsPort port;
    EventSender events(doc, port, context);
    const UID spread = doc.GetParent(page);
    const Bounds area = doc.GetBounds(page);
    // Send's answer is not used in this function, so begin and end events follow even when a
    // handler takes the object over.
    events.Send(msg::kDrawSpread, spread);
    events.Send(msg::kBeginSpread, spread);
    events.Send(msg::kDrawSpreadPage, spread);
    events.Send(msg::kBeginSpreadPage, spread);
    events.Send(msg::kDrawPage, page);
    events.Send(msg::kBeginPage, page);
    events.Send(msg::kEndPage, page);
    events.Send(msg::kEndSpreadPage, spread);
    std::vector<UID> items;
    CollectItems(doc, spread, items);
    for (UID item : items)
    {
        // Each item is tested on its own, children included, since the list is flat; a group's end
        // event therefore comes before its children's events.
        if (!doc.GetBounds(item).intersects(area))
            continue;
        const bool group = doc.GetType(item) == ObjectType::Group;
        events.Send(group ? msg::kDrawGroup : msg::kDrawShape, item);
        events.Send(group ? msg::kBeginGroup : msg::kBeginShape, item);
        events.Send(group ? msg::kEndGroup : msg::kEndShape, item);
    }
    // No glyphs are drawn here, so the two adornment layers of a run follow each other directly.
    for (const DrawOp& op : PageContent::OfArea(doc, spread, area))
        if (op.kind == DrawOp::Kind::Text)
        {
            events.TextLine(op, TextAdornmentRegistry::Layer::BehindText);
            events.TextLine(op, TextAdornmentRegistry::Layer::OverText);
        }
    events.Send(msg::kEndSpread, spread);
    // Returned as a copy, since the port ends with this function.
    return port.GetPainted();
}
} // namespace host
