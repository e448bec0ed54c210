#pragma once
// One formatting property of a text as content XML carries it: on export a processing
// instruction, target the attribute's name and data its value, written only where the value
// changes; on import a value held until it is turned into host attributes. Subclasses compute
// and apply their own values; the base keeps the values and the write rule.

#include "commonVrell/textstyles/NorlaTextModel.h"
#include "host/text/TextAttributes.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>

class NorlaStyle;

class NorlaAttributes
{
public:
    NorlaAttributes(NorlaStyle* style, const XMLCh* name);
    virtual ~NorlaAttributes() = default;
    NorlaAttributes(const NorlaAttributes&) = delete;
    NorlaAttributes& operator=(const NorlaAttributes&) = delete;

    virtual void Reset();
    virtual bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    virtual void SetHostObject(const NorlaHostObject& object);
    virtual bool SetValueIfNamed(const std::wstring& name, const std::wstring& value);
    virtual bool AddToAttributeList(host::AttributeList& list);
    // Takes out of the formatting carried over from the text before what the pending value
    // replaces without setting it (nothing for most attributes).
    virtual void DropReplacedCarried(host::AttributeList& carried) const;

    const std::wstring& GetHeldValue() const { return heldValue_; }
    NorlaStyle* GetStyle() const { return style_; }
    const XMLCh* GetName() const { return name_; }
    const std::wstring& GetWideName() const { return wideName_; }
    const NorlaHostObject& GetHostObject() const { return hostObject_; }
    bool HasChanged(const std::wstring& value) const;
    bool HasPendingValue() const { return pending_; }

    host::Document* GetOwnerDocument() const;
    host::Document* GetDocument() const;

    // The value of a host attribute class at a text index; none without a host object.
    std::optional<host::AttributeValue> ValueAt(uint32_t attributeClass, uint32_t textIndex) const;

    // Whether the value Export computes at an index follows from the values ValueAt reads there
    // (and the styles there, and the document) alone, so that where none of those classes
    // changes the value is the one computed last.
    virtual bool FollowsClassesRead() const { return false; }
    // Export that records the classes its value is read from.
    bool ExportRecordingClasses(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent);
    // Export with the value computed last (none of its classes changed).
    bool ExportUnchanged(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
    {
        return NorlaAttributes::Export(textIndex, document, parent);
    }
    // The classes the last recorded Export read; none known before one ended well.
    const std::vector<uint32_t>* GetClassesRead() const { return classesKnown_ ? &classesRead_ : nullptr; }

    // The text this attribute writes for a UID (a style's name, a swatch's colour), read from the
    // document once per text model: the model stands for the text as it was when it was handed
    // over, and a text is written as it was then. An attribute keeps one kind of text this way.
    template <class Read>
    const std::wstring& TextOfUid(host::UID uid, Read read) const
    {
        auto it = uidTexts_.find(uid);
        if (it == uidTexts_.end())
            it = uidTexts_.emplace(uid, read()).first;
        return it->second;
    }

    // The colour text of a swatch of the document ("#RRGGBB"), read once per text model.
    const std::wstring& SwatchColour(host::UID swatch) const;
    // The name of a text style (character or paragraph) of the host object's document, read once
    // per text model; empty where the UID names no style. Only with a host object.
    const std::wstring& StyleName(host::UID style) const;
    host::UID FindSwatch(const std::wstring& colour) const;
    static host::UID FindSwatchByColour(const host::Document* doc, const std::wstring& colour);
    host::UID ResolveSwatch(const std::wstring& currentSwatch, const std::wstring& wantedColour) const;

protected:
    // The name-matching rule: the held value becomes the value when the names are equal.
    bool TakeIfNamed(const std::wstring& name, const std::wstring& value);
    // Writes one processing instruction under the parent.
    static void AppendInstruction(xercesc::DOMDocument* document, xercesc::DOMNode* parent,
                                  const XMLCh* target, const std::wstring& data);

    std::wstring currentValue_;
    std::wstring heldValue_;
    bool pending_ = false;

private:
    NorlaStyle* style_;
    const XMLCh* name_;
    std::wstring wideName_; // the name as instructions are looked up by it
    NorlaHostObject hostObject_;
    mutable std::unordered_map<host::UID, std::wstring> uidTexts_;
    mutable std::vector<uint32_t> classesRead_;
    mutable bool recording_ = false;
    bool classesKnown_ = false;
};
