#pragma once
// Paragraph styles: a hierarchy of style groups under one root group, the root style
// "[No Paragraph Style]" and the default "[Basic Paragraph]", each style with integer
// attributes by attribute class ID. Swatches: named RGB colours.

#include "Document.h"

#include <optional>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API TextStyles
{
public:
    struct Defaults
    {
        UID root = kInvalidUID;
        UID basic = kInvalidUID;
    };

    // Made on first use, inside the caller's command sequence.
    static Defaults EnsureDefaults(Document& doc);
    // Zero UIDs when the document has no styles yet.
    static Defaults GetDefaults(const Document& doc);
    static UID GetRootGroup(const Document& doc);

    static UID CreateGroup(Document& doc, UID parentGroup, const std::wstring& name);
    static UID CreateStyle(Document& doc, UID group, const std::wstring& name);
    static bool IsGroup(const Document& doc, UID uid);
    static bool IsStyle(const Document& doc, UID uid);
    // Styles and groups of a group, in order.
    static std::vector<UID> GetChildren(const Document& doc, UID group);
    static std::wstring GetName(const Document& doc, UID uid);
    // The first style of that exact name, depth first; none when missing.
    static UID FindStyle(const Document& doc, const std::wstring& name);

    static void SetIntAttribute(Document& doc, UID style, uint32_t attributeClass, int32_t value);
    static std::optional<int32_t> GetIntAttribute(const Document& doc, UID style, uint32_t attributeClass);
};

class TARVO_HOST_API Swatches
{
public:
    static UID CreateSwatch(Document& doc, const std::wstring& name, uint32_t rgb);
    static std::vector<UID> GetSwatches(const Document& doc);
    static UID FindByName(const Document& doc, const std::wstring& name);
    static std::wstring GetName(const Document& doc, UID swatch);
    static uint32_t GetColour(const Document& doc, UID swatch);
};
} // namespace host
