#pragma once
// The plug-in implementations the host hooks into its own work, from the resource file: the
// draw-event handlers and global text adornments of service providers, the text adornments of
// text attributes, the command interceptors, the data-exchange handlers of drag flavours (made
// per drag), the drop-target helpers, the tools of the tool box and the tracker registers. Each
// lives on a host object of its own for as long as the plug-in is loaded. The dialogs are known
// by name for as long, and made each time one opens; the tracker classes make a tracker for each
// drag, and the document add-ins an interface of a document each time it is asked for.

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
    I& Make(ImplementationID implementation, InterfaceID iid, const char* what,
            const std::vector<std::pair<InterfaceID, ImplementationID>>& interfaces = {});
    void BindTools(const PlugInResources& resources);
    void BindProvider(ImplementationID provider, ImplementationID implementation);

    Session& session_;
    std::vector<Hooked> hooked_;
};
} // namespace host
