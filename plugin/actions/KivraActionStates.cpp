/*
 * Decides the state of a menu action by finding the rule for its ID in a table and running it on
 * the context. Rules are plain functions shared by several IDs, lambdas written in the table, or
 * closures from factories such as LayoutTest, which take the test to run. The table is built at
 * the first lookup and kept, but it holds only code: display flags, privileges and login state are
 * queried whenever a rule runs. A rule that answers nothing looks to the caller just like an ID
 * without a row.
 */
#include "plugin/actions/KivraActionStates.h"

#include "common/NorlaException.h"
#include "common/openai/AIImageDescription.h"
#include "commonVrell/annotations/NorlaLocalLoginUtils.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/orders/KivraActionUtils.h"
#include "commonVrell/orders/KivraEIFromSelection.h"
#include "plugin/actions/KivraActionContext.h"
#include "session/api/ITarvoDisplaySettings.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/kernel/Session.h"

#include <functional>
#include <map>

namespace KivraActionStates
{
namespace
{
using Result = std::optional<Answer>;
using Rule = std::function<Result(const KivraActionContext&)>;

// Whether image descriptions are on; an AI client that cannot be made has them off.
bool AIDescriptionsEnabled()
{
    // A NorlaException left to escape here would break off the state update for the remaining
    // items, since UpdateActionStates catches nothing. Other exception types still pass through.
    try
    {
        return AIImageDescription::GetInstance().IsEnabled();
    }
    catch (const NorlaException&)
    {
        return false;
    }
}

Answer State(bool enabled)
{
    return {enabled ? kEnabled : kDisabled, {}};
}

Answer Toggle(bool on)
{
    // Off means enabled without the check mark, not disabled, so the item can be picked in both
    // positions.
    return {on ? kChecked : kEnabled, {}};
}

ITarvoTagUtils* TagUtils()
{
    return QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
}

ITarvoDisplaySettings* Display()
{
    return QuerySessionInterface<ITarvoDisplaySettings>(tarvo::session::kDisplayDefaultsIID);
}

// A display flag without the settings interface counts as off.
bool DisplayFlag(bool (ITarvoDisplaySettings::*flag)() const)
{
    const ITarvoDisplaySettings* display = Display();
    return display != nullptr && (display->*flag)();
}

// Without the tag interface a flag counts as off: a toggle built on it shows unchecked but stays
// enabled.
bool TagFlag(bool (ITarvoTagUtils::*flag)() const)
{
    const ITarvoTagUtils* tags = TagUtils();
    return tags != nullptr && (tags->*flag)();
}

// Offline disables; a document that is not a layout document keeps the host's state; else the test.
Rule LayoutTest(bool (KivraActionContext::*test)() const)
{
    // The order matters: in local mode a styles document gets disabled, while online the same
    // document gets no answer. The member pointer is captured by value because the rule outlives
    // this call.
    return [test](const KivraActionContext& c) -> Result
    {
        if (c.Offline())
            return State(false);
        if (c.kind != kKivraDocLayout)
            return std::nullopt;
        return State((c.*test)());
    };
}

// As LayoutTest, with a styles document enabled.
Rule LayoutOrStylesTest(bool (KivraActionContext::*test)() const)
{
    return [test](const KivraActionContext& c) -> Result
    {
        // The styles case has to come first, because LayoutTest would answer nothing for that
        // kind. Offline, a styles document falls through to LayoutTest and is disabled there.
        if (!c.Offline() && c.kind == kKivraDocStyles)
            return State(true);
        return LayoutTest(test)(c);
    };
}

// Offline or read-only disables; a document that is not a layout document keeps the host's state.
Result EditableLayoutOrUnchanged(const KivraActionContext& c)
{
    // Read-only is tested before the kind, so a read-only document of another kind is disabled
    // instead of keeping the host's state.
    if (c.Offline() || c.readOnly)
        return State(false);
    if (c.kind != kKivraDocLayout)
        return std::nullopt;
    return State(true);
}

Result EditableLayout(const KivraActionContext& c)
{
    // Unlike EditableLayoutOrUnchanged this gives an answer in every case: a document of another
    // kind disables the item.
    return State(!c.Offline() && !c.readOnly && c.kind == kKivraDocLayout);
}

Result Online(const KivraActionContext& c)
{
    return State(!c.Offline());
}

Result RemoveFromEI(const KivraActionContext& c)
{
    // Adds privilege 1133 to the conditions of EditableLayout.
    return State(!c.Offline() && !c.readOnly && c.Holds(1133) && c.kind == kKivraDocLayout);
}

Result OpenWork(const KivraActionContext& c)
{
    // The open work is queried only when online, as the condition stops at its first false part.
    return State(!c.Offline() && KivraActionUtils::HasOpenWork());
}

// The reader runs each time the rule runs, not when the table is built, so the check mark follows
// the current setting. Offline it is not called, and the item is disabled without a check mark.
Rule OnlineToggle(std::function<bool()> on)
{
    return [on](const KivraActionContext& c) -> Result { return c.Offline() ? State(false) : Toggle(on()); };
}

// A map keeps one row per key, so an ID entered twice would silently lose one of its rules.
const std::map<host::ActionID, Rule>& Rules()
{
    // Offline() also covers local mode. Rows that have to work there, such as 0x186247 and
    // 0x186248 for the local login, therefore test local and disconnected separately; with
    // Offline() they would stay disabled.
    static const std::map<host::ActionID, Rule> rules = {
        {0x186200, [](const KivraActionContext&) -> Result { return std::nullopt; }},
        {0x186202, [](const KivraActionContext&) -> Result { return std::nullopt; }},
        {0x18620C, LayoutTest(&KivraActionContext::LayoutCheckInPossible)},
        {0x18620D, LayoutTest(&KivraActionContext::ContentCheckInPossible)},
        {0x18620E, LayoutOrStylesTest(&KivraActionContext::FullCheckInPossible)},
        {0x18620F, LayoutTest(&KivraActionContext::LayoutCheckInPossible)},
        {0x186210, LayoutTest(&KivraActionContext::ContentCheckInPossible)},
        {0x186211, LayoutOrStylesTest(&KivraActionContext::FullCheckInPossible)},
        {0x186213, LayoutOrStylesTest(&KivraActionContext::UndoPossible)},
        {0x186215,
         [](const KivraActionContext& c) -> Result
         {
             if (c.Offline())
                 return State(false);
             // Only the name differs between the two cases: while the marks are shown the item
             // offers to disable them, otherwise to enable them. No check mark is set either way.
             return Answer{kEnabled, TagFlag(&ITarvoTagUtils::AreTagMarksShown) ? kDisableTagMarksKey
                                                                                : kEnableTagMarksKey};
         }},
        {0x186219,
         [](const KivraActionContext& c) -> Result
         { return State(!c.Offline() && !c.readOnly && c.kind == kKivraDocLayout); }},
        {0x18621B, EditableLayoutOrUnchanged},
        {0x186222, OnlineToggle([] { return TagFlag(&ITarvoTagUtils::GetTagSwitch); })},
        {0x186223, OnlineToggle([] { return TagFlag(&ITarvoTagUtils::GetTagSwitchTwo); })},
        {0x186231,
         [](const KivraActionContext& c) -> Result
         {
             if (c.Offline())
                 return State(false);
             // Online there are three outcomes: a layout document needs a non-empty set of edited
             // EIs, kind 3 is enabled outright, and another kind keeps the host's state.
             if (c.kind == kKivraDocLayout)
                 return State(c.ContentCheckInPossible());
             if (c.kind == 3)
                 return State(true);
             return std::nullopt;
         }},
        {0x186239, Online},
        {0x18623A, OnlineToggle([] { return DisplayFlag(&ITarvoDisplaySettings::ShowsPageFrames); })},
        {0x18623F,
         [](const KivraActionContext&) -> Result
         { return Toggle(DisplayFlag(&ITarvoDisplaySettings::ShowsAnnotations)); }},
        {0x186240, LayoutOrStylesTest(&KivraActionContext::UndoPossible)},
        {0x186246, [](const KivraActionContext& c) -> Result { return State(!c.Offline() && c.Holds(620)); }},
        {0x186247,
         [](const KivraActionContext& c) -> Result
         { return State(c.local && !c.disconnected && !NorlaLocalLoginUtils::GetInstance().IsLoggedIn()); }},
        {0x186248,
         [](const KivraActionContext& c) -> Result
         { return State(c.local && !c.disconnected && NorlaLocalLoginUtils::GetInstance().IsLoggedIn()); }},
        {0x186249,
         [](const KivraActionContext& c) -> Result {
             // EntityCreationPossible does not look at the offline or read-only state, so both are
             // ruled out here first.
             return State(!c.Offline() && !c.readOnly && c.kind == kKivraDocLayout &&
                          c.EntityCreationPossible());
         }},
        {0x18624A, EditableLayout},
        {0x18625D, OnlineToggle([] { return DisplayFlag(&ITarvoDisplaySettings::ShowsInsertionPoints); })},
        {0x18625E, EditableLayout},
        {0x18625F, EditableLayout},
        {0x186260, EditableLayout},
        {0x186261, EditableLayout},
        {0x186267, EditableLayout},
        {0x186268, EditableLayoutOrUnchanged},
        {0x18626C, [](const KivraActionContext&) -> Result { return State(true); }},
        {0x18626D,
         [](const KivraActionContext& c) -> Result
         { return State(!c.Offline() && c.kind == 0 && c.Holds(1083)); }},
        {0x18626E,
         [](const KivraActionContext& c) -> Result
         { return State(c.kind == kKivraDocLayout && !c.disconnected); }},
        {0x18626F, [](const KivraActionContext& c) -> Result { return State(!c.Offline() && !c.readOnly); }},
        {0x186270,
         [](const KivraActionContext& c) -> Result
         {
             // These tests must come before the next step, which dereferences the document: the
             // context takes its kind from a document only when one is in front.
             if (c.Offline() || c.readOnly || c.kind != kKivraDocLayout)
                 return State(false);
             return State(KivraEIFromSelection::CanCreateInsertionPoint(*c.document, IsTextToolActive()));
         }},
        {0x186271, RemoveFromEI},
        {0x186272, RemoveFromEI},
        {0x186273, RemoveFromEI},
        {0x186274, OpenWork},
        {0x186275, OpenWork},
        {0x186278, EditableLayoutOrUnchanged},
        {0x186279, EditableLayoutOrUnchanged},
        {0x18627A,
         [](const KivraActionContext& c) -> Result
         {
             // The AI client is asked last, so offline or read-only menus do not reach it. With
             // descriptions off the item is disabled whatever the kind of document; only after
             // that does another kind keep the host's state.
             if (c.Offline() || c.readOnly || !AIDescriptionsEnabled())
                 return State(false);
             if (c.kind != kKivraDocLayout)
                 return std::nullopt;
             return State(true);
         }},
    };
    return rules;
}
} // namespace

std::optional<Answer> Evaluate(host::ActionID action, const KivraActionContext& context)
{
    // An ID without a row is no error: the component passes on whatever the host lists, and such
    // an item keeps its state.
    auto rule = Rules().find(action);
    return rule == Rules().end() ? std::nullopt : rule->second(context);
}
} // namespace KivraActionStates
