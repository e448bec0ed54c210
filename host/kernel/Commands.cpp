#include "host/kernel/Commands.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/model/PageItems.h"

#include <algorithm>

namespace host
{
namespace
{
void SetItemName(Document& document, const std::vector<std::wstring>& arguments)
{
    if (arguments.size() != 2)
        throw HostError("the item name command takes an item and a name");
    const UID item = static_cast<UID>(std::stoul(arguments[0]));
    if (document.GetType(item) == ObjectType::Unknown)
        throw HostError("no object " + std::to_string(item) + " in the document");
    document.SetObjectName(item, arguments[1]);
}

void DeleteItems(Document& document, const std::vector<std::wstring>& arguments)
{
    if (arguments.empty())
        throw HostError("the delete command takes the items to delete");
    std::vector<UID> items;
    for (const std::wstring& argument : arguments)
    {
        const UID item = static_cast<UID>(std::stoul(argument));
        const ObjectType type = document.Contains(item) ? document.GetType(item) : ObjectType::Unknown;
        if (type != ObjectType::Frame && type != ObjectType::Group && type != ObjectType::Graphic)
            throw HostError("no page item " + std::to_string(item) + " in the document");
        items.push_back(item);
    }
    PageItems::DeleteItems(document, items);
}
} // namespace

CommandProcessor::CommandProcessor()
{
    Register(command_id::kSetItemName, "Set Item Name", SetItemName);
    Register(command_id::kDeleteItems, "Delete", DeleteItems);
}

void CommandProcessor::Register(CommandClassID id, std::string name, Body body)
{
    commands_[id] = {std::move(name), std::move(body)};
}

void CommandProcessor::Install(ICommandInterceptor* interceptor)
{
    if (interceptor == nullptr ||
        std::find(interceptors_.begin(), interceptors_.end(), interceptor) != interceptors_.end())
        return;
    interceptors_.push_back(interceptor);
    interceptor->InstallSelf();
}

void CommandProcessor::Deinstall(ICommandInterceptor* interceptor)
{
    const auto it = std::find(interceptors_.begin(), interceptors_.end(), interceptor);
    if (it == interceptors_.end())
        return;
    interceptors_.erase(it);
    interceptor->DeinstallSelf();
}

bool CommandProcessor::Process(Command& command)
{
    const auto entry = commands_.find(command.id);
    if (entry == commands_.end())
        throw HostError("no command of class " + std::to_string(command.id));
    if (command.document == nullptr)
        throw HostError("the command " + entry->second.name + " has no document");
    for (ICommandInterceptor* interceptor : std::vector<ICommandInterceptor*>(interceptors_))
        if (interceptor->InterceptProcessCommand(&command) != kInterceptNotHandled ||
            interceptor->InterceptExecuteImmediate(&command) != kInterceptNotHandled ||
            interceptor->InterceptDo(&command) != kInterceptNotHandled)
            return false;
    {
        CommandSequence sequence(*command.document, juce::String(entry->second.name));
        try
        {
            entry->second.body(*command.document, command.arguments);
        }
        catch (...)
        {
            sequence.Abort();
            throw;
        }
    }
    for (ICommandInterceptor* interceptor : std::vector<ICommandInterceptor*>(interceptors_))
        interceptor->InterceptCommandDone(&command);
    return true;
}
} // namespace host
