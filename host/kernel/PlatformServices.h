#pragma once
// What the host asks of the operating system: well-known folders, opening a URL or a file in
// an application, bringing the host to the front, and UUIDs. Programs are started by exec with
// an argument vector, never through a shell.

#include "host/kernel/HostTypes.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API PlatformServices
{
public:
    static std::filesystem::path HomeFolder();
    // $XDG_CONFIG_HOME, else ~/.config.
    static std::filesystem::path ConfigFolder();
    static std::string NewUuid();

    // Starts argv[0] (looked up in PATH) with the arguments as they are; the child is reaped
    // in the background. False when it cannot be started.
    static bool Launch(const std::vector<std::string>& argv);

    // The program that opens URLs and files in their default application.
    void SetOpener(std::string program) { opener_ = std::move(program); }
    bool OpenURL(const std::string& url) const;
    // In the given application, or the default one when none is given.
    bool OpenFile(const std::filesystem::path& file, const std::string& application = {}) const;

    void SetBringToFrontHandler(std::function<void()> handler) { bringToFront_ = std::move(handler); }
    void BringToFront() const;

private:
    std::string opener_ = "xdg-open";
    std::function<void()> bringToFront_;
};
} // namespace host
