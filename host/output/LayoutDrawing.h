#pragma once
// Drawing a layout through the plug-ins' drawing hooks: a spread's pages, the master items on
// them and the items of each layer, with the draw events sent around each object and the text
// adornments called for each run of text. The screen's layout view draws with it; output to
// paper or PDF runs the same hooks as print, with the print flag, into a recording port.

#include "host/output/DrawEvents.h"
#include "host/text/TextAdornments.h"

namespace host
{
struct TARVO_HOST_API LayoutDrawContext
{
    // Either may be null: no hooks of that kind.
    const DrawEventDispatcher* events = nullptr;
    const TextAdornmentRegistry* adornments = nullptr;
    uint32_t flags = 0;
    DrawOutput output = DrawOutput::Screen;

    // The hooks the session holds, for the screen.
    static LayoutDrawContext ForScreen();
    // The hooks the session holds, for printing or PDF output.
    static LayoutDrawContext ForOutput(DrawOutput output);
};

class TARVO_HOST_API LayoutDrawing
{
public:
    // The graphics context maps the spread's coordinates (points) to the output.
    static void DrawSpread(juce::Graphics& g, Document& doc, UID spread, const LayoutDrawContext& context);

    // Runs the hooks of one page as its output would (the page's spread, the page, its items
    // and their text runs) with a recording port; what they painted, in spread coordinates.
    static std::vector<RecordingGraphicsPort::Painted> RunOutputHooks(Document& doc, UID page,
                                                                      const LayoutDrawContext& context);
};
} // namespace host
