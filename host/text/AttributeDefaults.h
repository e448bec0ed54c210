#pragma once
// What a text, table, row, column or cell looks like where nothing sets a class: one default
// per class that layout code reads. Text classes are looked up by TextScanner, table classes by
// TableAttributes. The classes are the ones the attribute values are applied under, so a value
// read back is the value that was set.

#include "host/text/TextAttributes.h"

#include <optional>

namespace host
{
// Classes that only the host sets (nothing applies them): a paragraph's border and its first-
// line grid switch, the colours of paragraph rules, the alignment of bullets and numbers and
// a paragraph's list-style flag.
namespace textclass
{
inline constexpr uint32_t kParagraphBorderOn = 0x1BD0;
inline constexpr uint32_t kParagraphBorderColour = 0x1BD1;
inline constexpr uint32_t kParagraphBorderWeights = 0x1BD2; // list of four reals
inline constexpr uint32_t kGridFirstLineOnly = 0x1BD3;
inline constexpr uint32_t kRuleAboveSettings =
    0x1BD4; // tint, colour, overprint, gap tint, gap colour, gap overprint
inline constexpr uint32_t kRuleBelowSettings = 0x1BD5;
inline constexpr uint32_t kBulletAlignment = 0x1A430;
inline constexpr uint32_t kNumberAlignment = 0x1A431;
} // namespace textclass

class TARVO_HOST_API AttributeDefaults
{
public:
    static std::optional<AttributeValue> GetText(uint32_t attributeClass);
    static std::optional<AttributeValue> GetTable(uint32_t attributeClass);
};
} // namespace host
