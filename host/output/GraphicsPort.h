#pragma once
// The host's graphics port: the path-and-paint calls through which plug-ins' drawing hooks
// draw, in the coordinates of what is being drawn (points of a spread). The screen's port
// draws with juce::Graphics; the recording port keeps what was painted for output that is
// not a juce::Graphics (the PDF writer).

#include "host/kernel/HostTypes.h"
#include "host/output/RectilinearPath.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace host
{
class TARVO_HOST_API IGraphicsPort
{
public:
    virtual ~IGraphicsPort() = default;

    // Colour, line width and clip, kept on a stack.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    // Components from 0 to 1.
    virtual void SetRGBColour(double red, double green, double blue) = 0;
    virtual void SetLineWidth(double width) = 0;

    // The current path; painting it (Fill, Stroke) starts a new one.
    virtual void NewPath() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void ClosePath() = 0;
    virtual void RectanglePath(double x, double y, double width, double height) = 0;
    virtual void Fill() = 0;
    virtual void Stroke() = 0;
    // The rectangle between two corners, in the current colour and line width.
    virtual void StrokeRectangle(double left, double top, double right, double bottom) = 0;
    virtual void FillRectangle(double left, double top, double right, double bottom) = 0;

    // The JUCE context behind the port, already mapping the port's coordinates; null when the
    // port does not draw with JUCE.
    virtual juce::Graphics* GetGraphics() { return nullptr; }
};

// The path and state shared by the ports: paths built in JUCE's form.
class TARVO_HOST_API PathGraphicsPort : public IGraphicsPort
{
public:
    void SaveState() override;
    void RestoreState() override;
    void SetRGBColour(double red, double green, double blue) override;
    void SetLineWidth(double width) override;
    void NewPath() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void ClosePath() override;
    void RectanglePath(double x, double y, double width, double height) override;
    void Fill() override;
    void Stroke() override;
    void StrokeRectangle(double left, double top, double right, double bottom) override;
    void FillRectangle(double left, double top, double right, double bottom) override;

protected:
    struct State
    {
        juce::Colour colour = juce::Colours::black;
        float lineWidth = 1.0f;
    };
    virtual void Paint(const juce::Path& path, const State& state, bool fill) = 0;
    virtual void OnSave() {}
    virtual void OnRestore() {}

private:
    State state_;
    std::vector<State> saved_;
    juce::Path path_;
    bool open_ = false;
};

// Draws with a juce::Graphics whose transform maps the port's coordinates to the output.
class TARVO_HOST_API JuceGraphicsPort : public PathGraphicsPort
{
public:
    explicit JuceGraphicsPort(juce::Graphics& g) : g_(g) {}
    juce::Graphics* GetGraphics() override { return &g_; }

protected:
    void Paint(const juce::Path& path, const State& state, bool fill) override;
    void OnSave() override { g_.saveState(); }
    void OnRestore() override { g_.restoreState(); }

private:
    juce::Graphics& g_;
    juce::Path outline_;
    RectilinearArea rectilinear_;
};

// Keeps every painted path with its colour and line width, in painting order.
class TARVO_HOST_API RecordingGraphicsPort : public PathGraphicsPort
{
public:
    struct Painted
    {
        juce::Path path;
        juce::Colour colour;
        float lineWidth = 1.0f;
        bool fill = false;
    };
    const std::vector<Painted>& GetPainted() const { return painted_; }

protected:
    void Paint(const juce::Path& path, const State& state, bool fill) override
    {
        painted_.push_back({path, state.colour, state.lineWidth, fill});
    }

private:
    std::vector<Painted> painted_;
};
} // namespace host
