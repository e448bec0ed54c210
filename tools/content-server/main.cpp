// tarvo-content-server: the stand-in editorial content server as a process.
#include "tools/content-server/ContentOperations.h"
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/ScriptFolder.h"
#include "tools/content-server/ServerOutageSignals.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

namespace
{
// Carries the stop request from the signal handler to main: the handler writes to end 1, main
// blocks reading end 0.
int wakePipe[2] = {-1, -1};

// Does nothing but write one byte, since write is async-signal-safe while locks, streams and
// stopping the server are not.
void OnSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(wakePipe[1], &byte, 1);
}

int Usage()
{
    std::cerr << "usage: tarvo-content-server --port N --fixture DIR [--fixture DIR ...] [--cert FILE --key "
                 "FILE] [--record FILE]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    ContentServerOptions options;
    std::string record;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Each option takes a value, so one left alone at the end is a usage error.
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--port")
            options.port = static_cast<uint16_t>(std::stoi(value));
        else if (option == "--fixture" && options.fixture.empty())
            options.fixture = value;
        else if (option == "--fixture")
            options.moreFixtures.emplace_back(value);
        else if (option == "--cert")
            options.certificate = value;
        else if (option == "--key")
            options.key = value;
        else if (option == "--record")
            record = value;
        else
            return Usage();
    }
    // Certificate and key must be given together or not at all.
    if (options.certificate.empty() != options.key.empty())
        return Usage();

    try
    {
        ContentServer server(options);
        InstallContentOperations(server);
        if (!options.fixture.empty())
            LoadScriptFolder(server, options.fixture / "script");
        for (const auto& folder : options.moreFixtures)
            LoadScriptFolder(server, folder / "script");
        if (!record.empty())
            server.SetRecordFile(record);
        // The pipe must exist before the handlers are installed, as they write to it.
        if (::pipe(wakePipe) != 0)
            return 1;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // With the handlers already in place, a signal during startup leaves its byte in the pipe
        // and the read below returns at once.
        server.Start();
        ServerOutageSignals outages(server);
        // std::endl flushes, so a process waiting for this line through a pipe sees it
        // immediately.
        std::cout << "listening on " << server.Endpoint() << std::endl;
        char byte = 0;
        // A signal can interrupt the read before a byte arrives; EINTR therefore retries, and any
        // other result ends the wait.
        while (::read(wakePipe[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        server.Stop();
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-content-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
