#pragma once
// The host's menus as one model that the menu bar and the runner's script share: the actions
// by their menu paths, with the state their handler gives, and the Window menu, one item per
// palette that shows or hides it.

#include "host/kernel/HostTypes.h"

#include <string>
#include <vector>

namespace host
{
class ActionRegistry;
class HostObject;
class PaletteManager;

struct MenuEntry
{
    // Levels separated by ':', for example "Tarvo:Check In" or "Window:Text Info".
    std::wstring path;
    std::wstring name;
    bool enabled = true;
    bool checked = false;
    ActionID action = 0;  // 0 for a Window menu item
    std::wstring palette; // the palette a Window menu item shows or hides
};

class TARVO_HOST_API HostMenus
{
public:
    // The provider is asked of the session object, when it holds one.
    HostMenus(ActionRegistry& actions, PaletteManager& palettes, HostObject* session = nullptr);

    // Every entry with its state now, menus in the order of their first item.
    std::vector<MenuEntry> GetEntries() const;
    std::vector<std::wstring> GetMenuNames() const;
    // Runs the entry; throws HostError when there is none or it is disabled.
    void Invoke(const std::wstring& path);
    // One line per entry: "<path> [enabled|disabled][, checked]" and the name when it differs
    // from the path's last level.
    std::string Describe() const;
    static std::string Describe(const std::vector<MenuEntry>& entries);

private:
    ActionRegistry& actions_;
    PaletteManager& palettes_;
    HostObject* session_;
};
} // namespace host
