#include "host/text/TextStyles.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

struct KindInfo
{
    const char* rootRole;
    const juce::Identifier* styleType;
    const wchar_t* rootName;
    const wchar_t* basicName;
};

const KindInfo& Info(StyleKind kind)
{
    static const KindInfo kinds[] = {
        {"paragraphStyles", &L::type::style, L"[No Paragraph Style]", L"[Basic Paragraph]"},
        {"characterStyles", &L::type::characterStyle, L"[None]", nullptr},
        {"tableStyles", &L::type::tableStyle, L"[No Table Style]", L"[Basic Table]"},
    };
    return kinds[static_cast<int>(kind)];
}

const juce::Identifier rootStyleRole{"rootStyle"};
const juce::Identifier basicStyleRole{"basicStyle"};

UID FindByRole(const Document& doc, UID parent, const juce::String& role)
{
    for (const auto& child : doc.Find(parent))
        if (child.getProperty(L::role).toString() == role)
            return doc.GetUID(child);
    return kInvalidUID;
}

// The style (or group) of that name directly in the group.
UID ChildNamed(const Document& doc, UID group, const std::wstring& name, bool isGroup)
{
    for (UID child : TextStyles::GetChildren(doc, group))
        if (TextStyles::IsGroup(doc, child) == isGroup && TextStyles::GetName(doc, child) == name)
            return child;
    return kInvalidUID;
}

// A value of the source as the target can hold it: swatches by name, made in the target when
// missing; none when it refers to any other object of the source.
std::optional<AttributeValue> Carried(Document& target, const Document& source, const AttributeValue& value)
{
    if (value.GetType() == AttributeType::List)
    {
        std::vector<AttributeValue> items;
        for (const AttributeValue& item : value.AsList())
        {
            auto carried = Carried(target, source, item);
            if (!carried)
                return std::nullopt;
            items.push_back(std::move(*carried));
        }
        return AttributeValue::List(std::move(items));
    }
    if (value.GetType() != AttributeType::UID || value.AsUID() == kInvalidUID)
        return value;
    const UID swatch = value.AsUID();
    if (!Swatches::IsSwatch(source, swatch))
        return std::nullopt;
    const std::wstring name = Swatches::GetName(source, swatch);
    UID twin = Swatches::FindByName(target, name);
    if (twin == kInvalidUID)
        twin = Swatches::CreateSwatch(target, name, Swatches::GetColour(source, swatch));
    return AttributeValue::Uid(twin);
}
} // namespace

UID TextStyles::GetRootGroup(const Document& doc, StyleKind kind)
{
    return FindByRole(doc, Database::kRootUID, Info(kind).rootRole);
}

TextStyles::Defaults TextStyles::GetDefaults(const Document& doc, StyleKind kind)
{
    const UID root = GetRootGroup(doc, kind);
    if (root == kInvalidUID)
        return {};
    const UID rootStyle = FindByRole(doc, root, rootStyleRole.toString());
    const UID basic = FindByRole(doc, root, basicStyleRole.toString());
    return {rootStyle, basic != kInvalidUID ? basic : rootStyle};
}

TextStyles::Defaults TextStyles::EnsureDefaults(Document& doc, StyleKind kind)
{
    if (auto d = GetDefaults(doc, kind); d.root != kInvalidUID)
        return d;
    const KindInfo& info = Info(kind);
    CommandSequence sequence(doc, "Styles");
    const UID group = doc.CreateObject(Database::kRootUID, L::type::styleGroup);
    doc.SetProperty(group, L::role, juce::String(info.rootRole));
    doc.SetProperty(group, L::styleKind, static_cast<int>(kind));
    Defaults d;
    d.root = CreateStyle(doc, group, info.rootName);
    doc.SetProperty(d.root, L::role, rootStyleRole.toString());
    // Character styles have one style that is both the root and the default.
    d.basic = info.basicName == nullptr ? d.root : CreateStyle(doc, group, info.basicName);
    doc.SetProperty(d.basic, L::role, (d.basic == d.root ? rootStyleRole : basicStyleRole).toString());
    return d;
}

