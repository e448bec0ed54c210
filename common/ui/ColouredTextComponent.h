#pragma once
// A cell that shows one short text, centred, in its own text and background colours, can draw
// a rounded frame, carries a date and a description for the calendar, and passes every mouse
// event to its listeners.

#include "host/ui/LeakDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

class ColouredTextComponent;

class ColouredTextComponentListener
{
public:
    virtual void colouredTextEntered(ColouredTextComponent& cell, const juce::MouseEvent& event) = 0;
    virtual void colouredTextExited(ColouredTextComponent& cell, const juce::MouseEvent& event) = 0;
    virtual void colouredTextClicked(ColouredTextComponent& cell, const juce::MouseEvent& event) = 0;
    virtual void colouredTextWheelMoved(ColouredTextComponent& cell, const juce::MouseEvent& event,
                                        const juce::MouseWheelDetails& wheel) = 0;
    virtual void colouredTextDoubleClicked(ColouredTextComponent& cell, const juce::MouseEvent& event) = 0;

protected:
    ~ColouredTextComponentListener() = default;
};

class ColouredTextComponent final : public juce::Component
{
public:
    explicit ColouredTextComponent(const juce::String& name);

    // The owner sets these and repaints.
    juce::String text;
    juce::Colour textColour{0xff000000};
    juce::Colour backgroundColour{0x00ffffff};
    juce::Colour frameColour = juce::Colours::black.withAlpha(0.4f);
    bool framed = false;
    juce::Font font{14.0f, juce::Font::bold};
    juce::Time date{0};
    juce::String description;

    // A listener already there is not added twice.
    void AddListener(ColouredTextComponentListener* listener) { listeners_.insert(listener); }

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    template <class Call>
    void Tell(Call call);

    std::set<ColouredTextComponentListener*> listeners_;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColouredTextComponent)
};

// A thin separator: one colour in its centre fading radially to transparent at its ends.
class StaticGradientComponent final : public juce::Component
{
public:
    StaticGradientComponent() = default;

    void SetColour(juce::Colour colour) { colour_ = colour; }
    // Builds the gradient and repaints, once.
    void Activate();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::ColourGradient gradient_;
    juce::Colour colour_{0xff000000};
    bool active_ = false;

    TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StaticGradientComponent)
};
