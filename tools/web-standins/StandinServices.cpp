/*
 * Builds the handlers that a WebStandinServer calls for each request. Each factory loads its
 * canned answer once and returns a lambda holding its own copies of the options and answer, so
 * changes to the file show only after a restart. A handler first gathers a tab-separated log line,
 * then picks the outcome, logs it and only then answers. A client that has its answer can
 * therefore already find the request in the log. Handlers run on several threads at once, so the
 * counts they share are atomic.
 */
#include "tools/web-standins/StandinServices.h"

#include <atomic>
#include <fstream>
#include <sstream>

namespace
{
constexpr int kStallSeconds = 120;

const char kBuiltInEps[] = "%!PS-Adobe-3.0 EPSF-3.0\n"
                           "%%BoundingBox: 0 0 120 40\n"
                           "%%EndComments\n"
                           "0 0 1 setrgbcolor 4 4 112 32 rectfill\n"
                           "showpage\n"
                           "%%EOF\n";

const char kDefaultAnswer[] =
    R"({"id":"chat-1","object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant",)"
    R"("content":"A blue rectangle on a white background."},"finish_reason":"stop"}]})";

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A field of the log: line breaks and tabs escaped so one request stays one line.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// The search goes on behind the inserted value, so a value that itself contains the marker is not
// expanded again and cannot cause an endless loop.
std::string ReplaceAll(std::string text, const std::string& marker, const std::string& value)
{
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}
} // namespace

// The checks have an order: a wrong method gives 405, then missing or wrong fields give 400, and
// only a valid request reaches the stall or the configured status. A stalled service thus still
// answers bad requests at once.
WebStandinServer::Handler FormulaService(FormulaOptions options)
{
    const std::string eps = options.eps.empty() ? std::string(kBuiltInEps) : ReadFile(options.eps);
    return [options, eps](StandinConnection& connection, const HttpRequest& request, RequestLog& log)
    {
        const auto form = DecodeForm(request.body);
        auto field = [&form](const char* name)
        {
            const auto found = form.find(name);
            return found != form.end() ? found->second : std::string();
        };
        const std::string referer = request.Header("referer");
        std::string line = request.method + " " + request.target + "\tformat=" + field("format") +
                           "\tmml=" + Escaped(field("mml")) + "\treferer=" + Escaped(referer);
        int status = options.status;
        if (request.method != "POST")
            status = 405;
        else if (field("format") != "eps" || field("mml").empty() || referer.empty())
            status = 400;
        else if (options.stall)
        {
            log.Write(line + "\tstall");
            connection.WaitForPeerClose(kStallSeconds);
            return;
        }
        log.Write(line + "\t" + std::to_string(status));
        // The image goes out only with status 200; any other status, configured or from a failed
        // check, carries the short text.
        WriteHttpResponse(connection, status, status == 200 ? "application/postscript" : "text/plain",
                          status == 200 ? eps : std::string("no formula\n"));
    };
}

WebStandinServer::Handler ChatService(ChatOptions options)
{
    const std::string answer =
        options.answer.empty() ? std::string(kDefaultAnswer) : ReadFile(options.answer);
    // The counts sit behind shared pointers because a std::function must be copyable and an atomic
    // is not; all copies of the handler then count together.
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto answered = std::make_shared<std::atomic<int>>(0);
    return [options, answer, counter, answered](StandinConnection& connection, const HttpRequest& request,
                                                RequestLog& log)
    {
        const std::string authorization = request.Header("authorization");
        const std::string prefix = "Bearer ";
        const std::string bearer =
            authorization.rfind(prefix, 0) == 0 ? authorization.substr(prefix.size()) : std::string();
        // An empty configured key accepts nobody, even a request without an authorization header,
        // whose bearer is empty as well.
        const bool accepted = !options.key.empty() && bearer == options.key;
        // The log tells only whether the key was accepted, not the key itself.
        std::string line = request.method + " " + request.target +
                           "\tbearer=" + (accepted ? "accepted" : "refused") +
                           "\tcontent-type=" + request.Header("content-type");
        if (!options.bodies.empty())
        {
            // Numbers start at 1 and count every request, also those refused below, so the files
            // can be matched to the log lines through the name.
            const std::string name = "request-" + std::to_string(++*counter) + ".json";
            std::ofstream(options.bodies / name, std::ios::binary) << request.body;
            line += "\tbody=" + name;
        }
        if (request.method != "POST")
        {
            log.Write(line + "\t405");
            WriteHttpResponse(connection, 405, "text/plain", "POST only\n");
            return;
        }
        // A wrong key is answered with 401 even when stalling is on.
        if (options.stall && accepted)
        {
            log.Write(line + "\tstall");
            connection.WaitForPeerClose(kStallSeconds);
            return;
        }
        const int status = accepted ? 200 : 401;
        // With failAfter 2 the first two accepted requests get the answer and the third, counted
        // as 3 > 2, the error. Refused requests do not reach the increment, and a negative value
        // turns the feature off.
        const bool failing = accepted && options.failAfter >= 0 && ++*answered > options.failAfter;
        log.Write(line + "\t" + std::to_string(status) + (failing ? " error" : ""));
        std::string reply = answer;
        if (!accepted)
            reply =
                R"({"error":{"message":"Incorrect API key provided: {bearer}","type":"invalid_request_error"}})";
        else if (failing)
            reply = R"({"error":{"message":"Rate limit reached for key {bearer}","type":"requests"}})";
        // The built-in answer has no marker and passes unchanged; the error replies echo the key
        // that was received.
        WriteHttpResponse(connection, status, "application/json", ReplaceAll(reply, "{bearer}", bearer));
    };
}
