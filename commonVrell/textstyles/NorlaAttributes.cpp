/*
 * Holds one named text attribute and moves its value between the host's text and the XML. Export
 * writes the current value as a processing instruction when it differs from the held one, and
 * TakeIfNamed stores a value read under the attribute's name. ValueAt, SwatchColour and StyleName
 * look things up in the host object set by SetHostObject or in its document. ResolveSwatch goes
 * the other way, from a wanted colour to a swatch.
 */
#include "commonVrell/textstyles/NorlaAttributes.h"

#include "commonVrell/textstyles/NorlaStyles.h"
#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "common/NorlaXMLChConv.h"
#include "common/TextConversions.h"
#include "common/XmlValueReaders.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/TextStyles.h"

#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/util/XMLChar.hpp>

NorlaAttributes::NorlaAttributes(NorlaStyle* style, const XMLCh* name)
    : style_(style), name_(name), wideName_(NorlaXMLChConv(name).GetWide())
{
}

void NorlaAttributes::Reset()
{
    // With nothing held, the next value that is not empty counts as changed and is exported again.
    heldValue_.clear();
    pending_ = false;
}

bool NorlaAttributes::Export(uint32_t, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // An empty value is neither written nor held, so the sequence "A", "", "A" writes a single
    // instruction.
    if (!HasChanged(currentValue_))
        return false;
    // Written before it is held: if this throws, the value still counts as changed next time.
    AppendInstruction(document, parent, name_, currentValue_);
    heldValue_ = currentValue_;
    return true;
}

void NorlaAttributes::AppendInstruction(xercesc::DOMDocument* document, xercesc::DOMNode* parent,
                                        const XMLCh* target, const std::wstring& data)
{
    // Most data is characters of the first plane other than surrogates, each one unit that stays
    // or goes as the sanitising would have it; other data takes the whole conversion.
    thread_local std::u16string clean;
    // The buffer keeps its memory from call to call on each thread, and with it the last text, so
    // it is emptied first.
    clean.clear();
    bool plain = true;
    for (const wchar_t c : data)
    {
        if (c == 0) // the data ends at a null character, as a C string
            break;
        // Negative values, surrogates and everything from U+FFFE up leave the quick path. An emoji
        // such as U+1F600 sends the whole text to the conversion.
        if (c < 0 || c >= 0xFFFE || (c >= 0xD800 && c < 0xE000))
        {
            plain = false;
            break;
        }
        // Characters XML 1.0 does not allow are dropped: "A", U+0001, "B" becomes "AB".
        if (xercesc::XMLChar1_0::isXMLChar(static_cast<XMLCh>(c)))
            clean.push_back(static_cast<char16_t>(c));
    }
    // Starts again from the full data and replaces what the loop had gathered before it stopped.
    if (!plain)
        clean = SanitizeXmlText(NorlaXMLChConv(data).GetXMLCh());
    parent->appendChild(document->createProcessingInstruction(target, clean.c_str()));
}

void NorlaAttributes::SetHostObject(const NorlaHostObject& object)
{
    hostObject_ = object;
    // The texts were looked up by UID for the former object; in another document the same UID can
    // name something else.
    uidTexts_.clear();
}

bool NorlaAttributes::SetValueIfNamed(const std::wstring&, const std::wstring&)
{
    // The default takes no value, whatever the name.
    return false;
}

bool NorlaAttributes::TakeIfNamed(const std::wstring& name, const std::wstring& value)
{
    if (GetWideName() != name)
        return false;
    // Export compares with this same field, so a value taken here is not written again while the
    // current one equals it.
    heldValue_ = value;
    pending_ = true;
    return true;
}

bool NorlaAttributes::AddToAttributeList(host::AttributeList&)
{
    return false;
}

void NorlaAttributes::DropReplacedCarried(host::AttributeList&) const {}

bool NorlaAttributes::HasChanged(const std::wstring& value) const
{
    // With "A" held, "B" is a change, while "A" and the empty text are not.
    return !value.empty() && value != heldValue_;
}

host::Document* NorlaAttributes::GetOwnerDocument() const
{
    return style_ != nullptr ? style_->GetOwner() : nullptr;
}

host::Document* NorlaAttributes::GetDocument() const
{
    // The style's own document comes first. The front document stands in only when there is no
    // style or it has no owner, and the result is null when there is no session either.
    if (host::Document* owner = GetOwnerDocument())
        return owner;
    host::Session* session = host::GetExecutionContextSession();
    return session != nullptr ? session->GetApplication().GetFrontDocument() : nullptr;
}

bool NorlaAttributes::ExportRecordingClasses(uint32_t textIndex, xercesc::DOMDocument* document,
                                             xercesc::DOMNode* parent)
{
    classesRead_.clear();
    // Stays false until Export has run to its end, so a list cut short by an exception is not
    // taken for complete.
    classesKnown_ = false;
    recording_ = true;
    try
    {
        const bool wrote = Export(textIndex, document, parent);
        recording_ = false;
        classesKnown_ = true;
        return wrote;
    }
    catch (...)
    {
        // Recording must stop on this path too, or later calls of ValueAt would go on adding to
        // the list.
        recording_ = false;
        throw;
    }
}

std::optional<host::AttributeValue> NorlaAttributes::ValueAt(uint32_t attributeClass,
                                                             uint32_t textIndex) const
{
    // Noted before the host object is checked, so the class is recorded even when there is no
    // value to read. A class read twice is listed twice.
    if (recording_)
        classesRead_.push_back(attributeClass);
    if (!hostObject_)
        return std::nullopt;
    return hostObject_->GetScanner().GetValueAt(attributeClass, static_cast<int>(textIndex));
}

const std::wstring& NorlaAttributes::SwatchColour(host::UID swatch) const
{
    return TextOfUid(swatch, [&] { return SwatchToHexColor(swatch, GetDocument()); });
}

const std::wstring& NorlaAttributes::StyleName(host::UID style) const
{
    return TextOfUid(style,
                     [&]
                     {
                         // Needs a host object to be set. A UID that is not a style of its
                         // document gives an empty name.
                         const host::Document& document = hostObject_->GetDocument();
                         return host::TextStyles::IsStyle(document, style)
                                    ? host::TextStyles::GetName(document, style)
                                    : std::wstring();
                     });
}

host::UID NorlaAttributes::FindSwatch(const std::wstring& colour) const
{
    return FindSwatchByColour(GetDocument(), colour);
}

host::UID NorlaAttributes::FindSwatchByColour(const host::Document* doc, const std::wstring& colour)
{
    // Without a document there is nothing to search, and the caller gets the invalid UID.
    return doc != nullptr ? FindDocumentSwatchByColour(*doc, colour) : host::kInvalidUID;
}

host::UID NorlaAttributes::ResolveSwatch(const std::wstring& currentSwatch,
                                         const std::wstring& wantedColour) const
{
    // The current swatch arrives as the text of its UID, so "215" stands for UID 215.
    const auto uid = static_cast<host::UID>(norla::values::ParseInt(currentSwatch));
    const host::Document* doc = GetDocument();
    // A UID keeps its swatch only when it names a colour swatch of this document (or is 0).
    const bool known = uid == host::kInvalidUID || (doc != nullptr && host::Swatches::IsSwatch(*doc, uid));
    // The current swatch is preferred when its colour already matches: if 215 and 300 share the
    // wanted colour, text that uses 215 keeps it. The colour is not looked up for a UID that
    // failed the check above.
    if (known && SwatchColour(uid) == wantedColour)
        return uid;
    return FindSwatch(wantedColour);
}
