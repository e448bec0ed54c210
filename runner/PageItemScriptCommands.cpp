/*
 * Makes, fills, deletes and overrides page items from script words and prints the UIDs concerned.
 * Frame, delete and override each build a host::Command and send it through RunEdit, where it may
 * be refused; place calls host::Links directly inside a command sequence. Words that cannot be
 * used throw before an edit is sent, and a HostError from the edit is thrown on as
 * std::runtime_error with the action named in it.
 */
#include "runner/PageItemScriptCommands.h"

#include "common/TextConversions.h"
#include "host/files/HostFile.h"
#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/Commands.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/model/Links.h"
#include "host/model/PageItems.h"

#include <ostream>
#include <stdexcept>

namespace
{
// Negative values pass, since an item may lie left of or above its page; MakeFrame itself checks
// that sizes are above 0.
double Measure(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    if (s.isEmpty() || !s.containsOnly("-+.0123456789eE"))
        throw std::runtime_error("not a number: " + text);
    return s.getDoubleValue();
}

int64_t Whole(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    // Twelve digits always fit in 64 bits, so the conversion cannot overflow. A sign is refused,
    // so the result is never negative.
    if (s.isEmpty() || s.length() > 12 || !s.containsOnly("0123456789"))
        throw std::runtime_error("not a whole number: " + text);
    return s.getLargeIntValue();
}

host::Document& Front(RunnerScript::Context& context)
{
    if (auto* document = context.session.GetApplication().GetFrontDocument())
        return *document;
    throw std::runtime_error("no document is open");
}

} // namespace

// The word is either a UID in digits or "selected". A UID is returned as written, without checking
// that any document has it.
host::UID PageItemNamed(const std::string& word, host::Session& session)
{
    if (word != "selected")
        return static_cast<host::UID>(Whole(word));
    const auto& selection = session.GetApplication().GetSelection();
    // An empty selection is refused just as one of several items is, so front() below always has
    // an item.
    if (selection.size() != 1)
        throw std::runtime_error("\"selected\" needs one selected item, there are " +
                                 std::to_string(selection.size()));
    return selection.uids.front();
}

namespace
{
// The front document's page of the number (1 is the first).
host::UID PageNumbered(const host::Document& doc, const std::string& text)
{
    const std::vector<host::UID> pages = doc.GetAllPages();
    const int64_t number = Whole(text);
    // Whole lets "0" through, so the lower bound is needed here. With three pages, "3" gives index
    // 2 and "4" is refused.
    if (number < 1 || number > static_cast<int64_t>(pages.size()))
        throw std::runtime_error("the document has no page " + text + " (it has " +
                                 std::to_string(pages.size()) + ")");
    return pages[static_cast<std::size_t>(number - 1)];
}

// Through the command processor, as the user's own edits go: interceptors see them. False,
// with "<command>: refused" printed, when an interceptor took the edit over or it made nothing
// it should have.
bool RunEdit(host::Command& edit, RunnerScript::Context& context, const std::string& command,
             const std::string& doing, bool makesItems, std::ostream& out)
{
    try
    {
        // For an edit that makes items, true also promises that edit.made is not empty; callers
        // rely on this when they read its first element.
        if (host::SessionHooks::Of(context.session).commands.Process(edit) &&
            (!makesItems || !edit.made.empty()))
            return true;
    }
    catch (const host::HostError& e)
    {
        throw std::runtime_error("cannot " + doing + ": " + e.what());
    }
    // A refusal is printed and not thrown, so the caller returns normally.
    out << command << ": refused" << std::endl;
    return false;
}

void MakeFrame(const std::vector<std::string>& w, RunnerScript::Context& context, std::ostream& out)
{
    if (w[1] != "graphic" && w[1] != "text")
        throw std::runtime_error("a frame is graphic or text, not " + w[1]);
    host::Document& doc = Front(context);
    const host::UID page = PageNumbered(doc, w[2]);
    const double width = Measure(w[5]), height = Measure(w[6]);
    if (!(width > 0.0 && height > 0.0))
        throw std::runtime_error("a frame needs a width and a height above 0");
    // The script's X and Y count from the page's own corner: on a page that starts at 600, 0 the
    // point 36, 48 becomes 636, 48.
    const host::Bounds onPage = doc.GetBounds(page);
    const host::Bounds bounds(onPage.getX() + Measure(w[3]), onPage.getY() + Measure(w[4]), width, height);
    // The active layer, else the first one, as a new document's drawing goes.
    host::UID layer = host::PageItems::GetActiveLayer(doc);
    // In a document without layers the invalid UID stays and is passed on in the command.
    if (layer == host::kInvalidUID && !doc.GetLayers().empty())
        layer = doc.GetLayers().front();
    // The arguments go by position, all as text: the page's parent (not the page), the layer, x,
    // y, width, height and the kind of frame.
    host::Command edit{host::command_id::kCreateFrame,
                       &doc,
                       {std::to_wstring(doc.GetParent(page)), std::to_wstring(layer),
                        host::Command::MeasureArgument(bounds.getX()),
                        host::Command::MeasureArgument(bounds.getY()), host::Command::MeasureArgument(width),
                        host::Command::MeasureArgument(height), w[1] == "graphic" ? L"graphic" : L"text"}};
    if (RunEdit(edit, context, "frame", "make the frame", true, out))
        out << "frame: " << edit.made.front() << std::endl;
}

void PlaceInFrame(const std::vector<std::string>& w, RunnerScript::Context& context, std::ostream& out)
{
    host::Document& doc = Front(context);
    const host::UID frame = PageItemNamed(w[1], context.session);
    // Has to come before the conversion below, where c_str() would end the name at a NUL and so
    // point to a different file.
    host::HostFile::RefuseNulInName(w[2], "place");
    // A relative name starts from the working directory; an absolute path is used as it is.
    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(Utf8ToWide(w[2]).c_str()));
    if (!file.existsAsFile())
        throw std::runtime_error("no file " + file.getFullPathName().toStdString());
    host::UID placed = host::kInvalidUID;
    try
    {
        // The sequence lives only inside the try block, so it has ended before the UID is printed
        // or a failure is reported.
        host::CommandSequence sequence(doc, "Place");
        placed = host::Links::PlaceFile(doc, frame, file);
    }
    catch (const host::HostError& e)
    {
        throw std::runtime_error(std::string("cannot place ") + w[2] + ": " + e.what());
    }
    out << "place: " << placed << std::endl;
}

