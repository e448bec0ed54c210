/*
 * Turns fill colour, language, underline and strikethrough into instruction values and back into
 * host attribute entries. Export reads the host classes at a text index into currentValue_ before
 * the base export runs; import works from the held value and leaves out a swatch or language it
 * cannot resolve. Underline and strikethrough run through the same NorlaCLineAttr code, told apart
 * by a table of host classes. A colour of tint alone needs two steps on import: AddToAttributeList
 * sets no swatch for it, and DropReplacedCarried takes the carried one away.
 */
#include "commonVrell/textstyles/NorlaCharLineAttributes.h"

#include "commonVrell/textstyles/NorlaLanguageLookup.h"
#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/Languages.h"

namespace
{
using host::AttributeValue;
using namespace norla::values;

constexpr uint32_t kFillClass = 0x1B01;
constexpr uint32_t kTintClass = 0x1B42;
constexpr uint32_t kLanguageClass = 0x1B1D;
constexpr uint32_t kUnderlineMode = 1;

// Filled by position, so the order has to follow NorlaLineClasses. The leading flag says whether
// the switch class holds a mode number or a bool.
const NorlaLineClasses kUnderline{true,   0x1B2A, 0x1B94, 0x1B91, 0x1B95,
                                  0x1B8D, 0x1B93, 0x1B92, 0x1B90, 0x1B8F};
const NorlaLineClasses kStrikethrough{false,  0x1B3D, 0x1B9E, 0x1B9A, 0x1B9D,
                                      0x1B96, 0x1B9C, 0x1B9B, 0x1B99, 0x1B98};

// A tint out of range is written as full tint.
std::wstring FormatTint(double tint)
{
    // The margins let rounding noise around 0 and 100 through: -0.000000001 is formatted as it is,
    // while -5 and 101 both become "100".
    return tint < -1e-8 || tint > 100.00000001 ? L"100" : FormatReal(tint);
}

std::wstring FormatAutoReal(double value)
{
    return IsNear(value, kAuto) ? L"auto" : FormatReal(value);
}
} // namespace

NorlaCColorAttr::NorlaCColorAttr(NorlaStyle* style) : NorlaAttributes(style, u"CCOLOR") {}

bool NorlaCColorAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const auto swatch = ValueAt(kFillClass, textIndex);
    const auto tint = ValueAt(kTintClass, textIndex);
    if (swatch && tint)
    {
        // Swatch 123 in pure red gives "#FF0000:123:" followed by the tint. An invalid UID leaves
        // out both fields with their separators, so the tint stands alone and import can tell the
        // two forms apart by the number of pieces.
        if (const host::UID uid = swatch->AsUID(); uid != host::kInvalidUID)
            currentValue_ = SwatchColour(uid) + L":" + FormatInt(uid) + L":";
        const double value = AsNumber(*tint);
        currentValue_ += IsNear(value, kAuto) ? std::wstring(L"auto") : FormatTint(value);
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCColorAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCColorAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    const auto pieces = Split(heldValue_);
    std::wstring tintText;
    // One piece is the form written without a swatch: the tint alone.
    if (pieces.size() == 1)
        tintText = pieces[0];
    else if (pieces.size() >= 2)
    {
        // The UID is the second field but the first argument. If no swatch is resolved the fill
        // class is left out, yet the tint is still set.
        const host::UID swatch = ResolveSwatch(pieces[1], pieces[0]);
        if (swatch != host::kInvalidUID)
            list[kFillClass] = AttributeValue::Uid(swatch);
        if (pieces.size() > 2)
            tintText = pieces[2];
    }
    const double tint = tintText.empty() ? 0.0 : tintText == L"auto" ? kAuto : ParseReal(tintText);
    list[kTintClass] = AttributeValue::Real(tint);
    return pending_;
}

