#pragma once
// The annotation palette's panel: it shows the selected annotations in its content component and
// applies the component's edits to them (each shape touched, drawn again, its document marked
// modified). One panel lives at a time; the trackers and tools find it through GetInstance.
// A shape that leaves its list for good is dropped at once, so the panel never holds one.

#include "host/ui/LeakDetector.h"
#include "plugin/views/JuceIDPanel.h"
#include "ui/annotations/NorlaAnnotMainComp.h"

#include <memory>
#include <vector>

class TarvoAnnotPanel final : public JuceIDPanel, public NorlaAnnotMainComp::NorlaAnnotMainCompListener
{
public:
    TarvoAnnotPanel();
    ~TarvoAnnotPanel() override;

    // Null while no palette exists.
    static TarvoAnnotPanel* GetInstance();

    void SetShapes(const std::vector<NorlaAnnotShape*>& shapes, bool focusText);
    const std::vector<NorlaAnnotShape*>& GetShapes() const { return shapes_; }
    NorlaAnnotMainComp& GetContent() { return *content_; }

    void resized() override;
    juce::Point<int> ConstrainSize(juce::Point<int> proposed) override;

    void TextChanged(const std::wstring& text) override;
    void LineColourChanged(juce::Colour colour) override;
    void BackgroundColourChanged(juce::Colour colour) override;
    void TextColourChanged(juce::Colour colour) override;
    void LineWidthChanged(double width) override;
    void TextSizeChanged(double size) override;

    // Draws the shape again in the front document and marks that document modified.
    void ShapeChanged(NorlaAnnotShape* shape);

private:
    static void ShapeGone(NorlaAnnotShape* shape);
    template <class Change>
    void ForEachNote(Change change);

    std::vector<NorlaAnnotShape*> shapes_;
    std::unique_ptr<NorlaAnnotMainComp> content_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarvoAnnotPanel)
};
