/*
 * Answers whether a widget, menu or action is to be disabled or hidden. Each question maps an ID
 * or menu path to a Rule, through a table or a few fixed comparisons, and Holds then evaluates
 * that rule; true means suppress. Most conditions are worked out from the front document, the
 * login and the privileges at the moment of the question, while two read the globals that the
 * selection observer keeps. The tables themselves are built once and do not change.
 */
#include "plugin/actions/SuppUISuppressedUI.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraPageItem.h"
#include "host/kernel/Session.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/PluginLoginData.h"
#include "plugin/actions/SelectionState.h"
#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoPrivileges.h"

#include <map>
#include <set>

NORLA_REGISTER_IMPLEMENTATION(SuppUISuppressedUI, 0x18620E)

namespace
{
// The conditions of the rules; each is looked up afresh.
enum class Rule
{
    // Also the answer for IDs that no table lists, so an unknown ID is not suppressed.
    Never,
    Layout,
    Doc54,
    Doc55,
    Doc56,
    Frame,
    Pages,
    // This rule and the next read the selection observer's globals, so they are as recent as its
    // last refresh.
    SelectionUnchecked,
    SelectionEditable,
    FrontEditableOrNone,
    FrontEditable,
    FrontServer,
    Local,
    LocalOrLacks1084,
    LocalOrLacks1087,
    LocalOrLacks1114,
    Always,
};

// Both members are set or neither is. The rule functions rely on this and dereference them without
// a test, after Holds has checked the handle.
struct FrontDocument
{
    std::optional<KivraDocument> handle;
    host::Document* document = nullptr;
};

FrontDocument Front()
{
    FrontDocument front;
    if (auto* session = host::GetExecutionContextSession())
        if ((front.document = session->GetApplication().GetFrontDocument()) != nullptr)
            front.handle.emplace(front.document, host::Database::kRootUID);
    return front;
}

// A document ID of 0 marks a document that does not belong to the server.
bool IsServer(const KivraDocument& d)
{
    return d.GetDocId() != 0;
}

bool IsEditableServer(const KivraDocument& d)
{
    return IsServer(d) && !d.IsReadOnly();
}

// At least one of the two values passed to the privilege query must be set. With both 0 the rules
// that require a context do not apply.
bool HasContext(const KivraDocument& d)
{
    return d.GetCEId() != 0 || d.GetDocDataValue2() != 0;
}

bool Holds(int32_t privilege, const KivraDocument& d)
{
    return TarvoPrivileges::Instance().HasPrivilege(privilege, d.GetCEId(), d.GetDocDataValue2());
}

// Both flags are needed: an EI with only one of them counts as lacking.
bool LacksFullCheckOut(const KivraDocument& d, int32_t ei)
{
    return !d.IsEIFlagA(ei) || !d.IsEIFlagB(ei);
}

// Applies to editable server documents of kind 1. Holding privilege 1124 is enough by itself;
// otherwise one EI without both flags decides it. A document with no EIs and without that
// privilege gives false.
bool LayoutRule(const KivraDocument& d)
{
    if (d.GetDocKind() != 1 || !IsEditableServer(d))
        return false;
    if (Holds(1124, d))
        return true;
    std::set<int32_t> ids;
    d.GetAllEIIds(ids);
    for (int32_t ei : ids)
        if (LacksFullCheckOut(d, ei))
            return true;
    return false;
}

// Suppresses when the privilege is missing, whereas LayoutRule and FrameRule suppress when theirs
// is held.
bool DocRule(const KivraDocument& d, int32_t privilege)
{
    return IsEditableServer(d) && HasContext(d) && !Holds(privilege, d);
}

bool FrameRule(const FrontDocument& front)
{
    const KivraDocument& d = *front.handle;
    if (!IsEditableServer(d) || !HasContext(d))
        return false;
    // Not tested for null, because the front document was obtained through this same session in
    // Front.
    auto* session = host::GetExecutionContextSession();
    auto* suite = session->GetApplication().GetSelectionManager().Query<ITarvoSelectionSuite>(
        tarvo::session::kSelectionSuiteIID);
    if (suite == nullptr)
        return false;
    const host::UIDRef frame = suite->GetCurrentTarget();
    // Without a current target there is no frame whose EI could be asked for.
    if (frame.IsNull())
        return false;
    return KivraPageItem(frame).GetEIId() != 0 && Holds(1121, d);
}

bool PagesRule(const FrontDocument& front)
{
    const KivraDocument& d = *front.handle;
    if (!IsEditableServer(d))
        return false;
    for (host::UID page : front.document->GetAllPages())
    {
        // The first invalid page ends the walk; pages after it are not examined.
        if (page == host::kInvalidUID)
            break;
        const int32_t ei = KivraPage(front.document, page).GetEIId();
        if (LacksFullCheckOut(d, ei))
            return true;
    }
    return false;
}

// A local login decides at once and the privilege is not queried. The query passes 0 for both
// context values, so the answer does not depend on the front document.
bool LocalOrLacks(int32_t privilege)
{
    return PluginLoginData::IsLocalLogin() || !TarvoPrivileges::Instance().HasPrivilege(privilege, 0, 0);
}

bool Holds(Rule rule)
{
    // Evaluates in two stages. The rules in this first switch need no document and return before
    // Front is called; the rest fall through to the lookup below. A new rule belongs in the first
    // switch only if it can be answered with no document open.
    switch (rule)
    {
    case Rule::Never:
        return false;
    case Rule::SelectionUnchecked:
        return SelectionHasEIBoxNotCheckedOut != 0;
    case Rule::SelectionEditable:
        return FrontDocIsWritableServerDoc != 0;
    case Rule::Local:
        return PluginLoginData::IsLocalLogin();
    case Rule::LocalOrLacks1084:
        return LocalOrLacks(1084);
    case Rule::LocalOrLacks1087:
        return LocalOrLacks(1087);
    case Rule::LocalOrLacks1114:
        return LocalOrLacks(1114);
    case Rule::Always:
        return true;
    default:
        break;
    }
    const FrontDocument front = Front();
    // With no document in front, FrontEditableOrNone is the only remaining rule that holds. This
    // is its one difference from FrontEditable, with which it shares a case below.
    if (!front.handle)
        return rule == Rule::FrontEditableOrNone;
    const KivraDocument& d = *front.handle;
    switch (rule)
    {
    case Rule::Layout:
        return LayoutRule(d);
    case Rule::Doc54:
        return DocRule(d, 54);
    case Rule::Doc55:
        return DocRule(d, 55);
    case Rule::Doc56:
        return DocRule(d, 56);
    case Rule::Frame:
        return FrameRule(front);
    case Rule::Pages:
        return PagesRule(front);
    case Rule::FrontEditableOrNone:
    case Rule::FrontEditable:
        return IsEditableServer(d);
    case Rule::FrontServer:
        return IsServer(d);
    default:
        return false;
    }
}

using Table = std::map<uint32_t, Rule>;

// Assignment replaces an earlier entry, so if an ID is listed twice the later call wins.
void Add(Table& table, std::initializer_list<uint32_t> ids, Rule rule)
{
    for (uint32_t id : ids)
        table[id] = rule;
}

// Both ends are included: 0x2120 to 0x2126 adds seven IDs. The last ID must be below the largest
// uint32_t, or the counter would wrap and the loop would not end.
void AddRange(Table& table, uint32_t first, uint32_t last, Rule rule)
{
    for (uint32_t id = first; id <= last; ++id)
        table[id] = rule;
}

// The actions that IsActionDisabled asks about. The lambda fills the map once, on the first call,
// and it is constant from then on.
const Table& FirstActionTable()
{
    static const Table table = []
    {
        Table t;
        Add(t, {0x1803, 0x1805, 0x1806, 0x181B, 0x1820, 0x5F1A, 0x6101}, Rule::Layout);
        Add(t,
            {0x2103, 0x2107, 0x210A, 0x210F, 0x2132, 0x2134, 0x2136, 0x2143, 0x2144, 0x2146, 0x2149, 0x214A,
             0x214B, 0x214D},
            Rule::Doc55);
        AddRange(t, 0x2120, 0x2126, Rule::Doc55);
        Add(t,
            {0xA06, 0x4002, 0x4003, 0x4004, 0x4006, 0x4007, 0x4009, 0x4013, 0x4017, 0x4018, 0x4019, 0x7204,
             0x7205, 0x7206, 0x7217},
            Rule::Doc56);
        Add(t,
            {0x10C, 0x6972, 0x6973, 0x6A18, 0x6A1D, 0x6A1E, 0x6A63, 0x6A64, 0xB101, 0x1A701, 0x1A705, 0x1A707,
             0x1D33C, 0x1D3B3, 0x1D3C4, 0x1D3F2},
            Rule::Doc54);
        AddRange(t, 0x6A03, 0x6A06, Rule::Doc54);
        // The range starts after a gap: 0x1D33C is listed singly above, and 0x1D33D has no rule.
        AddRange(t, 0x1D33E, 0x1D344, Rule::Doc54);
        Add(t, {0x10F}, Rule::Frame);
        Add(t, {0x1814}, Rule::Pages);
        AddRange(t, 0x2C02, 0x2C0E, Rule::SelectionUnchecked);
        AddRange(t, 0x1091C, 0x10924, Rule::SelectionUnchecked);
        Add(t, {0x2C28, 0x2C29, 0x2C84, 0xAD01, 0x10937, 0x13602, 0x13606, 0x14602, 0x17502},
            Rule::SelectionUnchecked);
        Add(t, {0x2C83, 0x4806}, Rule::SelectionEditable);
        Add(t, {0xA50D, 0xA512, 0xA513}, Rule::FrontEditableOrNone);
        Add(t, {0x9C02}, Rule::FrontEditable);
        Add(t, {0x105}, Rule::FrontServer);
        Add(t, {0x186227}, Rule::LocalOrLacks1114);
        Add(t, {0x186229}, Rule::LocalOrLacks1084);
        Add(t, {0x186269}, Rule::LocalOrLacks1087);
        Add(t, {0x18626A, 0x18626B, 0x186277}, Rule::Local);
        // Disabled whatever the document, login or privileges.
        Add(t, {0x18623B, 0x18623C, 0x18623D}, Rule::Always);
        return t;
    }();
    return table;
}

// The actions to hide rather than disable. None of these IDs is in the first table, so a hidden
// action here is not also reported as disabled.
const Table& SecondActionTable()
{
    static const Table table = []
    {
        Table t;
        Add(t, {0x2104, 0x2105, 0x2108, 0x2109, 0x210B, 0x210E, 0x211B, 0x213C, 0x2145, 0x214C}, Rule::Doc55);
        return t;
    }();
    return table;
}

// Widget IDs are a number space of their own. 0x2108, for instance, is a disabled widget here and
// a hidden action in the second action table, so the tables cannot be merged.
const Table& FirstWidgetTable()
{
    static const Table table = []
    {
        Table t;
        Add(t, {0x183B, 0x183C}, Rule::Layout);
        Add(t, {0x2107, 0x2108, 0x2109, 0x210A, 0x212A, 0x212B, 0x216F, 0x2170}, Rule::Doc55);
        Add(t, {0x2B1B, 0x400B, 0x400C, 0x4033, 0x407C, 0x407D, 0x4084, 0x4087, 0x4088}, Rule::Doc56);
        Add(t, {0x6915, 0x6A1A, 0x11501}, Rule::Doc54);
        Add(t, {0x480E}, Rule::SelectionEditable);
        Add(t, {0xA54B}, Rule::FrontEditableOrNone);
        return t;
    }();
    return table;
}

// Uses find because the table is constant, and a missing ID must not be added to it.
Rule Lookup(const Table& table, uint32_t id)
{
    auto it = table.find(id);
    return it == table.end() ? Rule::Never : it->second;
}

// Widgets 0x602 and 0x604 go by the panel that encloses them; the two widget queries differ
// in one panel.
Rule ByPanel(host::WidgetID panel, host::WidgetID doc56Panel)
{
    // These three panels give the same rule to both queries. The caller supplies the fourth, so
    // inside 0x4096 the widgets can be disabled but not hidden, and inside 0x4014 hidden but not
    // disabled.
    if (panel == 0x2141 || panel == 0x5BDA || panel == 0x5BD2)
        return Rule::Doc55;
    return panel == doc56Panel ? Rule::Doc56 : Rule::Never;
}

bool IsPanelWidget(host::WidgetID widget)
{
    return widget == 0x602 || widget == 0x604;
}

// Four paths must match exactly; the character panel's popup is recognised by its name anywhere in
// the path.
bool IsFontOrSizeMenu(const std::wstring& path)
{
    static const std::set<std::wstring> paths = {L"Main:&Type:&Font", L"Main:&Type:Size",
                                                 L"RtMouseText:&Font", L"RtMouseText:Size"};
    return paths.count(path) != 0 || path.find(L"CharPanelPopup") != std::wstring::npos;
}
} // namespace

