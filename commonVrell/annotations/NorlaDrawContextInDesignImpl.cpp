#include "commonVrell/annotations/NorlaDrawContextInDesignImpl.h"

#include <cmath>

namespace
{
// The host's default face, used when Arial is not installed.
const char* const kHostDefaultFace = "DejaVu Sans";

float Coordinate(double value, double origin)
{
    return static_cast<float>(value + origin);
}
} // namespace

juce::String NorlaDrawContextInDesignImpl::FaceName()
{
    static const juce::String face =
        juce::Font::findAllTypefaceNames().contains("Arial") ? "Arial" : kHostDefaultFace;
    return face;
}

NorlaDrawContextInDesignImpl::NorlaDrawContextInDesignImpl()
    : font_(juce::Font(FaceName(), 12.0f, juce::Font::plain))
{
}

std::unique_ptr<NorlaDrawContext> MakeDrawContext(juce::Graphics& port)
{
    auto backEnd = std::make_unique<NorlaDrawContextInDesignImpl>();
    backEnd->SetPort(&port);
    return std::make_unique<NorlaDrawContext>(std::move(backEnd));
}

float NorlaDrawContextInDesignImpl::StrokeWidth() const
{
    if (lineWidth_ > 0.0)
        return static_cast<float>(lineWidth_);
    // One device pixel, whatever the port's scale.
    const float scale = port_ != nullptr ? port_->getInternalContext().getPhysicalPixelScaleFactor() : 1.0f;
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

void NorlaDrawContextInDesignImpl::StrokeRect(double left, double top, double right, double bottom)
{
    if (port_ == nullptr)
        return;
    juce::Path rect;
    rect.addRectangle(juce::Rectangle<float>::leftTopRightBottom(
        Coordinate(left, originX_), Coordinate(top, originY_), Coordinate(right, originX_),
        Coordinate(bottom, originY_)));
    port_->setColour(colour_);
    port_->strokePath(rect, juce::PathStrokeType(StrokeWidth()));
}

void NorlaDrawContextInDesignImpl::SetColor(double r, double g, double b)
{
    colour_ = juce::Colour::fromFloatRGBA(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                                          1.0f);
    if (port_ != nullptr)
        port_->setColour(colour_);
}

void NorlaDrawContextInDesignImpl::SetColor(double r, double g, double b, double a)
{
    SetColor(r, g, b);
    colour_ = colour_.withAlpha(static_cast<float>(a));
    if (port_ != nullptr)
        port_->setColour(colour_);
}

void NorlaDrawContextInDesignImpl::FillRect(double x, double y, double width, double height)
{
    if (port_ == nullptr)
        return;
    port_->setColour(colour_);
    port_->fillRect(juce::Rectangle<float>(Coordinate(x, originX_), Coordinate(y, originY_),
                                           static_cast<float>(width), static_cast<float>(height)));
}

void NorlaDrawContextInDesignImpl::MoveTo(double x, double y)
{
    path_.startNewSubPath(Coordinate(x, originX_), Coordinate(y, originY_));
}

void NorlaDrawContextInDesignImpl::QuadTo(double cx, double cy, double x, double y)
{
    path_.quadraticTo(Coordinate(cx, originX_), Coordinate(cy, originY_), Coordinate(x, originX_),
                      Coordinate(y, originY_));
}

void NorlaDrawContextInDesignImpl::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    path_.cubicTo(Coordinate(c1x, originX_), Coordinate(c1y, originY_), Coordinate(c2x, originX_),
                  Coordinate(c2y, originY_), Coordinate(x, originX_), Coordinate(y, originY_));
}

void NorlaDrawContextInDesignImpl::Stroke()
{
    if (port_ == nullptr || path_.isEmpty())
        return;
    port_->setColour(colour_);
    port_->strokePath(path_, juce::PathStrokeType(StrokeWidth(), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
}

void NorlaDrawContextInDesignImpl::SetOrigin(double x, double y)
{
    originX_ = x;
    originY_ = y;
}

juce::Font NorlaDrawContextInDesignImpl::FontAt(double size) const
{
    return font_->withPointHeight(static_cast<float>(size));
}

void NorlaDrawContextInDesignImpl::MeasureText(const std::wstring& text, double& width, double& height,
                                               double fontSize)
{
    width = 0.0;
    height = 0.0;
    if (fontSize <= 0.0 || !font_)
        return;
    const juce::Font font = FontAt(fontSize);
    width = font.getStringWidthFloat(juce::String(text.c_str()));
    const double s = static_cast<double>(font.getAscent()) + static_cast<double>(font.getDescent());
    height = std::fabs(s) < 1e-8 ? fontSize * 1.5 : s;
}

void NorlaDrawContextInDesignImpl::DrawText(const std::wstring& text, double fontSize, double x, double y)
{
    if (port_ == nullptr || fontSize <= 0.0 || !font_)
        return;
    // The text's position is not shifted by the origin, as on the host's port.
    port_->setColour(colour_);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(FontAt(fontSize), juce::String(text.c_str()), static_cast<float>(x),
                         static_cast<float>(y));
    glyphs.draw(*port_);
}
