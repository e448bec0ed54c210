#include "tests/support/ChildProgram.h"

#include "tests/support/TempFolder.h"

#include <atomic>
#include <csignal>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
std::atomic<int> counter{0};
}

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    const int n = ++counter;
    out_ = folder / ("child-" + std::to_string(n) + ".out");
    err_ = folder / ("child-" + std::to_string(n) + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram()
{
    if (pid_ > 0)
        Finish(true, std::chrono::seconds(10));
}

std::string ChildProgram::Out() const
{
    return ReadWholeFile(out_);
}

bool ChildProgram::Running()
{
    if (pid_ <= 0 || reaped_)
        return false;
    reaped_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
    return !reaped_;
}

ProgramResult ChildProgram::Finish(bool terminate, std::chrono::milliseconds timeout)
{
    ProgramResult result;
    if (pid_ <= 0)
        return result;
    if (terminate && !reaped_)
        ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool done = reaped_;
    while (!done && !(done = !Running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int status = status_;
    if (!done)
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    reaped_ = false;
    result.status = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(out_);
    result.err = ReadWholeFile(err_);
    return result;
}

ProgramResult RunChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    ChildProgram program(arguments, folder);
    return program.Finish(false);
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}
