/*
 * Runs one operation at a time over an ordered list of attributes: writing to XML nodes, taking a
 * value by name, filling a host attribute list, resetting. Reading back goes in two steps, since
 * ApplyByName leaves values pending in the attributes and AddAllToAttributeList or the named-style
 * calls then hand them to the host. Styles with a member put it first in both directions, and a
 * member that writes resets the list before the list is written. The character style also
 * remembers the last run, to skip recomputing values that cannot have changed. Table and cell
 * styles pass a table model to their attributes instead of a text index.
 */
#include "commonVrell/textstyles/NorlaStyles.h"

#include "commonVrell/textstyles/NorlaCharAttributes.h"
#include "commonVrell/textstyles/NorlaCharLineAttributes.h"
#include "commonVrell/textstyles/NorlaPBNAttr.h"
#include "commonVrell/textstyles/NorlaParaAttributes.h"
#include "commonVrell/textstyles/NorlaParaFieldAttributes.h"
#include "commonVrell/textstyles/NorlaTableAttributes.h"
#include "commonVrell/textstyles/NorlaTableCellAttributes.h"
#include "commonVrell/textstyles/NorlaTablePatternAttributes.h"

#include "common/NorlaXMLChConv.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cstring>

namespace
{
// The same value to the bit: what is written from one is written from the other.
bool Identical(const host::AttributeValue& a, const host::AttributeValue& b)
{
    // The type is compared first because the As... readers below are called on both values and
    // must fit each of them.
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() == host::AttributeType::Real)
    {
        // Compared as bytes, since == treats 0.0 and -0.0 as equal although they can give
        // different text, and treats a NaN as different from itself.
        const double x = a.AsReal();
        const double y = b.AsReal();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    // Lists match only with equal length and pairwise identical items. The recursion is needed so
    // that reals inside a list are also compared by their bits.
    if (a.GetType() == host::AttributeType::List)
        return a.AsList().size() == b.AsList().size() &&
               std::equal(a.AsList().begin(), a.AsList().end(), b.AsList().begin(),
                          [](const host::AttributeValue& x, const host::AttributeValue& y)
                          { return Identical(x, y); });
    return a == b;
}
} // namespace

void NorlaStyle::ResetAll()
{
    for (auto& attribute : attributes_)
        attribute->Reset();
}

bool NorlaStyle::WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    for (auto& attribute : attributes_)
        attribute->Export(textIndex, document, parent);
    return true;
}

void NorlaStyle::SetHostObjectAll(const NorlaHostObject& object)
{
    for (auto& attribute : attributes_)
        attribute->SetHostObject(object);
}

bool NorlaStyle::ApplyByName(const std::wstring& name, const std::wstring& value)
{
    return ApplyByNameToList(name, value);
}

// Searches the list only, so a member style can call it after checking its own member. False means
// that no attribute had the name or that each one having it refused the value.
bool NorlaStyle::ApplyByNameToList(const std::wstring& name, const std::wstring& value)
{
    // An attribute may refuse a value of its name (the two rules), so the search goes on.
    for (auto& attribute : attributes_)
        if (attribute->GetWideName() == name && attribute->SetValueIfNamed(name, value))
            return true;
    return false;
}

// Runs in list order. Where two attributes assign the same host class, the later one wins, so the
// order of the Add calls in the constructors matters here too.
bool NorlaStyle::AddAllToAttributeList(host::AttributeList& list)
{
    for (auto& attribute : attributes_)
        attribute->AddToAttributeList(list);
    return true;
}

void NorlaStyle::DropReplacedCarriedAll(host::AttributeList& carried) const
{
    // Attributes without a pending value leave the carried list as it is, so what was carried for
    // them stays in force.
    for (const auto& attribute : attributes_)
        if (attribute->HasPendingValue())
            attribute->DropReplacedCarried(carried);
}

NorlaAttributes* NorlaStyle::FindByName(const XMLCh* name) const
{
    // The pointer comparison is a shortcut for a name passed as the very same constant; other
    // names are compared by their characters. The result stays owned by the style, and is null
    // when no name matches.
    for (auto& attribute : attributes_)
        if (attribute->GetName() == name || xercesc::XMLString::equals(attribute->GetName(), name))
            return attribute.get();
    return nullptr;
}

void NorlaMemberStyle::ResetAll()
{
    member_->Reset();
    NorlaStyle::ResetAll();
}

