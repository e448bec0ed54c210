#pragma once
// Draw events: while the host draws a layout it sends a message before and after each spread,
// page, layer, group and shape (and the master items on a page) to the draw-event handlers
// that registered for it. A handler may draw over what the host drew, through the event's
// graphics port; one that answers true to a "draw" message takes that object's drawing over.
// Handlers come from plug-ins' service providers of the draw-event service.

#include "host/kernel/HostObject.h"
#include "host/output/GraphicsPort.h"

#include <vector>

namespace host
{
class Document;
using DrawMessageID = uint32_t;

namespace draw_message
{
inline constexpr DrawMessageID kDrawSpread = 0x2904;
inline constexpr DrawMessageID kBeginSpread = 0x2905;
inline constexpr DrawMessageID kEndSpread = 0x2906;
inline constexpr DrawMessageID kDrawSpreadPage = 0x2907;
inline constexpr DrawMessageID kBeginSpreadPage = 0x2908;
inline constexpr DrawMessageID kEndSpreadPage = 0x2909;
inline constexpr DrawMessageID kDrawLayer = 0x290A;
inline constexpr DrawMessageID kBeginLayer = 0x290B;
inline constexpr DrawMessageID kEndLayer = 0x290C;
inline constexpr DrawMessageID kDrawPage = 0x290D;
inline constexpr DrawMessageID kBeginPage = 0x290E;
inline constexpr DrawMessageID kEndPage = 0x290F;
inline constexpr DrawMessageID kDrawGroup = 0x2910;
inline constexpr DrawMessageID kBeginGroup = 0x2911;
inline constexpr DrawMessageID kEndGroup = 0x2912;
inline constexpr DrawMessageID kDrawShape = 0x2916;
inline constexpr DrawMessageID kBeginShape = 0x2917;
inline constexpr DrawMessageID kEndShape = 0x2918;
inline constexpr DrawMessageID kDrawMasterSpread = 0x2919;
inline constexpr DrawMessageID kBeginMasterSpread = 0x291A;
inline constexpr DrawMessageID kEndMasterSpread = 0x291B;
} // namespace draw_message

// The draw-event service of service providers, and the interface of the handlers they provide.
inline constexpr ServiceID kDrawEventServiceID = 0x1602;
inline constexpr InterfaceID kDrawEventHandlerIID = 0x1603;

// Draw flags: 0x200 is set for printing and PDF output; 0x1000 for the other drawing that is
// not for the screen (an image of a page made for output).
inline constexpr uint32_t kDrawFlagPrint = 0x200;
inline constexpr uint32_t kDrawFlagOffscreenOutput = 0x1000;

// Where the drawing goes.
enum class DrawOutput
{
    Screen,
    Print,
    Pdf,
};

struct GraphicsData
{
    IGraphicsPort* port = nullptr;
};

struct DrawEventData
{
    DrawMessageID message = 0;
    // The object drawn: the spread, page, layer, group or frame (the page for master items).
    Document* document = nullptr;
    UID object = kInvalidUID;
    // Null when the event carries no graphics.
    GraphicsData* graphics = nullptr;
    uint32_t flags = 0;
    DrawOutput output = DrawOutput::Screen;

    // The print test: the drawing goes to paper or a PDF file, not the screen.
    bool IsPrinting() const { return output != DrawOutput::Screen || (flags & kDrawFlagPrint) != 0; }
};

class DrawEventDispatcher;

class TARVO_HOST_API IDrwEvtHandler : public IPMUnknown
{
public:
    virtual void Register(DrawEventDispatcher& dispatcher) = 0;
    virtual void Unregister(DrawEventDispatcher& dispatcher) = 0;
    // True takes the object's drawing over (for a "draw" message); false lets the host go on.
    virtual bool HandleDrawEvent(DrawMessageID message, DrawEventData* data) = 0;
};

class TARVO_HOST_API DrawEventDispatcher
{
public:
    // A handler registered twice for a message keeps its first priority.
    void RegisterHandler(DrawMessageID message, IDrwEvtHandler* handler, uint32_t priority);
    void UnregisterHandler(DrawMessageID message, IDrwEvtHandler* handler);
    std::vector<IDrwEvtHandler*> GetHandlers(DrawMessageID message) const;

    // Calls the message's handlers, highest priority first and in registration order among
    // equals, until one answers true; true when one did. An exception from a handler goes no
    // further than here: it is logged and the next handler runs.
    bool Dispatch(DrawEventData& data) const;

private:
    struct Entry
    {
        DrawMessageID message;
        IDrwEvtHandler* handler;
        uint32_t priority;
    };
    std::vector<Entry> entries_;
};
} // namespace host
