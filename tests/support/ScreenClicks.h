#pragma once
// A user's clicks on tarvo-host's window, made through the X server: where a palette's component
// is on the screen, from what the host printed of it, and a click of the mouse there.

#include <optional>
#include <string>
#include <utility>

// The centre on the screen of the component of the palette: its bounds in the palette (a line of
// `ui dump PALETTE`) from where the palette's window is (a line of `palettes`).
std::optional<std::pair<int, int>> PaletteComponentCentre(const std::string& out, const std::string& palette,
                                                          const std::string& id);

// A click of the mouse's first button at the point of the screen, as the user's hand makes it:
// the X server moves the pointer there and sends the press and the release to the window under it.
bool ClickOnScreen(int x, int y);