bool NorlaMemberStyle::WriteMemberAndList(uint32_t textIndex, xercesc::DOMDocument* document,
                                          xercesc::DOMNode* parent)
{
    // The member goes first because its result decides about the list: once a name is written, the
    // list must forget its last values before WriteAll, or values equal to the earlier ones could
    // be left out after the new name.
    const bool wroteMember = member_->Export(textIndex, document, parent);
    // The qualified call resets the list alone. The virtual ResetAll would also reset the member
    // and make it forget the value it has just written.
    if (wroteMember)
        NorlaStyle::ResetAll();
    NorlaStyle::WriteAll(textIndex, document, parent);
    return wroteMember;
}

bool NorlaMemberStyle::WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    WriteMemberAndList(textIndex, document, parent);
    return true;
}

void NorlaMemberStyle::SetHostObjectAll(const NorlaHostObject& object)
{
    member_->SetHostObject(object);
    NorlaStyle::SetHostObjectAll(object);
}

bool NorlaMemberStyle::ApplyByName(const std::wstring& name, const std::wstring& value)
{
    // The member settles its own name: if it refuses the value, the result is false and the list
    // is not asked.
    if (member_->GetWideName() == name)
        return member_->SetValueIfNamed(name, value);
    return ApplyByNameToList(name, value);
}

bool NorlaMemberStyle::AddAllToAttributeList(host::AttributeList& list)
{
    member_->AddToAttributeList(list);
    return NorlaStyle::AddAllToAttributeList(list);
}

void NorlaMemberStyle::DropReplacedCarriedAll(host::AttributeList& carried) const
{
    if (HasPendingName())
        carried.clear();
    else
        NorlaStyle::DropReplacedCarriedAll(carried);
}

NorlaAttributes* NorlaMemberStyle::FindByName(const XMLCh* name) const
{
    if (member_->GetName() == name || xercesc::XMLString::equals(member_->GetName(), name))
        return member_.get();
    return NorlaStyle::FindByName(name);
}

// Gives kInvalidUID without a pending name or without a document. The kind is a host::StyleKind
// passed as an int and has to match the member, as the paragraph and character callers below do.
host::UID NorlaMemberStyle::FindPendingStyle(int kind) const
{
    if (!member_->HasPendingValue())
        return host::kInvalidUID;
    // The style is looked up in the document the text is read into.
    host::Document* doc = member_->GetDocument();
    if (doc == nullptr)
        return host::kInvalidUID;
    return host::TextStyles::FindStyle(*doc, member_->GetHeldValue(), static_cast<host::StyleKind>(kind));
}

void NorlaMemberStyle::ApplyNamedStyleOfKind(int kind, uint32_t start, uint32_t length)
{
    // Without a host object there is no text to apply to, so the call does nothing. The same holds
    // when the pending name finds no style.
    const NorlaHostObject& text = member_->GetHostObject();
    if (!text)
        return;
    const host::UID style = FindPendingStyle(kind);
    if (style == host::kInvalidUID)
        return;
    // The strand must fit the kind of style: paragraph styles go to the paragraph strand, any
    // other kind to the character strand.
    const auto strand = static_cast<host::StyleKind>(kind) == host::StyleKind::Paragraph
                            ? host::Strand::Paragraph
                            : host::Strand::Character;
    host::TextStrands::ApplyStyle(text->GetDocument(), text->GetText(), strand, static_cast<int>(start),
                                  static_cast<int>(length), style);
}

NorlaParaStyle::NorlaParaStyle(host::Document* owner) : NorlaMemberStyle(owner)
{
    // The member has to exist before any other call, because the NorlaMemberStyle methods use it
    // without a null check.
    member_ = std::make_unique<NorlaPStyleNameAttr>(this);
    Add<NorlaPAlignAttr>();
    Add<NorlaPLIndentAttr>();
    Add<NorlaPRIndentAttr>();
    Add<NorlaPFLIndentAttr>();
    Add<NorlaPLLIndentAttr>();
    Add<NorlaPSAfterAttr>();
    Add<NorlaPSBeforeAttr>();
    Add<NorlaPDCCharsAttr>();
    Add<NorlaPDCLinesAttr>();
    Add<NorlaPAlignBLineAttr>();
    Add<NorlaPAlignOFLAttr>();
    // Two objects of one class share the list, true for the rule above and false for the rule
    // below. Each refuses the value meant for the other, which is why ApplyByNameToList goes on
    // after a refusal.
    Add<NorlaPRuleAttr>(true);
    Add<NorlaPRuleAttr>(false);
    Add<NorlaPKOptionsAttr>();
    Add<NorlaPTabsAttr>();
    Add<NorlaPBLineAttr>();
    Add<NorlaPHyphenAttr>();
    Add<NorlaPJustifyAttr>();
    Add<NorlaPBNAttr>();
    Add<NorlaPSpanColumnAttr>();
    Add<NorlaPBoderColorAttr>();
    Add<NorlaPBoderStrokeAttr>();
}

