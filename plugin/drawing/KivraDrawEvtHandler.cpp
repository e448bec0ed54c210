/*
 * Paints the plug-in's marks from inside the host's draw events. The message table filled in the
 * constructor steers the rest: registration and removal walk it, and HandleDrawEvent turns away a
 * message that is not in it. Of its 21 messages only the end of a spread and the end of a page
 * lead to drawing. The display settings are read afresh for each event, so a changed setting shows
 * at the next redraw.
 */
#include "plugin/drawing/KivraDrawEvtHandler.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/SubsystemSeams.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/Logger.h"

#include <algorithm>

NORLA_REGISTER_IMPLEMENTATION(KivraDrawEHSrvc, 0x186210)
NORLA_REGISTER_IMPLEMENTATION(KivraDrawEvtHandler, 0x186211)

namespace
{
namespace msg = host::draw_message;
constexpr uint32_t kPriority = 1;
constexpr double kFrameWidth = 5.0;
} // namespace

// Removing an entry here also ends the host's calls for that message, so kEndSpread and kEndPage
// must stay for the marks to appear.
KivraDrawEvtHandler::KivraDrawEvtHandler(host::HostObject* boss)
    : CPMUnknown(boss), messages_{{msg::kDrawSpread, L"kDrawSpreadMessage"},
                                  {msg::kBeginSpread, L"kBeginSpreadMessage"},
                                  {msg::kEndSpread, L"kEndSpreadMessage"},
                                  {msg::kDrawSpreadPage, L"kDrawSpreadPageMessage"},
                                  {msg::kBeginSpreadPage, L"kBeginSpreadPageMessage"},
                                  {msg::kEndSpreadPage, L"kEndSpreadPageMessage"},
                                  {msg::kDrawLayer, L"kDrawLayerMessage"},
                                  {msg::kBeginLayer, L"kBeginLayerMessage"},
                                  {msg::kEndLayer, L"kEndLayerMessage"},
                                  {msg::kDrawPage, L"kDrawPageMessage"},
                                  {msg::kBeginPage, L"kBeginPageMessage"},
                                  {msg::kEndPage, L"kEndPageMessage"},
                                  {msg::kDrawGroup, L"kDrawGroupMessage"},
                                  {msg::kBeginGroup, L"kBeginGroupMessage"},
                                  {msg::kEndGroup, L"kEndGroupMessage"},
                                  {msg::kDrawShape, L"kDrawShapeMessage"},
                                  {msg::kBeginShape, L"kBeginShapeMessage"},
                                  {msg::kEndShape, L"kEndShapeMessage"},
                                  {msg::kDrawMasterSpread, L"kDrawMasterSpreadMessage"},
                                  {msg::kBeginMasterSpread, L"kBeginMasterSpreadMessage"},
                                  {msg::kEndMasterSpread, L"kEndMasterSpreadMessage"}}
{
}

void KivraDrawEvtHandler::Register(host::DrawEventDispatcher& dispatcher)
{
    for (const auto& [message, name] : messages_)
        dispatcher.RegisterHandler(message, this, kPriority);
}

// Walks the same table as Register, which nothing alters after construction, so each registration
// has its matching removal.
void KivraDrawEvtHandler::Unregister(host::DrawEventDispatcher& dispatcher)
{
    for (const auto& [message, name] : messages_)
        dispatcher.UnregisterHandler(message, this);
}

// A failure while drawing is logged and goes no further, so one bad mark does not break off the
// host's redraw.
bool KivraDrawEvtHandler::HandleDrawEvent(host::DrawMessageID message, host::DrawEventData* data)
{
    try
    {
        const bool known = std::any_of(messages_.begin(), messages_.end(),
                                       [message](const auto& entry) { return entry.first == message; });
        // The order matters: data is tested before its fields and graphics before its port.
        // Printing is refused here, which keeps the marks out of printed pages.
        if (data == nullptr || !known || data->graphics == nullptr || data->graphics->port == nullptr ||
            data->document == nullptr || data->IsPrinting())
            return false;
        auto* settings = QuerySessionInterface<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
        if (settings == nullptr)
            return false;
        if (message == msg::kEndSpread && settings->ShowsAnnotations())
            DrawAnnotations(*data);
        else if (message == msg::kEndPage && settings->ShowsPageFrames())
            FramePage(*data);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "A layout mark could not be drawn: {}", e.what());
    }
    return false;
}

void KivraDrawEvtHandler::DrawAnnotations(host::DrawEventData& data) const
{
    juce::Graphics* graphics = data.graphics->port->GetGraphics();
    const auto spreads = data.document->GetSpreads();
    // The drawing hook wants the spread's position, not its UID: the third spread of the document
    // gives 2. An object that is not among the document's spreads is left without annotations.
    const auto at = std::find(spreads.begin(), spreads.end(), data.object);
    if (graphics == nullptr || at == spreads.end() || !Seams().drawAnnotations)
        return;
    // The hook draws on the host's own port, so the state is put back for whatever the host draws
    // next.
    data.graphics->port->SaveState();
    Seams().drawAnnotations(*graphics, *data.document, static_cast<int>(at - spreads.begin()));
    data.graphics->port->RestoreState();
}

void KivraDrawEvtHandler::FramePage(host::DrawEventData& data) const
{
    // The object is checked to be a page before it is wrapped as one.
    if (data.document->GetType(data.object) != host::ObjectType::Page)
        return;
    const KivraPage page(data.document, data.object);
    if (!page.IsValid())
        return;
    const KivraDocument document = page.GetDocument();
    if (!document.IsEICheckedOut(page.GetEIId()))
        return;
    const host::Bounds bounds = data.document->GetBounds(data.object);
    // A stroke lies half on each side of its path, so the path moves in by half the width to keep
    // the frame inside the page. On a page from 0 to 600 it runs from 2.5 to 597.5, and the red
    // covers 0 to 5 and 595 to 600.
    const double inset = kFrameWidth / 2;
    host::IGraphicsPort& port = *data.graphics->port;
    port.SaveState();
    port.SetRGBColour(1.0, 0.0, 0.0);
    port.SetLineWidth(kFrameWidth);
    port.StrokeRectangle(bounds.getX() + inset, bounds.getY() + inset, bounds.getRight() - inset,
                         bounds.getBottom() - inset);
    port.RestoreState();
}
