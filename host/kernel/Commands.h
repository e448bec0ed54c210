#pragma once
// Commands by class ID: the host's edits that plug-ins and scripts ask for by ID, each run as one
// undo step on its document. Before a command runs, every installed command interceptor sees
// it; one that answers kInterceptHandled takes it over and the host does not run it. Once it
// ran, each is told so before its undo step closes.

#include "host/kernel/HostObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host
{
class Document;
using CommandClassID = uint32_t;

inline constexpr InterfaceID kCommandInterceptorIID = 0x15A;
inline constexpr int32_t kInterceptNotHandled = 0;
inline constexpr int32_t kInterceptHandled = 1;

namespace command_id
{
// Arguments: the item's UID, its new name.
inline constexpr CommandClassID kSetItemName = 0x1E01;
// Arguments: the UIDs of the page items to delete, with what they own.
inline constexpr CommandClassID kDeleteItems = 0x1E02;
// Arguments: the parent (a spread), the layer, left, top, width, height, and the content
// ("graphic", "text" or "unassigned"). The new frame goes into the command's made items.
inline constexpr CommandClassID kCreateFrame = 0x1E03;
// Arguments: a page and an item of its master. The page's copy of the item goes into the
// command's made items.
inline constexpr CommandClassID kOverrideMasterItem = 0x1E04;
} // namespace command_id

// One command about to run: its class, the document it changes and its arguments as text; once
// done, the page items it made, for whoever ran it and the interceptors.
struct TARVO_HOST_API Command
{
    Command() = default;
    Command(CommandClassID commandId, Document* target, std::vector<std::wstring> commandArguments = {})
        : id(commandId), document(target), arguments(std::move(commandArguments))
    {
    }

    CommandClassID id = 0;
    Document* document = nullptr;
    std::vector<std::wstring> arguments;
    std::vector<UID> made;

    // A measure as a command argument: in the "C" locale, without losing a digit.
    static std::wstring MeasureArgument(double value);
};

class TARVO_HOST_API ICommandInterceptor : public IPMUnknown
{
public:
    virtual int32_t InterceptProcessCommand(Command* command) = 0;
    virtual int32_t InterceptScheduleCommand(Command* command) = 0;
    virtual int32_t InterceptExecuteDynamic(Command* command) = 0;
    virtual void InstallSelf() = 0;
    virtual void DeinstallSelf() = 0;
    virtual int32_t InterceptExecuteImmediate(Command* command) = 0;
    virtual int32_t InterceptDo(Command* command) = 0;
    virtual int32_t InterceptUndo(Command* command) = 0;
    virtual int32_t InterceptRedo(Command* command) = 0;
    virtual int32_t InterceptCommandDone(Command* command) = 0;
};

class TARVO_HOST_API CommandProcessor
{
public:
    // Changes the command's document as its arguments say, noting the items it makes.
    using Body = std::function<void(Command& command)>;

    // The host's own commands are registered from the start.
    CommandProcessor();

    void Register(CommandClassID id, std::string name, Body body);
    void Unregister(CommandClassID id) { commands_.erase(id); }
    bool IsRegistered(CommandClassID id) const { return commands_.count(id) != 0; }

    // Not owned; deinstalled before it goes. The interceptor is told through InstallSelf.
    void Install(ICommandInterceptor* interceptor);
    void Deinstall(ICommandInterceptor* interceptor);
    std::size_t GetInterceptorCount() const { return interceptors_.size(); }

    // Runs the command as one undo step of its document: true when it ran, false when an
    // interceptor took it over. Throws HostError for an unknown class or no document, and what
    // the command throws (its changes are undone).
    bool Process(Command& command);

private:
    struct Entry
    {
        std::string name;
        Body body;
    };
    std::map<CommandClassID, Entry> commands_;
    std::vector<ICommandInterceptor*> interceptors_;
};
} // namespace host
