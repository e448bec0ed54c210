// The script's "standin stop TYPE" in tarvo-host: the script's next command runs only once the
// stand-in server has answered that the stop is in place, so that it meets the stop; a server that
// never answers fails the script in words. The test's own process takes the stand-in's place.
#include "tests/plugin/CompanionRunnerFixture.h"

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// A stop asked for: who asked, and for which command type.
struct StopAsked
{
    pid_t from = 0;
    int commandType = 0;
};

int askedPipe[2] = {-1, -1};

void OnStopAsked(int, siginfo_t* info, void*)
{
    const StopAsked asked{info->si_pid, info->si_value.sival_int};
    [[maybe_unused]] const auto ignored = ::write(askedPipe[1], &asked, sizeof asked);
}

// The stand-in's side of the stop signal, answered when the test says.
class StopSignals
{
public:
    StopSignals()
    {
        EXPECT_EQ(::pipe2(askedPipe, O_CLOEXEC | O_NONBLOCK), 0);
        struct sigaction taken
        {
        };
        taken.sa_sigaction = OnStopAsked;
        taken.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&taken.sa_mask);
        ::sigaction(SIGUSR1, &taken, &previous_);
    }
    ~StopSignals()
    {
        ::sigaction(SIGUSR1, &previous_, nullptr);
        ::close(askedPipe[0]);
        ::close(askedPipe[1]);
        askedPipe[0] = askedPipe[1] = -1;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The next stop asked for; none when the limit passes first.
    static std::optional<StopAsked> Next(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        StopAsked asked;
        while (::read(askedPipe[0], &asked, sizeof asked) != static_cast<ssize_t>(sizeof asked))
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            // The signal itself may cut the wait short.
            pollfd readable{askedPipe[0], POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left.count()));
        }
        return asked;
    }
    // What the stand-in answers once the stop is in place.
    static void Answer(const StopAsked& asked)
    {
        sigval value{};
        value.sival_int = asked.commandType;
        ::sigqueue(asked.from, SIGUSR1, value);
    }

private:
    struct sigaction previous_
    {
    };
};

class standin_runner : public CompanionWithRunner
{
protected:
    StopSignals signals_;
    ScopedEnv standInPid_{"TARVO_STANDIN_PID", std::to_string(::getpid())};
    // The stop's next command: a frame drawn, which the host prints.
    const std::string script_ = "standin stop 173\nnew Nota 1\nframe text 1 10 10 100 20\nquit\n";
};
} // namespace

TEST_F(standin_runner, the_next_command_runs_once_the_server_answers_that_it_stops_there)
{
    WriteWholeFile(home_ / "run.script", script_);
    ChildProgram host(HostCommand(), home_.Path());
    const std::optional<StopAsked> asked = StopSignals::Next(std::chrono::seconds(60));
    ASSERT_TRUE(asked.has_value()) << host.Finish(true).out;
    EXPECT_EQ(asked->commandType, 173);
    // Unanswered, the script holds its next command back.
    EXPECT_FALSE(host.WaitForOutput("frame: ", std::chrono::seconds(1))) << host.Out();
    StopSignals::Answer(*asked);
    EXPECT_TRUE(host.WaitForOutput("frame: ", std::chrono::seconds(60))) << host.Out();
    const ProgramResult run = host.Finish(false);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST_F(standin_runner, a_server_that_never_answers_fails_the_script_in_words)
{
    const ProgramResult run = RunHostScript(script_);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("run.script:1: standin: the stand-in server did not answer that it stops at the "
                           "next command 173 within 10 seconds"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("frame: "), std::string::npos) << run.out;
}
