#include "tests/support/ChildProgram.h"

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::atomic<int> counter{0};

// How often a waiting test looks at the child again.
constexpr auto kLookAgain = std::chrono::milliseconds(5);

// The peak resident memory of the process's own image ("VmHWM", the larger of the high-water mark
// the system keeps and what is resident now), in kilobytes; 0 when it cannot be read.
long OwnPeakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// This process's peak resident memory in kilobytes: as /proc shows it (VmHWM, counted exactly) or as
// the system's figures count it (RUSAGE_SELF, from per-processor counts not all added in yet, and
// from what this process inherited), the larger.
long ThisProcessPeakKilobytes()
{
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    return std::max(OwnPeakKilobytes(::getpid()), self.ru_maxrss);
}

// The child's peak, in kilobytes, from its samples and the system's figure once it ended (ru_maxrss:
// the largest peak of its images and of the programs it waited for). That figure starts from what
// the child inherits at its exec: posix_spawn (glibc: clone with CLONE_VM and CLONE_VFORK) runs the
// child in this process's memory until then, so the exec records this process's peak at that
// instant; a fork and exec would record the child's copy of this process's resident memory, no more.
// Either is at most this process's peak read once the spawn has returned, after the exec (a peak only
// grows). A system's figure above that is the child's own and at least its true peak (but for the
// few pages a processor may not have added in yet): taken, it may over-report (a program the child
// waited for) but never under-report. One at or below it may be only the inherited one, and the
// samples stand: they can miss what the child takes in its last moments, but only up to this
// process's own peak, so a child that breaks a bound above that never passes it. Without a sample,
// the system's figure.
long PeakKilobytes(long sampled, long system, long ownAtSpawn)
{
    return system > ownAtSpawn || sampled == 0 ? std::max(sampled, system) : sampled;
}
} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                           ChildErrors errors, int processorLimitSeconds)
{
    const int n = ++counter;
    out_ = folder / ("child-" + std::to_string(n) + ".out");
    if (errors == ChildErrors::Apart)
        err_ = folder / ("child-" + std::to_string(n) + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors == ChildErrors::Apart)
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (arguments.empty() || posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ > 0)
    {
        ownPeakAtSpawnKilobytes_ = ThisProcessPeakKilobytes();
        // A first sample now, not left to the sampler's start: only a child that ends within moments
        // of its exec goes without one.
        peakKilobytes_ = OwnPeakKilobytes(pid_);
        sampling_ = true;
        sampler_ = std::thread([this] { SamplePeak(); });
    }
    if (pid_ > 0 && processorLimitSeconds > 0)
    {
        const rlimit limit{static_cast<rlim_t>(processorLimitSeconds),
                           static_cast<rlim_t>(processorLimitSeconds)};
        ::prlimit(pid_, RLIMIT_CPU, &limit, nullptr);
    }
}

ChildProgram::~ChildProgram()
{
    if (pid_ > 0)
        Finish(true, std::chrono::seconds(10));
    StopSampling();
}

void ChildProgram::SamplePeak()
{
    // Only while it has not ended: the id of a child not yet reaped is not given to another.
    while (sampling_)
    {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            ended.si_pid != 0)
            return;
        const long now = OwnPeakKilobytes(pid_);
        if (now > peakKilobytes_)
            peakKilobytes_ = now;
        std::this_thread::sleep_for(kLookAgain);
    }
}

void ChildProgram::StopSampling()
{
    sampling_ = false;
    if (sampler_.joinable())
        sampler_.join();
}

bool ChildProgram::ReapIfEnded(bool block)
{
    siginfo_t ended{};
    if (!block && (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                   ended.si_pid == 0))
        return false;
    StopSampling();
    return ::wait4(pid_, &status_, 0, &usage_) == pid_;
}

std::string ChildProgram::Out() const
{
    return ReadWholeFile(out_);
}

bool ChildProgram::Running()
{
    if (pid_ <= 0 || reaped_)
        return false;
    reaped_ = ReapIfEnded(false);
    return !reaped_;
}

bool ChildProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A child that has ended writes no more: what it wrote is looked at once more, then no longer.
    for (bool running = Running();; running = Running())
    {
        if (Out().find(text) != std::string::npos)
            return true;
        if (!running || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kLookAgain);
    }
}

std::string ChildProgram::FirstLine(std::chrono::milliseconds limit)
{
    WaitForOutput("\n", limit);
    const std::string out = Out();
    const size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end + 1);
}

ProgramResult ChildProgram::Finish(bool terminate, std::chrono::milliseconds timeout)
{
    return terminate ? Stop(SIGTERM, timeout) : Wait(timeout);
}

ProgramResult ChildProgram::Stop(int signal, std::chrono::milliseconds timeout)
{
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, signal);
    return Wait(timeout);
}

void ChildProgram::Signal(int signal)
{
    if (pid_ > 0 && !reaped_)
        ::kill(pid_, signal);
}

bool ChildProgram::WaitUntilStopped(std::chrono::milliseconds limit)
{
    if (pid_ <= 0 || reaped_)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        // Left to be reported again (WNOWAIT): an end is reaped where the child's figures are taken.
        siginfo_t state{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &state, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) != 0)
            return false;
        if (state.si_pid != 0)
            return state.si_code == CLD_STOPPED;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kLookAgain);
    }
}

ProgramResult ChildProgram::Wait(std::chrono::milliseconds timeout)
{
    ProgramResult result;
    if (pid_ <= 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool done = reaped_;
    while (!done && !(done = !Running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kLookAgain);
    if (!done)
    {
        ::kill(pid_, SIGKILL);
        ReapIfEnded(true);
    }
    const int status = status_;
    pid_ = -1;
    reaped_ = false;
    result.status = done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.processorSeconds = static_cast<double>(usage_.ru_utime.tv_sec + usage_.ru_stime.tv_sec) +
                              static_cast<double>(usage_.ru_utime.tv_usec + usage_.ru_stime.tv_usec) / 1e6;
    result.peakMegabytes = PeakKilobytes(peakKilobytes_, usage_.ru_maxrss, ownPeakAtSpawnKilobytes_) / 1024;
    peakKilobytes_ = 0;
    result.out = ReadWholeFile(out_);
    if (!err_.empty())
        result.err = ReadWholeFile(err_);
    return result;
}

ProgramResult RunChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                              ChildErrors errors, int processorLimitSeconds)
{
    ChildProgram program(arguments, folder, errors, processorLimitSeconds);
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

rlim_t MappedBytesOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

bool LimitAddressSpaceOf(pid_t pid, rlim_t bytes)
{
    rlimit limit{};
    if (::prlimit(pid, RLIMIT_AS, nullptr, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    return ::prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
}
