#pragma once
// A paragraph's list settings: "none", "B:" and the bullet fields, or "N:" and the numbering
// fields. A numbered value also says whether the paragraph's style is one of the login
// session's list styles; applying it then takes the attributes of the list style of that level.

#include "commonVrell/textstyles/NorlaAttributes.h"

#include <vector>

class NorlaPBNAttr : public NorlaAttributes
{
public:
    explicit NorlaPBNAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

private:
    // The fields after the marker; none when a look-up fails.
    std::optional<std::wstring> WriteBulletFields(uint32_t textIndex) const;
    std::optional<std::wstring> WriteNumberingFields(uint32_t textIndex) const;
    void ApplyBulletFields(const std::vector<std::wstring>& fields, host::AttributeList& list) const;
    void ApplyNumberingFields(const std::vector<std::wstring>& fields, host::AttributeList& list) const;
};

// The first paragraph style, depth first, whose name begins with the prefix and whose list level
// is the level (a style without a level is at level 1); 0 when none.
host::UID FindListParagraphStyle(const host::Document& doc, const std::wstring& prefix, int level);
