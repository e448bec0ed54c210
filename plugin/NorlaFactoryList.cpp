#include "plugin/NorlaFactoryList.h"

// The registrations of the plug-in's implementation classes; each one is added here as its
// class is built.
const host::FactoryNode& NorlaStartupShutdownFactoryNode();
const host::FactoryNode& NorlaIdleTaskFactoryNode();
const host::FactoryNode& JucePanelViewFactoryNode();
const host::FactoryNode& SuppUISuppressedUIFactoryNode();
const host::FactoryNode& NorlaIDCCDragDropSourceFactoryNode();
const host::FactoryNode& NorlaContentViewFactoryNode();
const host::FactoryNode& TarvoDAMViewFactoryNode();
const host::FactoryNode& NorlaDAMScrapDataFactoryNode();
const host::FactoryNode& NorlaDAMDEHandlerFactoryNode();
const host::FactoryNode& NorlaDAMDNDFlavorHelperFactoryNode();
const host::FactoryNode& NorlaAnnotViewFactoryNode();
const host::FactoryNode& TarvoObjectPropertyViewFactoryNode();
const host::FactoryNode& TarvoImportViewFactoryNode();
const host::FactoryNode& TarvoTemplateBoxViewFactoryNode();
const host::FactoryNode& TarvoToolInfoViewFactoryNode();
const host::FactoryNode& NorlaDialogViewFactoryNode();
const host::FactoryNode& JuceDlgDialogControllerFactoryNode();
const host::FactoryNode& KivraActionComponentFactoryNode();
const host::FactoryNode& NorlaKivraSelectionObserverFactoryNode();
const host::FactoryNode& NorlaKivraStringServiceFactoryNode();
const host::FactoryNode& KivraDrawEHSrvcFactoryNode();
const host::FactoryNode& KivraDrawEvtHandlerFactoryNode();
const host::FactoryNode& CNorlaKivraTextAdornmentFactoryNode();
const host::FactoryNode& TarvoInsPointAdornmentFactoryNode();
const host::FactoryNode& TarvoGTAServiceProviderFactoryNode();
const host::FactoryNode& TarvoGlobalTextAdornmentFactoryNode();
const host::FactoryNode& KivraCommandInterceptorFactoryNode();
const host::FactoryNode& DocWchResponderFactoryNode();
const host::FactoryNode& DocWchServiceProviderFactoryNode();
const host::FactoryNode& CusDtLnkRespServiceProviderFactoryNode();
const host::FactoryNode& CusDtLnkLinkResponderFactoryNode();
const host::FactoryNode& AnnotTrackerRegisterFactoryNode();
const host::FactoryNode& AnnotTextToolFactoryNode();
const host::FactoryNode& AnnotTextTrackerFactoryNode();
const host::FactoryNode& AnnotSpriteFactoryNode();
const host::FactoryNode& NorlaAnnotShapeDataFactoryNode();
const host::FactoryNode& AnnotSketchToolFactoryNode();
const host::FactoryNode& AnnotSketchTrackerFactoryNode();
const host::FactoryNode& AnnotSelectToolFactoryNode();
const host::FactoryNode& AnnotSelectTrackerFactoryNode();
const host::FactoryNode& NorlaAnnotDocFactoryNode();
const host::FactoryNode& NorlaAnnotSelectEventHandlerFactoryNode();

host::FactoryNode*& NorlaFactoryList()
{
    // Constant-initialised, so it is ready for the first static initialiser of any unit.
    static host::FactoryNode* head = nullptr;
    return head;
}

void RegisterAllImplementations()
{
    static const host::FactoryNode* const nodes[] = {
        &NorlaStartupShutdownFactoryNode(),
        &NorlaIdleTaskFactoryNode(),
        &JucePanelViewFactoryNode(),
        &SuppUISuppressedUIFactoryNode(),
        &NorlaIDCCDragDropSourceFactoryNode(),
        &NorlaContentViewFactoryNode(),
        &TarvoDAMViewFactoryNode(),
        &NorlaDAMScrapDataFactoryNode(),
        &NorlaDAMDEHandlerFactoryNode(),
        &NorlaDAMDNDFlavorHelperFactoryNode(),
        &NorlaAnnotViewFactoryNode(),
        &TarvoObjectPropertyViewFactoryNode(),
        &TarvoImportViewFactoryNode(),
        &TarvoTemplateBoxViewFactoryNode(),
        &TarvoToolInfoViewFactoryNode(),
        &NorlaDialogViewFactoryNode(),
        &JuceDlgDialogControllerFactoryNode(),
        &KivraActionComponentFactoryNode(),
        &NorlaKivraSelectionObserverFactoryNode(),
        &NorlaKivraStringServiceFactoryNode(),
        &KivraDrawEHSrvcFactoryNode(),
        &KivraDrawEvtHandlerFactoryNode(),
        &CNorlaKivraTextAdornmentFactoryNode(),
        &TarvoInsPointAdornmentFactoryNode(),
        &TarvoGTAServiceProviderFactoryNode(),
        &TarvoGlobalTextAdornmentFactoryNode(),
        &KivraCommandInterceptorFactoryNode(),
        &DocWchResponderFactoryNode(),
        &DocWchServiceProviderFactoryNode(),
        &CusDtLnkRespServiceProviderFactoryNode(),
        &CusDtLnkLinkResponderFactoryNode(),
        &AnnotTrackerRegisterFactoryNode(),
        &AnnotTextToolFactoryNode(),
        &AnnotTextTrackerFactoryNode(),
        &AnnotSpriteFactoryNode(),
        &NorlaAnnotShapeDataFactoryNode(),
        &AnnotSketchToolFactoryNode(),
        &AnnotSketchTrackerFactoryNode(),
        &AnnotSelectToolFactoryNode(),
        &AnnotSelectTrackerFactoryNode(),
        &NorlaAnnotDocFactoryNode(),
        &NorlaAnnotSelectEventHandlerFactoryNode(),
    };
    (void)nodes;
}
