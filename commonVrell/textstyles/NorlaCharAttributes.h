#pragma once
// Character attributes: style names, fonts, size and spacing.

#include "commonVrell/textstyles/NorlaSingleValueAttr.h"

NORLA_SINGLE_VALUE_ATTR(NorlaCFontSizeAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCLeadingAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCBLShiftAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCScriptAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCCapAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCLigatureAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCNoBreakAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCTrackingAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCHScaleAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaCVScaleAttr)

// The name of the character style at the index; applied by its style, by name.
class NorlaCStyleNameAttr : public NorlaAttributes
{
public:
    explicit NorlaCStyleNameAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
};

// The server's custom instruction of the character style at the index: "on:<id>" or "off".
class NorlaCCPIStyleNameAttr : public NorlaAttributes
{
public:
    explicit NorlaCCPIStyleNameAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    // The style's name with the groups it lies in: "News/Body/Quote".
    static std::wstring GetStylePath(const host::Document& doc, host::UID style);
};

class NorlaCFontStyleAttr;

class NorlaCFontFaceAttr : public NorlaAttributes
{
public:
    explicit NorlaCFontFaceAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
    void SetHeldValue(const std::wstring& value) { heldValue_ = value; }

private:
    NorlaCFontStyleAttr* GetFontStyle() const;
    mutable NorlaCFontStyleAttr* fontStyle_ = nullptr;
    mutable bool fontStyleFound_ = false;
};

// The font style's name; before it, "CBOLD" and "CITALIC" whenever they change.
class NorlaCFontStyleAttr : public NorlaAttributes
{
public:
    explicit NorlaCFontStyleAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
    void SetHeldValue(const std::wstring& value) { heldValue_ = value; }

private:
    std::wstring lastBold_;
    std::wstring lastItalic_;
};

class NorlaCKerningAttr : public NorlaAttributes
{
public:
    explicit NorlaCKerningAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
};

// OpenType feature tags, four characters each, without separator.
class NorlaCOTFeaturesAttr : public NorlaAttributes
{
public:
    explicit NorlaCOTFeaturesAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
};

// The family and style of the font at the index; none without a text model.
struct NorlaFontNames
{
    std::wstring family;
    std::wstring style;
};
std::optional<NorlaFontNames> GetFontNamesAt(const NorlaAttributes& attribute, uint32_t textIndex);
