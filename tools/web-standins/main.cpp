// tarvo-web-standin: stand-ins of the formula renderer and the chat-completion service, on
// 127.0.0.1, for tests and demos.
#include "tools/web-standins/StandinServices.h"

#include <csignal>
#include <iostream>
#include <string>

namespace
{
// Returns 2 for a wrong command line, where a failure to start gives 1.
int Usage()
{
    std::cerr << "usage: tarvo-web-standin formula --port N --log FILE [--status N] [--stall] [--eps FILE]\n"
                 "       tarvo-web-standin chat --port N --log FILE --cert PEM --key KEY [--answer FILE]"
                 " [--bodies DIR] [--fail-after N] [--stall]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string service = argv[1];
    if (service != "formula" && service != "chat")
        return Usage();
    // -1 marks a port that was not given, since 0 is valid and lets the system choose one.
    int port = -1;
    std::filesystem::path log, certificate;
    FormulaOptions formula;
    ChatOptions chat;
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--stall")
        {
            // Sets both because the flag is valid for either service; only the chosen one's
            // options are used.
            formula.stall = chat.stall = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // "--".
        const std::string value = argv[++i];
        try
        {
            // Each option is tied to its service, so "--key" with the formula service falls
            // through to the usage text. std::stoi throws on text without a leading number and on
            // overflow, which the catch turns into the same answer.
            if (option == "--port")
                port = std::stoi(value);
            else if (option == "--log")
                log = value;
            else if (option == "--status" && service == "formula")
                formula.status = std::stoi(value);
            else if (option == "--eps" && service == "formula")
                formula.eps = value;
            else if (option == "--cert" && service == "chat")
                certificate = value;
            else if (option == "--key" && service == "chat")
                chat.key = value;
            else if (option == "--answer" && service == "chat")
                chat.answer = value;
            else if (option == "--bodies" && service == "chat")
                chat.bodies = value;
            else if (option == "--fail-after" && service == "chat")
                chat.failAfter = std::stoi(value);
            else
                return Usage();
        }
        catch (const std::exception&)
        {
            return Usage();
        }
    }
    // The chat stand-in speaks only TLS: the key must never travel in clear, not even in a test.
    if (port < 0 || port > 65535 || log.empty() ||
        (service == "chat" && (certificate.empty() || chat.key.empty())))
        return Usage();
    // A client that hangs up during a TLS write would otherwise end the whole process, as
    // SSL_write cannot suppress the signal.
    std::signal(SIGPIPE, SIG_IGN);
    try
    {
        // The formula service leaves the certificate empty, which makes the server speak plain
        // HTTP.
        WebStandinServer server(static_cast<uint16_t>(port), certificate, log);
        // std::endl flushes, so a script that started the program with port 0 can read the chosen
        // port at once.
        std::cout << "listening on " << server.Endpoint() << std::endl;
        // The handler is a temporary that lives as long as this call, which does not return.
        server.Run(service == "formula" ? FormulaService(formula) : ChatService(chat));
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-web-standin: " << e.what() << '\n';
        return 1;
    }
}
