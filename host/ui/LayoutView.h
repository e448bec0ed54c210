#pragma once
// The layout view of the host window: the front document's spreads one under the other, drawn
// with the plug-ins' drawing hooks (draw events, text adornments), the selection over them;
// a click selects the item under it (the text tool puts the caret in a text frame instead).
// Scaled so the first spread fits the view.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace host
{
class Session;
class Document;

class TARVO_HOST_API LayoutView : public juce::Component
{
public:
    explicit LayoutView(Session& session);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;

    // Where each spread lies in the view: spread coordinates (points) to the view's pixels.
    std::vector<juce::AffineTransform> GetSpreadTransforms(const Document& doc) const;

private:
    void DrawSelection(juce::Graphics& g, Document& doc, uint32_t spread) const;

    Session& session_;
};
} // namespace host
