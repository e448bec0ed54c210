#pragma once
// What a plug-in library offers the host: GetPlugIn returns the plug-in object; the host sets
// its ID, loads it, takes its factory list, and unloads it at the end. PlugIn is the base a
// plug-in object derives from.

#include "host/kernel/FactoryList.h"

#include <juce_core/juce_core.h>

namespace host
{
class ImplementationRegistry;

class TARVO_HOST_API IPlugIn
{
public:
    virtual ~IPlugIn();
    virtual bool Load(HostObject* hostObject) = 0;
    virtual bool Unload() = 0;
    // Whether the host may close the library after unload.
    virtual bool CanUnload() const = 0;
    virtual PluginID GetPluginID() const = 0;
    virtual void SetPluginID(PluginID id) = 0;
    virtual void RegisterImplementations(PluginID id, ImplementationRegistry& registry) = 0;
};

using GetPlugInFunction = IPlugIn* (*)();

class TARVO_HOST_API PlugIn : public IPlugIn
{
public:
    explicit PlugIn(FactoryNode*& factoryList) : factoryList_(&factoryList) {}

    bool Load(HostObject* hostObject) override { return true; }
    bool Unload() override { return true; }
    bool CanUnload() const override { return false; }
    PluginID GetPluginID() const override { return id_; }
    void SetPluginID(PluginID id) override { id_ = id; }
    // Hands every node of the plug-in's factory list to the host.
    void RegisterImplementations(PluginID id, ImplementationRegistry& registry) override;

private:
    FactoryNode** factoryList_;
    PluginID id_ = 0;
};

// The lookup the host object passed to Load answers: the plug-in's file. As with a bundle,
// the file is the folder that holds the library (its resources are in "Resources" inside).
inline constexpr InterfaceID kPlugInFileLookupIID = 0x10E;

class TARVO_HOST_API IPlugInFileLookup : public IPMUnknown
{
public:
    virtual bool GetPlugInFile(PluginID id, juce::File& file) = 0;
};
} // namespace host
