/*
 * Sends and fetches state texts on demand through one shared instance. The registry holds plain
 * pointers it does not own and serves the bulk save; saving or loading a single component needs no
 * registration.
 */
#include "ui/views/TarvoDisplayStatusManager.h"

#include "ui/views/TarvoComponentStatus.h"

#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "soap/access/TarvoServerCall.h"

#include "common/Logger.h"

TarvoDisplayStatusManager& TarvoDisplayStatusManager::Instance()
{
    static TarvoDisplayStatusManager manager;
    return manager;
}

// The component must be unregistered before it dies, because the bulk save dereferences the
// pointer. Registering the same one twice changes nothing.
void TarvoDisplayStatusManager::Register(TarvoComponentStatus* component)
{
    registered_.insert(component);
}

bool TarvoDisplayStatusManager::Unregister(TarvoComponentStatus* component)
{
    return registered_.erase(component) != 0;
}

void TarvoDisplayStatusManager::SaveStatus(TarvoComponentStatus& component)
{
    if (disabled_)
        return;
    TarvoServerCall call;
    SCSetUserPref command;
    SOAuxData preference;
    preference.SetId(kPreferenceType);
    preference.SetValue(component.GetStatus().c_str());
    preference.SetKey(component.GetStatusKey());
    command.Append(SCSetUserPref::Preferences, preference);
    call.Perform(command, nullptr, true);
}

void TarvoDisplayStatusManager::LoadStatus(TarvoComponentStatus& component)
{
    if (disabled_)
        return;
    TarvoServerCall call;
    SCGetUserPref command;
    SDUserPref request;
    request.Set(SDUserPref::PreferenceType, kPreferenceType);
    request.Set(SDUserPref::Key, component.GetStatusKey());
    command.Append(SCGetUserPref::Wanted, request);
    if (!call.Perform(command, nullptr, true))
        return;
    component.SetStatus(command.GetValue(request));
}

void TarvoDisplayStatusManager::SaveAllAndUnregister()
{
    // Walking a copy and checking each entry again lets a component unregister itself or another
    // during a save without breaking the loop or being used afterwards.
    const std::set<TarvoComponentStatus*> components = registered_;
    for (TarvoComponentStatus* component : components)
        if (registered_.contains(component))
            SaveStatus(*component);
    registered_.clear();
}

void TarvoDisplayStatusManager::SetDisabled(bool disabled)
{
    // Logged on the change from enabled to disabled, so repeated calls add no lines.
    if (disabled && !disabled_)
        Logger::Instance().Log(Logger::Info, "The UI-state store is switched off");
    disabled_ = disabled;
}
