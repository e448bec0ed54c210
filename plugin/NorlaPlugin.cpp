#include "plugin/NorlaPlugin.h"
#include "common/ui/NorlaPostInit.h"

#include "common/Folders.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaXMLChConv.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "common/media/gsloader.h"
#include "common/ui/TarvoLookAndFeel.h"
#include "common/ui/TarvoPaginatorComponent.h"
#include "host/ui/UserInterface.h"
#include "plugin/LogStep.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/SubsystemRegistration.h"
#include "plugin/UILanguage.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoCacheItems.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <Magick++.h>
#include <dlfcn.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace
{
NorlaPlugin thePlugin;
} // namespace

NorlaPlugin::NorlaPlugin() : host::PlugIn(NorlaFactoryList()) {}

NorlaPlugin::~NorlaPlugin() = default;

NorlaPlugin& NorlaPlugin::Instance()
{
    return thePlugin;
}

void NorlaPlugin::RegisterImplementations(host::PluginID id, host::ImplementationRegistry& registry)
{
    RegisterAllImplementations();
    host::PlugIn::RegisterImplementations(id, registry);
}

bool NorlaPlugin::Load(host::HostObject* hostObject)
{
    Logger& log = Logger::Instance();
    log.SetFilePrefix("tarvoplugin");
    log.SetFolder(std::filesystem::path(GetHomeFolder()) / "tarvologs");
    log.SetMaxFileSize(0xA00000);
    log.SetMinLevel(Logger::Info);
    log.SetConsoleOutput(false);
    log.Log(Logger::Info, "Initializing Tarvo Plugin");

    InitXmlLibrary();
    FindResourcesAndInitImageLibrary(hostObject);

    const std::string language = GetUILanguageCode();
    MessageCatalog::Init(WideToUtf8(GetResourcesFolder()).c_str(), "TarvoClient", language.c_str());
    LogStep("Load", "message catalogue bound for " + language);

    juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    LogStep("Load", "JUCE initialised");

    lookAndFeel_ = std::make_unique<TarvoLookAndFeel>(true);
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel_.get());
    LogStep("Load", "look-and-feel installed");
    ReportUnwrittenConfiguration();
    // Result pages are as long as the login session says.
    TarvoPaginatorComponent::SetPageSizeSource([] { return TarvoLoginData::Instance().GetPageSize(); });

    RegisterSubsystems();

    return host::PlugIn::Load(hostObject);
}

void NorlaPlugin::InitXmlLibrary()
{
    try
    {
        xercesc::XMLPlatformUtils::Initialize("en_US");
        NorlaXMLChConv::InitTranscoder();
        LogStep("Load", "XML library initialised");
    }
    catch (const xercesc::XMLException& e)
    {
        const std::wstring message = NorlaXMLChConv(e.getMessage()).GetWide();
        Logger::Instance().LogFormat(Logger::Error, "XML library: {}", WideToUtf8(message));
        host::CAlert::StartupErrorAlert(message);
    }
}

// The look-and-feel loaded the configuration: complete in memory, also when its file could not
// be written (a full or read-only disk). The user is told, and the plug-in goes on with it.
void NorlaPlugin::ReportUnwrittenConfiguration()
{
    const std::string& error = TarvoClientConfig::Instance().WriteError();
    if (error.empty())
        return;
    host::CAlert::StartupErrorAlert(
        TranslateText(L"Tarvo could not write its settings file:\n") + Utf8ToWide(error) +
        TranslateText(L"\nIt goes on with the settings it read and the defaults of the others; the file "
                      L"is completed at a later start that can write it."));
}

namespace
{
// The image library works in a pool of OpenMP threads that outlive every image and cannot be
// stopped: were the OpenMP runtime unmapped with the plug-in at unload, those threads would run
// on in memory that is gone. Its runtime stays mapped once the plug-in has loaded it.
void KeepImageLibraryThreadsMapped()
{
    if (dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) == nullptr)
        LogStep("Load", "the image library runs without an OpenMP runtime");
}
} // namespace

void NorlaPlugin::FindResourcesAndInitImageLibrary(host::HostObject* hostObject)
{
    KeepImageLibraryThreadsMapped();
    auto* lookup = hostObject != nullptr
                       ? hostObject->Query<host::IPlugInFileLookup>(host::kPlugInFileLookupIID)
                       : nullptr;
    if (lookup == nullptr)
    {
        LogStep("Load", "no plug-in file lookup: no resources folder");
        return;
    }
    juce::File plugInFile;
    std::wstring folder;
    if (lookup->GetPlugInFile(GetPluginID(), plugInFile))
    {
        folder = juce::String(plugInFile.getFullPathName() + "/Resources/").toWideCharPointer();
        SetResourcesFolder(folder);
    }
    // The image library gets the folder found, or the empty text when the lookup found none.
    const std::string resources = WideToUtf8(folder);
    Magick::InitializeMagick(resources.c_str());
    // The image library keeps the client path of its first initialisation; a later load names
    // its own folder, where the in-process Ghostscript loads the interpreter library on first use.
    if (!folder.empty())
        MagickLib::SetClientPath(juce::File(juce::String(folder.c_str())).getFullPathName().toRawUTF8());
    InitGSDelegates();
    LogStep("Load", "resources folder \"" + resources + "\", image library initialised");
}

bool NorlaPlugin::Unload()
{
    // Every item is released by now; one still cached was leaked by its holder.
    Logger::Instance().LogFormat(Logger::Info, "Item cache at unload: {} items",
                                 TarvoCacheItems::Instance().GetCount());
    TarvoPaginatorComponent::SetPageSizeSource(nullptr);
    // The plug-in loaded again runs its post-initialisations at its own start-up.
    NorlaPostInitManager::Instance().Reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeel_.reset();
    juce_.reset();
    NorlaXMLChConv::ReleaseTranscoder();
    xercesc::XMLPlatformUtils::Terminate();
    FreeGSLib();
    LogStep("Unload", "done");
    return host::PlugIn::Unload();
}
