/*
 * Reads a line-based script and plays it against the host session in slices. The whole text is
 * split and checked for known commands and argument counts before a line runs; RunUntilIdle then
 * carries out lines until one idles, quits or fails, or the caller's stop test holds. The object
 * keeps its place, a running wait's deadline and the clock offset between slices. A command that
 * sits in a dialog can have further slices run inside it, and these share the same place in the
 * script. A line is offered to the document commands first, then to the session commands, plug-in
 * hooks and command sets.
 */
#include "runner/RunnerScript.h"

#include "common/TextConversions.h"
#include "host/files/HostFile.h"
#include "runner/RunnerOptions.h"

#include "host/kernel/HostError.h"
#include "host/kernel/ScriptHooks.h"
#include "host/kernel/Session.h"
#include "host/kernel/SessionHooks.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/SessionTools.h"
#include "runner/HtmlEventScriptCommand.h"
#include "runner/LayoutScriptCommands.h"
#include "runner/LinkScriptCommands.h"
#include "runner/OutsideScriptCommands.h"
#include "runner/PageItemScriptCommands.h"
#include "runner/UiScriptCommands.h"
#include "session/TarvoSession.h"

#include <juce_core/juce_core.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{
// Command -> (fewest, most) arguments.
const std::map<std::string, std::pair<std::size_t, std::size_t>> kCommands = {
    {"new", {1, 2}},
    {"open", {1, 1}},
    {"select", {1, 1000}},
    {"action", {1, 1}},
    {"answer", {1, 1}},
    {"dialog", {1, 1}},
    {"choose", {1, 1000}},
    {"idle", {0, 1}},
    {"save", {0, 0}},
    {"saveas", {1, 1}},
    {"savecopy", {1, 1}},
    {"close", {0, 0}},
    {"notice", {2, 2}},
    {"name", {2, 1000}},
    {"later", {1, 1}},
    {"quit", {0, 0}},
    {"uicolour", {1, 1}},
    {"selecttext", {3, 3}},
    {"tool", {1, 1}},
    {"uiscaling", {1, 1}},
    {"waitfor", {2, 3}},
    // Served by the plug-in through a script hook.
    {"query", {2, 1000}},
    {"annot", {1, 1000}},
    {"vpath", {1, 1000}},
    // An HTML panel sends an event: type, extension id, data.
    {"htmlevent", {2, 1000}},
};

// The runner's own command sets beside the table above: each names its commands with their
// arities and carries them out.
struct CommandSet
{
    // A function instead of a reference to the table, so a table owned by another source file is
    // fetched when a line is looked up, not while the static array below is being set up.
    const std::map<std::string, std::pair<std::size_t, std::size_t>>& (*arity)();
    void (*run)(const std::vector<std::string>& words, RunnerScript::Context& context);
};

// The page item commands take their output stream as a parameter, so a small lambda gives them
// std::cout and fits them to the common signature. A command added to one of these sets needs no
// change here.
const CommandSet kCommandSets[] = {
    {UiCommandArity, RunUiScriptCommand},
    {LayoutCommandArity, RunLayoutScriptCommand},
    {PageItemCommandArity, [](const std::vector<std::string>& words, RunnerScript::Context& context)
     { RunPageItemScriptCommand(words, context, std::cout); }},
    {LinkCommandArity, RunLinkScriptCommand},
    {OutsideCommandArity, RunOutsideScriptCommand},
};

// Returns the first set, in array order, whose table has the command, or null. Parse uses it for
// the arity and ExecuteSessionCommand for the run, so both settle on the same set.
const CommandSet* SetOf(const std::string& command)
{
    for (const CommandSet& set : kCommandSets)
        if (set.arity().count(command) != 0)
            return &set;
    return nullptr;
}

