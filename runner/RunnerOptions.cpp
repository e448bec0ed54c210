#include "runner/RunnerOptions.h"

#include <stdexcept>

const char* RunnerOptions::Usage()
{
    return "usage: tarvo-host [--headless] [--config-home DIR] [--session FILE] [--script FILE] [--ticks N]\n"
           "                  [--plugin PATH] [--ui-colour 0xRRGGBB]\n"
           "  --headless       no windows; alerts and dialogs are answered by the script\n"
           "  --config-home    the configuration folder (XDG_CONFIG_HOME) for this run\n"
           "  --session        session file; without it: server mode, user 1 \"tarvo\", session 1,\n"
           "                   every privilege\n"
           "  --script         commands to run, one per line (see README.md)\n"
           "  --ticks          stop after N idle ticks\n"
           "  --plugin         the plug-in library (default: the one built beside the runner)\n"
           "  --ui-colour      the host's interface colour (default: a grey of its brightness)\n";
}

RunnerOptions RunnerOptions::Parse(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultPlugin)
{
    RunnerOptions options;
    options.plugin = defaultPlugin;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& a = arguments[i];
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
        else if (a == "--ui-colour")
            options.uiColour = ParseInterfaceColour(value());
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
            if (used != text.size() || n < 0)
                throw std::invalid_argument("--ticks needs a whole number, not " + text);
            options.ticks = n;
        }
        else
            throw std::invalid_argument("unknown option " + a);
    }
    return options;
}

uint32_t ParseInterfaceColour(const std::string& text)
{
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = prefixed ? text.substr(2) : std::string();
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("an interface colour is written 0xRRGGBB, not " + text);
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}
