#pragma once
// Text adornments: plug-in drawing hooks called for each run of text the host draws. A run is
// a stretch of a composed line over which the character formatting and the plug-ins' text
// attributes stay the same. An adornment bound to a text attribute class is handed only the
// runs that carry that attribute; a global adornment (from a service provider of the global
// text adornment service) is asked once per text whether it applies and is then handed every
// run. Adornments of a priority of kBackgroundPriority or more draw before the text, the others
// after it; higher priorities draw first.

#include "host/model/PageContent.h"
#include "host/output/DrawEvents.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStrands.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace host
{
inline constexpr InterfaceID kTextAdornmentIID = 0x20B;
inline constexpr InterfaceID kGlobalTextAdornmentIID = 0x20C;
inline constexpr ServiceID kGlobalTextAdornmentServiceID = 0x20D;

// The character-attribute strand of one text as it is while a drawing lasts, read once: as far
// as the drawing asks (a few lines of a long text read what lies up to them, not the rest).
class TARVO_HOST_API TextAttributeStrand
{
public:
    TextAttributeStrand(const Document& doc, UID text);
    // The local attributes at the index (character attributes and plug-ins' text attributes)
    // and the run they cover, as TextStrands::GetCharacterRunAt gives them; an empty run
    // outside the text.
    StrandRun LocalAttributesAt(int index) const;
    // Characters of the text as its lines show them.
    int GetTextLength() const { return length_; }

private:
    // Reads what decides the attributes of [0, end): the runs that start before it, the ranges
    // that start before it and the first one after them (whose start ends a run).
    void ReadBefore(int end) const;

    // The ranges of one attribute class by start, as indices into ranges_.
    struct ClassRanges
    {
        uint32_t attributeClass = 0;
        std::vector<std::size_t> byStart;
        // No two overlap: at most one holds an index, found by a binary search.
        bool disjoint = true;
    };

    void AddCustomAttributesAt(int index, AttributeList& attributes) const;

    const Document& doc_;
    UID text_;
    // Read so far; a question past it reads further (while a drawing lasts, the text is unchanged).
    mutable int read_ = 0;
    mutable std::vector<StrandRun> runs_;
    mutable std::vector<CustomRange> ranges_;
    mutable std::vector<ClassRanges> classes_;
    // Every range's start and end, sorted: where the local attributes can change.
    mutable std::vector<int> boundaries_;
    int length_ = 0;
};

// The glyphs of a run: widths in 16.16 fixed point, one per glyph; a glyph id of -1 stands for
// a break character that is drawn as nothing.
struct TextRunGlyphs
{
    std::vector<int32_t> ids;
    std::vector<int32_t> fixedWidths;
    // The run's width from glyph 0 on, in points.
    double widthFromFirst = 0.0;
    // Horizontal position of glyph 0 from the run's origin.
    double firstPosition = 0.0;
    // The glyphs' bounding box, vertically.
    double top = 0.0;
    double bottom = 0.0;
    int GetCount() const { return static_cast<int>(ids.size()); }
};

// The line a run lies on, vertically.
struct WaxLineBounds
{
    double top = 0.0;
    double bottom = 0.0;
};

struct TextRunDrawData
{
    const Document* document = nullptr;
    UID text = kInvalidUID;
    int firstIndex = 0;
    int characterCount = 0;
    double originX = 0.0;
    double baseline = 0.0;
    // Null when the run has no line (or no glyphs).
    const WaxLineBounds* line = nullptr;
    const TextRunGlyphs* glyphs = nullptr;
    bool inTable = false;
    const TextAttributeStrand* strand = nullptr;
};

struct TextDrawArgs
{
    GraphicsData* graphics = nullptr;
    uint32_t flags = 0;
    DrawOutput output = DrawOutput::Screen;
};

class TARVO_HOST_API ITextAdornment : public IPMUnknown
{
public:
    virtual uint32_t GetDrawPriority() = 0;
    virtual void AdornmentChanged() = 0;
    virtual void Draw(const TextDrawArgs& args, const TextRunDrawData* run) = 0;
    // Extra room the adornment draws outside the glyphs; 0 for none.
    virtual int32_t GetInkBoundsExtent() = 0;
};

class TARVO_HOST_API IGlobalTextAdornment : public IPMUnknown
{
public:
    virtual uint32_t GetDrawPriority() = 0;
    virtual int32_t IsActiveForScreen() = 0;
    // Whether the adornment draws on the text (a story, a cell's text) at all.
    virtual bool AppliesTo(const UIDRef& text) = 0;
    virtual int32_t GetInkBoundsExtent() = 0;
    virtual int32_t DrawsOverSelection() = 0;
    virtual int32_t NeedsGlyphOutlines() = 0;
    virtual void AdornmentChanged() = 0;
    virtual void Draw(const TextDrawArgs& args, const TextRunDrawData* run) = 0;
    virtual void BeginDrawing() = 0;
    virtual void EndDrawing() = 0;
};

// The runs of a drawn line with their geometry.
struct TextRunLayout
{
    int firstIndex = 0;
    int characterCount = 0;
    double originX = 0.0;
    TextRunGlyphs glyphs;
};

class TARVO_HOST_API TextRuns
{
public:
    // The line's runs, split where the strand's local attributes change.
    static std::vector<TextRunLayout> OfLine(const Document& doc, const DrawOp& line,
                                             const TextAttributeStrand& strand);
};

// The strands of the texts one drawing meets, each read once: every line of a text draws with the
// same strand, and the document does not change while it is drawn. One per drawing.
class TARVO_HOST_API TextStrandCache
{
public:
    const TextAttributeStrand& Get(const Document& doc, UID text);

private:
    std::unordered_map<UID, std::unique_ptr<TextAttributeStrand>> strands_;
};

class TARVO_HOST_API TextAdornmentRegistry
{
public:
    static constexpr uint32_t kBackgroundPriority = 0xC0000000;

    // Not owned; removed before they go.
    void Add(uint32_t attributeClass, ITextAdornment* adornment);
    void AddGlobal(IGlobalTextAdornment* adornment);
    void Remove(const IPMUnknown* adornment);
    bool IsEmpty() const { return adornments_.empty() && globals_.empty(); }

    enum class Layer
    {
        BehindText,
        OverText,
    };
    // Calls the adornments of one layer for every run of the text line. Exceptions of an
    // adornment are logged and the others still draw.
    void DrawLine(const TextDrawArgs& args, const Document& doc, const DrawOp& line, Layer layer) const;
    // The same within a drawing that reads each text's strand once.
    void DrawLine(const TextDrawArgs& args, const Document& doc, const DrawOp& line, Layer layer,
                  TextStrandCache& strands) const;

private:
    struct Bound
    {
        uint32_t attributeClass;
        ITextAdornment* adornment;
    };
    std::vector<Bound> adornments_;
    std::vector<IGlobalTextAdornment*> globals_;
};
} // namespace host
