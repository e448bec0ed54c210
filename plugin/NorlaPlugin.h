#pragma once
// The plug-in object the host gets from GetPlugIn. Load prepares what everything else takes
// for granted (log, XML library, resources folder and image library, message catalogue, JUCE
// and the look-and-feel); Unload takes it down again.

#include "host/kernel/PlugIn.h"

#include <memory>

namespace juce
{
class LookAndFeel;
class ScopedJuceInitialiser_GUI;
} // namespace juce

class NorlaPlugin : public host::PlugIn
{
public:
    NorlaPlugin();
    ~NorlaPlugin() override;

    static NorlaPlugin& Instance();

    bool Load(host::HostObject* hostObject) override;
    bool Unload() override;
    bool CanUnload() const override { return true; }
    void RegisterImplementations(host::PluginID id, host::ImplementationRegistry& registry) override;

    juce::LookAndFeel* GetLookAndFeel() const { return lookAndFeel_.get(); }

private:
    void InitXmlLibrary();
    void FindResourcesAndInitImageLibrary(host::HostObject* hostObject);
    void ReportUnwrittenConfiguration();

    std::unique_ptr<juce::LookAndFeel> lookAndFeel_;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};
