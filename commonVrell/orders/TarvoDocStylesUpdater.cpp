/*
 * Compares an open layout document's styles with those of a styles document by full name and
 * writes the outcome into the style names. Both public entry points end in Compare, which strips
 * old markers, walks the styles document for changed twins, walks the target for styles without a
 * twin, and only then renames. The findings collect in one pair of lists per style kind, holding
 * names taken before the marking, and BuildReport reads them afterwards. Finding twins by name
 * works only while the target's names carry no markers, so clearing has to come before comparing
 * and marking after it.
 */
#include "commonVrell/orders/TarvoDocStylesUpdater.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/handles/VrellHost.h"

#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/text/TextStyles.h"

#include "common/MessageCatalog.h"

#include <cmath>
#include <functional>

using host::StyleKind;
using host::TextStyles;
using host::UID;

namespace
{
// The plug-in family's own text attributes (tags, insertion points) say nothing of a style's look.
constexpr uint32_t kTagAttribute = 0xC1A09;
constexpr uint32_t kInsertionPointAttribute = 0xC1A5B;
// The host's name of its basic paragraph style.
constexpr const wchar_t* kNormalParagraphStyle = L"NormalParagraphStyle";

// Integer widths count as one family, so a 5 stored as Int16 in one document equals a 5 stored as
// Int32 in the other.
bool IsInteger(host::AttributeType type)
{
    return type == host::AttributeType::Int16 || type == host::AttributeType::Int32 ||
           type == host::AttributeType::Int64 || type == host::AttributeType::ClassID;
}

// The branches run from loosest to strictest, and their order matters: the real and integer
// branches must come before the plain type check, which would reject integers of different widths.
// The first argument pair belongs to the styles document, the second to the target.
bool SameAttribute(const host::Document& styles, const host::AttributeValue& reference,
                   const host::Document& target, const host::AttributeValue& value)
{
    using host::AttributeType;
    // Colours are not compared.
    if (reference.GetType() == AttributeType::UID && host::Swatches::IsSwatch(styles, reference.AsUID()))
        return true;
    // Reals tolerate rounding: 12.0 and 12.000000001 differ by 1e-9 and are equal, while 12.0 and
    // 12.0001 are not. A real never equals an integer, because the types must match here; Real 5.0
    // against Int32 5 is a difference.
    if (reference.GetType() == AttributeType::Real || value.GetType() == AttributeType::Real)
        return reference.GetType() == value.GetType() &&
               std::fabs(reference.AsReal() - value.AsReal()) < 1e-8;
    if (IsInteger(reference.GetType()) || IsInteger(value.GetType()))
        return IsInteger(reference.GetType()) && IsInteger(value.GetType()) &&
               reference.AsInt64() == value.AsInt64();
    if (reference.GetType() != value.GetType())
        return false;
    // An object is described by its name in its own document.
    if (reference.GetType() == AttributeType::UID)
        return styles.GetObjectName(reference.AsUID()) == target.GetObjectName(value.AsUID());
    // Both values have the same type here, and it is neither real, integer nor UID, so the values
    // can be compared directly.
    return reference == value;
}

host::AttributeList ComparedAttributes(const host::Document& doc, UID style)
{
    // The list is a copy of this function's own, so erasing entries from it leaves the style
    // untouched.
    host::AttributeList attributes = TextStyles::GetEffectiveAttributes(doc, style);
    attributes.erase(kTagAttribute);
    attributes.erase(kInsertionPointAttribute);
    return attributes;
}

// Whether two related styles (based-on, next) name the same full name, or are both absent.
bool SameRelative(const host::Document& styles, UID referenceRelative, const host::Document& target,
                  UID relative)
{
    // With at least one side absent, the two are equal only if both are; a style based on nothing
    // differs from one based on "Body".
    if (referenceRelative == host::kInvalidUID || relative == host::kInvalidUID)
        return referenceRelative == relative;
    // UIDs belong to their own document and cannot be compared across the two, so the full names
    // stand in for them.
    return TextStyles::GetFullName(styles, referenceRelative) == TextStyles::GetFullName(target, relative);
}

// Whether the target style looks as the styles document's style does.
bool SameStyle(const host::Document& styles, UID reference, const host::Document& target, UID style)
{
    // The relatives are checked first, as a mismatch there settles the result without building two
    // attribute lists.
    if (!SameRelative(styles, TextStyles::GetBasedOn(styles, reference), target,
                      TextStyles::GetBasedOn(target, style)))
        return false;
    // The next style counts for paragraph styles only. A target style of another kind is treated
    // as having none, so GetNextStyle is not asked about it.
    if (TextStyles::GetKind(styles, reference) == StyleKind::Paragraph &&
        !SameRelative(styles, TextStyles::GetNextStyle(styles, reference), target,
                      TextStyles::GetKind(target, style) == StyleKind::Paragraph
                          ? TextStyles::GetNextStyle(target, style)
                          : host::kInvalidUID))
        return false;
    const host::AttributeList referenceAttributes = ComparedAttributes(styles, reference);
    const host::AttributeList attributes = ComparedAttributes(target, style);
    // Equal sizes, together with each reference attribute being found below, prove that both lists
    // hold the same attribute classes. Without this check an attribute that only the target has
    // would go unnoticed: two reference entries could both match while the target has three.
    if (referenceAttributes.size() != attributes.size())
        return false;
    for (const auto& [attributeClass, value] : referenceAttributes)
    {
        const auto found = attributes.find(attributeClass);
        if (found == attributes.end() || !SameAttribute(styles, value, target, found->second))
            return false;
    }
    return true;
}

// Walks the groups depth first and appends only styles; the groups themselves are left out.
void CollectStyleUIDs(const host::Document& doc, UID group, std::vector<UID>& styles)
{
    for (UID child : TextStyles::GetChildren(doc, group))
        if (TextStyles::IsGroup(doc, child))
            CollectStyleUIDs(doc, child, styles);
        else
            styles.push_back(child);
}

// Returns a finished list rather than visiting the styles in place, so callers can rename them
// without disturbing a walk in progress. A kind without a root group gives an empty list.
std::vector<UID> StylesOfKind(const host::Document& doc, StyleKind kind)
{
    std::vector<UID> styles;
    if (const UID root = TextStyles::GetRootGroup(doc, kind); root != host::kInvalidUID)
        CollectStyleUIDs(doc, root, styles);
    return styles;
}

// Replaces whatever marker the name carries with the given one; an empty marker just strips it.
// With "!!!", "***Body" becomes "Body" and then "!!!Body", so markers do not pile up over repeated
// comparisons.
void MarkStyleName(host::Document& doc, UID style, const std::wstring& marker)
{
    // A style outside any group keeps its name, as does the basic paragraph style below.
    if (TextStyles::GetParentGroup(doc, style) == host::kInvalidUID)
        return;
    const std::wstring name = TextStyles::GetName(doc, style);
    if (name == kNormalParagraphStyle)
        return;
    std::wstring marked = name;
    for (const std::wstring old :
         {TarvoDocStylesUpdater::kObsoleteMarker, TarvoDocStylesUpdater::kModifiedMarker})
        if (marked.starts_with(old))
        {
            marked.erase(0, old.size());
            // At most one leading marker is taken off.
            break;
        }
    marked.insert(0, marker);
    // A name that would not change issues no rename, so clearing an unmarked document costs no
    // commands.
    if (marked == name)
        return;
    try
    {
        // The host refuses a name its group already has and the names of its default styles.
        TextStyles::Rename(doc, style, marked);
    }
    catch (const host::HostError&)
    {
        // A refused rename leaves the old name and is not treated as a failure of the comparison;
        // the error code is reset so the refusal does not linger as the outcome of the work around
        // it.
        host::SetGlobalErrorCode(host::kSuccess);
    }
}

// The styles document of one comparison, opened only to be read. A document the user already
// had open stays open: closing it would throw away the user's unsaved changes.
class StylesDocument
{
public:
    explicit StylesDocument(const std::wstring& path)
    {
        host::Application* app = HostApplication();
        // This has to be asked before Open, since afterwards the document would be found open in
        // either case.
        wasOpen_ = app != nullptr && app->FindDocument(juce::File(juce::String(path.c_str()))) != nullptr;
        opened_ = document_.Open(path, false);
    }

