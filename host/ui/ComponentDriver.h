#pragma once
// Drives the plug-in's JUCE components by their component IDs, as a user would: the clicks,
// drags and keys go through JUCE's own event handling (a window's peer; an off-screen
// component gets a short-lived peer while it is acted on), so listeners, focus and modal
// blocking behave as they do for a person at the screen. Scripts and tests use it alike.
//
// Where it looks: the shown palettes (by palette name), the registered windows and the front
// modal dialog ("dialog"). A dialog that an act opens is driven the same way while it is modal.
// A component is named by its ID, or by "ROOT/ID" where two roots hold the same ID.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace host
{
class PaletteManager;

// Gives the component the keyboard focus; when its window cannot take it (off-screen in a
// headless run, or not the active window) the next key the user types goes there all the same.
TARVO_HOST_API void RequestKeyboardFocus(juce::Component& component);

// A key in JUCE's description form ("return", "ctrl + A", "a"), with "space" also naming the
// space bar (JUCE calls it "spacebar"); a character key and the plain space bar type their
// character. An invalid KeyPress when the description names no key.
TARVO_HOST_API juce::KeyPress KeyFromDescription(const std::string& description);

class TARVO_HOST_API ComponentDriver
{
public:
    explicit ComponentDriver(PaletteManager& palettes);

    // A window whose components are driven too (the main window's content); not owned.
    void AddWindow(const std::string& name, juce::Component* content);
    void RemoveWindow(juce::Component* content);

    // One line per visible component, indented by depth: ID (or "-"), class, bounds in the
    // root, enabled or disabled, then its text or value and selected rows where it has them.
    // A palette's panel without an ID of its own goes by "<palette>.panel": scripts reach the
    // panel by its palette's name, while the plug-in's own IDs, which make the keys its panels
    // store their layouts under, stay as the plug-in set them.
    // scope: empty for every root, a palette name, or "dialog". Throws HostError for a scope
    // that is not shown.
    std::string Dump(const std::string& scope = {}) const;

    // Each throws HostError when no visible component has the ID, or when it cannot take the act.
    // A click or a drag brings the component's window to the front first (a mouse event goes to
    // the window in front at its point); one that another window still covers there is refused.
    void Press(const std::string& id);
    void Set(const std::string& id, const std::string& value);
    void Select(const std::string& id, const std::vector<int>& rows);
    // Key descriptions in JUCE's form ("return", "ctrl + A", "escape", "a"), each pressed in
    // turn on the focused component.
    void Key(const std::vector<std::string>& keys);
    // At the centre, or at (x, y) inside the component.
    void Click(const std::string& id, std::optional<juce::Point<int>> at = std::nullopt);
    void Drag(const std::string& fromId, const std::string& toId);
    // From the component (a list from its first selected row) onto the middle of a page item of
    // the front document in a layout view.
    void DragToPageItem(const std::string& fromId, UID item);
    // Opens the component's pop-up menu with a right click and chooses the item by its text; a
    // disabled item is refused, as a user cannot choose it.
    void Popup(const std::string& id, const std::string& item);
    // Opens the pop-up menu as Popup does and closes it again: its items top to bottom (no
    // separators), each with whether it can be chosen.
    std::vector<std::pair<std::string, bool>> PopupItems(const std::string& id);

    // Rows that are no components. A tree row is named by its item's unique name and described by
    // its tooltip; a list row by its model's tooltip. The click carries the keyboard modifiers
    // given (a second click right after makes it a double click).
    void ClickTreeRow(const std::string& id, const std::string& rowName, juce::ModifierKeys keys, bool twice);
    void ClickListRow(const std::string& id, const std::string& rowTip, juce::ModifierKeys keys);
    // One line per row of the tree in row order: its unique name, its depth, its tooltip.
    std::string DumpTreeRows(const std::string& id) const;

    // The component with the ID in the scope (as Dump); null when there is none. Without a scope
    // the ID may name its root first, "ROOT/ID" (a palette's name, "dialog", a window's name);
    // a bare ID that the front dialog holds is the dialog's, and one that more than one root holds
    // throws HostError naming them. Every act below names its component so.
    juce::Component* Find(const std::string& id, const std::string& scope = {}) const;
    // The roots of a scope in search order: the dialog first, then palettes, then windows.
    std::vector<std::pair<std::string, juce::Component*>> Roots(const std::string& scope = {}) const;

    // The front modal component when it is a dialog (not a pop-up menu), else null.
    static juce::Component* FrontDialog();
    // Delivers what JUCE has queued so far (posted clicks, text-change messages).
    static void DeliverPendingMessages();

    // Components a script names that have no ID of their own, with the name.
    using ScriptNames = std::vector<std::pair<const juce::Component*, juce::String>>;

private:
    ScriptNames PanelNames() const;
    bool IsRootName(const std::string& name) const;
    juce::Component& Require(const std::string& id) const;
    // Down at the source's centre, moves, up at the drop point (in the target's coordinates).
    static void DragBetween(juce::Component& from, juce::Component& to, juce::Point<float> drop);

    PaletteManager& palettes_;
    std::vector<std::pair<std::string, juce::Component*>> windows_;
};
} // namespace host