// Reads a decimal number with an optional minus, or an unsigned hexadecimal one: "0x1F" gives 31
// and "-12" gives -12, while "-0x1F" is refused at its "x". Callers narrow the result themselves.
int64_t Number(const std::string& text)
{
    const juce::String s(Utf8ToWide(text).c_str());
    // A bare "0x" fails the length test and drops to the decimal check, which refuses it for its
    // "x".
    if (s.startsWithIgnoreCase("0x") && s.length() > 2 &&
        s.substring(2).containsOnly("0123456789abcdefABCDEF"))
        return s.substring(2).getHexValue64();
    const juce::String digits = s.startsWithChar('-') ? s.substring(1) : s;
    // The test for emptiness catches a lone "-", since containsOnly is true for an empty string.
    // Twelve digits at most keep a decimal count of seconds within 64 bits when WaitFor multiplies
    // it by 1000.
    if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 12)
        throw std::runtime_error("not a number: " + text);
    return s.getLargeIntValue();
}

// The line's words, split at blanks. A word that begins with a double quote runs to the next
// double quote, blanks included (a path with spaces); inside it \" and \\ stand for a quote and
// a backslash. Quotes inside a word (name="x") are the word's own.
std::vector<std::string> SplitWords(const std::string& line, const std::string& where)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (true)
    {
        while (at < line.size() && blank(line[at]))
            ++at;
        // A blank line gives no words. Parse skips such lines beforehand, so it can take the first
        // word without a test.
        if (at >= line.size())
            return words;
        std::string word;
        if (line[at] != '"')
        {
            while (at < line.size() && !blank(line[at]))
                word += line[at++];
            words.push_back(std::move(word));
            continue;
        }
        // Starts behind the opening quote and leaves the loop on the closing one. Two quotes with
        // nothing between them give an empty word, which still counts as an argument.
        for (++at;; ++at)
        {
            if (at >= line.size())
                throw std::runtime_error(where + ": a quoted word is not closed");
            if (line[at] == '"')
                break;
            // Skips the backslash only before a quote or another backslash, so the next step
            // appends the character it protects. Before other characters it stays: "a\b" keeps its
            // three characters.
            if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\'))
                ++at;
            word += line[at];
        }
        ++at;
        // Refuses text glued to a closing quote, such as "a"b, instead of splitting it into two
        // words.
        if (at < line.size() && !blank(line[at]))
            throw std::runtime_error(where + ": a quoted word must end at a blank");
        words.push_back(std::move(word));
    }
}

// Throws instead of returning null, so a command that needs a document ends with a message that
// RunUntilIdle completes with the script's line.
host::Document& Front(host::Session& session)
{
    if (auto* document = session.GetApplication().GetFrontDocument())
        return *document;
    throw std::runtime_error("no document is open");
}

juce::File AbsoluteFile(const std::string& path)
{
    // Checked before the conversion below, where c_str() would end the name at its first NUL and
    // so point to another file. The path is resolved when the line runs; getChildFile takes an
    // absolute one as it stands.
    host::HostFile::RefuseNulInName(path, "use");
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(Utf8ToWide(path).c_str()));
}

void SetInterfaceColour(host::Session& session, const std::string& text)
{
    session.GetInterfaceColours().SetPanelColour(ParseInterfaceColour(text));
}

// The host's text and pointer tools, or a plug-in's tool by the end of its name key: "annotselect"
// is the tool named "...kAnnotSelectToolStringKey".
void ChooseTool(host::Session& session, const std::string& name)
{
    // Zero stands for "not found yet": the two host names settle the tool here, and other names go
    // on to the tool box lookup.
    host::ToolClass tool = name == "text"      ? host::kTextToolClass
                           : name == "pointer" ? host::kPointerToolClass
                                               : 0;
    if (tool == 0)
        tool = host::SessionTools::Of(session).toolBox.FindToolByName("k" + name + "ToolStringKey");
    if (tool == 0)
        throw std::runtime_error("no tool " + name + " (text, pointer or a plug-in's tool)");
    const host::ScopedExecutionContext scope(session);
    host::SessionTools::ActivateTool(session, tool);
}

// Commands that queue answers come through here, because without a scripted front end there is no
// queue to put them in. The other users of context.scripted accept null.
host::ScriptedFrontEnd& Scripted(RunnerScript::Context& context)
{
    if (context.scripted == nullptr)
        throw std::runtime_error("answers can only be scripted with --headless or --script");
    return *context.scripted;
}
} // namespace

