#pragma once
// Programs of the build run by tests as a user would run them: an argument vector (no shell; a
// name without a slash is looked up on PATH), this process's environment, standard input from
// /dev/null, standard output and error kept in files that the test reads as they grow. Their end
// reports the processor time and peak memory they used, for the tests that bound them: a peak above
// the test program's own at the spawn is never under-reported (ChildProgram.cpp says why).

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

struct ProgramResult
{
    int status = -1; // exit status; -1 when it could not start or did not exit normally
    std::string out;
    std::string err;             // empty when the errors went with the output
    double processorSeconds = 0; // user and system time the child used
    // The child's peak resident memory from its start. Above the test program's own peak at the
    // spawn, the system's figure: never less, and a program the child ran and waited for counts
    // too. Otherwise as sampled while the child ran, which may miss its last moments.
    long peakMegabytes = 0;
};

// Where a child's standard error goes.
enum class ChildErrors
{
    Apart,      // a file of its own (ProgramResult::err)
    WithOutput, // the output's file, in the order the child wrote them
};

class ChildProgram
{
public:
    // Starts it; its output goes to files in the folder. A processor-time limit (seconds, 0: none)
    // has the system end a child that runs away.
    ChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 ChildErrors errors = ChildErrors::Apart, int processorLimitSeconds = 0);
    // Terminates it when it still runs.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    // Its process id (a limit set on it from outside, say).
    pid_t Pid() const { return pid_; }
    // Started and not yet ended (an ended child is reaped here; Finish still reports it).
    bool Running();
    // Output so far.
    std::string Out() const;
    // Waits until its output holds the text: true once it does; false when the child ended
    // without it or the limit passed.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    // Its first line of output with the newline, once it has come (waiting as WaitForOutput
    // does); what came so far otherwise.
    std::string FirstLine(std::chrono::milliseconds limit);
    // Waits for its end (SIGTERM first when asked), at most the time given; then SIGKILL.
    ProgramResult Finish(bool terminate, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Sends the signal and waits for its end, at most the time given; then SIGKILL.
    ProgramResult Stop(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Sends the signal (SIGSTOP, SIGCONT) and goes on.
    void Signal(int signal);
    // Waits until it is stopped by a signal (its own SIGSTOP, say): true once it is; false when it
    // ended or the limit passed. What it printed before stopping does not say it has stopped, and a
    // SIGCONT sent before the stop is lost: the child would then stay stopped.
    bool WaitUntilStopped(std::chrono::milliseconds limit);

private:
    ProgramResult Wait(std::chrono::milliseconds timeout);
    // Reaps it once it has ended (after its last sample): true then.
    bool ReapIfEnded(bool block);
    void SamplePeak();
    void StopSampling();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    // The peak of the child's own memory, sampled while it runs: the system's figure for a spawned
    // child (ru_maxrss) starts from the peak of this process at the spawn, which is kept to tell
    // the child's own figure from the inherited one.
    std::thread sampler_;
    std::atomic<bool> sampling_{false};
    std::atomic<long> peakKilobytes_{0};
    long ownPeakAtSpawnKilobytes_ = 0;
    struct rusage usage_
    {
    };
    std::filesystem::path out_, err_;
};

// Starts it and waits for its end.
ProgramResult RunChildProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                              ChildErrors errors = ChildErrors::Apart, int processorLimitSeconds = 0);

// The lines of a program's output that start with the prefix (every line without one).
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix = {});

// A running process's mapped memory (its address space in use), in bytes; 0 when it is gone.
rlim_t MappedBytesOf(pid_t pid);
// From now on the process may map at most so many bytes (its soft limit; RLIM_INFINITY for no
// bound): an allocation past it fails, as on a machine without the memory. False when refused.
bool LimitAddressSpaceOf(pid_t pid, rlim_t bytes);
