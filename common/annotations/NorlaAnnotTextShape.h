#pragma once
// A text note: a box with a background, a frame in the line colour and a text wrapped at spaces
// inside it. The wrapped lines are a cache, laid out again at the next Draw after any change to
// the box, the text, the font size or the line width.

#include "common/annotations/NorlaAnnotShape.h"

#include <cstddef>
#include <vector>

struct AnnotationTextLine
{
    std::size_t start = 0;
    std::size_t length = 0;
    double height = 0.0;
};

class NorlaAnnotTextShape : public NorlaAnnotShape
{
public:
    NorlaAnnotTextShape(double x, double y, double width, double height);

    bool Write(NorlaSerializer& s) const override;

    void Draw(NorlaDrawContext& ctx) override;
    void DrawSelection(NorlaDrawContext& ctx) override;
    bool HitTest(int& code, double x, double y) override;
    void Normalize() override;
    void GetInvalidBounds(double& x, double& y, double& w, double& h) override;
    void GetBounds(double& x, double& y, double& w, double& h) override;
    void MoveBy(double dx, double dy) override;
    void DragHandle(int code, const NorlaAnnotPlaceData& start, double dx, double dy) override;
    void SetLineWidth(double width) override;

    double GetWidth() const { return width_; }
    void SetWidth(double width);
    double GetHeight() const { return height_; }
    void SetHeight(double height);
    const std::wstring& GetText() const { return text_; }
    void SetText(const std::wstring& text);
    void SetText(const wchar_t* text) { SetText(std::wstring(text != nullptr ? text : L"")); }
    double GetFontSize() const { return fontSize_; }
    void SetFontSize(double size);
    const NorlaAnnotColor& GetBackgroundColor() const { return background_; }
    void SetBackgroundColor(double r, double g, double b, double a) { SetBackgroundColor({r, g, b, a}); }
    void SetBackgroundColor(const NorlaAnnotColor& colour);
    const NorlaAnnotColor& GetTextColor() const { return textColour_; }
    void SetTextColor(double r, double g, double b, double a) { SetTextColor({r, g, b, a}); }
    void SetTextColor(const NorlaAnnotColor& colour);

    void LayoutText(NorlaDrawContext& ctx);
    const std::vector<AnnotationTextLine>& GetLines() const { return lines_; }
    bool NeedsLayout() const { return layoutNeeded_; }

protected:
    bool ReadFields(NorlaSerializer& s) override;

private:
    bool WrapParagraph(NorlaDrawContext& ctx, std::size_t first, std::size_t end, double& y);
    // The end of the line [s, e) of the given width, taking in further words while they fit, or
    // giving back words until it fits; s or less when not even one word fits.
    std::size_t LengthenLine(NorlaDrawContext& ctx, std::size_t s, std::size_t e, std::size_t end,
                             double width, double availW) const;
    std::size_t ShortenLine(NorlaDrawContext& ctx, std::size_t s, std::size_t e, double width,
                            double availW) const;
    std::size_t BreakAt(std::size_t i, std::size_t end) const;
    double Measure(NorlaDrawContext& ctx, std::size_t start, std::size_t stop,
                   double* height = nullptr) const;

    double width_;
    double height_;
    std::wstring text_;
    double fontSize_ = 12.0;
    std::vector<AnnotationTextLine> lines_;
    NorlaAnnotColor background_{1.0, 1.0, 1.0, 1.0};
    NorlaAnnotColor textColour_{0.0, 0.0, 0.0, 1.0};
    bool layoutNeeded_ = true;
};
