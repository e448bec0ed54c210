/*
 * Computes the values of character instructions from the host's formatting at a text index, and
 * turns held values back into entries of a host attribute list. The Export overrides set
 * currentValue_ and then hand over to NorlaAttributes::Export. Font family and font style are one
 * pair split over two attributes: the family finds its partner through their common style, resets
 * both when either changes, and on import may replace the partner's held name. The family
 * therefore has to go before the style in both directions.
 */
#include "commonVrell/textstyles/NorlaCharAttributes.h"

#include "commonVrell/textstyles/NorlaStyles.h"
#include "commonVrell/textstyles/NorlaTextValues.h"
#include "commonVrell/textstyles/NorlaValueRules.h"

#include "common/TextConversions.h"
#include "host/text/TextFonts.h"
#include "host/text/TextStyles.h"
#include "soap/lookups/TarvoGlobalData.h"

#include <cwctype>

namespace
{
using host::AttributeValue;
using namespace norla::values;

constexpr uint32_t kFontFamilyClass = 0x1B2B;
constexpr uint32_t kFontStyleClass = 0x1B02;
constexpr uint32_t kKerningMethodClass = 0x1B07;
constexpr uint32_t kKerningValueClass = 0x1B13;
constexpr uint32_t kFeaturesClass = 0x42AE;
constexpr uint32_t kOpticalKerning = 0x13803;
constexpr uint32_t kMetricsKerning = 0x3E64;
// Import stores this number for "auto"; export reads both it and kAuto as "auto".
constexpr double kAutoKerning = 100000000.0;
constexpr int32_t kCharacterStyleInstruction = 1;
constexpr int32_t kParagraphStyleInstruction = 2;

// Export and import of feature tags both drop a tag whose first byte fails this test, such as a
// zero byte or a space; the other three bytes are not tested.
bool IsAsciiAlnum(uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}
} // namespace

// The attributes from here to NorlaCVScaleAttr are each just an instruction name and a value rule.
// NorlaAttributes holds the name as a bare pointer, so it has to outlive the attribute, as a
// string literal does.
NorlaCFontSizeAttr::NorlaCFontSizeAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CFONTSIZE", norla::rules::kFontSize)
{
}
NorlaCLeadingAttr::NorlaCLeadingAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CLEADING", norla::rules::kLeading)
{
}
NorlaCBLShiftAttr::NorlaCBLShiftAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CBLSHIFT", norla::rules::kBaselineShift)
{
}
NorlaCScriptAttr::NorlaCScriptAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"CSCRIPT", norla::rules::kScript)
{
}
NorlaCCapAttr::NorlaCCapAttr(NorlaStyle* s) : NorlaSingleValueAttr(s, u"CCAP", norla::rules::kCapitals) {}
NorlaCLigatureAttr::NorlaCLigatureAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CLIGATURE", norla::rules::kLigatures)
{
}
NorlaCNoBreakAttr::NorlaCNoBreakAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CNOBREAK", norla::rules::kNoBreak)
{
}
NorlaCTrackingAttr::NorlaCTrackingAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CTRACKING", norla::rules::kTracking)
{
}
NorlaCHScaleAttr::NorlaCHScaleAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CHSCALE", norla::rules::kHorizontalScale)
{
}
NorlaCVScaleAttr::NorlaCVScaleAttr(NorlaStyle* s)
    : NorlaSingleValueAttr(s, u"CVSCALE", norla::rules::kVerticalScale)
{
}

// Serves both font attributes, so that family and style at an index are judged alike. A missing
// family falls back to the application's default one, while a missing style stays empty.
std::optional<NorlaFontNames> GetFontNamesAt(const NorlaAttributes& attribute, uint32_t textIndex)
{
    const NorlaHostObject& text = attribute.GetHostObject();
    if (!text || static_cast<int>(textIndex) >= text->GetScanner().GetLength())
        return std::nullopt;
    NorlaFontNames names;
    const auto family = attribute.ValueAt(kFontFamilyClass, textIndex);
    if (family)
        names.family = attribute.TextOfUid(
            family->AsUID(),
            [&] { return host::DocumentFonts::GetFamilyName(text->GetDocument(), family->AsUID()); });
    else
        names.family = host::ApplicationFonts::GetDefault().family;
    // Both classes are read through ValueAt even though either caller writes one name: a recording
    // export then knows that a change of style alone also matters to the family.
    if (const auto style = attribute.ValueAt(kFontStyleClass, textIndex))
        names.style = style->AsText();
    return names;
}

NorlaCStyleNameAttr::NorlaCStyleNameAttr(NorlaStyle* style) : NorlaAttributes(style, u"CSTYLENAME") {}

bool NorlaCStyleNameAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (const NorlaHostObject& text = GetHostObject())
        currentValue_ = StyleName(text->GetScanner().GetCharacterStyle(static_cast<int>(textIndex)));
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCStyleNameAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

NorlaCCPIStyleNameAttr::NorlaCCPIStyleNameAttr(NorlaStyle* style) : NorlaAttributes(style, u"CPI") {}

