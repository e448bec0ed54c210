#include "tests/support/AnsweringProxy.h"

#include "tests/support/LoopbackHttp.h"

#include <algorithm>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

AnsweringProxy::AnsweringProxy(std::function<Answer()> answer, uint16_t forwardTo, Pace pace)
    : answer_(std::move(answer)), forwardTo_(forwardTo), answering_(forwardTo == 0 ? kEvery : 0), pace_(pace)
{
    listener_ = ListenLoopback(port_, 16);
    acceptor_ = std::thread([this] { Accept(); });
}

AnsweringProxy::~AnsweringProxy()
{
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    // Each answer ends when its client closes (a host has ended by now).
    for (std::thread& answer : answers_)
        answer.join();
}

void AnsweringProxy::Accept()
{
    for (int client; (client = ::accept(listener_, nullptr, nullptr)) >= 0;)
    {
        const std::lock_guard lock(mutex_);
        const int answering = answering_;
        if (answering > 0)
            answering_ = answering - 1;
        if (const uint16_t server = forwardTo_; answering == 0 && server != 0)
        {
            forwarded_.push_back(client);
            answers_.emplace_back([this, client, server, pace = pace_] { Forward(client, server, pace); });
        }
        else
            answers_.emplace_back([this, client] { Reply(client); });
    }
}

void AnsweringProxy::Reply(int client)
{
    char buffer[4096];
    if (::recv(client, buffer, sizeof buffer, 0) <= 0)
    {
        ::close(client);
        return;
    }
    ++answered_;
    const Answer answer = answer_();
    bool sending = SendAll(client, answer.head);
    for (std::string piece; sending && answer.body(piece); piece.clear())
        sending = SendAll(client, piece);
    ::close(client);
}

void AnsweringProxy::AnswerFromNowOn()
{
    const std::lock_guard lock(mutex_);
    answering_ = kEvery;
    for (const int client : forwarded_)
        ::shutdown(client, SHUT_RDWR);
}

void AnsweringProxy::ForwardFromNowOn(uint16_t port)
{
    forwardTo_ = port;
    answering_ = 0;
}

void AnsweringProxy::Forward(int client, uint16_t port, Pace pace)
{
    const int server = ConnectLoopback(port);
    pollfd ends[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[1 << 16];
    const size_t most = pace.bytes > 0 ? std::min(pace.bytes, sizeof buffer) : sizeof buffer;
    // The server's answer ends the exchange; the client's end of sending is passed on.
    while (server >= 0 && ::poll(ends, 2, -1) > 0)
    {
        if (ends[1].revents != 0)
        {
            if (pace.bytes > 0)
                std::this_thread::sleep_for(pace.pause);
            const ssize_t got = ::recv(server, buffer, most, 0);
            if (got <= 0 || !SendAll(client, std::string(buffer, static_cast<size_t>(got))))
                break;
        }
        if (ends[0].revents != 0)
        {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
            {
                ::shutdown(server, SHUT_WR);
                ends[0].fd = -1;
            }
            else if (!SendAll(server, std::string(buffer, static_cast<size_t>(got))))
                break;
        }
    }
    if (server >= 0)
        ::close(server);
    const std::lock_guard lock(mutex_);
    std::erase(forwarded_, client);
    ::close(client);
}
