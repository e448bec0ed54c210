#pragma once
// Helpers shared by the foundation tests: running a command-line tool and keeping the XML
// library initialised for the length of a test.

#include <array>
#include <cstdio>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

struct CommandResult
{
    int exitCode = -1;
    std::string output;
};

// Runs a fixed command line of the test (never outside input) and collects its standard output.
inline CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer;
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
    XercesScope(const XercesScope&) = delete;
    XercesScope& operator=(const XercesScope&) = delete;
};
