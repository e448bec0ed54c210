/*
 * Builds the menu model anew on each request from the registered actions and the palettes, so no
 * state is kept between calls. The names, the text description and Invoke all go through
 * GetEntries and therefore agree on what is hidden, disabled or checked. An action ID of 0 marks
 * an entry as a palette's, which Invoke toggles instead of running an action.
 */
#include "host/ui/HostMenus.h"

#include "host/kernel/ActionRegistry.h"
#include "host/kernel/HostError.h"
#include "host/ui/Palette.h"
#include "host/ui/SuppressedUI.h"

#include <juce_core/juce_core.h>

namespace host
{
namespace
{
std::string Utf8(const std::wstring& text)
{
    return juce::String(text.c_str()).toStdString();
}

std::wstring TopLevel(const std::wstring& path)
{
    // A path without a colon comes back whole, as find then gives npos and substr takes
    // everything; "Window:Text Info" gives "Window".
    return path.substr(0, path.find(L':'));
}

std::wstring LastLevel(const std::wstring& path)
{
    const auto colon = path.rfind(L':');
    return colon == std::wstring::npos ? path : path.substr(colon + 1);
}
} // namespace

HostMenus::HostMenus(ActionRegistry& actions, PaletteManager& palettes, HostObject* session)
    : actions_(actions), palettes_(palettes), session_(session)
{
}

std::vector<MenuEntry> HostMenus::GetEntries() const
{
    ISuppressedUI* suppressed =
        session_ != nullptr ? session_->Query<ISuppressedUI>(kSuppressedUIIID) : nullptr;
    std::vector<MenuEntry> entries;
    for (const auto& action : actions_.GetActions())
    {
        if (action.menuPath.empty())
            continue;
        // Hidden entries are left out altogether, so Invoke reports them as missing, not as
        // disabled.
        if (suppressed != nullptr &&
            (suppressed->IsActionHidden(action.id) || suppressed->IsMenuHidden(action.menuPath)))
            continue;
        ActionState state = actions_.GetState(action.id);
        // Suppression can only take the enabled state away; an action its own state disables stays
        // disabled.
        if (suppressed != nullptr &&
            (suppressed->IsActionDisabled(action.id) || suppressed->IsMenuDisabled(action.menuPath)))
            state.enabled = false;
        entries.push_back({action.menuPath,
                           state.name.empty() ? action.name : state.name,
                           state.enabled,
                           state.checked,
                           action.id,
                           {}});
    }
    // Palettes follow all the actions and are not checked against the suppression. The entry
    // carries the title for display and the name for finding the palette again.
    for (Palette* palette : palettes_.GetPalettes())
        entries.push_back({L"Window:" + palette->GetTitle(), palette->GetTitle(), true, palette->IsShown(), 0,
                           palette->GetName()});
    return entries;
}

std::vector<std::wstring> HostMenus::GetMenuNames() const
{
    std::vector<std::wstring> names;
    for (const auto& entry : GetEntries())
        if (std::find(names.begin(), names.end(), TopLevel(entry.path)) == names.end())
            names.push_back(TopLevel(entry.path));
    return names;
}

void HostMenus::Invoke(const std::wstring& path)
{
    // The first entry with the path decides: a later one with the same path is not reached, even
    // when the first is disabled.
    for (const auto& entry : GetEntries())
    {
        if (entry.path != path)
            continue;
        if (!entry.enabled)
            throw HostError("the menu item " + Utf8(path) + " is disabled");
        if (entry.action != 0)
        {
            actions_.DoAction(entry.action);
            return;
        }
        Palette* palette = palettes_.Find(entry.palette);
        if (palette->IsShown())
            palette->Hide();
        else
            palette->Show();
        return;
    }
    throw HostError("no menu item " + Utf8(path));
}

std::string HostMenus::Describe() const
{
    return Describe(GetEntries());
}

std::string HostMenus::Describe(const std::vector<MenuEntry>& entries)
{
    std::string out;
    for (const auto& entry : entries)
    {
        out += Utf8(entry.path) + (entry.enabled ? " [enabled" : " [disabled") +
               (entry.checked ? ", checked]" : "]");
        // For "Tarvo:Check In" the name "Check In" adds nothing, while a state name such as "Check
        // Out" is written after the bracket.
        if (!entry.name.empty() && entry.name != LastLevel(entry.path))
            out += " " + Utf8(entry.name);
        out += "\n";
    }
    return out;
}
} // namespace host
