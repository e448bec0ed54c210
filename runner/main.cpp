// tarvo-host: the substitute host application around the plug-in.
#include "host/ui/XDisplay.h"
#include "runner/Runner.h"

#include <csignal>
#include <iostream>

#ifndef TARVO_DEFAULT_PLUGIN
#define TARVO_DEFAULT_PLUGIN "libTarvoClient.so"
#endif

int main(int argc, char** argv)
{
    RunnerOptions options;
    try
    {
        options = RunnerOptions::Parse({argv + 1, argv + argc}, TARVO_DEFAULT_PLUGIN);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-host: " << e.what() << "\n" << RunnerOptions::Usage();
        return 2;
    }
    if (options.help)
    {
        std::cout << RunnerOptions::Usage();
        return 0;
    }
    std::signal(SIGINT, [](int) { Runner::RequestQuit(); });
    std::signal(SIGTERM, [](int) { Runner::RequestQuit(); });
    std::signal(SIGPIPE, SIG_IGN);

    // Headless runs with a display still give a driven dialog a short-lived window. The handler
    // needs no connection, and asking first whether the display answers could fail on a busy
    // display that answers JUCE a moment later, leaving Xlib's handler to end the run at the
    // first harmless error. A display without a window manager gets the atoms one would make.
    host::InstallTolerantXErrorHandler();
    host::InternWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return Runner(std::move(options)).Run();
}