bool NorlaParaStyle::WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // Passes on whether the name was written, where NorlaMemberStyle::WriteAll returns true in
    // either case.
    return WriteMemberAndList(textIndex, document, parent);
}

void NorlaParaStyle::ApplyNamedStyle(uint32_t start, uint32_t length)
{
    ApplyNamedStyleOfKind(static_cast<int>(host::StyleKind::Paragraph), start, length);
}

NorlaCharStyle::NorlaCharStyle(host::Document* owner, std::vector<std::unique_ptr<NorlaFontUsed>>* fontsUsed)
    : NorlaMemberStyle(owner), fontsUsed_(fontsUsed)
{
    member_ = std::make_unique<NorlaCStyleNameAttr>(this);
    Add<NorlaCFontFaceAttr>();
    Add<NorlaCFontStyleAttr>();
    Add<NorlaCFontSizeAttr>();
    Add<NorlaCLeadingAttr>();
    Add<NorlaCBLShiftAttr>();
    Add<NorlaCScriptAttr>();
    Add<NorlaCCapAttr>();
    Add<NorlaCLigatureAttr>();
    Add<NorlaCNoBreakAttr>();
    Add<NorlaCColorAttr>();
    Add<NorlaCLanguageAttr>();
    Add<NorlaCTrackingAttr>();
    Add<NorlaCKerningAttr>();
    Add<NorlaCHScaleAttr>();
    Add<NorlaCVScaleAttr>();
    Add<NorlaCUnderlineAttr>();
    Add<NorlaCStrikethroughAttr>();
    Add<NorlaCOTFeaturesAttr>();
}

// Run pointers come from the scanner of the current text, so they are dropped before the object
// changes. The next WriteAll then finds no earlier run and computes every attribute afresh.
void NorlaCharStyle::SetHostObjectAll(const NorlaHostObject& object)
{
    lastCharacterRun_ = nullptr;
    lastParagraphRun_ = nullptr;
    NorlaMemberStyle::SetHostObjectAll(object);
}

bool NorlaCharStyle::WriteAll(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    if (member_->Export(textIndex, document, parent))
        NorlaStyle::ResetAll();
    const host::StrandRun* characterRun = nullptr;
    const host::StrandRun* paragraphRun = nullptr;
    // Without a host object both runs stay null, known becomes false and every attribute is
    // exported in full.
    if (const NorlaHostObject& text = member_->GetHostObject())
    {
        characterRun = text->GetScanner().GetCharacterRun(static_cast<int>(textIndex));
        paragraphRun = text->GetScanner().GetParagraphRun(static_cast<int>(textIndex));
    }
    // The classes whose local values differ from the run written last.
    bool known = characterRun != nullptr && lastCharacterRun_ != nullptr &&
                 paragraphRun == lastParagraphRun_ && characterRun->style == lastCharacterRun_->style;
    // Left empty when both calls fall in the same run, so every attribute with recorded classes
    // counts as unchanged then.
    changed_.clear();
    if (known && characterRun != lastCharacterRun_)
    {
        auto a = lastCharacterRun_->attributes.begin();
        auto b = characterRun->attributes.begin();
        const auto aEnd = lastCharacterRun_->attributes.end();
        const auto bEnd = characterRun->attributes.end();
        // Walks both lists side by side, which relies on each being sorted by class. A class
        // present on one side only counts as changed. With classes 10 and 20 before, 20 and 30
        // now, and an identical value for 20, the walk records 10, steps over 20 on both sides and
        // records 30.
        while (a != aEnd || b != bEnd)
        {
            if (b == bEnd || (a != aEnd && a->first < b->first))
                changed_.push_back((a++)->first);
            else if (a == aEnd || b->first < a->first)
                changed_.push_back((b++)->first);
            else
            {
                if (!Identical(a->second, b->second))
                    changed_.push_back(a->first);
                ++a;
                ++b;
            }
        }
    }
    for (const auto& attribute : GetAttributes())
    {
        // The classes noted by an earlier ExportRecordingClasses. Null means there is nothing to
        // compare with, so the attribute is computed.
        const std::vector<uint32_t>* read = attribute->GetClassesRead();
        // All conditions are needed: a comparable earlier run, a record of the classes read, an
        // attribute whose value depends on those classes alone, and none of them among the changed
        // ones.
        const bool unchanged =
            known && read != nullptr && attribute->FollowsClassesRead() &&
            std::none_of(read->begin(), read->end(),
                         [this](uint32_t c)
                         { return std::find(changed_.begin(), changed_.end(), c) != changed_.end(); });
        if (unchanged)
            attribute->ExportUnchanged(textIndex, document, parent);
        else
            attribute->ExportRecordingClasses(textIndex, document, parent);
    }
    // Stored after the loop, because the comparison above needs the earlier run. The next call
    // reads through these pointers, so the runs must still exist then.
    lastCharacterRun_ = characterRun;
    lastParagraphRun_ = paragraphRun;
    return true;
}