// For the two panel widgets the panel alone decides and the table is not consulted; for other
// widgets the panel is ignored.
bool SuppUISuppressedUI::IsWidgetDisabled(host::WidgetID widget, host::WidgetID panel)
{
    return Holds(IsPanelWidget(widget) ? ByPanel(panel, 0x4096) : Lookup(FirstWidgetTable(), widget));
}

bool SuppUISuppressedUI::IsWidgetHidden(host::WidgetID widget, host::WidgetID panel)
{
    return IsPanelWidget(widget) && Holds(ByPanel(panel, 0x4014));
}

// 0x1835 is tested first, as widget or as enclosing panel, and its answer is final. For the other
// IDs only the widget counts.
bool SuppUISuppressedUI::IsDragDropDisabled(host::WidgetID widget, host::WidgetID panel)
{
    static const std::set<host::WidgetID> doc55 = {0x2101, 0x2103, 0x2107, 0x2108, 0x2109,
                                                   0x210A, 0x2116, 0x2117, 0x216F, 0x2170};
    if (widget == 0x1835 || panel == 0x1835)
        return Holds(Rule::Layout);
    return doc55.count(widget) != 0 && Holds(Rule::Doc55);
}

bool SuppUISuppressedUI::IsActionDisabled(host::ActionID action)
{
    return Holds(Lookup(FirstActionTable(), action));
}

bool SuppUISuppressedUI::IsActionHidden(host::ActionID action)
{
    return Holds(Lookup(SecondActionTable(), action));
}

// The path is tested first, so menus other than font and size cost no document or privilege
// lookup.
bool SuppUISuppressedUI::IsMenuDisabled(const std::wstring& path)
{
    return IsFontOrSizeMenu(path) && Holds(Rule::Doc54);
}

// Gives the same answer as IsMenuDisabled, so these menus are disabled and hidden together.
bool SuppUISuppressedUI::IsMenuHidden(const std::wstring& path)
{
    return IsMenuDisabled(path);
}
