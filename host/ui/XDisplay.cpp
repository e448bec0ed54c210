#include "host/ui/XDisplay.h"

#include <cstdio>
#include <cstdlib>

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
} // namespace host
