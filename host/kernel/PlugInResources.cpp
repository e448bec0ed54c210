/*
 * Turns a plug-in's XML resource file into the lists that PlugInHost and PlugInHooks bind from.
 * FileFor works out the path, Load reads the text, and Parse sorts the root's children by tag,
 * with the helpers reading numbers and nested elements. Within a list the order of the file is
 * kept, which sets the order of start-up and binding; the order between different kinds is lost. A
 * malformed ID or an unknown element under the root throws HostError, so the caller gets a whole
 * result or none. Whether an implementation exists is not checked here but when it is bound.
 */
#include "host/kernel/PlugInResources.h"

#include "host/kernel/HostError.h"
#include "host/kernel/TextFromBytes.h"

namespace host
{
namespace
{
// Reads a required unsigned number, hexadecimal with 0x in front and decimal without. "0x186200"
// gives 1597952 and "650" gives 650; "18620C" is refused because the C needs the prefix, and so is
// a minus sign. A leading zero does not mean octal: "010" is ten.
uint32_t Number(const juce::XmlElement& element, const char* attribute)
{
    // An absent attribute reads as an empty string, so absent and blank ones end in the same
    // error.
    const juce::String text = element.getStringAttribute(attribute).trim();
    if (text.isEmpty())
        throw HostError("resource element <" + element.getTagName().toStdString() + "> has no " + attribute);
    if (text.startsWithIgnoreCase("0x"))
    {
        const juce::String digits = text.substring(2);
        // containsOnly is true for an empty string, so a bare "0x" needs the test of its own.
        if (digits.isEmpty() || !digits.containsOnly("0123456789abcdefABCDEF"))
            throw HostError("bad number " + text.toStdString() + " in the resource file");
        return static_cast<uint32_t>(digits.getHexValue64());
    }
    if (!text.containsOnly("0123456789"))
        throw HostError("bad number " + text.toStdString() + " in the resource file");
    // Read as 64 bits because values above 2147483647, such as 4294967295, do not fit a signed
    // 32-bit integer. The cast then keeps the low 32 bits.
    return static_cast<uint32_t>(text.getLargeIntValue());
}

// JUCE's pointer belongs to the string it came from; the return value holds a copy of the
// characters, so it can outlive the XML element.
std::wstring Wide(const juce::String& text)
{
    return text.toWideCharPointer();
}

// Reads the flavour, the handler's implementation and the interfaces that go with it on the same
// host object.
DataExchangeHandlerBinding ExchangeHandler(const juce::XmlElement& element)
{
    const juce::String code = element.getStringAttribute("flavor");
    // Restricting the code to these characters means each one fits in a byte, which the packing
    // below relies on.
    if (code.length() != 4 ||
        !code.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"))
        throw HostError("a flavour is four letters or digits, not " + code.toStdString());
    DataExchangeHandlerBinding binding;
    // Packs the characters with the first in the highest byte. "DAMF" is 0x44, 0x41, 0x4D, 0x46
    // and becomes 0x44414D46.
    for (int i = 0; i < 4; ++i)
        binding.flavor = (binding.flavor << 8) | static_cast<PMFlavor>(code[i]);
    binding.handler = Number(element, "implementation");
    for (auto* child : element.getChildWithTagNameIterator("Interface"))
        binding.interfaces.emplace_back(Number(*child, "id"), Number(*child, "implementation"));
    return binding;
}

// The interfaces a host object carries beside its main implementation.
std::vector<std::pair<InterfaceID, ImplementationID>> Interfaces(const juce::XmlElement& element)
{
    std::vector<std::pair<InterfaceID, ImplementationID>> interfaces;
    for (auto* child : element.getChildIterator())
    {
        // A misspelt tag stops the load here instead of leaving a tool or tracker without an
        // interface it expects.
        if (!child->hasTagName("Interface"))
            throw HostError("unknown <" + element.getTagName().toStdString() + "> element <" +
                            child->getTagName().toStdString() + ">");
        // The order of the file is kept, and PlugInHooks::Make adds a tool's interfaces in that
        // order.
        interfaces.emplace_back(Number(*child, "id"), Number(*child, "implementation"));
    }
    return interfaces;
}

// Builds one table from error codes to string keys. The key is only stored here; its text comes
// from elsewhere, such as a String element.
ErrorStrings::Table StringTable(const juce::XmlElement& element)
{
    ErrorStrings::Table table;
    for (auto* child : element.getChildIterator())
    {
        if (!child->hasTagName("Error"))
            throw HostError("unknown string table element <" + child->getTagName().toStdString() + ">");
        const juce::String key = child->getStringAttribute("key");
        if (key.isEmpty())
            throw HostError("resource element <Error> has no key");
        // A code that appears twice keeps the later key.
        table[static_cast<ErrorCode>(Number(*child, "code"))] = Wide(key);
    }
    return table;
}

// Reads a dialog with its widgets in file order. The title may be empty, and a dialog without
// widgets is accepted.
DialogResource Dialog(const juce::XmlElement& element)
{
    DialogResource dialog;
    dialog.name = Wide(element.getStringAttribute("name"));
    // The name is required because the dialog manager removes dialogs by it.
    if (dialog.name.empty())
        throw HostError("resource element <Dialog> has no name");
    dialog.title = Wide(element.getStringAttribute("title"));
    dialog.controller = Number(element, "controller");
    // The current value is passed as the fallback, so a dialog that gives no width or height keeps
    // the defaults of DialogResource.
    dialog.width = element.getIntAttribute("width", dialog.width);
    dialog.height = element.getIntAttribute("height", dialog.height);
    for (auto* child : element.getChildIterator())
    {
        if (!child->hasTagName("Widget"))
            throw HostError("unknown dialog element <" + child->getTagName().toStdString() + ">");
        dialog.widgets.push_back({Number(*child, "id"), Number(*child, "view")});
    }
    return dialog;
}
} // namespace

// Some attributes are optional: without a name the plug-in's name is empty, and a Palette falls
// back to 0 for dragSource and to 260 by 360 for its size.
PlugInResources PlugInResources::Parse(const juce::String& xml)
{
    auto root = juce::parseXML(xml);
    // parseXML returns null for text that is not well-formed XML, so that case and a wrong root
    // element give the same error.
    if (root == nullptr || !root->hasTagName("PlugInResources"))
        throw HostError("not a plug-in resource file");
    PlugInResources resources;
    resources.name = root->getStringAttribute("name").toStdString();
    resources.id = Number(*root, "id");
    // Each child is matched by tag and added to the list for its kind, so repeated elements pile
    // up. String tables differ: they are stored by ID, and a later table with the same ID replaces
    // the earlier one.
    for (auto* element : root->getChildIterator())
    {
        if (element->hasTagName("Service"))
        {
            const juce::String kind = element->getStringAttribute("kind");
            // The comparison is case-sensitive, as it is for the add-in targets below.
            if (kind == "StartupShutdown")
                resources.startupServices.push_back(Number(*element, "implementation"));
            else if (kind == "ErrorString")
                resources.errorStringServices.push_back(Number(*element, "implementation"));
            else
                throw HostError("unknown service kind " + kind.toStdString());
        }
        else if (element->hasTagName("StringTable"))
            resources.stringTables[static_cast<int32_t>(Number(*element, "id"))] = StringTable(*element);
        else if (element->hasTagName("AddIn"))
        {
            const auto target = element->getStringAttribute("to");
            // PlugInHost::AddInTarget treats names it does not know as the session, so a mistyped
            // target has to be caught here.
            if (target != "Session" && target != "Application" && target != "Workspace" &&
                target != "Document")
                throw HostError("unknown add-in target " + target.toStdString());
            // The braces fill the struct in the order its members are declared, here and in the
            // branches below. Several of those members are plain numeric IDs, so swapping two of
            // them in the header could still compile and put the values in the wrong places.
            resources.addIns.push_back(
                {target.toStdString(), Number(*element, "interface"), Number(*element, "implementation")});
        }
        else if (element->hasTagName("Responder"))
            resources.responders.push_back(
                {Number(*element, "provider"), Number(*element, "implementation")});
        else if (element->hasTagName("ServiceProvider"))
            resources.serviceProviders.push_back(
                {Number(*element, "provider"), Number(*element, "implementation")});
        else if (element->hasTagName("TextAdornment"))
            resources.textAdornments.push_back(
                {Number(*element, "implementation"), Number(*element, "attribute")});
        else if (element->hasTagName("CommandInterceptor"))
            resources.commandInterceptors.push_back(Number(*element, "implementation"));
        else if (element->hasTagName("DataExchangeHandler"))
            resources.dataExchangeHandlers.push_back(ExchangeHandler(*element));
        else if (element->hasTagName("DragDropTargetFlavorHelper"))
            resources.dropTargetHelpers.push_back(Number(*element, "implementation"));
        else if (element->hasTagName("Tool"))
            resources.tools.push_back(
                {Number(*element, "class"), Number(*element, "implementation"), Interfaces(*element)});
        else if (element->hasTagName("TrackerRegister"))
            resources.trackerRegisters.push_back(Number(*element, "implementation"));
        else if (element->hasTagName("Tracker"))
            resources.trackers.push_back(
                {Number(*element, "class"), Number(*element, "implementation"), Interfaces(*element)});
        else if (element->hasTagName("Action"))
            resources.actions.push_back(
                {ActionInfo{Number(*element, "id"), Wide(element->getStringAttribute("name")),
                            Wide(element->getStringAttribute("menu"))},
                 Number(*element, "component")});
        else if (element->hasTagName("Palette"))
            resources.palettes.push_back(
                {Wide(element->getStringAttribute("name")), Wide(element->getStringAttribute("title")),
                 Number(*element, "panel"), Number(*element, "view"),
                 element->hasAttribute("dragSource") ? Number(*element, "dragSource") : 0,
                 element->getIntAttribute("width", 260), element->getIntAttribute("height", 360)});
        else if (element->hasTagName("Dialog"))
            resources.dialogs.push_back(Dialog(*element));
        else if (element->hasTagName("String"))
            resources.strings.emplace_back(Wide(element->getStringAttribute("key")),
                                           Wide(element->getStringAttribute("text")));
        else
            throw HostError("unknown resource element <" + element->getTagName().toStdString() + ">");
    }
    return resources;
}

PlugInResources PlugInResources::Load(const juce::File& file)
{
    // This is false for a directory as well, so a folder with the right name counts as missing.
    if (!file.existsAsFile())
        throw HostError("the plug-in resource file " + file.getFullPathName().toStdString() + " is missing");
    return Parse(ReadTextFile(file));
}

// Only the last extension is cut and only a lower-case lib prefix is dropped. "libPaint.2.so"
// becomes "Paint.2.rsc", while "Paint.so" becomes "Paint.rsc". The result is not checked for
// existence; Load does that.
juce::File PlugInResources::FileFor(const juce::File& library)
{
    juce::String name = library.getFileNameWithoutExtension();
    if (name.startsWith("lib"))
        name = name.substring(3);
    return library.getSiblingFile(name + ".rsc");
}
} // namespace host
