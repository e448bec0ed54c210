#pragma once
// The plug-in loaded into a host session with the session substitute, as tarvo-host loads it (its
// draw-event handler and text adornments hooked in), and unloaded at its end. The program defines
// TARVO_PLUGIN_RESOURCES, the plug-in's resource file.

#include "plugin/NorlaPlugin.h"
#include "session/TarvoSession.h"

#include "host/kernel/PlugInHost.h"
#include "host/kernel/Session.h"

namespace bench
{
class LoadedPlugin
{
public:
    LoadedPlugin()
    {
        tarvo_.Register(session_);
        plugins_.Attach(NorlaPlugin::Instance(),
                        host::PlugInResources::Load(juce::File(TARVO_PLUGIN_RESOURCES)),
                        juce::File::getSpecialLocation(juce::File::tempDirectory));
        plugins_.Load();
    }
    ~LoadedPlugin()
    {
        plugins_.Unload();
        tarvo_.Unregister();
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    host::Session& Host() { return session_; }
    tarvo::session::TarvoSession& Tarvo() { return tarvo_; }

private:
    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_{{}};
    host::PlugInHost plugins_{session_};
};
} // namespace bench