UID TextStyles::CreateGroup(Document& doc, UID parentGroup, const std::wstring& name)
{
    if (!IsGroup(doc, parentGroup))
        throw HostError(fmt::format("UID {} is not a style group", parentGroup));
    CommandSequence sequence(doc, "New Style Group");
    const UID uid = doc.CreateObject(parentGroup, L::type::styleGroup);
    doc.SetObjectName(uid, name);
    doc.SetProperty(uid, L::styleKind, static_cast<int>(GetKind(doc, parentGroup)));
    return uid;
}

UID TextStyles::CreateStyle(Document& doc, UID group, const std::wstring& name)
{
    if (!IsGroup(doc, group))
        throw HostError(fmt::format("UID {} is not a style group", group));
    const StyleKind kind = GetKind(doc, group);
    CommandSequence sequence(doc, "New Style");
    const UID uid = doc.CreateObject(group, *Info(kind).styleType);
    doc.SetObjectName(uid, name);
    doc.SetProperty(uid, L::styleKind, static_cast<int>(kind));
    return uid;
}

bool TextStyles::IsGroup(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::styleGroup);
}

bool TextStyles::IsStyle(const Document& doc, UID uid)
{
    const auto node = doc.Find(uid);
    return node.hasType(L::type::style) || node.hasType(L::type::characterStyle) ||
           node.hasType(L::type::tableStyle);
}

StyleKind TextStyles::GetKind(const Document& doc, UID styleOrGroup)
{
    const int kind = doc.Find(styleOrGroup).getProperty(L::styleKind, 0);
    return kind >= 0 && kind <= 2 ? static_cast<StyleKind>(kind) : StyleKind::Paragraph;
}

std::vector<UID> TextStyles::GetChildren(const Document& doc, UID group)
{
    std::vector<UID> children;
    for (const auto& child : doc.Find(group))
        if (const UID uid = doc.GetUID(child); IsStyle(doc, uid) || IsGroup(doc, uid))
            children.push_back(uid);
    return children;
}

std::wstring TextStyles::GetName(const Document& doc, UID uid)
{
    return doc.GetObjectName(uid);
}

UID TextStyles::FindStyle(const Document& doc, const std::wstring& name, StyleKind kind)
{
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
    const UID root = GetRootGroup(doc, kind);
    return root == kInvalidUID ? kInvalidUID : search(root);
}

UID TextStyles::GetParentGroup(const Document& doc, UID uid)
{
    const auto parent = doc.Find(uid).getParent();
    return parent.hasType(L::type::styleGroup) ? doc.GetUID(parent) : kInvalidUID;
}

std::wstring TextStyles::GetFullName(const Document& doc, UID uid)
{
    std::wstring fullName = GetName(doc, uid);
    for (UID group = GetParentGroup(doc, uid); GetParentGroup(doc, group) != kInvalidUID;
         group = GetParentGroup(doc, group))
        fullName = GetName(doc, group) + kStyleGroupSeparator + fullName;
    return fullName;
}

UID TextStyles::FindByFullName(const Document& doc, const std::wstring& fullName, StyleKind kind)
{
    UID at = GetRootGroup(doc, kind);
    std::size_t start = 0;
    while (at != kInvalidUID)
    {
        const std::size_t end = fullName.find(kStyleGroupSeparator, start);
        const std::wstring name = fullName.substr(start, end == std::wstring::npos ? end : end - start);
        if (end == std::wstring::npos)
        {
            const UID style = ChildNamed(doc, at, name, false);
            return style != kInvalidUID ? style : ChildNamed(doc, at, name, true);
        }
        at = ChildNamed(doc, at, name, true);
        start = end + 1;
    }
    return kInvalidUID;
}

