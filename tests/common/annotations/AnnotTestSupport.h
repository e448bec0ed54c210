/*
 * Gives the annotation tests known input and visible output. Bytes puts a record together field by
 * field; its calls append to data and return the object, so they can be chained in the record's
 * order. RecordingBackEnd sits under a NorlaDrawContext and turns each drawing call into one
 * string in a list that the test owns. Its text measuring is plain arithmetic, so wrapping can be
 * worked out by hand.
 */
#pragma once
// What the annotation model's tests share: records built byte by byte, and a drawing back end
// that writes down every call and measures text with a fixed advance per character.

#include "common/annotations/NorlaDrawContext.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace annot_test
{
struct Bytes
{
    std::vector<unsigned char> data;

    template <class T>
    Bytes& Raw(T value)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &value, sizeof(T)); // the test machines are little-endian
        data.insert(data.end(), b, b + sizeof(T));
        return *this;
    }
    Bytes& I32(int32_t v) { return Raw(v); }
    Bytes& U32(uint32_t v) { return Raw(v); }
    Bytes& I64(int64_t v) { return Raw(v); }
    Bytes& D(double v) { return Raw(v); }
    // The prefix counts bytes, not characters: "Ana" gives 6 and then three 16-bit units, with no
    // terminator.
    Bytes& W(const std::u16string& text)
    {
        U32(static_cast<uint32_t>(text.size() * 2));
        for (char16_t c : text)
            Raw(static_cast<uint16_t>(c));
        return *this;
    }
};

// Each character advances half the font size; every line is 1.25 times the size high.
class RecordingBackEnd : public NorlaDrawContextImplement
{
public:
    // Keeps a reference, so the vector must outlive the back end.
    explicit RecordingBackEnd(std::vector<std::string>& calls) : calls_(calls) {}

    // Takes the right and bottom edges, while FillRect takes a width and a height.
    void StrokeRect(double l, double t, double r, double b) override { Log("StrokeRect", {l, t, r, b}); }
    void SetColor(double r, double g, double b) override { Log("SetColor", {r, g, b}); }
    void SetColor(double r, double g, double b, double a) override { Log("SetColor", {r, g, b, a}); }
    void SetLineWidth(double w) override { Log("SetLineWidth", {w}); }
    void FillRect(double x, double y, double w, double h) override { Log("FillRect", {x, y, w, h}); }
    void NewPath() override { Log("NewPath", {}); }
    void MoveTo(double x, double y) override { Log("MoveTo", {x, y}); }
    void QuadTo(double cx, double cy, double x, double y) override { Log("QuadTo", {cx, cy, x, y}); }
    void CurveTo(double a, double b, double c, double d, double e, double f) override
    {
        Log("CurveTo", {a, b, c, d, e, f});
    }
    void Stroke() override { Log("Stroke", {}); }
    void SetOrigin(double x, double y) override { Log("SetOrigin", {x, y}); }
    void MeasureText(const std::wstring& text, double& w, double& h, double size) override
    {
        // Counted apart from the calls, so a test can see whether a layout ran again.
        ++measures;
        w = size <= 0 ? 0 : static_cast<double>(text.size()) * size / 2;
        h = size <= 0 ? 0 : size * 1.25;
    }
    void DrawText(const std::wstring& text, double size, double x, double y) override
    {
        calls_.push_back("DrawText " + std::string(text.begin(), text.end()) + Numbers({size, x, y}));
    }

    int measures = 0;

private:
    // to_string gives 12.500000 and 10.000000, which become 12.5 and 10. Zeros before the point
    // stay, because the search from the end stops at the point.
    static std::string Numbers(std::initializer_list<double> values)
    {
        std::string out;
        for (double v : values)
        {
            std::string n = std::to_string(v);
            n.erase(n.find_last_not_of('0') + 1);
            if (!n.empty() && n.back() == '.')
                n.pop_back();
            out += " " + n;
        }
        return out;
    }
    void Log(const char* name, std::initializer_list<double> values)
    {
        calls_.push_back(name + Numbers(values));
    }

    std::vector<std::string>& calls_;
};
} // namespace annot_test
