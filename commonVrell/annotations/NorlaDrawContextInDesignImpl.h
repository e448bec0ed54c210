#pragma once
// The drawing back end on the host's graphics port (a juce::Graphics): colours, line widths,
// rectangles and paths shifted by the origin, and text in "Arial" when it is installed, else in
// the host's default face. A line width of 0 draws the thinnest line the device shows.

#include "common/annotations/NorlaDrawContext.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

class NorlaDrawContextInDesignImpl : public NorlaDrawContextImplement
{
public:
    NorlaDrawContextInDesignImpl();

    void SetPort(juce::Graphics* port) { port_ = port; }

    void StrokeRect(double left, double top, double right, double bottom) override;
    void SetColor(double r, double g, double b) override;
    void SetColor(double r, double g, double b, double a) override;
    void SetLineWidth(double width) override { lineWidth_ = width; }
    void FillRect(double x, double y, double width, double height) override;
    void NewPath() override { path_.clear(); }
    void MoveTo(double x, double y) override;
    void QuadTo(double cx, double cy, double x, double y) override;
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void Stroke() override;
    void SetOrigin(double x, double y) override;
    void MeasureText(const std::wstring& text, double& width, double& height, double fontSize) override;
    void DrawText(const std::wstring& text, double fontSize, double x, double y) override;

    // The face text is drawn in: "Arial", or the host's default when Arial is not installed.
    static juce::String FaceName();

private:
    float StrokeWidth() const;
    juce::Font FontAt(double size) const;

    juce::Graphics* port_ = nullptr;
    double originX_ = 0.0;
    double originY_ = 0.0;
    double lineWidth_ = 0.0;
    juce::Colour colour_ = juce::Colours::black;
    juce::Path path_;
    std::optional<juce::Font> font_;
};

// A drawing context on the port, as the draw-event handler and the feedback sprite make one.
std::unique_ptr<NorlaDrawContext> MakeDrawContext(juce::Graphics& port);