void TextStyles::Rename(Document& doc, UID uid, const std::wstring& name)
{
    if (!IsStyle(doc, uid) && !IsGroup(doc, uid))
        throw HostError(fmt::format("UID {} is not a style or style group", uid));
    const Defaults defaults = GetDefaults(doc, GetKind(doc, uid));
    if (uid == defaults.root || uid == defaults.basic || GetParentGroup(doc, uid) == kInvalidUID)
        throw HostError("the default styles keep their names");
    if (ChildNamed(doc, GetParentGroup(doc, uid), name, IsGroup(doc, uid)) != kInvalidUID)
        throw HostError("the group has a style of that name already");
    doc.SetObjectName(uid, name);
}

void TextStyles::LoadStyles(Document& target, const Document& source, StyleKind kind)
{
    const UID sourceRoot = GetRootGroup(source, kind);
    if (sourceRoot == kInvalidUID)
        return;
    CommandSequence sequence(target, "Load Styles");
    const UID targetRootStyle = EnsureDefaults(target, kind).root;
    std::vector<std::pair<UID, UID>> loaded; // source style, target style
    std::function<void(UID, UID)> walk = [&](UID sourceGroup, UID targetGroup)
    {
        for (UID child : GetChildren(source, sourceGroup))
        {
            const bool isGroup = IsGroup(source, child);
            const std::wstring name = GetName(source, child);
            UID twin = ChildNamed(target, targetGroup, name, isGroup);
            if (twin == kInvalidUID)
                twin =
                    isGroup ? CreateGroup(target, targetGroup, name) : CreateStyle(target, targetGroup, name);
            if (isGroup)
                walk(child, twin);
            else if (twin != targetRootStyle)
                loaded.emplace_back(child, twin);
        }
    };
    walk(sourceRoot, GetRootGroup(target, kind));

    // Based-on links are cut first, so that no intermediate state makes a loop.
    for (const auto& [from, to] : loaded)
        SetBasedOn(target, to, kInvalidUID);
    for (const auto& [from, to] : loaded)
    {
        for (const auto& [attributeClass, value] : GetAttributes(target, to))
            RemoveAttribute(target, to, attributeClass);
        for (const auto& [attributeClass, value] : GetAttributes(source, from))
            if (auto carried = Carried(target, source, value))
                SetAttribute(target, to, attributeClass, *carried);
        if (const UID basedOn = GetBasedOn(source, from); basedOn != kInvalidUID)
            SetBasedOn(target, to, FindByFullName(target, GetFullName(source, basedOn), kind));
    }
    // Next styles once every style is there, since they may name a style loaded later.
    if (kind == StyleKind::Paragraph)
        for (const auto& [from, to] : loaded)
        {
            const UID next = GetNextStyle(source, from);
            SetNextStyle(target, to,
                         next == kInvalidUID ? kInvalidUID
                                             : FindByFullName(target, GetFullName(source, next), kind));
        }
}

void TextStyles::SetBasedOn(Document& doc, UID style, UID basedOn)
{
    if (!IsStyle(doc, style))
        throw HostError(fmt::format("UID {} is not a style", style));
    if (basedOn != kInvalidUID)
    {
        if (!IsStyle(doc, basedOn) || GetKind(doc, basedOn) != GetKind(doc, style))
            throw HostError("a style can only be based on a style of its own kind");
        for (UID at = basedOn; at != kInvalidUID; at = GetBasedOn(doc, at))
            if (at == style)
                throw HostError("a style cannot be based on itself");
    }
    doc.SetProperty(style, L::basedOn, L::UIDVar(basedOn));
}

void TextStyles::SetNextStyle(Document& doc, UID style, UID next)
{
    if (!IsStyle(doc, style) || GetKind(doc, style) != StyleKind::Paragraph)
        throw HostError(fmt::format("UID {} is not a paragraph style", style));
    if (next != kInvalidUID && (!IsStyle(doc, next) || GetKind(doc, next) != StyleKind::Paragraph))
        throw HostError("the next style of a paragraph style is a paragraph style");
    doc.SetProperty(style, L::nextStyle, L::UIDVar(next));
}

