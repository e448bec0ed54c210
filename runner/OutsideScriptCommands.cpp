#include "runner/OutsideScriptCommands.h"

#include "common/TextConversions.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The list owns the processes. It is made at first use and shared by StartCompanion and
// CompanionsEnded.
std::vector<std::unique_ptr<juce::ChildProcess>>& Companions()
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    return running;
}

// tarvo-companion of the same build: beside the runner's folder, or where TARVO_COMPANION says.
juce::File CompanionProgram()
{
    // A variable that is set but empty counts as not set.
    if (const char* chosen = std::getenv("TARVO_COMPANION"); chosen != nullptr && *chosen != '\0')
        return juce::File(juce::String(Utf8ToWide(chosen).c_str()));
    // The link gives the running program's real path whatever the working directory is. Two steps
    // up from /b/runner/x is /b, so the companion is looked for at
    // /b/tools/companion/tarvo-companion.
    const std::filesystem::path runner = std::filesystem::read_symlink("/proc/self/exe");
    return juce::File(juce::String(Utf8ToWide(runner.parent_path().parent_path().string()).c_str()))
        .getChildFile("tools/companion/tarvo-companion");
}

void StartCompanion(const std::vector<std::string>& words)
{
    const juce::File program = CompanionProgram();
    if (!program.existsAsFile())
        throw std::runtime_error("there is no companion program at " +
                                 program.getFullPathName().toStdString());
    // The program itself is the first argument. Passing an array instead of one command line keeps
    // a word with spaces in one piece.
    juce::StringArray arguments{program.getFullPathName()};
    for (std::size_t i = 1; i < words.size(); ++i)
        arguments.add(juce::String(Utf8ToWide(words[i]).c_str()));
    auto child = std::make_unique<juce::ChildProcess>();
    if (!child->start(arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        throw std::runtime_error("the companion program did not start");
    std::cout << "companion: started " << words[1] << std::endl;
    // Listed only after a successful start, so a failed one leaves nothing to wait for.
    Companions().push_back(std::move(child));
}

int EnvironmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    // An unset variable is read as empty text, since a string cannot be made from a null pointer.
    const juce::String value(Utf8ToWide(text != nullptr ? text : "").c_str());
    if (value.isEmpty() || !value.containsOnly("0123456789"))
        throw std::runtime_error(std::string("no stand-in server to reach: ") + name + " is not set");
    return value.getIntValue();
}

bool Accepts(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only the success of the connection matters; nothing is sent over it, and the socket is
    // closed either way.
    const bool accepted = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return accepted;
}

// The stand-in's answers to a stop: SIGUSR1 from the server with the command type, passed on to
// the waiting command through a pipe (a handler may only write).
struct StopAnswer
{
    // Lets the waiting command ignore a SIGUSR1 that came from another process.
    pid_t from;
    int commandType;
};
// The read end, then the write end; -1 means that the pipe has not been made yet.
int answerPipe[2] = {-1, -1};

void OnStopAnswer(int, siginfo_t* info, void*)
{
    const StopAnswer answer{info->si_pid, info->si_value.sival_int};
    // write is one of the calls a signal handler may make. The record is far smaller than
    // PIPE_BUF, so it goes in whole or not at all.
    [[maybe_unused]] const auto ignored = ::write(answerPipe[1], &answer, sizeof answer);
}

void ListenForStopAnswers()
{
    if (answerPipe[0] >= 0)
        return;
    // The pipe must exist before the handler that writes to it is installed. Non-blocking reads
    // let the loops empty it without hanging, and close-on-exec keeps it out of the companions.
    if (::pipe2(answerPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot make a pipe for the stand-in server's answers");
    struct sigaction answer
    {
    };
    answer.sa_sigaction = OnStopAnswer;
    // SA_SIGINFO gives the handler the sender's pid and the value sent along, and both go into the
    // answer.
    answer.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&answer.sa_mask);
    ::sigaction(SIGUSR1, &answer, nullptr);
}

// Until the server answers that the stop is in place, so that the script's next command meets
// it rather than racing the server's own thread that arms it.
void AwaitStopAnswer(pid_t server, int commandType)
{
    constexpr int kSeconds = 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    while (true)
    {
        StopAnswer answer{};
        // Takes every answer waiting in the pipe and drops those from another process or for
        // another command type.
        while (::read(answerPipe[0], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer))
            if (answer.from == server && answer.commandType == commandType)
                return;
        // Worked out again on each round, so early wake-ups do not extend the ten seconds.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("the stand-in server did not answer that it stops at the next command " +
                                     std::to_string(commandType) + " within " + std::to_string(kSeconds) +
                                     " seconds");
        // The result is not needed: after data, a timeout or an interruption by the signal itself,
        // the loop reads and checks the time again.
        pollfd readable{answerPipe[0], POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

void ControlStandIn(const std::vector<std::string>& words)
{
    const pid_t server = EnvironmentNumber("TARVO_STANDIN_PID");
    if (words[1] == "stop" && words.size() == 3)
    {
        const juce::String type(Utf8ToWide(words[2]).c_str());
        if (type.isEmpty() || !type.containsOnly("0123456789"))
            throw std::runtime_error("standin stop takes a command type, not " + words[2]);
        // Must come before the signal is sent, because an answer arriving without a handler would
        // end this process, the default for SIGUSR1.
        ListenForStopAnswers();
        // Answers left from before are not this stop's.
        StopAnswer stale{};
        // The pipe is non-blocking, so the loop ends with a failed read once it is empty.
        while (::read(answerPipe[0], &stale, sizeof stale) > 0)
        {
        }
        sigval value{};
        value.sival_int = type.getIntValue();
        // sigqueue is used because kill cannot carry the command type along.
        if (::sigqueue(server, SIGUSR1, value) != 0)
            throw std::runtime_error("the stand-in server cannot be told to stop");
        AwaitStopAnswer(server, value.sival_int);
        return;
    }
    // A stop without a type also ends up here and is refused.
    if (words[1] != "start" || words.size() != 2)
        throw std::runtime_error("standin takes stop TYPE or start");
    const int port = EnvironmentNumber("TARVO_STANDIN_PORT");
    if (::kill(server, SIGUSR2) != 0)
        throw std::runtime_error("the stand-in server cannot be told to start");
    // A stand-in that was not stopped accepts at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(port))
    {
        // The time is checked only after a failed attempt, so at least one connection is always
        // tried.
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the stand-in server does not listen again");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
} // namespace

const std::map<std::string, std::pair<std::size_t, std::size_t>>& OutsideCommandArity()
{
    // A companion needs at least one argument, since StartCompanion prints the first one.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> arity = {
        {"companion", {1, 1000}},
        {"standin", {1, 2}},
    };
    return arity;
}

void RunOutsideScriptCommand(const std::vector<std::string>& words, RunnerScript::Context&)
{
    if (words[0] == "companion")
        StartCompanion(words);
    else
        ControlStandIn(words);
}

// Goes through the companions in the order they were started and returns at the first one still
// running. Those after it keep their output for a later call, so the output of two companions is
// never mixed. An empty list gives true.
bool CompanionsEnded()
{
    auto& running = Companions();
    for (auto it = running.begin(); it != running.end();)
    {
        if ((*it)->isRunning())
            return false;
        // Its output goes on as the bytes it wrote, line by line.
        std::string output;
        char buffer[4096];
        for (int n; (n = (*it)->readProcessOutput(buffer, sizeof buffer)) > 0;)
            output.append(buffer, static_cast<std::size_t>(n));
        // When the output is nothing but white space the search gives npos, and npos + 1 is 0, so
        // everything is erased.
        output.erase(output.find_last_not_of(" \t\r\n") + 1);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            std::cout << "companion: " << (line.ends_with('\r') ? line.substr(0, line.size() - 1) : line)
                      << "\n";
        std::cout << "companion: exit " << (*it)->getExitCode() << std::endl;
        // Erasing destroys the process object, so its output and exit code have to be read first.
        it = running.erase(it);
    }
    return true;
}