std::wstring NorlaCCPIStyleNameAttr::GetStylePath(const host::Document& doc, host::UID style)
{
    // For Quote in Body in News the path grows from "Quote" to "Body/Quote" to "News/Body/Quote";
    // the next group is the root, whose missing parent ends the loop before its name is added. A
    // style directly under the root keeps its bare name.
    std::wstring path = host::TextStyles::GetName(doc, style);
    // Groups below the root group; the root group itself has no parent.
    for (host::UID group = host::TextStyles::GetParentGroup(doc, style);
         group != host::kInvalidUID && host::TextStyles::GetParentGroup(doc, group) != host::kInvalidUID;
         group = host::TextStyles::GetParentGroup(doc, group))
        path = host::TextStyles::GetName(doc, group) + L"/" + path;
    return path;
}

bool NorlaCCPIStyleNameAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document,
                                    xercesc::DOMNode* parent)
{
    currentValue_ = L"off";
    const NorlaHostObject& text = GetHostObject();
    if (!text)
        return NorlaAttributes::Export(textIndex, document, parent);
    const host::UID style = text->GetScanner().GetCharacterStyle(static_cast<int>(textIndex));
    // The answer is cached per style UID, "off" included, so the walk through the definitions is
    // not repeated at each index.
    currentValue_ =
        TextOfUid(style,
                  [&]() -> std::wstring
                  {
                      if (!host::TextStyles::IsStyle(text->GetDocument(), style))
                          return L"off";
                      const std::wstring path = Lower(GetStylePath(text->GetDocument(), style));
                      for (const auto& [id, definition] : TarvoGlobalData::Instance().GetCustomPIData())
                      {
                          const bool styleKind = definition.item5 == kCharacterStyleInstruction ||
                                                 definition.item5 == kParagraphStyleInstruction;
                          // The whole path has to match, not just the style's name, and the first
                          // match in the container's order wins: a definition named
                          // "News/Body/Quote" with id 12 gives "on:12".
                          if (styleKind && Lower(definition.name) == path)
                              return L"on:" + FormatInt(id);
                      }
                      return L"off";
                  });
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCCPIStyleNameAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

NorlaCFontFaceAttr::NorlaCFontFaceAttr(NorlaStyle* style) : NorlaAttributes(style, u"CFONTFACE") {}

NorlaCFontStyleAttr* NorlaCFontFaceAttr::GetFontStyle() const
{
    // The style's attributes are made with it and stay: the partner is looked up once.
    if (!fontStyleFound_)
    {
        // Null when the style has no such attribute or it is of another type. The separate flag
        // remembers that result too, so the first call has to come after the style has its
        // attributes.
        fontStyle_ = dynamic_cast<NorlaCFontStyleAttr*>(GetStyle()->FindByName(u"CFONTSTYLE"));
        fontStyleFound_ = true;
    }
    return fontStyle_;
}

bool NorlaCFontFaceAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    NorlaCFontStyleAttr* fontStyle = GetFontStyle();
    if (const auto names = GetFontNamesAt(*this, textIndex))
    {
        // Family and style are written together: a change of either writes both.
        if (fontStyle != nullptr && (HasChanged(names->family) || fontStyle->HasChanged(names->style)))
        {
            // With the family unchanged and the style going from Regular to Bold, both
            // instructions are due again. The partner's reset helps only if its own Export for
            // this index comes later.
            Reset();
            fontStyle->Reset();
        }
        currentValue_ = names->family;
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCFontFaceAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

// Looks for a family in three steps: the named font if the application has it, then the substitute
// the character style names, then the held family name as it is.
bool NorlaCFontFaceAttr::AddToAttributeList(host::AttributeList& list)
{
    NorlaCFontStyleAttr* fontStyle = GetFontStyle();
    host::Document* doc = GetDocument();
    if (!pending_ || fontStyle == nullptr || doc == nullptr)
        return pending_;
    host::UID family = host::kInvalidUID;
    if (host::ApplicationFonts::Find(heldValue_, fontStyle->GetHeldValue()))
        family = host::DocumentFonts::GetFamily(*doc, heldValue_, true);
    if (family == host::kInvalidUID)
    {
        const auto* charStyle = dynamic_cast<const NorlaCharStyle*>(GetStyle());
        const std::wstring substitute = charStyle != nullptr
                                            ? charStyle->FindUsedFont(heldValue_, fontStyle->GetHeldValue())
                                            : std::wstring();
        if (const auto face = host::ApplicationFonts::FindByFullName(substitute))
        {
            // Both held names change together, because the partner later adds its style to the
            // list from its held value. Had it run already, the new family would stand beside the
            // old style's name.
            SetHeldValue(face->family);
            fontStyle->SetHeldValue(face->style);
            family = host::DocumentFonts::GetFamily(*doc, face->family, true);
        }
    }
    // Neither step gave a family, so the held name is asked for even if the application lacks the
    // font; the UID that comes back is not tested again.
    if (family == host::kInvalidUID)
        family = host::DocumentFonts::GetFamily(*doc, heldValue_, true);
    list[kFontFamilyClass] = AttributeValue::Uid(family);
    return pending_;
}

NorlaCFontStyleAttr::NorlaCFontStyleAttr(NorlaStyle* style) : NorlaAttributes(style, u"CFONTSTYLE") {}

bool NorlaCFontStyleAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    std::wstring bold = L"off";
    std::wstring italic = L"off";
    currentValue_.clear();
    if (const auto names = GetFontNamesAt(*this, textIndex))
    {
        const host::FontFace face{names->family, names->style};
        if (face.IsBold())
            bold = L"on";
        if (face.IsItalic())
            italic = L"on";
        currentValue_ = names->style;
    }
    // Bold and italic have their own last values, which start empty, so the first export writes
    // both. The class has no Reset of its own, so a reset by the family leaves these two as they
    // are.
    if (bold != lastBold_)
    {
        AppendInstruction(document, parent, u"CBOLD", bold);
        lastBold_ = bold;
    }
    if (italic != lastItalic_)
    {
        AppendInstruction(document, parent, u"CITALIC", italic);
        lastItalic_ = italic;
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCFontStyleAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCFontStyleAttr::AddToAttributeList(host::AttributeList& list)
{
    if (pending_)
        list[kFontStyleClass] = AttributeValue::Text(heldValue_);
    return pending_;
}

NorlaCKerningAttr::NorlaCKerningAttr(NorlaStyle* style) : NorlaAttributes(style, u"CKERNING") {}

bool NorlaCKerningAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const auto method = ValueAt(kKerningMethodClass, textIndex);
    const auto value = ValueAt(kKerningValueClass, textIndex);
    // Both classes have to be present, or the value stays empty. The amount is written in
    // thousandths: 0.025 with optical kerning gives 25 and "optical". A method other than
    // kOpticalKerning is written as "metrics".
    if (method && value)
    {
        const double kerning = AsNumber(*value);
        const bool automatic = IsNear(kerning, kAuto) || IsNear(kerning, kAutoKerning);
        currentValue_ = (automatic ? std::wstring(L"auto") : FormatReal(kerning * 1000.0)) + L":" +
                        (AsNumber(*method) == kOpticalKerning ? L"optical" : L"metrics");
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCKerningAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCKerningAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    // "25:optical" gives 0.025 and kOpticalKerning. A value of one piece serves as amount and
    // method at once: "auto" alone gives automatic kerning by metrics, since it is not "optical".
    const auto pieces = Split(heldValue_);
    const std::wstring first = pieces.empty() ? std::wstring() : pieces[0];
    const double kerning = first == L"auto" ? kAutoKerning : ParseReal(first) / 1000.0;
    const std::wstring& method = pieces.size() > 1 ? pieces[1] : first;
    list[kKerningValueClass] = AttributeValue::Real(kerning);
    list[kKerningMethodClass] =
        AttributeValue::ClassID(method == L"optical" ? kOpticalKerning : kMetricsKerning);
    return pending_;
}

NorlaCOTFeaturesAttr::NorlaCOTFeaturesAttr(NorlaStyle* style) : NorlaAttributes(style, u"COTFEATURES") {}

bool NorlaCOTFeaturesAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document,
                                  xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (const auto features = ValueAt(kFeaturesClass, textIndex);
        features && features->GetType() == host::AttributeType::List)
    {
        for (const AttributeValue& feature : features->AsList())
        {
            const auto tag = static_cast<uint32_t>(feature.AsList().at(0).AsInt64());
            if (!IsAsciiAlnum(tag & 0xFF))
                continue;
            // The lowest byte is the first character: 0x6167696C gives 'l', 'i', 'g', 'a'.
            for (int shift = 0; shift < 32; shift += 8)
                currentValue_ += static_cast<wchar_t>((tag >> shift) & 0xFF);
        }
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCOTFeaturesAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCOTFeaturesAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    const std::string utf8 = WideToUtf8(heldValue_);
    std::vector<AttributeValue> features;
    // Tags are read as four bytes of the UTF-8 form, as many as the text has groups of four
    // characters; the UTF-8 form is never shorter than that.
    for (size_t i = 0; i < heldValue_.size() / 4; ++i)
    {
        uint32_t tag = 0;
        // The inverse of the export: the first character goes into the lowest byte. The step
        // through unsigned char keeps a byte from 0x80 up from being sign-extended over the other
        // bytes.
        for (size_t b = 0; b < 4; ++b)
            tag |= static_cast<uint32_t>(static_cast<unsigned char>(utf8[4 * i + b])) << (8 * b);
        if (IsAsciiAlnum(tag & 0xFF))
            features.push_back(AttributeValue::List({AttributeValue::Int64(tag), AttributeValue::Int32(0)}));
    }
    // Set even when no tag was kept, so an empty pending value yields an empty feature list and
    // not a missing entry. One to three characters after the last group of four are dropped.
    list[kFeaturesClass] = AttributeValue::List(std::move(features));
    return pending_;
}
