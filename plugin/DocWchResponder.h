#pragma once
// The plug-in's responder to the host's document signals: around an open it suspends the
// session's document observers, keeps server documents in the local repository, takes the
// server binding off a copy saved to a file noted before the copy was written, writes or
// merges the local users of local mode, relinks graphics to the reimport folder the client
// configuration names, and empties the annotation palette when a document has closed.

#include "host/kernel/Responders.h"

#include <string>
#include <vector>

class TarvoClientConfig;
namespace host
{
class Document;
}

class DocWchResponder : public host::CPMUnknown<host::CResponder>
{
public:
    using CPMUnknown::CPMUnknown;

    void Respond(const host::SignalData& signal) override;

    // The files noted for a detach (file URLs), process-wide; empty when none.
    struct NotedFiles
    {
        std::wstring fullDetach;
        std::wstring recordOnlyDetach;
    };
    static NotedFiles& Noted();
    // The folder graphics are relinked to after an open: empty unless the configuration asks
    // for reimporting and names the folder.
    static std::wstring ReimportFolder(const TarvoClientConfig& config);

private:
    static void AfterOpen(host::Document& document, const juce::File& file);
    static void NoteFile(host::Document* document, const juce::File& file);
};

class DocWchServiceProvider : public host::CPMUnknown<host::CServiceProvider>
{
public:
    explicit DocWchServiceProvider(host::HostObject* boss);

    static constexpr const char* kName = "Norla DocWatch Responder Service";
    std::string GetName() const override { return kName; }
    std::vector<host::ServiceID> GetServiceIDs() const override { return serviceIDs_; }

private:
    std::vector<host::ServiceID> serviceIDs_;
};
