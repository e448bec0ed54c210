// tarvo-companion: the companion application's side of the plug-in's own SOAP service, as a
// command-line client. Sends one request to the service on 127.0.0.1 and prints the reply, read
// or as the raw envelope; the exit status is 1 when the reply carries an error.
#include "tools/companion/CompanionRequests.h"

#include "common/Folders.h"
#include "common/IniSettingsFile.h"
#include "soap/bindings/SoapBindings.h"
#include "soapKivraMiniSSvrProxy.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

#include <sys/socket.h>

namespace
{
// The fallback when the configuration file is missing, cannot be loaded or has no port entry. The
// usage text spells the same number out, so the two have to change together.
constexpr int kDefaultPort = 10357;

std::string Usage()
{
    std::string text =
        "Usage: tarvo-companion [--port N] [--timeout SECONDS] [--xml] REQUEST [OPTIONS]\n"
        "Sends one request to the plug-in's own service on 127.0.0.1 (port: HOST.LocalPort1 of\n"
        "the client configuration, else 10357) and prints the reply; --xml prints the reply's\n"
        "envelope as it came. Exit status: 0 answered, 1 the reply carries an error, 2 usage.\n"
        "Requests:\n";
    for (const CompanionRequest& request : CompanionRequests())
        text += "  " + request.name + (request.usage.empty() ? "" : " " + request.usage) + "\n";
    return text;
}

// The port the plug-in listens on, as its configuration file says; the file is only read.
int ConfiguredPort()
{
    const auto file = std::filesystem::path(GetPreferencesFolder()) / "TarvoClient.cfg";
    // A missing file and one that fails to load are treated alike: the request still goes out, to
    // the default port.
    if (!std::filesystem::exists(file))
        return kDefaultPort;
    try
    {
        IniSettingsFile settings;
        settings.Load(file);
        return settings.GetInt("HOST.LocalPort1", kDefaultPort);
    }
    catch (const std::exception&)
    {
        return kDefaultPort;
    }
}

// The proxy's own receive function, which main saves here before putting KeepReceived in its
// place. The hook is a plain function pointer and cannot carry state, so this is shared by the
// whole program and serves one proxy at a time.
size_t (*runtimeRecv)(struct soap*, char*, size_t) = nullptr;

// Keeps every byte of the reply as it is read, its HTTP head too.
size_t KeepReceived(struct soap* context, char* buffer, size_t length)
{
    const size_t received = runtimeRecv(context, buffer, length);
    // Relies on main having pointed user at a string that outlives the call. A read that returns 0
    // appends nothing.
    static_cast<std::string*>(context->user)->append(buffer, received);
    return received;
}

// What came after the HTTP head.
std::string Envelope(const std::string& received)
{
    if (received.rfind("HTTP/", 0) != 0)
        return received;
    // The blank line ends the head, and the 4 skips its two line breaks. A reply cut off inside
    // the head yields an empty string, which main takes as no envelope.
    const size_t end = received.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : received.substr(end + 4);
}

struct CommandLine
{
    // Stays empty unless --port is given, so that main can tell when to use the configured port.
    std::optional<int> port;
    // In seconds. main sets the proxy's timeouts only for a value above 0; otherwise the proxy
    // keeps its own.
    int timeout = 0;
    bool xml = false;
    const CompanionRequest* request = nullptr;
    std::vector<std::string> options;
};

// The client's own options must precede the request name: the first word without a leading "--" is
// the request, and every word after it belongs to that request. In "--port 9000 NAME --xml", the
// --xml goes to NAME, not to the client.
CommandLine Parse(const std::vector<std::string>& words)
{
    CommandLine line;
    size_t i = 0;
    for (; i < words.size() && words[i].rfind("--", 0) == 0; ++i)
    {
        const std::string& word = words[i];
        if (word == "--xml")
            line.xml = true;
        else if ((word == "--port" || word == "--timeout") && i + 1 < words.size())
        {
            // The increment consumes the value. word still refers to the option itself, while
            // words[i] is the value from here on.
            const int value = CompanionOptions::ParseInt(word, words[++i]);
            if (word == "--port")
            {
                if (value <= 0 || value > 65535)
                    throw UsageError("--port needs a port number, not " + words[i]);
                line.port = value;
            }
            else
                line.timeout = value;
        }
        else if (word == "--port" || word == "--timeout")
            throw UsageError(word + " needs a value");
        else
            throw UsageError("unknown option " + word);
    }
    if (i == words.size())
        throw UsageError("no request given");
    line.request = FindCompanionRequest(words[i]);
    if (line.request == nullptr)
        throw UsageError("unknown request " + words[i]);
    line.options.assign(words.begin() + static_cast<long>(i) + 1, words.end());
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Help is recognised only as the single word; it goes to standard output with status 0, unlike
    // the usage text after an error.
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h"))
    {
        std::cout << Usage();
        return 0;
    }
    try
    {
        const CommandLine line = Parse(words);
        const CompanionOptions options(line.options, line.request->options);
        const std::string endpoint =
            "http://127.0.0.1:" + std::to_string(line.port.value_or(ConfiguredPort()));
        KivraMiniSSvrProxy proxy(endpoint.c_str());
        // Makes a write to a connection the service has closed fail with an error instead of
        // raising SIGPIPE, which would end the process before it could report anything.
        proxy.socket_flags = MSG_NOSIGNAL;
        if (line.timeout > 0)
        {
            proxy.connect_timeout = line.timeout;
            proxy.send_timeout = line.timeout;
            proxy.recv_timeout = line.timeout;
        }
        std::string received;
        if (line.xml)
        {
            proxy.user = &received;
            // The original function has to be saved before it is replaced, since KeepReceived
            // calls it for the actual read.
            runtimeRecv = proxy.frecv;
            proxy.frecv = KeepReceived;
        }
        const CompanionReply reply = line.request->send(proxy, options);
        // With --xml but nothing received, for instance when no connection was made, the reply's
        // lines are printed instead, so the error still shows.
        if (line.xml && !Envelope(received).empty())
            std::cout << Envelope(received) << "\n";
        else
            for (const std::string& text : reply.lines)
                std::cout << text << "\n";
        return reply.failed ? 1 : 0;
    }
    catch (const UsageError& e)
    {
        std::cerr << "tarvo-companion: " << e.what() << "\n" << Usage();
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarvo-companion: " << e.what() << "\n";
        return 1;
    }
}
