#pragma once
// Character attributes of more than one value: colour with tint, language, underline and
// strikethrough.

#include "commonVrell/textstyles/NorlaAttributes.h"

class NorlaCColorAttr : public NorlaAttributes
{
public:
    explicit NorlaCColorAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
    void DropReplacedCarried(host::AttributeList& carried) const override;
};

class NorlaCLanguageAttr : public NorlaAttributes
{
public:
    explicit NorlaCLanguageAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

    struct Code
    {
        const wchar_t* code;
        uint16_t languageId;
    };
    static const std::vector<Code>& GetCodes();
};

// The host classes of one line (underline or strikethrough).
struct NorlaLineClasses
{
    // The underline has a mode (on is mode 1), the strikethrough a switch.
    bool switchIsMode;
    uint32_t switchClass;
    uint32_t weight, offset, type, colour, tint, overprint, gapTint, gapOverprint;
};

// "off", or "on:" and weight, offset, type, colour, tint, overprint, gap colour, gap tint and
// gap overprint.
class NorlaCLineAttr : public NorlaAttributes
{
public:
    NorlaCLineAttr(NorlaStyle* style, const XMLCh* name, const NorlaLineClasses& classes);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

private:
    bool IsOn(const host::AttributeValue& value) const;
    host::AttributeValue SwitchValue(bool on) const;
    const NorlaLineClasses& classes_;
};

class NorlaCUnderlineAttr : public NorlaCLineAttr
{
public:
    explicit NorlaCUnderlineAttr(NorlaStyle* style);
};

class NorlaCStrikethroughAttr : public NorlaCLineAttr
{
public:
    explicit NorlaCStrikethroughAttr(NorlaStyle* style);
};