RunnerScript RunnerScript::Load(const std::filesystem::path& file)
{
    // Binary mode keeps a '\r' at the end of lines written on Windows; Parse and SplitWords treat
    // it as a blank.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open the script " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Stops at the first bad line, so a script with a mistake near its end is refused before its first
// command has changed anything.
RunnerScript RunnerScript::Parse(const std::string& text, const std::string& name)
{
    RunnerScript script;
    script.name_ = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw))
    {
        // Counts blank and comment lines too, so the numbers in messages match those of a text
        // editor. A '#' starts a comment only as the first character after blanks; further on it
        // belongs to its word.
        ++number;
        if (const auto first = raw.find_first_not_of(" \t\r");
            first == std::string::npos || raw[first] == '#')
            continue;
        Line line{number, SplitWords(raw, name + ":" + std::to_string(number))};
        // The runner loads its script before the plug-in, when no hook can be asked yet. A command
        // served by a hook must therefore have its arity in kCommands, or it is refused here as
        // unknown.
        const std::pair<std::size_t, std::size_t>* arity = nullptr;
        if (auto it = kCommands.find(line.words.front()); it != kCommands.end())
            arity = &it->second;
        else if (const CommandSet* set = SetOf(line.words.front()))
            arity = &set->arity().at(line.words.front());
        const std::size_t count = line.words.size() - 1;
        if (arity == nullptr)
            throw std::runtime_error(name + ":" + std::to_string(number) + ": unknown command " +
                                     line.words.front());
        // Checks the count alone. "waitfor file 5" passes with two arguments, and WaitFor judges
        // the form when the line runs.
        if (count < arity->first || count > arity->second)
            throw std::runtime_error(name + ":" + std::to_string(number) +
                                     ": wrong number of arguments for " + line.words.front());
        script.lines_.push_back(std::move(line));
    }
    return script;
}

// Returns Idle or Quit when a line asks for it, and Continue when the script ends or stop holds.
// The stop test may be empty; it is asked before each line, so it does not interrupt a running
// command.
RunnerScript::Outcome RunnerScript::RunUntilIdle(Context& context, long& idleTicks,
                                                 const std::function<bool()>& stop)
{
    while (!AtEnd() && !(stop && stop()))
    {
        // Moves on before the line runs: a slice started from inside this command's dialog must
        // begin at the following line, and WaitFor steps back by one to repeat its own.
        const Line& line = lines_[next_++];
        try
        {
            const Outcome outcome = Execute(line, context, idleTicks);
            if (outcome != Outcome::Continue)
                return outcome;
        }
        catch (const std::exception& e)
        {
            // Adds the script's name, the line and the command, as in "demo.txt:7: select: not a
            // number: x".
            throw std::runtime_error(name_ + ":" + std::to_string(line.number) + ": " + line.words.front() +
                                     ": " + e.what());
        }
    }
    return Outcome::Continue;
}

