/*
 * Turns the command line's words into a RunnerOptions value, reading left to right, so a repeated
 * option keeps its last value. Parse reports a problem by throwing std::invalid_argument, and the
 * caller then gets no half-filled value. Paths are only recorded; opening the files is left to the
 * code that uses them.
 */
#include "runner/RunnerOptions.h"

#include <stdexcept>

const char* RunnerOptions::Usage()
{
    return "usage: tarvo-host [--headless] [--config-home DIR] [--session FILE] [--script FILE] [--ticks N]\n"
           "                  [--plugin PATH]\n"
           "  --headless       no windows; alerts and dialogs are answered by the script\n"
           "  --config-home    the configuration folder (XDG_CONFIG_HOME) for this run\n"
           "  --session        session file; without it: server mode, user 1 \"tarvo\", session 1,\n"
           "                   every privilege\n"
           "  --script         commands to run, one per line (see README.md)\n"
           "  --ticks          stop after N idle ticks\n"
           "  --plugin         the plug-in library (default: the one built beside the runner)\n";
}

RunnerOptions RunnerOptions::Parse(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultPlugin)
{
    RunnerOptions options;
    options.plugin = defaultPlugin;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& a = arguments[i];
        // Moves the loop's own index, so the loop goes on after the value: for "--ticks 5
        // --headless" it returns "5" at i = 0 and the next turn reads "--headless". An empty word
        // counts as missing.
        auto value = [&]() -> std::string
        {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                throw std::invalid_argument(a + " needs a value");
            return arguments[++i];
        };
        if (a == "--headless")
            options.headless = true;
        else if (a == "--help" || a == "-h")
            options.help = true;
        else if (a == "--config-home")
            options.configHome = value();
        else if (a == "--session")
            options.session = value();
        else if (a == "--script")
            options.script = value();
        else if (a == "--plugin")
            options.plugin = value();
        else if (a == "--ticks")
        {
            const std::string text = value();
            std::size_t used = 0;
            long n = -1;
            try
            {
                n = std::stol(text, &used);
            }
            catch (const std::exception&)
            {
                used = 0;
            }
            // std::stol stops at the first character it cannot use, so "5x" gives used = 1 against
            // a size of 2 and is refused. Text without digits or out of range leaves used at 0,
            // which cannot equal the size because value() returns no empty text.
            if (used != text.size() || n < 0)
                throw std::invalid_argument("--ticks needs a whole number, not " + text);
            options.ticks = n;
        }
        else
            throw std::invalid_argument("unknown option " + a);
    }
    return options;
}
