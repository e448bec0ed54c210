#include "tools/content-server/ServerOutageSignals.h"

#include "tools/content-server/ContentServer.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include <unistd.h>

namespace
{
// What the handlers and the outage handler tell the worker: an order, a command type and, for a
// stop asked with sigqueue, the process to answer once it is armed.
struct Order
{
    char what; // 'd' stop at the next command of the type, 's' stop now, 'u' up again, 'q' end
    int32_t commandType;
    pid_t answerTo = 0;
};

int orderPipe[2] = {-1, -1};
struct sigaction previousDown
{
};
struct sigaction previousUp
{
};

void Send(Order order)
{
    // write() is safe in a signal handler; an order is smaller than PIPE_BUF, so it goes whole.
    [[maybe_unused]] const auto ignored = ::write(orderPipe[1], &order, sizeof order);
}

void OnDown(int, siginfo_t* info, void*)
{
    Send({'d', info->si_value.sival_int, info->si_code == SI_QUEUE ? info->si_pid : 0});
}

void OnUp(int)
{
    Send({'u', 0});
}
} // namespace

ServerOutageSignals::ServerOutageSignals(ContentServer& server) : server_(server)
{
    if (orderPipe[0] >= 0)
        throw std::logic_error("the server's outage signals are taken already");
    if (::pipe(orderPipe) != 0)
        throw std::runtime_error("Cannot make a pipe for the outage signals");
    server_.SetOutageHandler([](int32_t commandType) { Send({'s', commandType}); });
    worker_ = std::thread([this] { Run(); });
    struct sigaction down
    {
    };
    down.sa_sigaction = OnDown;
    down.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&down.sa_mask);
    ::sigaction(SIGUSR1, &down, &previousDown);
    struct sigaction up
    {
    };
    up.sa_handler = OnUp;
    up.sa_flags = SA_RESTART;
    sigemptyset(&up.sa_mask);
    ::sigaction(SIGUSR2, &up, &previousUp);
}

ServerOutageSignals::~ServerOutageSignals()
{
    ::sigaction(SIGUSR1, &previousDown, nullptr);
    ::sigaction(SIGUSR2, &previousUp, nullptr);
    Send({'q', 0});
    worker_.join();
    server_.SetOutageHandler({});
    if (armedType_ != 0)
        server_.ClearScript(armedType_);
    ::close(orderPipe[0]);
    ::close(orderPipe[1]);
    orderPipe[0] = orderPipe[1] = -1;
}

void ServerOutageSignals::Run()
{
    Order order{};
    while (true)
    {
        const ssize_t got = ::read(orderPipe[0], &order, sizeof order);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof order) || order.what == 'q')
            return;
        try
        {
            if (order.what == 'd')
            {
                if (armedType_ != 0)
                    server_.ClearScript(armedType_);
                armedType_ = order.commandType;
                ScriptedFault outage;
                outage.kind = ScriptedFault::Kind::Outage;
                server_.ScriptFault(armedType_, outage);
                std::cout << "stand-in: stops at the next command " << armedType_ << std::endl;
                // The sender goes on once the stop is in place: its next command meets it.
                if (order.answerTo > 0)
                {
                    sigval value{};
                    value.sival_int = armedType_;
                    ::sigqueue(order.answerTo, SIGUSR1, value);
                }
            }
            else if (order.what == 's')
            {
                server_.Stop();
                std::cout << "stand-in: stopped in the middle of command " << order.commandType << std::endl;
            }
            else if (order.what == 'u')
            {
                if (armedType_ != 0)
                    server_.ClearScript(armedType_);
                armedType_ = 0;
                server_.Start();
                std::cout << "stand-in: listening again on " << server_.Endpoint() << std::endl;
            }
        }
        catch (const std::exception& e)
        {
            std::cerr << "stand-in: " << e.what() << std::endl;
        }
    }
}