// Tests the condition once per call and does not block. While it fails, the line is put back and
// the script idles a tick, so the host's own work can bring the condition about. The deadline is
// set at the first failed test, and the condition is looked at before the deadline, so a late
// arrival still counts. With 0 seconds there is thus still a second test.
RunnerScript::Outcome RunnerScript::WaitFor(const Line& line, Context& context, long& idleTicks)
{
    host::Application& app = context.session.GetApplication();
    // "waitfor document SECONDS", "waitfor companion SECONDS", "waitfor dialog SECONDS",
    // "waitfor file PATH SECONDS" (a path relative to the working folder) or "waitfor NAME SECONDS"
    // for a condition a plug-in serves ("thumbnails").
    const std::string& what = line.words[1];
    const std::string& seconds = line.words.back();
    bool arrived = false;
    std::string missing;
    if (what == "document" && line.words.size() == 3)
    {
        arrived = app.GetFrontDocument() != nullptr;
        missing = "no document opened";
    }
    else if (what == "companion" && line.words.size() == 3)
    {
        arrived = CompanionsEnded();
        missing = "the companion did not end";
    }
    else if (what == "dialog" && line.words.size() == 3)
    {
        arrived = host::ComponentDriver::FrontDialog() != nullptr;
        missing = "no dialog opened";
        // One that opens meanwhile, from a callback or for another thread's error, stays open for
        // the next lines as one a command opens does.
        if (context.scripted != nullptr)
            context.scripted->SetAwaitingDialog(!arrived);
    }
    else if (what == "file" && line.words.size() == 4)
    {
        arrived = AbsoluteFile(line.words[2]).exists();
        missing = line.words[2] + " did not appear";
    }
    else if (const auto* condition = host::ScriptHooks::Instance().FindCondition(what);
             condition != nullptr && line.words.size() == 3)
    {
        arrived = condition->holds();
        missing = condition->missing;
    }
    else
        throw std::runtime_error(
            "waitfor takes document SECONDS, companion SECONDS, dialog SECONDS, file PATH "
            "SECONDS or a condition a plug-in serves");
    if (arrived)
    {
        // One deadline serves all waits, so it is cleared on success as well as on timeout;
        // otherwise the next waitfor would inherit it.
        waitDeadline_.reset();
        return Outcome::Continue;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!waitDeadline_)
        waitDeadline_ = now + std::chrono::milliseconds(static_cast<int64_t>(Number(seconds) * 1000));
    else if (now > *waitDeadline_)
    {
        // Ends the wait for a dialog as well, so that one opening later is not held open for a
        // script that has given up.
        waitDeadline_.reset();
        if (context.scripted != nullptr)
            context.scripted->SetAwaitingDialog(false);
        throw std::runtime_error(missing + " within " + seconds + " seconds");
    }
    // The same line again after one tick.
    --next_;
    // The runner counts this down in the same tick, so one round of idle tasks lies between two
    // tests.
    idleTicks = 1;
    return Outcome::Idle;
}

// An empty result from the first function means that it does not know the command and has done
// nothing, so the second may try. A name known to the first therefore wins over a plug-in's hook.
RunnerScript::Outcome RunnerScript::Execute(const Line& line, Context& context, long& idleTicks)
{
    if (const std::optional<Outcome> outcome = ExecuteDocumentCommand(line, context, idleTicks))
        return *outcome;
    return ExecuteSessionCommand(line, context, idleTicks);
}

std::optional<RunnerScript::Outcome> RunnerScript::ExecuteDocumentCommand(const Line& line, Context& context,
                                                                          long& idleTicks)
{
    const std::string& command = line.words[0];
    const auto arg = [&](std::size_t i) -> const std::string& { return line.words.at(i); };
    host::Application& app = context.session.GetApplication();

    if (command == "new")
        app.NewDocument(Utf8ToWide(arg(1)), line.words.size() > 2 ? static_cast<int>(Number(arg(2))) : 1);
    else if (command == "open")
        app.OpenDocument(AbsoluteFile(arg(1)));
    else if (command == "select")
    {
        // Collects the numbers first, so a bad one among them leaves the selection as it was.
        std::vector<host::UID> items;
        for (std::size_t i = 1; i < line.words.size(); ++i)
            items.push_back(static_cast<host::UID>(Number(arg(i))));
        app.SetSelection(items);
    }
    else if (command == "action")
    {
        // A dialog the action opens stays open for the script's next lines.
        host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
        // While DoAction waits in a live dialog, the runner's ticks can play the script's
        // following lines, so the script may stand several lines further on when this call
        // returns.
        if (!context.session.GetActions().DoAction(static_cast<host::ActionID>(Number(arg(1)))))
            throw std::runtime_error("the action is disabled");
    }
    else if (command == "answer")
        Scripted(context).QueueAlertAnswer(static_cast<int>(Number(arg(1))));
    else if (command == "dialog")
        Scripted(context).QueueDialogAnswer(static_cast<int>(Number(arg(1))));
    else if (command == "choose")
    {
        // Several paths answer one chooser of several files; "cancel" alone cancels it.
        std::vector<juce::File> files;
        // "choose cancel" queues an empty list. With a second word, as in "choose cancel b.txt",
        // "cancel" is a file name like the other.
        if (line.words.size() > 2 || arg(1) != "cancel")
            for (std::size_t i = 1; i < line.words.size(); ++i)
                files.push_back(AbsoluteFile(arg(i)));
        Scripted(context).QueueFileAnswer(std::move(files));
    }
    else if (command == "idle")
    {
        // "idle 5" lets five regular ticks run their idle tasks before the next line, the current
        // tick included.
        idleTicks = line.words.size() > 1 ? static_cast<long>(Number(arg(1))) : 1;
        return Outcome::Idle;
    }
    else if (command == "save")
        app.SaveDocument(Front(context.session));
    else if (command == "saveas")
        app.SaveDocumentAs(Front(context.session), AbsoluteFile(arg(1)));
    else if (command == "savecopy")
        app.SaveACopy(Front(context.session), AbsoluteFile(arg(1)));
    else if (command == "close")
        app.CloseDocument(Front(context.session));
    else if (command == "name")
    {
        // Joins the remaining words with single spaces, so runs of blanks in the line shrink to
        // one; a quoted name keeps them.
        std::string name = arg(2);
        for (std::size_t i = 3; i < line.words.size(); ++i)
            name += " " + arg(i);
        // Through the command processor, as the host's edits go: interceptors see it.
        host::Command edit{host::command_id::kSetItemName,
                           &Front(context.session),
                           {std::to_wstring(static_cast<host::UID>(Number(arg(1)))), Utf8ToWide(name)}};
        host::SessionHooks::Of(context.session).commands.Process(edit);
    }
    else if (command == "selecttext")
        app.SetTextSelection(static_cast<host::UID>(Number(arg(1))), static_cast<int>(Number(arg(2))),
                             static_cast<int>(Number(arg(3))));
    else if (command == "tool")
        ChooseTool(context.session, arg(1));
    else
        return std::nullopt;
    return Outcome::Continue;
}

