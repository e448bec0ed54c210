/*
 * Runs document edits chosen by class ID, with their arguments passed as text. The constructor
 * registers the host's four bodies, each of which reads its arguments and then changes the
 * command's document. Process finds the body and offers the command to the installed interceptors;
 * if none takes it, the body runs inside a CommandSequence, so that a throw undoes the edit.
 * Interceptors hear of the finished command before that sequence closes. The UIDs of new items
 * come back in the command's made list.
 */
#include "host/kernel/Commands.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/model/MasterItems.h"
#include "host/model/PageItems.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace host
{
namespace
{
void SetItemName(Command& command)
{
    Document& document = *command.document;
    const std::vector<std::wstring>& arguments = command.arguments;
    if (arguments.size() != 2)
        throw HostError("the item name command takes an item and a name");
    const UID item = static_cast<UID>(std::stoul(arguments[0]));
    if (document.GetType(item) == ObjectType::Unknown)
        throw HostError("no object " + std::to_string(item) + " in the document");
    document.SetObjectName(item, arguments[1]);
}

void DeleteItems(Command& command)
{
    Document& document = *command.document;
    const std::vector<std::wstring>& arguments = command.arguments;
    if (arguments.empty())
        throw HostError("the delete command takes the items to delete");
    std::vector<UID> items;
    // The whole list is checked before the first deletion, so one UID that is not a frame, group
    // or graphic refuses the command with the document unchanged.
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

// Measures travel as text in the "C" locale, whatever the user's is.
double Measure(const std::wstring& text)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    // The whole text has to be one finite number: "12.5" reads to the end and passes, while "12.5
    // mm" or "12,5" stops early, leaves eof unset and is refused.
    if (text.empty() || stream.fail() || !stream.eof() || !std::isfinite(value))
        throw HostError("not a measure: " + juce::String(text.c_str()).toStdString());
    return value;
}

void CreateFrame(Command& command)
{
    static const std::map<std::wstring, FrameContent> contents = {{L"graphic", FrameContent::Graphic},
                                                                  {L"text", FrameContent::Text},
                                                                  {L"unassigned", FrameContent::Unassigned}};
    Document& document = *command.document;
    const std::vector<std::wstring>& arguments = command.arguments;
    // Checking the content name here keeps contents.at below from throwing std::out_of_range.
    if (arguments.size() != 7 || !contents.contains(arguments[6]))
        throw HostError("the frame command takes a spread, a layer, its bounds and its content");
    const UID spread = static_cast<UID>(std::stoul(arguments[0]));
    const UID layer = static_cast<UID>(std::stoul(arguments[1]));
    if (!document.Contains(spread) || document.GetType(spread) != ObjectType::Spread)
        throw HostError("no spread " + std::to_string(spread) + " in the document");
    const Bounds bounds(Measure(arguments[2]), Measure(arguments[3]), Measure(arguments[4]),
                        Measure(arguments[5]));
    if (!(bounds.getWidth() > 0.0 && bounds.getHeight() > 0.0))
        throw HostError("a frame needs a width and a height above 0");
    command.made.push_back(document.CreateFrame(spread, layer, bounds, contents.at(arguments[6])));
}

void OverrideMasterItem(Command& command)
{
    if (command.arguments.size() != 2)
        throw HostError("the master override command takes a page and a master item");
    const UID page = static_cast<UID>(std::stoul(command.arguments[0]));
    const UID item = static_cast<UID>(std::stoul(command.arguments[1]));
    command.made.push_back(MasterItems::Override(*command.document, page, item));
}
} // namespace

std::wstring Command::MeasureArgument(double value)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    // max_digits10 is 17 for an IEEE double: 0.1 goes out as 0.10000000000000001, which Measure
    // reads back as the very same double. The stream's default of 6 digits would turn 1234.5678
    // into 1234.57.
    stream.precision(std::numeric_limits<double>::max_digits10);
    stream << value;
    return stream.str();
}

CommandProcessor::CommandProcessor()
{
    Register(command_id::kSetItemName, "Set Item Name", SetItemName);
    Register(command_id::kDeleteItems, "Delete", DeleteItems);
    Register(command_id::kCreateFrame, "Create Frame", CreateFrame);
    Register(command_id::kOverrideMasterItem, "Override Master Item", OverrideMasterItem);
}

void CommandProcessor::Register(CommandClassID id, std::string name, Body body)
{
    // A second registration under the same ID replaces the first, even for the host's own
    // commands.
    commands_[id] = {std::move(name), std::move(body)};
}

void CommandProcessor::Install(ICommandInterceptor* interceptor)
{
    // Null and repeated installs are ignored, so InstallSelf is called once for each stay in the
    // list and no interceptor is entered twice.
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
    // Taken out before DeinstallSelf, so code called from there already finds the interceptor gone
    // from the list and the count.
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
    // Walks a copy, since an interceptor may install or deinstall others while it is asked, which
    // would invalidate iterators of the live list. Each is asked three questions in this order;
    // the first answer other than kInterceptNotHandled ends the round, so neither the remaining
    // questions nor the later interceptors are reached.
    for (ICommandInterceptor* interceptor : std::vector<ICommandInterceptor*>(interceptors_))
        if (interceptor->InterceptProcessCommand(&command) != kInterceptNotHandled ||
            interceptor->InterceptExecuteImmediate(&command) != kInterceptNotHandled ||
            interceptor->InterceptDo(&command) != kInterceptNotHandled)
            return false;
    {
        // Opened only now, so a command that an interceptor took over opens no sequence here.
        CommandSequence sequence(*command.document, juce::String(entry->second.name));
        try
        {
            // Lets the same Command be run again without reporting the items of its earlier run.
            command.made.clear();
            entry->second.body(command);
        }
        catch (...)
        {
            // Abort takes back what the body did; the sequence itself is ended by its destructor
            // as the exception leaves the block.
            sequence.Abort();
            throw;
        }
        // Told while the step is still open, as the edit is made: what they note of the
        // document's undo history is where it stood before the command.
        for (ICommandInterceptor* interceptor : std::vector<ICommandInterceptor*>(interceptors_))
            interceptor->InterceptCommandDone(&command);
    }
    return true;
}
} // namespace host
