#pragma once
// The runner's script commands for the user interface: driving components by ID, palettes,
// snapshots and menus. Every later panel is driven with these; none adds commands of its own.
//
//   ui dump [PALETTE|dialog]      the visible component tree (every shown root when none given)
//   ui press ID                   a click on the component, as a mouse would make it
//   ui set ID VALUE...            types the value into a text field (or sets a combo box,
//                                 slider, toggle or editable label); the rest of the line
//   ui select ID ROW...           selects rows (0-based) of a list (or the list the component
//                                 holds) or combo box
//   ui key KEY...                 presses keys on the focused component ("return", "ctrl+a", "x")
//   ui click ID [X Y]             a click at the centre, or at (X, Y) inside the component
//   ui drag ID ID                 drags from the first component onto the second
//   ui drag ID frame UID          drags from the component (a list from its first selected
//                                 row) onto the page item of the front document
//   ui popup ID ITEM...           opens the component's pop-up menu and chooses the item
//   palette show|hide|float|dock NAME
//   palettes                      each palette's state: "palette: NAME shown|hidden docked|floating"
//                                 and its window's place on the screen, "at X Y W H", once it has one
//   snapshot FILE [PALETTE|dialog]  PNG of the main window and the shown palettes, or of one
//   menu PATH...                  runs the menu item ("Tarvo:Check In", "File:Close"); fails when
//                                 disabled
//   menus                         every menu item with its state
//   suppressed action|menu|widget|drag ...  what the plug-in's suppressed-UI provider answers:
//                                 action ID, menu PATH..., widget ID [PANEL], drag ID [PANEL]
//   opendialog NAME               opens a dialog of a plug-in's resource file, as the plug-in's
//                                 code would, and prints "opendialog: NAME ended with RESULT"
//
// What `palettes` and `ui dump` print is on the X server's screen by then: a test may look or
// click there at once.
//
// A dialog that a ui command or opendialog opens stays open (unless an answer was queued with `dialog N`)
// and the script's next commands drive it until one of its buttons closes it.
//
// Where an ID stands, ROOT/ID names the component of that root (a palette, "window", "dialog")
// when two shown roots hold the same ID; a bare ID of more than one root is refused with the places.

#include "host/ui/ComponentDriver.h"
#include "host/ui/HostMenus.h"
#include "runner/RunnerScript.h"

#include <map>
#include <string>
#include <vector>

class HostWindowContent;

struct UiScriptEnvironment
{
    UiScriptEnvironment(host::Session& session, HostWindowContent& mainContent);
    ~UiScriptEnvironment();

    host::ComponentDriver driver;
    host::HostMenus menus;
    host::PaletteManager& palettes;
    // Its File menu is the window's own.
    HostWindowContent& mainContent;
};

// Command -> (fewest, most) arguments.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& UiCommandArity();
// Throws std::runtime_error for a command it cannot carry out.
void RunUiScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context);

// The image a snapshot command writes.
juce::Image TakeSnapshot(UiScriptEnvironment& ui, const std::string& scope);