UID TextStyles::GetNextStyle(const Document& doc, UID style)
{
    const UID next = L::VarUID(doc.Find(style).getProperty(L::nextStyle, 0));
    return IsStyle(doc, next) ? next : kInvalidUID;
}

UID TextStyles::GetBasedOn(const Document& doc, UID style)
{
    const UID basedOn = L::VarUID(doc.Find(style).getProperty(L::basedOn, 0));
    return IsStyle(doc, basedOn) ? basedOn : kInvalidUID;
}

void TextStyles::SetAttribute(Document& doc, UID style, uint32_t attributeClass, const AttributeValue& value)
{
    if (!IsStyle(doc, style))
        throw HostError(fmt::format("UID {} is not a style", style));
    ObjectAttributes::Set(doc, style, attributeClass, value);
}

void TextStyles::RemoveAttribute(Document& doc, UID style, uint32_t attributeClass)
{
    ObjectAttributes::Remove(doc, style, attributeClass);
}

AttributeList TextStyles::GetAttributes(const Document& doc, UID style)
{
    return ObjectAttributes::GetAll(doc, style);
}

AttributeList TextStyles::GetEffectiveAttributes(const Document& doc, UID style)
{
    // Chains are kept free of loops by SetBasedOn; the bound guards a damaged file.
    std::vector<UID> chain;
    for (UID at = style; at != kInvalidUID && chain.size() < 64; at = GetBasedOn(doc, at))
        chain.push_back(at);
    AttributeList effective;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& [attributeClass, value] : GetAttributes(doc, *it))
            effective[attributeClass] = std::move(value);
    return effective;
}

void TextStyles::SetIntAttribute(Document& doc, UID style, uint32_t attributeClass, int32_t value)
{
    SetAttribute(doc, style, attributeClass, AttributeValue::Int32(value));
}

std::optional<int32_t> TextStyles::GetIntAttribute(const Document& doc, UID style, uint32_t attributeClass)
{
    const auto value = ObjectAttributes::Get(doc, style, attributeClass);
    if (!value)
        return std::nullopt;
    switch (value->GetType())
    {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return static_cast<int32_t>(value->AsInt64());
    default:
        return std::nullopt;
    }
}

namespace
{
const juce::Identifier swatchKindProperty{"swatchKind"};
const juce::Identifier colourSpaceProperty{"colourSpace"};
const juce::Identifier componentsProperty{"components"};
const juce::Identifier baseProperty{"base"};
const juce::Identifier gradientEndProperty{"gradientEnd"};
const juce::Identifier tintProperty{"tint"};

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// CIE Lab (D65) to sRGB.
std::vector<double> LabToRGB(double l, double a, double b)
{
    const auto finv = [](double t)
    { return t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0); };
    const double fy = (l + 16.0) / 116.0;
    const double x = 0.95047 * finv(fy + a / 500.0);
    const double y = 1.0 * finv(fy);
    const double z = 1.08883 * finv(fy - b / 200.0);
    const auto gamma = [](double c)
    { return Clamp01(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055); };
    // The matrix to seven places: with four, the white point comes back visibly off white.
    return {gamma(3.2404542 * x - 1.5371385 * y - 0.4985314 * z),
            gamma(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z),
            gamma(0.0556434 * x - 0.2040259 * y + 1.0572252 * z)};
}

uint32_t ToRgbNumber(const std::vector<double>& rgb)
{
    const auto byte = [](double c) { return static_cast<uint32_t>(Clamp01(c) * 255.0); };
    return (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
}
} // namespace

UID Swatches::CreateSwatch(Document& doc, const std::wstring& name, uint32_t rgb)
{
    return CreateColour(doc, name, ColourSpace::RGB,
                        {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0});
}

UID Swatches::CreateColour(Document& doc, const std::wstring& name, ColourSpace space,
                           const std::vector<double>& components)
{
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::swatch);
    doc.SetObjectName(uid, name);
    SetColour(doc, uid, space, components);
    return uid;
}

