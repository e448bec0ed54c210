/*
 * Connects the implementations named in a plug-in's resources to the session's registries and
 * keeps one record per connection: the host object that owns the implementation, if there is one,
 * and the closure that takes it out again. Bind appends the records in a fixed order and Release
 * works through them from the back, so a closure runs while its object and everything hooked
 * before it still exist. Make creates an object and its record together, and its callers then set
 * the closure on the last record. When a step throws, the records made up to then stay, and
 * Release or the destructor undoes them.
 */
#include "host/kernel/PlugInHooks.h"

#include "host/kernel/HostError.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/Document.h"
#include "host/ui/SessionTools.h"

#include <fmt/format.h>

#include <map>

namespace host
{
namespace
{
// Where the implementation of each hooked service goes: the interface it answers and how it is
// hooked in and out.
struct ServiceHook
{
    // BindProvider passes this to Make, which adds the implementation under it and queries it
    // back.
    InterfaceID iid;
    // Hooks the object in and returns the closure that unhooks it. The closure holds references to
    // the session and the object, so it has to run before either is gone.
    std::function<std::function<void()>(Session&, IPMUnknown&)> hook;
};

// The map is built on the first call and shared by later ones. A service ID without an entry here
// is refused by BindProvider, so supporting another service means adding its interface and hook to
// this map.
const std::map<ServiceID, ServiceHook>& ServiceHooks()
{
    static const std::map<ServiceID, ServiceHook> hooks{
        {kDrawEventServiceID,
         {kDrawEventHandlerIID,
          [](Session& session, IPMUnknown& object) -> std::function<void()>
          {
              // A cast to a reference throws std::bad_cast on a mismatch. That happens before
              // anything is registered, so there is nothing to take back.
              auto& handler = dynamic_cast<IDrwEvtHandler&>(object);
              handler.Register(SessionHooks::Of(session).drawEvents);
              return [&session, &handler] { handler.Unregister(SessionHooks::Of(session).drawEvents); };
          }}},
        {kGlobalTextAdornmentServiceID,
         {kGlobalTextAdornmentIID,
          [](Session& session, IPMUnknown& object) -> std::function<void()>
          {
              auto& adornment = dynamic_cast<IGlobalTextAdornment&>(object);
              SessionHooks::Of(session).textAdornments.AddGlobal(&adornment);
              return [&session, &adornment] { SessionHooks::Of(session).textAdornments.Remove(&adornment); };
          }}},
    };
    return hooks;
}
} // namespace

// Puts the implementation on a new host object, checks that it answers iid, and appends the record
// that owns it. The record has no closure yet: the caller hooks the object in and then fills in
// hooked_.back().unhook, with no other push in between.
template <class I>
I& PlugInHooks::Make(ImplementationID implementation, InterfaceID iid, const char* what,
                     const std::vector<std::pair<InterfaceID, ImplementationID>>& interfaces)
{
    auto boss = std::make_unique<HostObject>(fmt::format("{} 0x{:X}", what, implementation),
                                             &session_.GetImplementations());
    // The companion interfaces go on first, so the main implementation finds them on its host
    // object whenever it is created.
    for (const auto& [other, otherImplementation] : interfaces)
        boss->AddImplementation(other, otherImplementation);
    boss->AddImplementation(iid, implementation);
    I* object = boss->Query<I>(iid);
    // Thrown before the record is pushed, so the host object is destroyed here and hooked_ is
    // unchanged.
    if (object == nullptr)
        throw HostError(fmt::format("the implementation 0x{:X} is no {}", implementation, what));
    // The vector may move its records as it grows, but the host object stays where it is on the
    // heap, so references handed out earlier remain valid.
    hooked_.push_back({std::move(boss), {}});
    return *object;
}

// Asks the provider which services it offers and makes a separate object of the implementation for
// each. A provider that lists two services leaves two records, each with its own closure.
void PlugInHooks::BindProvider(ImplementationID provider, ImplementationID implementation)
{
    // The provider lives on this local object until the function returns; what stays hooked is the
    // implementation.
    HostObject providerBoss("service provider", &session_.GetImplementations());
    providerBoss.AddImplementation(0, provider);
    auto* services = providerBoss.Query<CServiceProvider>(0);
    if (services == nullptr)
        throw HostError(fmt::format("the implementation 0x{:X} is no service provider", provider));
    for (ServiceID service : services->GetServiceIDs())
    {
        const auto hook = ServiceHooks().find(service);
        if (hook == ServiceHooks().end())
            throw HostError(fmt::format("the host has no service 0x{:X}", service));
        auto& object = Make<IPMUnknown>(implementation, hook->second.iid, "service implementation");
        // The closure is stored once the hook has returned. If the hook throws, the record stays
        // without one and Release just destroys the object.
        hooked_.back().unhook = hook->second.hook(session_, object);
    }
}

// The document add-ins first and the tool box's part after them: a tool that leaves while it is
// active is deselected, and may still ask a document for what a plug-in added to it.
void PlugInHooks::BindTools(const PlugInResources& resources)
{
    ImplementationRegistry& registry = session_.GetImplementations();
    for (const auto& addIn : resources.addIns)
    {
        // PlugInHost::Load binds the add-ins for the other targets.
        if (addIn.target != "Document")
            continue;
        // Registers a factory, not an object. It copies the implementation ID, because the
        // resources belong to the caller, and refers to the session's registry, which must outlive
        // the entry.
        session_.GetObjectInterfaces().Add(addIn.iid,
                                           [&registry, implementation = addIn.implementation](
                                               Database& database, UID uid) -> std::unique_ptr<IPMUnknown>
                                           {
                                               // The interface sits on a document's root alone:
                                               // another kind of database or another UID gets null.
                                               auto* document = dynamic_cast<Document*>(&database);
                                               if (document == nullptr || uid != Database::kRootUID)
                                                   return nullptr;
                                               return std::unique_ptr<IPMUnknown>(registry.Create(
                                                   implementation, &document->GetHostObject()));
                                           });
        hooked_.push_back({nullptr, [this, iid = addIn.iid] { session_.GetObjectInterfaces().Remove(iid); }});
    }
    SessionTools& tools = SessionTools::Of(session_);
    for (const PlugInResources::Tool& tool : resources.tools)
    {
        auto& object = Make<CTool>(tool.implementation, kToolIID, "tool", tool.interfaces);
        tools.toolBox.AddTool(tool.toolClass, object);
        // The class is copied since the loop variable is gone by the time this runs; tools refers
        // to the session's own object.
        hooked_.back().unhook = [this, &tools, toolClass = tool.toolClass]
        {
            const ScopedExecutionContext context(session_);
            // The tool box must not drop the tool in use, so the text tool takes over first.
            if (session_.GetApplication().GetActiveTool() == toolClass)
                SessionTools::ActivateTool(session_, kTextToolClass);
            tools.toolBox.RemoveTool(toolClass);
        };
    }
    // Tracker classes go in ahead of the tracker registers, so on release the registers withdraw
    // while the classes are still known.
    for (const TrackerBinding& tracker : resources.trackers)
    {
        tools.trackers.AddTrackerClass(registry, tracker);
        hooked_.push_back({nullptr, [&tools, trackerClass = tracker.trackerClass]
                           { tools.trackers.RemoveTrackerClass(trackerClass); }});
    }
    for (ImplementationID implementation : resources.trackerRegisters)
    {
        auto& object = Make<ITrackerRegister>(implementation, kTrackerRegisterIID, "tracker register");
        object.Register(tools.trackers);
        hooked_.back().unhook = [&tools, &object] { object.Unregister(tools.trackers); };
    }
}

// Tools are bound first and so leave last. Records are appended to those already held, so a second
// call adds to the first.
void PlugInHooks::Bind(const PlugInResources& resources)
{
    BindTools(resources);
    for (const auto& provider : resources.serviceProviders)
        BindProvider(provider.provider, provider.implementation);
    for (const auto& adornment : resources.textAdornments)
    {
        auto& object = Make<ITextAdornment>(adornment.implementation, kTextAdornmentIID, "text adornment");
        SessionHooks::Of(session_).textAdornments.Add(adornment.attributeClass, &object);
        hooked_.back().unhook = [this, &object]
        { SessionHooks::Of(session_).textAdornments.Remove(&object); };
    }
    // The closures below refer to the registry itself and not to this local name, so they still
    // work after Bind has returned.
    DragDropRegistry& dragDrop = SessionHooks::Of(session_).dragDrop;
    for (const DataExchangeHandlerBinding& binding : resources.dataExchangeHandlers)
    {
        dragDrop.AddHandler(session_.GetImplementations(), binding);
        hooked_.push_back(
            {nullptr, [&dragDrop, flavor = binding.flavor] { dragDrop.RemoveHandler(flavor); }});
    }
    for (ImplementationID implementation : resources.dropTargetHelpers)
    {
        auto& object = Make<CDragDropTargetFlavorHelper>(implementation, kDragDropTargetFlavorHelperIID,
                                                         "drop-target helper");
        dragDrop.AddTargetHelper(&object);
        hooked_.back().unhook = [&dragDrop, &object] { dragDrop.RemoveTargetHelper(&object); };
    }
    DialogManager& dialogs = SessionHooks::Of(session_).dialogs;
    for (const DialogResource& dialog : resources.dialogs)
    {
        dialogs.Add(dialog);
        hooked_.push_back({nullptr, [&dialogs, name = dialog.name] { dialogs.Remove(name); }});
    }
    for (ImplementationID implementation : resources.commandInterceptors)
    {
        auto& object =
            Make<ICommandInterceptor>(implementation, kCommandInterceptorIID, "command interceptor");
        // Command interceptors are hooked last and are therefore out before anything else is
        // unhooked.
        SessionHooks::Of(session_).commands.Install(&object);
        hooked_.back().unhook = [this, &object] { SessionHooks::Of(session_).commands.Deinstall(&object); };
    }
}

// Empties the list as it goes, so calling it again, as the destructor does, has no effect.
void PlugInHooks::Release()
{
    while (!hooked_.empty())
    {
        // Calling an empty std::function would throw, and a record whose hook failed has an empty
        // one.
        if (hooked_.back().unhook)
            hooked_.back().unhook();
        hooked_.pop_back();
    }
}
} // namespace host
