/*
 * Works out a component's screen position from printed host output, and sends a mouse click to the
 * X server that DISPLAY names.
 */
#include "tests/support/ScreenClicks.h"

#include <algorithm>
#include <regex>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

std::optional<std::pair<int, int>> PaletteComponentCentre(const std::string& out, const std::string& palette,
                                                          const std::string& id)
{
    std::smatch window;
    std::smatch bounds;
    // A missing heading gives npos, which min turns into the text's length: the dump is then empty
    // and the result nullopt, where substr would throw.
    const std::string dump = out.substr(std::min(out.find("[" + palette + "]\n"), out.size()));
    if (!std::regex_search(
            out, window,
            std::regex("palette: " + palette + R"( shown floating at (-?\d+) (-?\d+) \d+ \d+\n)")) ||
        !std::regex_search(dump, bounds,
                           std::regex("\n *" + id + R"( \S+ (-?\d+),(-?\d+),(\d+),(\d+) enabled)")))
        return std::nullopt;
    auto number = [](const std::ssub_match& m) { return std::stoi(m.str()); };
    // A window at 100 50 with bounds 10,20,80,24 gives 100+10+40 = 150 and 50+20+12 = 82.
    return std::make_pair(number(window[1]) + number(bounds[1]) + number(bounds[3]) / 2,
                          number(window[2]) + number(bounds[2]) + number(bounds[4]) / 2);
}

bool ClickOnScreen(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // The chain stops at the first failure, so nothing is sent without the XTest extension.
    const bool clicked = XTestQueryExtension(display, &event, &error, &major, &minor) &&
                         XTestFakeMotionEvent(display, -1, x, y, CurrentTime) &&
                         XTestFakeButtonEvent(display, 1, True, CurrentTime) &&
                         XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Waits until the server has processed the requests before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return clicked;
}
