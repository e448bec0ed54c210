/*
 * Splits drawing into an abstract back end and a facade that passes calls on with their arguments
 * unchanged. The facade tests for its back end in each forwarding call: without one, drawing does
 * nothing and measuring answers 0 x 0, which leaves a text note without visible text. Colour and
 * line width are set by calls of their own, ahead of the fill, stroke or text meant to use them.
 */
#pragma once
// What annotation shapes draw through, so that they do not depend on the host's graphics: the
// facade forwards to one back end, which draws on a real port (NorlaDrawContextInDesignImpl).

#include <memory>
#include <string>

// Every operation is pure, so a back end has to implement them all. The facade deletes it through
// this type, which is why the destructor is virtual.
class NorlaDrawContextImplement
{
public:
    virtual ~NorlaDrawContextImplement() = default;

    // Takes edges, while FillRect takes a corner and sizes: a box at (10, 20) that is 30 wide and
    // 40 high is stroked with (10, 20, 40, 60) but filled with (10, 20, 30, 40).
    virtual void StrokeRect(double left, double top, double right, double bottom) = 0;
    virtual void SetColor(double r, double g, double b) = 0;
    virtual void SetColor(double r, double g, double b, double a) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void FillRect(double x, double y, double width, double height) = 0;
    virtual void NewPath() = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void QuadTo(double cx, double cy, double x, double y) = 0;
    virtual void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void Stroke() = 0;
    // The facade has no method for this, so it is reached only by code that holds the back end
    // itself.
    virtual void SetOrigin(double x, double y) = 0;
    // The advance width of the text and the font's line height at the size; 0 x 0 without a font.
    virtual void MeasureText(const std::wstring& text, double& width, double& height, double fontSize) = 0;
    // (x, y) is the start of the baseline.
    virtual void DrawText(const std::wstring& text, double fontSize, double x, double y) = 0;
};

class NorlaDrawContext
{
public:
    // The context becomes the sole owner; a raw pointer kept to the back end is valid no longer
    // than the context.
    explicit NorlaDrawContext(std::unique_ptr<NorlaDrawContextImplement> backEnd)
        : backEnd_(std::move(backEnd))
    {
    }
    virtual ~NorlaDrawContext() = default;
    NorlaDrawContext(const NorlaDrawContext&) = delete;
    NorlaDrawContext& operator=(const NorlaDrawContext&) = delete;

    void StrokeRect(double l, double t, double r, double b)
    {
        if (backEnd_)
            backEnd_->StrokeRect(l, t, r, b);
    }
    void SetColor(double r, double g, double b)
    {
        if (backEnd_)
            backEnd_->SetColor(r, g, b);
    }
    void SetColor(double r, double g, double b, double a)
    {
        if (backEnd_)
            backEnd_->SetColor(r, g, b, a);
    }
    void SetLineWidth(double width)
    {
        if (backEnd_)
            backEnd_->SetLineWidth(width);
    }
    void FillRect(double x, double y, double w, double h)
    {
        if (backEnd_)
            backEnd_->FillRect(x, y, w, h);
    }
    void NewPath()
    {
        if (backEnd_)
            backEnd_->NewPath();
    }
    void MoveTo(double x, double y)
    {
        if (backEnd_)
            backEnd_->MoveTo(x, y);
    }
    void QuadTo(double cx, double cy, double x, double y)
    {
        if (backEnd_)
            backEnd_->QuadTo(cx, cy, x, y);
    }
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        if (backEnd_)
            backEnd_->CurveTo(c1x, c1y, c2x, c2y, x, y);
    }
    void Stroke()
    {
        if (backEnd_)
            backEnd_->Stroke();
    }
    void MeasureText(const std::wstring& text, double& width, double& height, double fontSize)
    {
        // Set first, so that the caller reads defined numbers even when no back end fills them.
        width = 0.0;
        height = 0.0;
        if (backEnd_)
            backEnd_->MeasureText(text, width, height, fontSize);
    }
    void DrawText(const std::wstring& text, double fontSize, double x, double y)
    {
        if (backEnd_)
            backEnd_->DrawText(text, fontSize, x, y);
    }

private:
    std::unique_ptr<NorlaDrawContextImplement> backEnd_;
};
