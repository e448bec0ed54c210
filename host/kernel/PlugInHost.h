#pragma once
// Plays the host's part in a plug-in's life, in the host's order: open the library and call
// GetPlugIn, set the plug-in ID, Load, take the factory list and bind the implementations the
// resource file names (its error-string services with their string tables among them), start-up
// services, (the host runs) shutdown services, destroy the plug-in's implementations, Unload,
// close the library.

#include "host/kernel/PlugIn.h"
#include "host/kernel/PlugInHooks.h"
#include "host/kernel/PlugInResources.h"
#include "host/kernel/Session.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API PlugInHost
{
public:
    using Trace = std::function<void(const std::string&)>;

    explicit PlugInHost(Session& session, Trace trace = {});
    ~PlugInHost();
    PlugInHost(const PlugInHost&) = delete;
    PlugInHost& operator=(const PlugInHost&) = delete;

    // dlopen()s the library and reads its resource file. Throws HostError.
    void OpenLibrary(const juce::File& library);
    // A plug-in linked into the process (tests).
    void Attach(IPlugIn& plugIn, PlugInResources resources, const juce::File& plugInFolder);

    // Without a host object the plug-in gets null, as a host without file lookup would give.
    bool Load(bool withHostObject = true);
    // Start-up services in the resource file's order; one that throws is logged and the
    // next one still starts.
    void Startup();
    // Shutdown services in reverse order, with the same rule.
    void Shutdown();
    // A plug-in started and not yet shut down is shut down first, as a quitting host does.
    void Unload();

    IPlugIn* GetPlugIn() const { return plugIn_; }
    bool IsLoaded() const { return loaded_; }

private:
    class FileLookup;
    void Tell(const std::string& text) const;
    HostObject& AddInTarget(const std::string& target);
    template <class F>
    void EachService(bool reverse, const char* what, F&& call);

    Session& session_;
    Trace trace_;
    void* library_ = nullptr;
    IPlugIn* plugIn_ = nullptr;
    PlugInResources resources_;
    juce::File plugInFolder_;
    std::unique_ptr<HostObject> hostObject_;
    std::unique_ptr<FileLookup> fileLookup_;
    std::vector<std::unique_ptr<HostObject>> services_;
    std::vector<std::unique_ptr<HostObject>> errorStringServices_;
    std::unique_ptr<PlugInHooks> hooks_;
    bool loaded_ = false;
    bool started_ = false;
};
} // namespace host