    // Null when the opening failed or the database is not a document; callers then skip the
    // comparison.
    host::Document* Doc() const
    {
        return opened_ ? dynamic_cast<host::Document*>(document_.GetDatabase()) : nullptr;
    }

    // The class has no destructor of its own that closes, so each user of it must end with this
    // call. It does nothing for a document that was open beforehand.
    void Close(bool closeFlag)
    {
        if (!opened_ || wasOpen_)
            return;
        if (closeFlag)
            document_.CloseMarkedA();
        else
            document_.Close();
    }

private:
    KivraDocument document_;
    bool wasOpen_ = false;
    bool opened_ = false;
};
} // namespace

TarvoDocStylesUpdater::TarvoDocStylesUpdater(const host::UIDRef& document) : document_(document) {}

// Null unless the reference leads to a document the application lists as open; neither entry point
// compares anything then.
host::Document* TarvoDocStylesUpdater::Target() const
{
    auto* doc = dynamic_cast<host::Document*>(document_.database);
    host::Application* app = HostApplication();
    return doc != nullptr && app != nullptr && app->IsOpen(doc) ? doc : nullptr;
}

void TarvoDocStylesUpdater::Reset()
{
    obsoleteFound_ = modifiedFound_ = false;
    paragraph_ = {};
    character_ = {};
}