void NorlaCColorAttr::DropReplacedCarried(host::AttributeList& carried) const
{
    // The tint alone is what is written for text without a swatch, so a swatch carried over
    // from the text before is not this text's.
    // One piece (Split's count, without making the pieces).
    std::size_t pieces = 0;
    // A piece starts at a character that follows a separator or the start, so empty ones are not
    // counted: ":50" has one piece, "#FF0000:123:50" three.
    bool inPiece = false;
    for (const wchar_t c : heldValue_)
    {
        if (c != L':' && !inPiece)
            ++pieces;
        inPiece = c != L':';
    }
    if (pieces == 1)
        carried.erase(kFillClass);
}

NorlaCLanguageAttr::NorlaCLanguageAttr(NorlaStyle* style) : NorlaAttributes(style, u"CLANGUAGE") {}

const std::vector<NorlaCLanguageAttr::Code>& NorlaCLanguageAttr::GetCodes()
{
    // Read in both directions: export goes from ID to code, import from code to ID, each taking
    // the first match. A new row has to keep both columns free of duplicates, or a language could
    // come back as another.
    static const std::vector<Code> codes = {
        {L"en_US", 0x010D}, {L"en_CA", 0x020D}, {L"en_GB", 0x040D}, {L"fr_FR", 0x0112}, {L"fr_CA", 0x0312},
        {L"es_CA", 0x0007}, {L"de_DE", 0x0113}, {L"pt_PO", 0x0120}, {L"pt_BR", 0x0220}, {L"es_ES", 0x0126},
    };
    return codes;
}

bool NorlaCLanguageAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const NorlaHostObject& text = GetHostObject();
    const auto uid = ValueAt(kLanguageClass, textIndex);
    if (text && uid)
        currentValue_ = TextOfUid(uid->AsUID(),
                                  [&]() -> std::wstring
                                  {
                                      // A UID that is no language gives an empty value. A language
                                      // outside the table is written by its own name, which import
                                      // looks up after the codes.
                                      if (!host::Languages::IsLanguage(text->GetDocument(), uid->AsUID()))
                                          return {};
                                      const host::Language language =
                                          host::Languages::Get(text->GetDocument(), uid->AsUID());
                                      for (const Code& code : GetCodes())
                                          if (code.languageId == language.id)
                                              return code.code;
                                      return language.name;
                                  });
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCLanguageAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCLanguageAttr::AddToAttributeList(host::AttributeList& list)
{
    host::Document* doc = GetDocument();
    if (!pending_ || doc == nullptr)
        return pending_;
    host::UID language = host::kInvalidUID;
    for (const Code& code : GetCodes())
        if (heldValue_ == code.code)
        {
            language = FindDocumentLanguageById(*doc, code.languageId);
            break;
        }
    // Reached for a plain name, and also for a known code whose language was not found by ID; the
    // code is then tried as a name. With no hit the list gets no language entry, though the result
    // still says a value was pending.
    if (language == host::kInvalidUID)
        language = FindDocumentLanguageByName(*doc, heldValue_);
    if (language != host::kInvalidUID)
        list[kLanguageClass] = AttributeValue::Uid(language);
    return pending_;
}

NorlaCLineAttr::NorlaCLineAttr(NorlaStyle* style, const XMLCh* name, const NorlaLineClasses& classes)
    : NorlaAttributes(style, name), classes_(classes)
{
}

// For a mode switch only kUnderlineMode counts as on, so mode 2 is read as off; for the other kind
// a nonzero number is on.
bool NorlaCLineAttr::IsOn(const AttributeValue& value) const
{
    return classes_.switchIsMode ? AsNumber(value) == kUnderlineMode : AsNumber(value) != 0.0;
}

AttributeValue NorlaCLineAttr::SwitchValue(bool on) const
{
    if (classes_.switchIsMode)
        return AttributeValue::Int32(on ? kUnderlineMode : 0);
    return AttributeValue::Bool(on);
}

