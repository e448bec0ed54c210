#include "host/files/UndoableReplace.h"

#include "host/files/FilePlaces.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace host
{
namespace
{
constexpr const char* kInfix = ".kept-";
constexpr int kNameAttempts = 8;
} // namespace

UndoableReplace::UndoableReplace(const juce::File& file)
    : place_(FollowLinks(file.getFullPathName().toStdString()))
{
    struct stat about
    {
    };
    if (::lstat(place_.c_str(), &about) != 0)
        return;
    held_ = true;
    if (!S_ISREG(about.st_mode))
        return;
    // A second link to the file, so that its bytes are neither copied nor gone once the place
    // names the new file.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const std::string name = place_ + kInfix + RandomHex();
        if (::link(place_.c_str(), name.c_str()) == 0)
        {
            kept_ = name;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

UndoableReplace::~UndoableReplace()
{
    if (!kept_.empty())
        ::unlink(kept_.c_str());
}

void UndoableReplace::Undo()
{
    if (!kept_.empty())
    {
        // Put back, or left under its second name: never removed.
        if (::rename(kept_.c_str(), place_.c_str()) == 0)
            SyncFolder(std::filesystem::path(place_).parent_path());
        kept_.clear();
        return;
    }
    // What held the place and could not be kept (not a file, no second link possible) was
    // replaced: nothing is removed in its place either.
    if (!held_)
        ::unlink(place_.c_str());
}
} // namespace host