void NorlaCharStyle::ApplyNamedStyle(uint32_t start, uint32_t length)
{
    ApplyNamedStyleOfKind(static_cast<int>(host::StyleKind::Character), start, length);
}

// Returns the replacement of the first entry matching both family and style exactly. A null table
// or no match gives an empty string.
std::wstring NorlaCharStyle::FindUsedFont(const std::wstring& family, const std::wstring& style) const
{
    if (fontsUsed_ != nullptr)
        for (const auto& used : *fontsUsed_)
            if (used->family == family && used->style == style)
                return used->font;
    return {};
}

NorlaCPICharStyle::NorlaCPICharStyle(host::Document* owner) : NorlaMemberStyle(owner)
{
    // The list stays empty, so the inherited methods act on the member alone.
    member_ = std::make_unique<NorlaCCPIStyleNameAttr>(this);
}

NorlaTableStyle::NorlaTableStyle(host::Document* owner) : NorlaStyle(owner)
{
    Add<NorlaTHeaderFooterAttr>();
    Add<NorlaTPropertyAttr>();
    Add<NorlaTLBordersAttr>();
    Add<NorlaTRBordersAttr>();
    Add<NorlaTTBordersAttr>();
    Add<NorlaTBBordersAttr>();
    Add<NorlaTSpacingsAttr>();
    Add<NorlaTRDimenionsAttr>();
    Add<NorlaTRKeepsAttr>();
    Add<NorlaTCDimenionsAttr>();
    Add<NorlaTColStrokeAttr>();
    Add<NorlaTColFillPatternAttr>();
    Add<NorlaTColStokePatternAttr>();
    Add<NorlaTRowStokeAttr>();
    Add<NorlaTRowFillPatternAttr>();
    Add<NorlaTRowStrokePatternAttr>();
}

bool NorlaTableStyle::WriteTableAttributes(const NorlaTableModel& table, xercesc::DOMDocument* document,
                                           xercesc::DOMNode* parent)
{
    // The static_cast is unchecked: everything added in the NorlaTableStyle constructor must
    // derive from NorlaTableAttr. ApplyTableAttributes and TakeSkippedValues rely on the same
    // rule.
    for (const auto& attribute : GetAttributes())
        static_cast<NorlaTableAttr*>(attribute.get())->ExportTable(table, document, parent);
    return true;
}

bool NorlaTableStyle::ApplyTableAttributes(const NorlaTableModel& table)
{
    for (const auto& attribute : GetAttributes())
        static_cast<NorlaTableAttr*>(attribute.get())->ApplyTable(table);
    return true;
}

std::vector<std::wstring> NorlaTableStyle::TakeSkippedValues()
{
    std::vector<std::wstring> skipped;
    for (const auto& attribute : GetAttributes())
        for (std::wstring& why : static_cast<NorlaTableAttr*>(attribute.get())->TakeSkipped())
            skipped.push_back(std::move(why));
    return skipped;
}

NorlaTableCellStyle::NorlaTableCellStyle(host::Document* owner) : NorlaStyle(owner)
{
    Add<NorlaTEPropertyAttr>();
    Add<NorlaTEPrioriyAttr>();
    Add<NorlaTEInsetAttr>();
    Add<NorlaTEVJustificationAttr>();
    Add<NorlaTEFBaselineAttr>();
    Add<NorlaTETStrokeAttr>();
    Add<NorlaTELStrokeAttr>();
    Add<NorlaTEBStrokeAttr>();
    Add<NorlaTERStrokeAttr>();
    Add<NorlaTEDiagnalsLineAttr>();
    Add<NorlaTEFillColorAttr>();
    Add<NorlaTEGradientFillAttr>();
    Add<NorlaTEGradientStokeAttr>();
}

bool NorlaTableCellStyle::WriteCellAttributes(const NorlaTableModel& table, host::UID cell,
                                              xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // The casts here and in ApplyCellAttributes need every attribute added in the constructor to
    // derive from NorlaTableCellAttr.
    for (const auto& attribute : GetAttributes())
        static_cast<NorlaTableCellAttr*>(attribute.get())->ExportCell(table, cell, document, parent);
    return true;
}

bool NorlaTableCellStyle::ApplyCellAttributes(const NorlaTableModel& table, int32_t row, int32_t column)
{
    for (const auto& attribute : GetAttributes())
        static_cast<NorlaTableCellAttr*>(attribute.get())->ApplyCell(table, row, column);
    return true;
}