bool NorlaCLineAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const auto lineSwitch = ValueAt(classes_.switchClass, textIndex);
    if (lineSwitch && !IsOn(*lineSwitch))
        currentValue_ = L"off";
    else if (lineSwitch)
    {
        const auto weight = ValueAt(classes_.weight, textIndex);
        const auto offset = ValueAt(classes_.offset, textIndex);
        const auto type = ValueAt(classes_.type, textIndex);
        const auto colour = ValueAt(classes_.colour, textIndex);
        const auto tint = ValueAt(classes_.tint, textIndex);
        const auto overprint = ValueAt(classes_.overprint, textIndex);
        const auto gapTint = ValueAt(classes_.gapTint, textIndex);
        const auto gapOverprint = ValueAt(classes_.gapOverprint, textIndex);
        // All eight values are needed: with one missing the value stays empty, although the line
        // is on. The type is read but not written; the fourth field is a fixed "0".
        if (weight && offset && type && colour && tint && overprint && gapTint && gapOverprint)
        {
            // A line without a colour of its own takes the text's fill; if that gives no swatch
            // either, the colour field is written empty.
            host::UID swatch = colour->AsUID();
            if (swatch == host::kInvalidUID)
                if (const auto fill = ValueAt(kFillClass, textIndex))
                    swatch = fill->AsUID();
            const std::wstring colourText =
                swatch != host::kInvalidUID ? SwatchToHexColor(swatch, GetDocument()) : L"";
            // AddToAttributeList reads these ten fields by index, so their order and number are
            // fixed: counted from 0, tint is field 5 and gap tint field 8.
            currentValue_ =
                Join({L"on", FormatAutoReal(AsNumber(*weight)), FormatAutoReal(AsNumber(*offset)), L"0",
                      colourText, FormatTint(AsNumber(*tint)), overprint->AsBool() ? L"1" : L"0", L"#000000",
                      FormatTint(AsNumber(*gapTint)), gapOverprint->AsBool() ? L"1" : L"0"});
        }
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaCLineAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaCLineAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    // Read by position: an empty colour field keeps the fields after it in their places.
    const auto pieces = SplitKeepingEmpty(heldValue_);
    const bool on = !pieces.empty() && pieces[0] == L"on";
    // The switch is set in either case, so "off", an empty value or another word turns the line
    // off and leaves the other classes alone.
    list[classes_.switchClass] = SwitchValue(on);
    if (!on)
        return pending_;
    // Null for a field past the end, so a shortened value sets just the classes it has fields for.
    // Fields 3, 4 and 7 (the fixed "0", the line colour and the fixed "#000000") are not read
    // back.
    const auto field = [&](size_t i) -> const std::wstring*
    { return i < pieces.size() ? &pieces[i] : nullptr; };
    // "auto" adds no entry: the list keeps what it held for the class.
    if (const auto* weight = field(1); weight != nullptr && *weight != L"auto")
        list[classes_.weight] = AttributeValue::Real(ParseReal(*weight));
    if (const auto* offset = field(2); offset != nullptr && *offset != L"auto")
        list[classes_.offset] = AttributeValue::Real(ParseReal(*offset));
    if (const auto* tint = field(5))
        list[classes_.tint] = AttributeValue::Real(ParseReal(*tint));
    if (const auto* overprint = field(6))
        list[classes_.overprint] = AttributeValue::Bool(*overprint == L"1");
    if (const auto* gapTint = field(8))
        list[classes_.gapTint] = AttributeValue::Real(ParseReal(*gapTint));
    if (const auto* gapOverprint = field(9))
        list[classes_.gapOverprint] = AttributeValue::Bool(*gapOverprint == L"1");
    return pending_;
}

NorlaCUnderlineAttr::NorlaCUnderlineAttr(NorlaStyle* style) : NorlaCLineAttr(style, u"CUNDERLINE", kUnderline)
{
}

NorlaCStrikethroughAttr::NorlaCStrikethroughAttr(NorlaStyle* style)
    : NorlaCLineAttr(style, u"CSTRIKETHROUGH", kStrikethrough)
{
}
