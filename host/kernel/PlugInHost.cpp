/*
 * Carries one plug-in through its life in a session. OpenLibrary or Attach supplies the plug-in
 * and its resources, Load registers and binds its implementations, Startup and Shutdown call its
 * services, and Unload takes the bindings out, tells the plug-in to unload and may then close the
 * library. The order matters because objects made by the plug-in run its code: they have to be
 * gone before the library is. The flags loaded_ and started_ record how far it got, so that Unload
 * and the destructor undo what was done.
 */
#include "host/kernel/PlugInHost.h"

#include "host/kernel/HostError.h"
#include "host/kernel/SessionHooks.h"
#include "host/kernel/StartupShutdownService.h"

#include <dlfcn.h>

#include <fmt/format.h>

namespace host
{
// Tells the plug-in where it was loaded from. The answer is the folder that holds the library, not
// the library itself.
class PlugInHost::FileLookup : public IPlugInFileLookup
{
public:
    FileLookup(PluginID id, juce::File folder) : id_(id), folder_(std::move(folder)) {}
    bool GetPlugInFile(PluginID id, juce::File& file) override
    {
        // Answers for its own plug-in and only when a folder is known; otherwise the caller's file
        // is left as it was.
        if (id != id_ || folder_ == juce::File())
            return false;
        file = folder_;
        return true;
    }

private:
    PluginID id_;
    juce::File folder_;
};

PlugInHost::PlugInHost(Session& session, Trace trace) : session_(session), trace_(std::move(trace)) {}

// A library that was opened but not loaded is still open here. Unload sets library_ to null after
// closing it, so it is not closed twice.
PlugInHost::~PlugInHost()
{
    if (loaded_)
        Unload();
    if (library_ != nullptr)
        dlclose(library_);
}

void PlugInHost::Tell(const std::string& text) const
{
    if (trace_)
        trace_(text);
}

void PlugInHost::OpenLibrary(const juce::File& library)
{
    const std::string path = library.getFullPathName().toStdString();
    // The resources are read before the library is opened, so a bad or absent resource file stops
    // the plug-in before any of its code runs.
    PlugInResources resources = PlugInResources::Load(PlugInResources::FileFor(library));
    // RTLD_NOW resolves the functions the library needs at once, so an unresolved one fails here
    // and not in the middle of a later call. RTLD_LOCAL keeps its symbols from being used to
    // resolve those of libraries opened later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw HostError("cannot load the plug-in " + path + ": " + dlerror());
    auto getPlugIn = reinterpret_cast<GetPlugInFunction>(dlsym(handle, "GetPlugIn"));
    // An absent GetPlugIn and one that returns null end in the same error.
    IPlugIn* plugIn = getPlugIn != nullptr ? getPlugIn() : nullptr;
    if (plugIn == nullptr)
    {
        dlclose(handle);
        throw HostError("the library " + path + " is not a plug-in (no GetPlugIn)");
    }
    // Kept only once the plug-in is known to be usable; on the error paths above, library_ is
    // unchanged.
    library_ = handle;
    Tell("opened library " + path);
    Attach(*plugIn, std::move(resources), library.getParentDirectory());
}

// The plug-in is referred to, not owned, and must live until it is unloaded. When this is called
// directly, library_ stays null and Unload has no library to close.
void PlugInHost::Attach(IPlugIn& plugIn, PlugInResources resources, const juce::File& plugInFolder)
{
    plugIn_ = &plugIn;
    resources_ = std::move(resources);
    plugInFolder_ = plugInFolder;
}

// Parse admits four targets and Load skips Document before calling this, so for parsed resources
// the last return means Session.
HostObject& PlugInHost::AddInTarget(const std::string& target)
{
    if (target == "Application")
        return session_.GetApplication();
    if (target == "Workspace")
        return session_.GetWorkspace();
    return session_;
}

// Returns the plug-in's own answer from its Load, after the bindings are made. They are made
// whatever that answer is.
bool PlugInHost::Load(bool withHostObject)
{
    if (plugIn_ == nullptr)
        throw HostError("no plug-in to load");
    const PluginID id = resources_.id;
    plugIn_->SetPluginID(id);
    Tell(fmt::format("plug-in {} has ID 0x{:X}", resources_.name, id));

    HostObject* hostObject = nullptr;
    if (withHostObject)
    {
        hostObject_ = std::make_unique<HostObject>("plug-in " + resources_.name);
        fileLookup_ = std::make_unique<FileLookup>(id, plugInFolder_);
        // The host object is given a bare pointer, so the lookup has to outlive it; Unload resets
        // them in that order.
        hostObject_->AttachInterface(kPlugInFileLookupIID, fileLookup_.get());
        hostObject = hostObject_.get();
    }
    Tell("load");
    const bool result = plugIn_->Load(hostObject);
    // Set before the bindings are made, so if one of them throws, Unload or the destructor still
    // takes out the earlier ones.
    loaded_ = true;

    auto& registry = session_.GetImplementations();
    // The host objects below create their implementations through this registry, so the plug-in's
    // have to be in it first.
    plugIn_->RegisterImplementations(id, registry);
    for (ImplementationID impl : registry.GetIDs(id))
        Tell(fmt::format("registered implementation 0x{:X}", impl));

    for (const auto& addIn : resources_.addIns)
    {
        // Documents get theirs from the hooks, on the document's own host object.
        if (addIn.target == "Document")
            continue;
        AddInTarget(addIn.target).AddImplementation(addIn.iid, addIn.implementation);
        Tell(fmt::format("bound implementation 0x{:X} to the {} as interface 0x{:X}", addIn.implementation,
                         addIn.target, addIn.iid));
    }
    // Each service gets a host object of its own, kept in resource order for Startup. The
    // interface is not queried until EachService runs.
    for (ImplementationID service : resources_.startupServices)
    {
        auto boss = std::make_unique<HostObject>(fmt::format("service 0x{:X}", service), &registry);
        boss->AddImplementation(kStartupShutdownServiceIID, service);
        services_.push_back(std::move(boss));
    }
    // The provider's service IDs are taken as document signals. One that lists three signals has
    // the responder's implementation added three times, once under each.
    for (const auto& responder : resources_.responders)
    {
        HostObject providerBoss("service provider", &registry);
        providerBoss.AddImplementation(0, responder.provider);
        if (auto* provider = providerBoss.Query<CServiceProvider>(0))
            for (ServiceID signal : provider->GetServiceIDs())
                session_.GetApplication().GetResponders().AddImplementation(
                    static_cast<DocumentSignal>(signal), responder.implementation);
    }
    for (const auto& action : resources_.actions)
        session_.GetActions().Register(action.info, action.component);
    for (const auto& [key, text] : resources_.strings)
        session_.GetActions().AddString(key, text);
    for (const auto& [table, keys] : resources_.stringTables)
        session_.GetErrorStrings().AddTable(id, table, keys);
    for (ImplementationID service : resources_.errorStringServices)
    {
        auto boss = std::make_unique<HostObject>(fmt::format("error strings 0x{:X}", service), &registry);
        boss->AddImplementation(kErrorStringServiceIID, service);
        auto* strings = boss->Query<IErrorStringService>(kErrorStringServiceIID);
        if (strings == nullptr)
            throw HostError(fmt::format("the implementation 0x{:X} is no error-string service", service));
        // The error strings are given an object that lives on this host object, so the host object
        // is kept in errorStringServices_ until Unload has removed the plug-in's entries.
        session_.GetErrorStrings().AddService(id, *strings);
        errorStringServices_.push_back(std::move(boss));
    }
    for (const auto& palette : resources_.palettes)
        CreatePalette(session_.GetPalettes(), registry, palette, &SessionHooks::Of(session_).dragDrop);
    // Stored before Bind is called: if Bind throws halfway, Unload can still release what was
    // hooked.
    hooks_ = std::make_unique<PlugInHooks>(session_);
    hooks_->Bind(resources_);
    return result;
}

template <class F>
void PlugInHost::EachService(bool reverse, const char* what, F&& call)
{
    // The order is made from a list of pointers, so reversing it leaves services_ as it is.
    std::vector<HostObject*> order;
    for (auto& boss : services_)
        order.push_back(boss.get());
    if (reverse)
        std::reverse(order.begin(), order.end());
    for (HostObject* boss : order)
    {
        Tell(std::string(what) + " " + boss->GetName());
        // The try is inside the loop, so a failure costs one service its call. With A, B and C in
        // reverse, a throw from B still leaves A to be called.
        try
        {
            if (auto* service = boss->Query<IStartupShutdownService>(kStartupShutdownServiceIID))
                call(*service);
        }
        catch (const std::exception& e)
        {
            session_.Log(std::string(what) + " of " + boss->GetName() + " failed: " + e.what());
        }
    }
}

void PlugInHost::Startup()
{
    // Set before the services run, so that Unload shuts them down even if some failed to start.
    started_ = true;
    EachService(false, "start-up", [](IStartupShutdownService& s) { s.Startup(); });
}

void PlugInHost::Shutdown()
{
    // Cleared first, so an Unload that follows does not shut the services down a second time.
    started_ = false;
    EachService(true, "shutdown", [](IStartupShutdownService& s) { s.Shutdown(); });
}

void PlugInHost::Unload()
{
    if (!loaded_)
        return;
    if (started_)
        Shutdown();
    // The plug-in's implementations and palettes go before its code can.
    hooks_.reset();
    // The entries refer to objects owned by errorStringServices_, so they go before that list is
    // cleared.
    session_.GetErrorStrings().RemovePlugin(resources_.id);
    errorStringServices_.clear();
    services_.clear();
    session_.GetPalettes().RemoveAll();
    session_.RemoveImplementations();
    session_.GetApplication().RemoveImplementations();
    session_.GetWorkspace().RemoveImplementations();
    auto& registry = session_.GetImplementations();
    // A copy of the IDs, taken while the plug-in is still registered; the responders and actions
    // are found by them.
    const auto ids = registry.GetIDs(resources_.id);
    for (ImplementationID id : ids)
        session_.GetApplication().GetResponders().RemoveImplementation(id);
    session_.GetActions().UnregisterComponents(ids);

    Tell("unload");
    // By now the bindings are out, but the host object given to Load still exists, so the plug-in
    // may use it here.
    plugIn_->Unload();
    loaded_ = false;
    registry.UnregisterPlugin(resources_.id);
    hostObject_.reset();
    fileLookup_.reset();
    // CanUnload is the plug-in's own code and has to be asked while the library is open. If it
    // declines, plugIn_ is kept and Load can be called again.
    if (library_ != nullptr && plugIn_->CanUnload())
    {
        // The plug-in's code goes with the library, so the pointer is dropped first. Load then
        // throws until another plug-in is opened or attached.
        plugIn_ = nullptr;
        dlclose(library_);
        library_ = nullptr;
        Tell("closed library");
    }
}
} // namespace host
