#pragma once
// The plug-in implementations the host hooks into its own work, from the resource file: the
// draw-event handlers and global text adornments of service providers, the text adornments of
// text attributes, the command interceptors, the data-exchange handlers of drag flavours (made
// per drag) and the drop-target helpers. Each lives on a host object of its own for as long as
// the plug-in is loaded. The dialogs are known by name for as long, and made each time one opens.

#include "host/kernel/PlugInResources.h"
#include "host/kernel/Session.h"

#include <functional>
#include <memory>
#include <vector>

namespace host
{
class TARVO_HOST_API PlugInHooks
{
public:
    explicit PlugInHooks(Session& session) : session_(session) {}
    ~PlugInHooks() { Release(); }
    PlugInHooks(const PlugInHooks&) = delete;
    PlugInHooks& operator=(const PlugInHooks&) = delete;

    // Throws HostError for an implementation that does not answer its interface.
    void Bind(const PlugInResources& resources);
    // Unhooks and destroys them, newest first.
    void Release();

private:
    struct Hooked
    {
        std::unique_ptr<HostObject> boss;
        std::function<void()> unhook;
    };
    template <class I>
    I& Make(ImplementationID implementation, InterfaceID iid, const char* what);
    void BindProvider(ImplementationID provider, ImplementationID implementation);

    Session& session_;
    std::vector<Hooked> hooked_;
};
} // namespace host
