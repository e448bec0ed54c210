#pragma once
// What the draw-event handler draws over a spread: its annotation list and the selection's
// marks, while the session's display flag is on. The graphics context maps the spread's
// coordinates (points) to the view.

#include <juce_graphics/juce_graphics.h>

namespace host
{
class Document;
}

void DrawSpreadAnnotations(juce::Graphics& g, host::Document& document, int spreadIndex);
