#pragma once
// Document signals and the responders that hear them: functions registered by the host's own
// code, and plug-in responders (CResponder) made per signal from their implementation ID.

#include "host/kernel/HostObject.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host
{
class Document;
class ImplementationRegistry;

// Service IDs of the document signals.
enum class DocumentSignal : ServiceID
{
    BeforeNew = 0xE0A,
    AfterNew = 0xE0B,
    BeforeOpen = 0xE0D,
    AfterOpen = 0xE0F,
    BeforeSave = 0xE10,
    AfterSave = 0xE11,
    BeforeSaveAs = 0xE12,
    AfterSaveAs = 0xE13,
    BeforeSaveACopy = 0xE14,
    AfterSaveACopy = 0xE16,
    BeforeClose = 0xE17,
    AfterClose = 0xE19,
};

struct SignalData
{
    DocumentSignal signal{};
    // Null for the signals before a document exists and after it is gone.
    Document* document = nullptr;
    // The file the signal is about (opened, saved to); empty for a new document.
    juce::File file;
};

class TARVO_HOST_API CResponder : public IPMUnknown
{
public:
    virtual void Respond(const SignalData& signal) = 0;
};

// A plug-in's announcement of the signals its responder wants.
class TARVO_HOST_API CServiceProvider : public IPMUnknown
{
public:
    // Empty for a provider without a name.
    virtual std::string GetName() const { return {}; }
    virtual std::vector<ServiceID> GetServiceIDs() const = 0;
};

class TARVO_HOST_API ResponderRegistry
{
public:
    using Function = std::function<void(const SignalData&)>;

    explicit ResponderRegistry(ImplementationRegistry& implementations);

    int Add(DocumentSignal signal, Function function);
    void Remove(int token);
    void AddImplementation(DocumentSignal signal, ImplementationID responder);
    void RemoveImplementation(ImplementationID responder);

    // Functions first, in the order they were added, then plug-in responders.
    void Signal(const SignalData& data);

private:
    struct Entry
    {
        int token;
        DocumentSignal signal;
        Function function;
    };
    ImplementationRegistry& implementations_;
    std::vector<Entry> functions_;
    std::multimap<DocumentSignal, ImplementationID> implementationsBySignal_;
    int nextToken_ = 1;
};
} // namespace host
