#pragma once
// The two web services the plug-in talks to, as stand-ins: the formula renderer (HTTP) and the
// chat-completion service (HTTPS).

#include "tools/web-standins/WebStandinServer.h"

#include <filesystem>
#include <string>

struct FormulaOptions
{
    int status = 200;          // the answer's status
    bool stall = false;        // read the request, answer nothing until the client gives up
    std::filesystem::path eps; // the image sent; empty: a small built-in one
};

struct ChatOptions
{
    std::string key;              // the bearer key a request must carry; never written anywhere
    std::filesystem::path answer; // canned JSON; "{bearer}" in it echoes the key received
    std::filesystem::path bodies; // folder that keeps each request's body as request-N.json
    bool stall = false;
    // After this many answers every request gets an error reply (status 200, member "error").
    int failAfter = -1;
};

// Checks a POST with "format"="eps", a non-empty "mml" and a referer header; answers the EPS.
WebStandinServer::Handler FormulaService(FormulaOptions options);
// Checks the bearer key; answers the canned JSON (401 with an error that echoes the key when it
// does not match, as real services do).
WebStandinServer::Handler ChatService(ChatOptions options);
