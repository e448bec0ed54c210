#pragma once
// Every request tarvo-companion can send to the plug-in's own service, by name: the options it
// takes, how it is built from them and sent, and how its reply reads.

#include "tools/companion/CompanionOptions.h"

#include <functional>
#include <string>
#include <vector>

class KivraMiniSSvrProxy;

// What a request came back with: the lines to print, and whether the reply carried an error (an
// m-Error, a SOAP fault, or no answer at all).
struct CompanionReply
{
    bool failed = false;
    std::vector<std::string> lines;
};

struct CompanionRequest
{
    std::string name;
    std::string usage; // its options, as the usage text shows them
    std::vector<CompanionOption> options;
    std::function<CompanionReply(KivraMiniSSvrProxy&, const CompanionOptions&)> send;
};

// In the order the usage text lists them.
const std::vector<CompanionRequest>& CompanionRequests();
// Null when no request has that name.
const CompanionRequest* FindCompanionRequest(const std::string& name);
