// tarvo-media: the media library from the command line.
#include "tools/media/MediaCommands.h"

#include <map>

int main(int argc, char** argv)
{
    const std::map<std::string, int (*)(const media_tool::Arguments&)> commands = {
        {"render", media_tool::Render},
        {"optimize", media_tool::Optimize},
        {"thumbs", media_tool::Thumbs},
        {"gs", media_tool::Ghostscript},
    };
    // Checking the name first keeps at() from throwing, and having at least two arguments keeps
    // argv + 2 within the array; the command gets only its own operands.
    if (argc < 2 || !commands.contains(argv[1]))
        return media_tool::Usage();
    return commands.at(argv[1])(media_tool::Arguments(argv + 2, argv + argc));
}
