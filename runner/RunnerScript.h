#pragma once
// The runner's script: one command per line, run in order between idle ticks.
//
//   new NAME [PAGES]         a new document, which becomes the front document
//   open PATH                open a document
//   select UID...            select items in the front document
//   action ID                trigger an action by ID (decimal or 0x...)
//   answer N                 the next alert is answered with button N (1 = first)
//   dialog N                 the next modal dialog ends with result code N
//   choose PATH | cancel     the next file chooser gives PATH, or is cancelled
//   idle [N]                 pump N idle ticks (default 1) before the next command
//   save | saveas PATH | savecopy PATH | close
//   name UID TEXT...         names an item of the front document (an edit, as a user makes one)
//   later MINUTES            the host's idle clock moves MINUTES ahead (an interval has passed)
//   notice checkin DOCID     the server's notice that a document was checked in
//   notice killuser USERID   the server's notice that a user is disconnected
//   uicolour 0xRRGGBB        the host's interface colour from now on (the next idle call shows it)
//   selecttext FRAME START END  select the text [START, END) of the text frame's story
//   tool text | pointer      the active tool of the tool box
//   uiscaling V              the host's UI scaling preference (1 to 4)
//   waitfor document SECONDS idle until a document is in front; fails after SECONDS
//   waitfor companion SECONDS   idle until the companions the script started have ended
//   waitfor dialog SECONDS   idle until a dialog is open (one a command's server call opens, for one)
//   waitfor file PATH SECONDS   idle until the file exists
//   waitfor NAME SECONDS     idle until a condition that a plug-in serves holds ("thumbnails")
//   companion ..., standin ...: see OutsideScriptCommands.h
//   quit
//   query run ID [FIRST] [VALUES]  runs a stored query as a panel does (served by the plug-in)
//   ui ..., palette ..., snapshot ..., menu PATH, menus: see UiScriptCommands.h
//   linkspanel ..., linksignal ...: see LinkScriptCommands.h
//   vpath path ID | tag TEXT... | import   the import palette (served by the plug-in)
//
// Blank lines and lines starting with '#' are skipped.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host
{
class Application;
class Session;
class ScriptedFrontEnd;
} // namespace host
namespace tarvo::session
{
class TarvoSession;
}
struct UiScriptEnvironment;

class RunnerScript
{
public:
    struct Line
    {
        int number = 0;
        std::vector<std::string> words;
    };

    // Throws std::runtime_error for a file that cannot be read or a command it does not know.
    static RunnerScript Load(const std::filesystem::path& file);
    static RunnerScript Parse(const std::string& text, const std::string& name);

    bool AtEnd() const { return next_ >= lines_.size(); }

    struct Context
    {
        host::Session& session;
        tarvo::session::TarvoSession& tarvoSession;
        host::ScriptedFrontEnd* scripted;  // null with an interactive front end
        UiScriptEnvironment* ui = nullptr; // the windows and menus the ui commands act on
    };
    enum class Outcome
    {
        Continue,
        Idle,
        Quit,
    };
    // Runs commands up to the next idle or quit. idleTicks receives the ticks asked for.
    // Throws std::runtime_error naming the line at fault. A run started inside a modal dialog
    // that a command opened ends once stop answers true, so that the command can go on.
    Outcome RunUntilIdle(Context& context, long& idleTicks, const std::function<bool()>& stop = {});

private:
    Outcome Execute(const Line& line, Context& context, long& idleTicks);
    // The commands on the host's documents, selection, dialogs and tools; none when it is not one.
    std::optional<Outcome> ExecuteDocumentCommand(const Line& line, Context& context, long& idleTicks);
    // The commands on the session and its clock, the plug-in's script hooks and the command sets.
    Outcome ExecuteSessionCommand(const Line& line, Context& context, long& idleTicks);
    Outcome WaitFor(const Line& line, Context& context, long& idleTicks);

    std::string name_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::optional<std::chrono::steady_clock::time_point> waitDeadline_;
    std::chrono::minutes clockAhead_{0};
};
