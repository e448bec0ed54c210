#pragma once
// A plug-in's resource file (an XML file beside the library, named after it): which of its
// implementations the host binds where, its responders and its actions.
//
//   <PlugInResources name="TarvoClient" id="0x186200">
//     <Service kind="StartupShutdown" implementation="0x186200"/>
//     <Service kind="ErrorString" implementation="0x18621E"/>
//     <StringTable id="650">
//       <Error code="0x186201" key="0x186200kCommitFailErrorCodeStringKey"/>
//     </StringTable>
//     <AddIn to="Session" interface="0x186200" implementation="0x186202"/>
//     <Responder provider="0x186204" implementation="0x186203"/>
//     <Action id="0x186201" name="Check In" menu="Tarvo:Check In" component="0x18620C"/>
//     <Palette name="TextInfo" title="Text Info" panel="0x186244" view="0x186285"
//              dragSource="0x186236" width="260" height="360"/>
//     <String key="0x186200kAboutKey" text="Tarvo client"/>
//     <ServiceProvider provider="0x186210" implementation="0x186211"/>
//     <TextAdornment implementation="0x186219" attribute="0xC1A09"/>
//     <CommandInterceptor implementation="0x18620D"/>
//     <DataExchangeHandler flavor="DAMF" implementation="0x18626C">
//       <Interface id="0x18621E" implementation="0x18626D"/>
//     </DataExchangeHandler>
//     <DragDropTargetFlavorHelper implementation="0x18626B"/>
//     <AddIn to="Document" interface="0x18621B" implementation="0x186259"/>
//     <Tool class="0x186236" implementation="0x186257">
//       <Interface id="0x18621C" implementation="0x18625F"/>
//     </Tool>
//     <TrackerRegister implementation="0x18624F"/>
//     <Tracker class="0x186237" implementation="0x186258">
//       <Interface id="0x1618" implementation="0x186252"/>
//     </Tracker>
//     <Dialog name="JuceDialog" title="Tarvo" controller="0x18624D" width="400" height="300">
//       <Widget id="0x186217" view="0x186247"/>
//     </Dialog>
//   </PlugInResources>
//
// An error-string service answers for the plug-in's error codes from a string table, which maps
// each code to a string key (host/kernel/ErrorStrings.h). AddIn targets: Session, Application,
// Workspace, and Document: the interface on the root of every document, made on the document's
// host object each time it is asked for. A tool goes into the tool box under its class, made on a
// host object that carries its interfaces; a tracker register pairs tools with tracker classes;
// a tracker class's trackers are made each on a host object with the interfaces given. A service
// provider's services (draw events,
// global text adornments) say where the host hooks its implementation in; a text adornment is
// handed the runs of text that carry its attribute class. A data-exchange handler serves the
// drags of its flavour (a four-character code), with the interfaces that hold the data on the
// same host object; a drop-target flavour helper is asked by the layout view. A dialog names its
// controller and the views of its widgets (host/ui/HostDialogs.h).

#include "host/kernel/ActionRegistry.h"
#include "host/kernel/ErrorStrings.h"
#include "host/ui/DragDrop.h"
#include "host/ui/HostDialogs.h"
#include "host/ui/PaletteViews.h"
#include "host/ui/Tracker.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace host
{
struct TARVO_HOST_API PlugInResources
{
    struct AddIn
    {
        std::string target;
        InterfaceID iid = 0;
        ImplementationID implementation = 0;
    };
    struct Responder
    {
        ImplementationID provider = 0;
        ImplementationID implementation = 0;
    };
    struct TextAdornment
    {
        ImplementationID implementation = 0;
        uint32_t attributeClass = 0;
    };
    struct Tool
    {
        ToolClass toolClass = 0;
        ImplementationID implementation = 0;
        std::vector<std::pair<InterfaceID, ImplementationID>> interfaces;
    };
    struct Action
    {
        ActionInfo info;
        ImplementationID component = 0;
    };

    std::string name;
    PluginID id = 0;
    std::vector<ImplementationID> startupServices;
    std::vector<ImplementationID> errorStringServices;
    // By table ID: error code -> string key.
    std::map<int32_t, ErrorStrings::Table> stringTables;
    std::vector<AddIn> addIns;
    std::vector<Responder> responders;
    std::vector<Responder> serviceProviders;
    std::vector<TextAdornment> textAdornments;
    std::vector<ImplementationID> commandInterceptors;
    std::vector<DataExchangeHandlerBinding> dataExchangeHandlers;
    std::vector<ImplementationID> dropTargetHelpers;
    std::vector<Tool> tools;
    std::vector<ImplementationID> trackerRegisters;
    std::vector<TrackerBinding> trackers;
    std::vector<Action> actions;
    std::vector<PaletteResource> palettes;
    std::vector<DialogResource> dialogs;
    std::vector<std::pair<std::wstring, std::wstring>> strings;

    // Throw HostError on a file that is missing or not a resource file.
    static PlugInResources Parse(const juce::String& xml);
    static PlugInResources Load(const juce::File& file);
    // "libTarvoClient.so" -> "<folder>/TarvoClient.rsc"
    static juce::File FileFor(const juce::File& library);
};
} // namespace host
