#pragma once
// The style new annotations take: line width, font size and the line, background and text
// colours, each colour both as four doubles and packed ARGB. A saving setter hands the five
// values to the session plug-in at once (one command per change), which keeps them; the one
// instance starts from what the session kept.

#include "common/annotations/NorlaAnnotGeometry.h"

#include <cstdint>
#include <memory>

class NorlaAnnotDefaultValues;

class NorlaAnnotDefaultValuesImplement
{
public:
    virtual ~NorlaAnnotDefaultValuesImplement() = default;
    virtual void Load(NorlaAnnotDefaultValues& values) = 0;
    virtual void Save(NorlaAnnotDefaultValues& values) = 0;
};

// Through the session plug-in: command 0xC1A44 with data interface 0xC1A09 to save, the
// workspace's 0xC1A09 to load.
class NorlaAnnotDefaultValuesInDesignImpl : public NorlaAnnotDefaultValuesImplement
{
public:
    void Load(NorlaAnnotDefaultValues& values) override;
    void Save(NorlaAnnotDefaultValues& values) override;
};

class NorlaAnnotDefaultValues
{
public:
    // Made on first use, loading the session's kept defaults.
    static NorlaAnnotDefaultValues& GetInstance();

    explicit NorlaAnnotDefaultValues(std::unique_ptr<NorlaAnnotDefaultValuesImplement> backEnd);
    virtual ~NorlaAnnotDefaultValues() = default;

    static uint32_t Pack(const NorlaAnnotColor& colour);
    static NorlaAnnotColor Unpack(uint32_t argb);

    double GetLineWidth() const { return lineWidth_; }
    double GetFontSize() const { return fontSize_; }
    const NorlaAnnotColor& GetLineColor() const { return line_.colour; }
    uint32_t GetLineColorPacked() const { return line_.packed; }
    const NorlaAnnotColor& GetBackgroundColor() const { return background_.colour; }
    uint32_t GetBackgroundColorPacked() const { return background_.packed; }
    const NorlaAnnotColor& GetTextColor() const { return text_.colour; }
    uint32_t GetTextColorPacked() const { return text_.packed; }

    void SetLineWidth(double width, bool save);
    void SetFontSize(double size, bool save);
    void SetLineColor(uint32_t argb, bool save);
    void SetLineColor(const NorlaAnnotColor& colour, bool save);
    void SetBackgroundColor(uint32_t argb, bool save);
    void SetBackgroundColor(const NorlaAnnotColor& colour, bool save);
    void SetTextColor(uint32_t argb, bool save);
    void SetTextColor(const NorlaAnnotColor& colour, bool save);

    void Load();
    void Save();

private:
    struct Colour
    {
        NorlaAnnotColor colour;
        uint32_t packed;
        void Set(uint32_t argb);
        void Set(const NorlaAnnotColor& c);
    };
    void Saved(bool save);
    template <class Value>
    void SetColour(Colour& colour, const Value& value, bool save)
    {
        colour.Set(value);
        Saved(save);
    }

    std::unique_ptr<NorlaAnnotDefaultValuesImplement> backEnd_;
    double lineWidth_ = 1.0;
    double fontSize_ = 12.0;
    Colour line_{{0, 0, 0, 1}, 0xFF000000u};
    Colour background_{{1, 1, 1, 1}, 0xFFFFFFFFu};
    Colour text_{{0, 0, 0, 1}, 0xFF000000u};
};
