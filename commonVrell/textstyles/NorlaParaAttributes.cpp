/*
 * Ties paragraph attributes to their exported names and to the host values behind them. The
 * single-value classes only hand a name and a rule to NorlaSingleValueAttr. The style name and the
 * two border attributes fill currentValue_ themselves and then call NorlaAttributes::Export, so
 * the value must be complete before that call. They accept incoming values through TakeIfNamed but
 * add nothing to an attribute list here.
 */
#include "commonVrell/textstyles/NorlaParaAttributes.h"

#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextValues.h"
#include "commonVrell/textstyles/NorlaValueRules.h"

#include "host/text/AttributeDefaults.h"
#include "host/text/TextStyles.h"

namespace rules = norla::rules;
using namespace norla::values;

// The constructors down to NorlaPAlignOFLAttr differ only in this pair of name and rule. A rule
// paired with the wrong name would put one setting under another's name.
NorlaPAlignAttr::NorlaPAlignAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"PALIGN", rules::kAlignment) {}
NorlaPLIndentAttr::NorlaPLIndentAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"PLINDENT", rules::kLeftIndent)
{
}
NorlaPRIndentAttr::NorlaPRIndentAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PRINDENT", rules::kRightIndent)
{
}
NorlaPFLIndentAttr::NorlaPFLIndentAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PFLINDENT", rules::kFirstLineIndent)
{
}
NorlaPLLIndentAttr::NorlaPLLIndentAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PLLINDENT", rules::kLastLineIndent)
{
}
NorlaPSAfterAttr::NorlaPSAfterAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"PSAFTER", rules::kSpaceAfter) {}
NorlaPSBeforeAttr::NorlaPSBeforeAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PSBEFORE", rules::kSpaceBefore)
{
}
NorlaPDCCharsAttr::NorlaPDCCharsAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PDCCHARS", rules::kDropCapCharacters)
{
}
NorlaPDCLinesAttr::NorlaPDCLinesAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PDCLINES", rules::kDropCapLines)
{
}
NorlaPBLineAttr::NorlaPBLineAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"PBLINE", rules::kBaselineGrid) {}
NorlaPAlignBLineAttr::NorlaPAlignBLineAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PALIGNBLINE", rules::kAlignToGrid)
{
}
NorlaPAlignOFLAttr::NorlaPAlignOFLAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"PALIGNOFL", rules::kGridFirstLineOnly)
{
}

NorlaPStyleNameAttr::NorlaPStyleNameAttr(NorlaStyle* style) : NorlaAttributes(style, u"PSTYLENAME") {}

bool NorlaPStyleNameAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // Cleared first, so that without a host object the value is empty and not the one of an
    // earlier call.
    currentValue_.clear();
    if (const NorlaHostObject& text = GetHostObject())
        currentValue_ = StyleName(text->GetScanner().GetParagraphStyle(static_cast<int>(textIndex)));
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaPStyleNameAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

NorlaPBoderColorAttr::NorlaPBoderColorAttr(NorlaStyle* style) : NorlaAttributes(style, u"PBorderColor") {}

bool NorlaPBoderColorAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document,
                                  xercesc::DOMNode* parent)
{
    const auto on = ValueAt(host::textclass::kParagraphBorderOn, textIndex);
    // Returns before the base export when the border is off or its switch is unknown, so no
    // element is written through it. The stroke attribute below instead writes "off".
    if (!on || !on->AsBool())
        return false;
    currentValue_.clear();
    // A border that is on but has no colour still goes to the base export, with an empty text.
    if (const auto colour = ValueAt(host::textclass::kParagraphBorderColour, textIndex);
        colour && colour->AsUID() != host::kInvalidUID)
        currentValue_ = SwatchToHexColor(colour->AsUID(), GetDocument());
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaPBoderColorAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

NorlaPBoderStrokeAttr::NorlaPBoderStrokeAttr(NorlaStyle* style) : NorlaAttributes(style, u"PBorderStroke") {}

bool NorlaPBoderStrokeAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document,
                                   xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const auto on = ValueAt(host::textclass::kParagraphBorderOn, textIndex);
    const auto weights = ValueAt(host::textclass::kParagraphBorderWeights, textIndex);
    // The switch is enough for "off"; weights are needed only for "on". On without weights, or an
    // unknown switch, leaves the text empty.
    if (on && !on->AsBool())
        currentValue_ = L"off";
    else if (on && weights)
    {
        currentValue_ = L"on";
        // The weights keep the order of the host's list, one field each.
        for (const host::AttributeValue& weight : weights->AsList())
            currentValue_ += L":" + FormatReal(AsNumber(weight));
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaPBoderStrokeAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}
