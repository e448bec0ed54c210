#include "host/ui/XDisplay.h"

// Compiled with JUCE's X declarations (JUCE_GUI_BASICS_INCLUDE_XHEADERS), for its connection.
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>

namespace host
{
namespace
{
int TolerantHandler(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", static_cast<int>(event->error_code),
                 static_cast<int>(event->request_code));
    return 0;
}
} // namespace

void InstallTolerantXErrorHandler()
{
    XSetErrorHandler(&TolerantHandler);
}

void InternWindowManagerAtoms()
{
    static Display* keeper = nullptr;
    if (keeper != nullptr)
        return;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return;
    // JUCE's connection is used from more than one thread; this must be Xlib's first call.
    XInitThreads();
    keeper = XOpenDisplay(name);
    if (keeper == nullptr)
        return;
    // The atoms JUCE asks for only if they exist, as a window manager would have made them.
    char wmState[] = "WM_STATE";
    char wmChangeState[] = "WM_CHANGE_STATE";
    char wmProtocols[] = "WM_PROTOCOLS";
    char wmTakeFocus[] = "WM_TAKE_FOCUS";
    char wmDeleteWindow[] = "WM_DELETE_WINDOW";
    char netWmPing[] = "_NET_WM_PING";
    char* names[] = {wmState, wmChangeState, wmProtocols, wmTakeFocus, wmDeleteWindow, netWmPing};
    Atom atoms[sizeof(names) / sizeof(names[0])];
    XInternAtoms(keeper, names, static_cast<int>(sizeof(names) / sizeof(names[0])), False, atoms);
    XSync(keeper, False);
}

bool IsDisplayAvailable()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

void WaitUntilTheServerShowsTheWindows()
{
    const auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        bool shown = true;
        XLockDisplay(display);
        // Sends what waits in the buffer and returns once the server has carried it out.
        XSync(display, False);
        const juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents() && shown; ++i)
        {
            const juce::Component* window = desktop.getComponent(i);
            const juce::ComponentPeer* peer = window->getPeer();
            if (peer == nullptr || !window->isVisible() || peer->isMinimised())
                continue;
            const auto handle = static_cast<::Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()));
            XWindowAttributes attributes;
            shown =
                XGetWindowAttributes(display, handle, &attributes) == 0 || attributes.map_state == IsViewable;
        }
        XUnlockDisplay(display);
        if (shown || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
} // namespace host
