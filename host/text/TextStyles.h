#pragma once
// Styles of three kinds, each a hierarchy of style groups under one root group: paragraph
// styles (root "[No Paragraph Style]", default "[Basic Paragraph]"), character styles (root
// and default "[None]") and table styles (root "[No Table Style]", default "[Basic Table]").
// A style has its own attributes (TextAttributes) and may be based on another style of its
// kind, whose attributes it takes where it has none of its own. A style's full name is the names
// of the groups below the root group and its own, joined by kStyleGroupSeparator. Swatches:
// named RGB colours.

#include "host/text/TextAttributes.h"

#include <optional>
#include <string>
#include <vector>

namespace host
{
enum class StyleKind
{
    Paragraph = 0,
    Character = 1,
    Table = 2,
};

class TARVO_HOST_API TextStyles
{
public:
    static constexpr wchar_t kStyleGroupSeparator = L'\uE00B';

    struct Defaults
    {
        UID root = kInvalidUID;
        UID basic = kInvalidUID;
    };

    // Made on first use, inside the caller's command sequence.
    static Defaults EnsureDefaults(Document& doc, StyleKind kind = StyleKind::Paragraph);
    // Zero UIDs when the document has no styles of the kind yet.
    static Defaults GetDefaults(const Document& doc, StyleKind kind = StyleKind::Paragraph);
    static UID GetRootGroup(const Document& doc, StyleKind kind = StyleKind::Paragraph);

    // The new style or group takes the kind of the group it is made in.
    static UID CreateGroup(Document& doc, UID parentGroup, const std::wstring& name);
    static UID CreateStyle(Document& doc, UID group, const std::wstring& name);
    static bool IsGroup(const Document& doc, UID uid);
    static bool IsStyle(const Document& doc, UID uid);
    static StyleKind GetKind(const Document& doc, UID styleOrGroup);
    // Styles and groups of a group, in order.
    static std::vector<UID> GetChildren(const Document& doc, UID group);
    static std::wstring GetName(const Document& doc, UID uid);
    // The first style of the kind with that exact name, depth first; none when missing.
    static UID FindStyle(const Document& doc, const std::wstring& name,
                         StyleKind kind = StyleKind::Paragraph);
    // The group a style or group is in; none for a root group.
    static UID GetParentGroup(const Document& doc, UID uid);
    static std::wstring GetFullName(const Document& doc, UID uid);
    // The style or group of the kind with that full name; none when missing.
    static UID FindByFullName(const Document& doc, const std::wstring& fullName,
                              StyleKind kind = StyleKind::Paragraph);
    // Throws HostError for the kind's default styles, which keep their names, and for a name
    // another style or group of the same group has.
    static void Rename(Document& doc, UID uid, const std::wstring& name);
    // Every style of the kind in the source, its groups made where missing, into the target:
    // a style of the same full name takes the source's attributes, based-on and next style, the
    // others are made. Colours travel as swatches of the same name; other references to
    // objects of the source are left out. The root style keeps its own attributes.
    static void LoadStyles(Document& target, const Document& source, StyleKind kind);

    // None for a style based on no other. Throws HostError for a style of another kind or
    // one that would make the chain a loop.
    static void SetBasedOn(Document& doc, UID style, UID basedOn);
    static UID GetBasedOn(const Document& doc, UID style);
    // The paragraph style that follows a paragraph of this one when the user starts a new
    // paragraph; none when unset. Throws HostError unless both are paragraph styles.
    static void SetNextStyle(Document& doc, UID style, UID next);
    static UID GetNextStyle(const Document& doc, UID style);

    static void SetAttribute(Document& doc, UID style, uint32_t attributeClass, const AttributeValue& value);
    static void RemoveAttribute(Document& doc, UID style, uint32_t attributeClass);
    // The style's own attributes.
    static AttributeList GetAttributes(const Document& doc, UID style);
    // Along the based-on chain, the style's own winning.
    static AttributeList GetEffectiveAttributes(const Document& doc, UID style);

    static void SetIntAttribute(Document& doc, UID style, uint32_t attributeClass, int32_t value);
    // The style's own integer attribute (any integer type); none when it has none.
    static std::optional<int32_t> GetIntAttribute(const Document& doc, UID style, uint32_t attributeClass);
};

enum class SwatchKind
{
    Colour = 0,
    Tint = 1,
    Gradient = 2,
};

// Colour spaces of colour swatches; RGB, CMYK, Lab and grey convert to RGB, a mixed ink does not.
enum class ColourSpace
{
    RGB = 5,
    CMYK = 6,
    Lab = 7,
    MixedInk = 8,
    Grey = 9,
};

class TARVO_HOST_API Swatches
{
public:
    // An RGB colour swatch.
    static UID CreateSwatch(Document& doc, const std::wstring& name, uint32_t rgb);
    // Components from 0 to 1 (Lab: L from 0 to 100, a and b from -128 to 127).
    static UID CreateColour(Document& doc, const std::wstring& name, ColourSpace space,
                            const std::vector<double>& components);
    // A tint (0 to 100) of a colour swatch, and a gradient between two colour swatches.
    static UID CreateTint(Document& doc, const std::wstring& name, UID base, double tint);
    static UID CreateGradient(Document& doc, const std::wstring& name, UID from, UID to);
    static SwatchKind GetKind(const Document& doc, UID swatch);
    // The colour of a colour swatch; space RGB and no components for any other swatch.
    static ColourSpace GetSpace(const Document& doc, UID swatch);
    static std::vector<double> GetComponents(const Document& doc, UID swatch);
    static void SetColour(Document& doc, UID swatch, ColourSpace space,
                          const std::vector<double>& components);
    // RGB components from 0 to 1; none for a space that does not convert.
    static std::optional<std::vector<double>> ConvertToRGB(ColourSpace space,
                                                           const std::vector<double>& components);
    static std::vector<UID> GetSwatches(const Document& doc);
    static UID FindByName(const Document& doc, const std::wstring& name);
    static bool IsSwatch(const Document& doc, UID uid);
    static std::wstring GetName(const Document& doc, UID swatch);
    // 0xRRGGBB: a colour swatch converted to RGB (black when it does not convert), a tint's base.
    static uint32_t GetColour(const Document& doc, UID swatch);
};
} // namespace host