void TarvoDocStylesUpdater::UpdateDocumentStyles(const std::wstring& stylesPath, bool closeFlag)
{
    host::Document* target = Target();
    if (target == nullptr)
        return;
    Reset();
    host::CommandSequence sequence(*target, "Document Styles");
    // The old markers go before loading, so that the loaded styles meet plain names in the target.
    // They are cleared even if the styles document then fails to open.
    ClearMarkers(*target, StyleKind::Paragraph);
    ClearMarkers(*target, StyleKind::Character);
    StylesDocument styles(stylesPath);
    if (host::Document* source = styles.Doc())
    {
        TextStyles::LoadStyles(*target, *source, StyleKind::Paragraph);
        TextStyles::LoadStyles(*target, *source, StyleKind::Character);
        Compare(*target, *source);
    }
    styles.Close(closeFlag);
}

void TarvoDocStylesUpdater::CompareWithStylesDocument(const std::wstring& stylesPath, bool closeFlag)
{
    // Resetting before the target check means that without an open target the flags are false and
    // the report is empty, not left over from an earlier run.
    Reset();
    host::Document* target = Target();
    if (target == nullptr)
        return;
    StylesDocument styles(stylesPath);
    if (host::Document* source = styles.Doc())
        Compare(*target, *source);
    styles.Close(closeFlag);
}

// The caller has reset the lists, since this only appends to them. Both kinds are compared before
// anything is marked: relatives are matched by full name, so a base style already renamed to
// "***Body" would make the styles based on it look modified.
void TarvoDocStylesUpdater::Compare(host::Document& target, host::Document& styles)
{
    // Every document has its default styles; the host makes them on first use.
    TextStyles::EnsureDefaults(styles, StyleKind::Paragraph);
    TextStyles::EnsureDefaults(styles, StyleKind::Character);
    host::CommandSequence sequence(target, "Document Styles");
    ClearMarkers(target, StyleKind::Paragraph);
    ClearMarkers(target, StyleKind::Character);
    for (const auto& [kind, lists] : {std::pair<StyleKind, KindLists*>{StyleKind::Paragraph, &paragraph_},
                                      std::pair<StyleKind, KindLists*>{StyleKind::Character, &character_}})
    {
        CompareStyleTree(target, styles, TextStyles::GetRootGroup(styles, kind), kind, *lists);
        FindObsoleteStyles(target, styles, kind, *lists);
    }
    MarkChangedStyles(target);
}

