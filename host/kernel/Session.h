#pragma once
// The host session: the one object every plug-in call starts from. It carries the
// application, the workspace, the host's settings, idle tasks, actions, palettes, the user
// interface's front end and the platform services, and holds plug-in add-ins (for example a
// plug-in's idle task) by the plug-in's own interface IDs.

#include "host/kernel/ActionRegistry.h"
#include "host/kernel/Application.h"
#include "host/kernel/ErrorStrings.h"
#include "host/kernel/HostObject.h"
#include "host/kernel/HostSettings.h"
#include "host/kernel/IdleTask.h"
#include "host/kernel/ImplementationRegistry.h"
#include "host/kernel/InterfaceColours.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/PlatformServices.h"
#include "host/kernel/Workspace.h"
#include "host/ui/Palette.h"
#include "host/ui/ProgressBars.h"
#include "host/ui/UserInterface.h"

#include <functional>
#include <string>

namespace host
{
class TARVO_HOST_API Session : public HostObject
{
public:
    Session();
    ~Session() override;

    ImplementationRegistry& GetImplementations() { return implementations_; }
    Application& GetApplication() { return application_; }
    Workspace& GetWorkspace() { return workspace_; }
    HostSettings& GetSettings() { return settings_; }
    IdleTaskManager& GetIdleTasks() { return idleTasks_; }
    ActionRegistry& GetActions() { return actions_; }
    PaletteManager& GetPalettes() { return palettes_; }
    UserInterface& GetUserInterface() { return userInterface_; }
    PlatformServices& GetPlatform() { return platform_; }
    ObjectInterfaceRegistry& GetObjectInterfaces() { return objectInterfaces_; }
    ErrorStrings& GetErrorStrings() { return errorStrings_; }
    const ErrorStrings& GetErrorStrings() const { return errorStrings_; }
    // Also carried as the interfaces kInterfaceColorsIID and kProgressStatusIID.
    InterfaceColours& GetInterfaceColours() { return interfaceColours_; }
    ProgressStatusRecord& GetProgressStatus() { return progressStatus_; }

    // The host's own diagnostics (a task that threw, a plug-in step that failed).
    void SetLogListener(std::function<void(const std::string&)> listener)
    {
        logListener_ = std::move(listener);
    }
    void Log(const std::string& text) const;

private:
    // Declared first: everything below may hold implementations made through it.
    ImplementationRegistry implementations_;
    HostSettings settings_;
    InterfaceColours interfaceColours_{settings_};
    ProgressStatusRecord progressStatus_;
    PlatformServices platform_;
    UserInterface userInterface_;
    IdleTaskManager idleTasks_;
    Workspace workspace_;
    Application application_;
    ActionRegistry actions_;
    PaletteManager palettes_;
    ObjectInterfaceRegistry objectInterfaces_;
    ErrorStrings errorStrings_;
    std::function<void(const std::string&)> logListener_;
};

// The session of the current execution context (the one the host runs); null when none.
TARVO_HOST_API Session* GetExecutionContextSession();

// Makes a session the execution context's for the lifetime of the object.
class TARVO_HOST_API ScopedExecutionContext
{
public:
    explicit ScopedExecutionContext(Session& session);
    ~ScopedExecutionContext();
    ScopedExecutionContext(const ScopedExecutionContext&) = delete;
    ScopedExecutionContext& operator=(const ScopedExecutionContext&) = delete;

private:
    Session* previous_;
};
} // namespace host