// Tries the names built in here first, then a plug-in's hook. A name that is in kCommands but has
// no hook gets its own message, which tells a plug-in that does not serve the command from a
// misspelt one. The command sets come last.
RunnerScript::Outcome RunnerScript::ExecuteSessionCommand(const Line& line, Context& context, long& idleTicks)
{
    const std::string& command = line.words[0];
    const auto arg = [&](std::size_t i) -> const std::string& { return line.words.at(i); };

    if (command == "later")
    {
        // The host's idle clock runs ahead of the wall clock from now on.
        clockAhead_ += std::chrono::minutes(Number(arg(1)));
        // The clock holds a copy of the offset, so it does not depend on this object's life.
        // Offsets add up: "later 10" and then "later 5" put it 15 minutes ahead. WaitFor reads the
        // steady clock directly, so its deadlines do not move.
        context.session.GetIdleTasks().SetClock([ahead = clockAhead_]
                                                { return std::chrono::steady_clock::now() + ahead; });
    }
    else if (command == "notice")
    {
        const auto id = static_cast<int32_t>(Number(arg(2)));
        if (arg(1) == "checkin")
            context.tarvoSession.Notices().PostCheckin(id);
        else if (arg(1) == "killuser")
            context.tarvoSession.Notices().PostKillUser(id);
        else
            throw std::runtime_error("notices are checkin or killuser, not " + arg(1));
    }
    else if (command == "uicolour")
        SetInterfaceColour(context.session, arg(1));
    else if (command == "uiscaling")
    {
        const double value = juce::String(Utf8ToWide(arg(1)).c_str()).getDoubleValue();
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        // Text that is no number reads as 0 and falls below the range.
        if (!(value >= 1.0 && value <= 4.0))
            throw std::runtime_error("the UI scaling is a number from 1 to 4, not " + arg(1));
        context.session.GetSettings().SetUIScaling(value);
    }
    else if (command == "waitfor")
        return WaitFor(line, context, idleTicks);
    else if (command == "quit")
        return Outcome::Quit;
    else if (command == "htmlevent")
        RunHtmlEventCommand(context.session, line.words);
    else if (const auto* hook = host::ScriptHooks::Instance().Find(command))
    {
        // A dialog the command opens stays open for the script's next lines, as with ui commands.
        host::ScriptedFrontEnd::LiveDialogScope live(context.scripted);
        (*hook)(line.words, std::cout);
    }
    else if (kCommands.count(command) != 0)
        throw std::runtime_error("no plug-in serves " + command);
    else if (const CommandSet* set = SetOf(command))
        set->run(line.words, context);
    else
        throw std::runtime_error("unknown command " + command);
    return Outcome::Continue;
}
