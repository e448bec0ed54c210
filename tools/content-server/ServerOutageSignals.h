#pragma once
// An outage of a running stand-in server, asked for from outside its process, as the substitute
// host's script does to show what a user sees when the server goes away:
//   SIGUSR1 carrying a command type (sigqueue's value): the server stops in the middle of the
//           next command of that type: the command is received and held without an answer,
//           then the server stops listening and drops every connection, that one included.
//           Once that stop is in place, a sender that used sigqueue gets SIGUSR1 back with the
//           same value, so that it knows its next command meets the stop;
//   SIGUSR2: the server listens again, on the same port, with everything it held before.
// Each change is printed on standard output ("stand-in: stopped", "stand-in: listening again").
// One instance per process: it owns the two signals' handlers while it lives.

#include <cstdint>
#include <thread>

class ContentServer;

class ServerOutageSignals
{
public:
    explicit ServerOutageSignals(ContentServer& server);
    ~ServerOutageSignals();
    ServerOutageSignals(const ServerOutageSignals&) = delete;
    ServerOutageSignals& operator=(const ServerOutageSignals&) = delete;

private:
    void Run();

    ContentServer& server_;
    std::thread worker_;
    int32_t armedType_ = 0;
};
