#pragma once
// The plug-in's numbers in the host: its implementation IDs (the factory list), and the
// interface IDs and error codes of its own that share the range.

#include "host/kernel/HostTypes.h"

#include <array>

namespace norla
{
inline constexpr host::PluginID kPluginID = 0x186200;

// Interfaces of the plug-in: the session holds the idle task under the first, the application
// holds the selection observer under the second.
inline constexpr host::InterfaceID kIdleTaskIID = 0x186200;
inline constexpr host::InterfaceID kSelectionObserverIID = 0x186208;

// The plug-in's error codes, and the string table of its resource file that gives their texts.
inline constexpr int32_t kCommitFailErrorCode = 0x186201;
inline constexpr int32_t kErrorStringTable = 650;

struct ImplementationEntry
{
    host::ImplementationID id;
    const char* className;
};

// Every host implementation class of the plug-in. A class is registered with the host (in the
// factory list) by the translation unit that defines it (the document's annotations, a class of
// the layers below, by the plug-in's annotation services), and bound in the resource file.
inline constexpr std::array<ImplementationEntry, 42> kImplementations = {{
    {0x186200, "NorlaStartupShutdown"},
    {0x186202, "NorlaIdleTask"},
    {0x186203, "DocWchResponder"},
    {0x186204, "DocWchServiceProvider"},
    {0x18620C, "KivraActionComponent"},
    {0x18620D, "KivraCommandInterceptor"},
    {0x18620E, "SuppUISuppressedUI"},
    {0x186210, "KivraDrawEHSrvc"},
    {0x186211, "KivraDrawEvtHandler"},
    {0x186217, "NorlaKivraSelectionObserver"},
    {0x186219, "CNorlaKivraTextAdornment"},
    {0x18621E, "NorlaKivraStringService"},
    {0x186220, "CusDtLnkRespServiceProvider"},
    {0x186221, "CusDtLnkLinkResponder"},
    {0x186236, "NorlaIDCCDragDropSource"},
    {0x18623D, "TarvoGTAServiceProvider"},
    {0x18623E, "TarvoGlobalTextAdornment"},
    {0x186244, "JucePanelView"},
    {0x186246, "NorlaContentView"},
    {0x186247, "NorlaDialogView"},
    {0x18624C, "TarvoDAMView"},
    {0x18624D, "JuceDlgDialogController"},
    {0x18624F, "AnnotTrackerRegister"},
    {0x186250, "AnnotTextTool"},
    {0x186251, "AnnotTextTracker"},
    {0x186252, "AnnotSprite"},
    {0x186254, "NorlaAnnotShapeData"},
    {0x186255, "AnnotSketchTool"},
    {0x186256, "AnnotSketchTracker"},
    {0x186257, "AnnotSelectTool"},
    {0x186258, "AnnotSelectTracker"},
    {0x186259, "NorlaAnnotDoc"},
    {0x18625C, "NorlaAnnotView"},
    {0x18625F, "NorlaAnnotSelectEventHandler"},
    {0x18626B, "NorlaDAMDNDFlavorHelper"},
    {0x18626C, "NorlaDAMDEHandler"},
    {0x18626D, "NorlaDAMScrapData"},
    {0x186282, "TarvoObjectPropertyView"},
    {0x186283, "TarvoImportView"},
    {0x186284, "TarvoTemplateBoxView"},
    {0x186285, "TarvoToolInfoView"},
    {0x186286, "TarvoInsPointAdornment"},
}};
} // namespace norla
