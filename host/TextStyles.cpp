/*
 * Stores paragraph styles and swatches as objects in the document tree and finds them again by
 * walking its children, so nothing is cached outside the document. The root style group and the
 * two default styles are recognised by a role property, so renaming one does not break its lookup.
 * EnsureDefaults builds that structure; until it has run, the lookups that start at the root group
 * give kInvalidUID. Swatches have no group of their own and sit directly under the database root.
 */
#include "TextStyles.h"

#include "CommandSequence.h"
#include "HostError.h"
#include "LayoutIds.h"

#include <functional>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

const juce::Identifier rootRole{"paragraphStyles"};
const juce::Identifier rootStyleRole{"rootStyle"};
const juce::Identifier basicStyleRole{"basicStyle"};

// Attribute values are stored under lower-case hex names without padding: class 0x1A2B gives
// "attr1a2b". The setter and the getter both build the name here, because a differently formed one
// would miss the stored value.
juce::String AttributeName(uint32_t attributeClass)
{
    return "attr" + juce::String::toHexString(static_cast<juce::int64>(attributeClass));
}

// Looks at direct children only and takes the first match; a child without the property compares
// as an empty string and matches none of the roles above.
UID FindByRole(const Document& doc, UID parent, const juce::Identifier& role)
{
    for (const auto& child : doc.Find(parent))
        if (child.getProperty(L::role).toString() == role.toString())
            return doc.GetUID(child);
    return kInvalidUID;
}
} // namespace

UID TextStyles::GetRootGroup(const Document& doc)
{
    return FindByRole(doc, Database::kRootUID, rootRole);
}

TextStyles::Defaults TextStyles::GetDefaults(const Document& doc)
{
    const UID root = GetRootGroup(doc);
    if (root == kInvalidUID)
        return {};
    return {FindByRole(doc, root, rootStyleRole), FindByRole(doc, root, basicStyleRole)};
}

TextStyles::Defaults TextStyles::EnsureDefaults(Document& doc)
{
    // The root style marks the set-up as done, so later calls return the existing pair instead of
    // creating a second one.
    if (auto d = GetDefaults(doc); d.root != kInvalidUID)
        return d;
    CommandSequence sequence(doc, "Styles");
    const UID group = doc.CreateObject(Database::kRootUID, L::type::styleGroup);
    doc.SetProperty(group, L::role, rootRole.toString());
    Defaults d;
    d.root = CreateStyle(doc, group, L"[No Paragraph Style]");
    doc.SetProperty(d.root, L::role, rootStyleRole.toString());
    d.basic = CreateStyle(doc, group, L"[Basic Paragraph]");
    doc.SetProperty(d.basic, L::role, basicStyleRole.toString());
    return d;
}

UID TextStyles::CreateGroup(Document& doc, UID parentGroup, const std::wstring& name)
{
    if (!IsGroup(doc, parentGroup))
        throw HostError(fmt::format("UID {} is not a style group", parentGroup));
    const UID uid = doc.CreateObject(parentGroup, L::type::styleGroup);
    doc.SetObjectName(uid, name);
    return uid;
}

UID TextStyles::CreateStyle(Document& doc, UID group, const std::wstring& name)
{
    if (!IsGroup(doc, group))
        throw HostError(fmt::format("UID {} is not a style group", group));
    const UID uid = doc.CreateObject(group, L::type::style);
    doc.SetObjectName(uid, name);
    return uid;
}

bool TextStyles::IsGroup(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::styleGroup);
}

bool TextStyles::IsStyle(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::style);
}

std::vector<UID> TextStyles::GetChildren(const Document& doc, UID group)
{
    std::vector<UID> children;
    for (const auto& child : doc.Find(group))
        if (child.hasType(L::type::style) || child.hasType(L::type::styleGroup))
            children.push_back(doc.GetUID(child));
    return children;
}

std::wstring TextStyles::GetName(const Document& doc, UID uid)
{
    return doc.GetObjectName(uid);
}

UID TextStyles::FindStyle(const Document& doc, const std::wstring& name)
{
    // A std::function lets the lambda call itself. A subgroup is searched before its later
    // siblings: with children G (holding B) and then another B, the one inside G is returned.
    // Group names are never matched.
    std::function<UID(UID)> search = [&](UID group) -> UID
    {
        for (UID child : GetChildren(doc, group))
        {
            if (IsStyle(doc, child) && GetName(doc, child) == name)
                return child;
            if (IsGroup(doc, child))
                if (UID found = search(child); found != kInvalidUID)
                    return found;
        }
        return kInvalidUID;
    };
    const UID root = GetRootGroup(doc);
    return root == kInvalidUID ? kInvalidUID : search(root);
}

void TextStyles::SetIntAttribute(Document& doc, UID style, uint32_t attributeClass, int32_t value)
{
    doc.SetProperty(style, AttributeName(attributeClass), value);
}

std::optional<int32_t> TextStyles::GetIntAttribute(const Document& doc, UID style, uint32_t attributeClass)
{
    const auto value = doc.Find(style).getProperty(AttributeName(attributeClass));
    // Void means the attribute was not set on this style; a stored 0 comes back as 0, not as
    // nullopt.
    if (value.isVoid())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

UID Swatches::CreateSwatch(Document& doc, const std::wstring& name, uint32_t rgb)
{
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::swatch);
    doc.SetObjectName(uid, name);
    // The top byte is dropped, so 0xFF336699 is stored as 0x336699. juce::var has no unsigned
    // 32-bit type, hence the int64.
    doc.SetProperty(uid, L::colour, static_cast<juce::int64>(rgb & 0xFFFFFF));
    return uid;
}

std::vector<UID> Swatches::GetSwatches(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::swatch);
}

UID Swatches::FindByName(const Document& doc, const std::wstring& name)
{
    for (UID swatch : GetSwatches(doc))
        if (GetName(doc, swatch) == name)
            return swatch;
    return kInvalidUID;
}

std::wstring Swatches::GetName(const Document& doc, UID swatch)
{
    return doc.GetObjectName(swatch);
}

// A swatch without a colour property reads as 0, the same as black.
uint32_t Swatches::GetColour(const Document& doc, UID swatch)
{
    return static_cast<uint32_t>(static_cast<juce::int64>(doc.Find(swatch).getProperty(L::colour, 0)));
}
} // namespace host