void Swatches::SetColour(Document& doc, UID swatch, ColourSpace space, const std::vector<double>& components)
{
    juce::StringArray texts;
    for (double c : components)
        texts.add(juce::String(fmt::format("{:.17g}", c)));
    doc.SetProperty(swatch, colourSpaceProperty, static_cast<int>(space));
    doc.SetProperty(swatch, componentsProperty, texts.joinIntoString(","));
    const auto rgb = ConvertToRGB(space, components);
    doc.SetProperty(swatch, L::colour, static_cast<juce::int64>(rgb ? ToRgbNumber(*rgb) : 0));
}

UID Swatches::CreateTint(Document& doc, const std::wstring& name, UID base, double tint)
{
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::swatch);
    doc.SetObjectName(uid, name);
    doc.SetProperty(uid, swatchKindProperty, static_cast<int>(SwatchKind::Tint));
    doc.SetProperty(uid, baseProperty, static_cast<juce::int64>(base));
    doc.SetProperty(uid, tintProperty, tint);
    doc.SetProperty(uid, L::colour, static_cast<juce::int64>(GetColour(doc, base)));
    return uid;
}

UID Swatches::CreateGradient(Document& doc, const std::wstring& name, UID from, UID to)
{
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::swatch);
    doc.SetObjectName(uid, name);
    doc.SetProperty(uid, swatchKindProperty, static_cast<int>(SwatchKind::Gradient));
    doc.SetProperty(uid, baseProperty, static_cast<juce::int64>(from));
    doc.SetProperty(uid, gradientEndProperty, static_cast<juce::int64>(to));
    doc.SetProperty(uid, L::colour, static_cast<juce::int64>(GetColour(doc, from)));
    return uid;
}

SwatchKind Swatches::GetKind(const Document& doc, UID swatch)
{
    return static_cast<SwatchKind>(static_cast<int>(doc.Find(swatch).getProperty(swatchKindProperty, 0)));
}

ColourSpace Swatches::GetSpace(const Document& doc, UID swatch)
{
    return static_cast<ColourSpace>(static_cast<int>(doc.Find(swatch).getProperty(colourSpaceProperty, 5)));
}

std::vector<double> Swatches::GetComponents(const Document& doc, UID swatch)
{
    const auto node = doc.Find(swatch);
    if (GetKind(doc, swatch) != SwatchKind::Colour)
        return {};
    if (!node.hasProperty(componentsProperty))
    {
        // Swatches of older files hold only their RGB number.
        const uint32_t rgb = GetColour(doc, swatch);
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    std::vector<double> components;
    for (const juce::String& text :
         juce::StringArray::fromTokens(node.getProperty(componentsProperty).toString(), ",", ""))
        components.push_back(text.getDoubleValue());
    return components;
}

std::optional<std::vector<double>> Swatches::ConvertToRGB(ColourSpace space, const std::vector<double>& c)
{
    switch (space)
    {
    case ColourSpace::RGB:
        if (c.size() >= 3)
            return std::vector<double>{c[0], c[1], c[2]};
        break;
    case ColourSpace::CMYK:
        if (c.size() >= 4)
            return std::vector<double>{(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]),
                                       (1 - c[2]) * (1 - c[3])};
        break;
    case ColourSpace::Lab:
        if (c.size() >= 3)
            return LabToRGB(c[0], c[1], c[2]);
        break;
    case ColourSpace::Grey:
        if (!c.empty())
            return std::vector<double>{1 - c[0], 1 - c[0], 1 - c[0]};
        break;
    case ColourSpace::MixedInk:
        break;
    }
    return std::nullopt;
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

bool Swatches::IsSwatch(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::swatch);
}

std::wstring Swatches::GetName(const Document& doc, UID swatch)
{
    return doc.GetObjectName(swatch);
}

uint32_t Swatches::GetColour(const Document& doc, UID swatch)
{
    return static_cast<uint32_t>(static_cast<juce::int64>(doc.Find(swatch).getProperty(L::colour, 0)));
}
} // namespace host
