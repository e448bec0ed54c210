/*
 * Wraps the operating system services the host needs; opening URLs and files both go through
 * Launch.
 */
#include "host/kernel/PlatformServices.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace host
{
std::filesystem::path PlatformServices::HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

std::filesystem::path PlatformServices::ConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset.
    if (xdg != nullptr && *xdg != '\0')
        return xdg;
    // Without HOME this is the relative path ".config".
    return HomeFolder() / ".config";
}

std::string PlatformServices::NewUuid()
{
    return juce::Uuid().toDashedString().toStdString();
}

bool PlatformServices::Launch(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv.front().empty())
        return false;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the spawn call; the cast only meets
    // the C signature.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    // Waiting on a detached thread lets Launch return at once and still keeps the ended child from
    // staying a zombie.
    std::thread(
        [pid]
        {
            int status = 0;
            // A wait interrupted by a signal is repeated.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}

bool PlatformServices::OpenURL(const std::string& url) const
{
    return Launch({opener_, url});
}

bool PlatformServices::OpenFile(const std::filesystem::path& file, const std::string& application) const
{
    return Launch({application.empty() ? opener_ : application, file.string()});
}

void PlatformServices::BringToFront() const
{
    if (bringToFront_)
        bringToFront_();
}
} // namespace host