void TarvoDocStylesUpdater::ClearMarkers(host::Document& target, StyleKind kind)
{
    // The styles are collected before the first rename.
    for (UID style : StylesOfKind(target, kind))
        MarkStyleName(target, style, {});
}

// Follows the styles document's tree and looks up each entry in the target by full name, which
// includes its groups. A style missing from the target is passed over, neither marked nor
// reported.
void TarvoDocStylesUpdater::CompareStyleTree(host::Document& target, const host::Document& styles, UID group,
                                             StyleKind kind, KindLists& lists)
{
    const UID rootStyle = TextStyles::GetDefaults(styles, kind).root;
    for (UID child : TextStyles::GetChildren(styles, group))
    {
        // The root style of the kind is never reported as modified.
        if (child == rootStyle)
            continue;
        const UID twin = TextStyles::FindByFullName(target, TextStyles::GetFullName(styles, child), kind);
        if (TextStyles::IsGroup(styles, child))
        {
            // Styles of a group the document lacks are not compared.
            if (twin != host::kInvalidUID && TextStyles::IsGroup(target, twin))
                CompareStyleTree(target, styles, child, kind, lists);
            continue;
        }
        if (twin == host::kInvalidUID || !TextStyles::IsStyle(target, twin))
            continue;
        if (!SameStyle(styles, child, target, twin))
        {
            modifiedFound_ = true;
            lists.modified.push_back({twin, TextStyles::GetFullName(target, twin)});
        }
    }
}

// Runs the opposite way to CompareStyleTree, from the target to the styles document. A name that
// leads to a group there instead of a style also counts as obsolete.
void TarvoDocStylesUpdater::FindObsoleteStyles(host::Document& target, const host::Document& styles,
                                               StyleKind kind, KindLists& lists)
{
    for (UID style : StylesOfKind(target, kind))
    {
        const std::wstring fullName = TextStyles::GetFullName(target, style);
        if (const UID twin = TextStyles::FindByFullName(styles, fullName, kind);
            twin == host::kInvalidUID || !TextStyles::IsStyle(styles, twin))
        {
            obsoleteFound_ = true;
            lists.obsolete.push_back({style, fullName});
        }
    }
}

void TarvoDocStylesUpdater::MarkChangedStyles(host::Document& target)
{
    // The records hold UIDs, so they still lead to their styles after earlier renames have changed
    // the names.
    for (const KindLists* lists : {&paragraph_, &character_})
    {
        for (const StyleRecord& style : lists->obsolete)
            MarkStyleName(target, style.uid, kObsoleteMarker);
        for (const StyleRecord& style : lists->modified)
            MarkStyleName(target, style.uid, kModifiedMarker);
    }
}

std::wstring TarvoDocStylesUpdater::BuildReport() const
{
    std::wstring report;
    const auto append = [&report](const wchar_t* heading, const std::vector<StyleRecord>& styles)
    {
        // An empty list writes no heading, so a comparison without differences gives an empty
        // report.
        if (styles.empty())
            return;
        report += TranslateText(heading);
        for (const StyleRecord& style : styles)
        {
            std::wstring shown;
            // Each separator character widens to " | ", so style "Main" in group "Heads" is listed
            // as "    Heads | Main".
            for (wchar_t c : style.fullName)
                shown += c == TextStyles::kStyleGroupSeparator ? std::wstring(L" | ") : std::wstring(1, c);
            report += L"    " + shown + L"\n";
        }
    };
    append(L"Obsolete paragraph styles:\n", paragraph_.obsolete);
    append(L"Obsolete character styles:\n", character_.obsolete);
    append(L"Modifyed paragraph styles:\n", paragraph_.modified);
    append(L"Modifyed character styles:\n", character_.modified);
    return report;
}
