#include "host/kernel/PlugInHooks.h"

#include "host/kernel/HostError.h"
#include "host/kernel/SessionHooks.h"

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
    InterfaceID iid;
    std::function<std::function<void()>(Session&, IPMUnknown&)> hook;
};

const std::map<ServiceID, ServiceHook>& ServiceHooks()
{
    static const std::map<ServiceID, ServiceHook> hooks{
        {kDrawEventServiceID,
         {kDrawEventHandlerIID,
          [](Session& session, IPMUnknown& object) -> std::function<void()>
          {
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

template <class I>
I& PlugInHooks::Make(ImplementationID implementation, InterfaceID iid, const char* what)
{
    auto boss = std::make_unique<HostObject>(fmt::format("{} 0x{:X}", what, implementation),
                                             &session_.GetImplementations());
    boss->AddImplementation(iid, implementation);
    I* object = boss->Query<I>(iid);
    if (object == nullptr)
        throw HostError(fmt::format("the implementation 0x{:X} is no {}", implementation, what));
    hooked_.push_back({std::move(boss), {}});
    return *object;
}

void PlugInHooks::BindProvider(ImplementationID provider, ImplementationID implementation)
{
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
        hooked_.back().unhook = hook->second.hook(session_, object);
    }
}

void PlugInHooks::Bind(const PlugInResources& resources)
{
    for (const auto& provider : resources.serviceProviders)
        BindProvider(provider.provider, provider.implementation);
    for (const auto& adornment : resources.textAdornments)
    {
        auto& object = Make<ITextAdornment>(adornment.implementation, kTextAdornmentIID, "text adornment");
        SessionHooks::Of(session_).textAdornments.Add(adornment.attributeClass, &object);
        hooked_.back().unhook = [this, &object]
        { SessionHooks::Of(session_).textAdornments.Remove(&object); };
    }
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
        SessionHooks::Of(session_).commands.Install(&object);
        hooked_.back().unhook = [this, &object] { SessionHooks::Of(session_).commands.Deinstall(&object); };
    }
}

void PlugInHooks::Release()
{
    while (!hooked_.empty())
    {
        if (hooked_.back().unhook)
            hooked_.back().unhook();
        hooked_.pop_back();
    }
}
} // namespace host