void DeleteItems(const std::vector<std::string>& w, RunnerScript::Context& context, std::ostream& out)
{
    host::Command edit{host::command_id::kDeleteItems, &Front(context), {}};
    // Every UID is converted before the command is processed, so one bad word stops the whole
    // delete.
    for (std::size_t i = 1; i < w.size(); ++i)
        edit.arguments.push_back(std::to_wstring(static_cast<host::UID>(Whole(w[i]))));
    // Deleting makes no items, so the empty edit.made is not taken for a refusal.
    if (!RunEdit(edit, context, "delete", "delete", false, out))
        return;
    out << "delete:";
    for (std::size_t i = 1; i < w.size(); ++i)
        out << " " << w[i];
    out << std::endl;
}

// The master item shown on the front document's page gets the page's own copy.
void OverrideMasterItem(const std::vector<std::string>& w, RunnerScript::Context& context, std::ostream& out)
{
    host::Document& doc = Front(context);
    // The page is given by its number and turned into a UID here, while the master item is given
    // by its UID already.
    host::Command edit{host::command_id::kOverrideMasterItem,
                       &doc,
                       {std::to_wstring(PageNumbered(doc, w[1])), std::to_wstring(Whole(w[2]))}};
    if (RunEdit(edit, context, "override", "override", true, out))
        out << "override: " << edit.made.front() << std::endl;
}
} // namespace

const std::map<std::string, std::pair<std::size_t, std::size_t>>& PageItemCommandArity()
{
    // The counts leave out the command word. The handlers index their words unchecked, so these
    // counts must hold before they run; frame needs all six of its arguments.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> arity = {
        {"frame", {6, 6}}, {"place", {2, 2}}, {"delete", {1, 1000}}, {"override", {2, 2}}};
    return arity;
}

void RunPageItemScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context,
                              std::ostream& out)
{
    const std::string& command = words.at(0);
    if (command == "frame")
        MakeFrame(words, context, out);
    else if (command == "place")
        PlaceInFrame(words, context, out);
    else if (command == "delete")
        DeleteItems(words, context, out);
    else if (command == "override")
        OverrideMasterItem(words, context, out);
    else
        throw std::runtime_error("unknown command " + command);
}
