#pragma once
// An HTTPS client of an OpenAI-style JSON service: posts a JSON request with a bearer key and
// reads the JSON reply. TLS always verifies the server's certificate and host name; the key goes
// only into the Authorization header and never into a log or an error text.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

struct soap;

// One node of a JSON tree, named by the container that holds it, so it can be overwritten.
class JsonNode
{
public:
    JsonNode(juce::var container, juce::Identifier member);
    JsonNode(juce::var container, int index);

    juce::var Get() const;
    void Set(const juce::var& value) const;

private:
    juce::var container_;
    juce::Identifier member_;
    int index_ = -1;
};

struct OpenAITransport
{
    // PEM file of trusted certificate authorities; empty: the system's store.
    std::string caFile;
    int connectTimeoutSeconds = 60;
    int receiveTimeoutSeconds = 300;
    // A larger reply is refused rather than held in memory.
    std::size_t maxReplyBytes = 16u << 20;

    // HOST.CAFile, HOST.ConnectTimeout and HOST.ReceiveTimeout of the client configuration.
    static OpenAITransport FromConfig();
};

class OpenAI
{
public:
    explicit OpenAI(OpenAITransport transport);
    virtual ~OpenAI();
    OpenAI(const OpenAI&) = delete;
    OpenAI& operator=(const OpenAI&) = delete;

    // "a.b[2].c": member names separated by "."; an index in brackets right after a name.
    static std::optional<JsonNode> ResolveJsonPath(const juce::var& root, const std::string& path);

    // The "content" of the "message" of the first of the reply's "choices" (empty when absent).
    // Throws NorlaAIException on a transport failure or a reply that carries "error".
    std::string APICall(const juce::var& request, const std::string& url, const std::string& key);

private:
    std::string Exchange(const std::string& body, const std::string& url, const std::string& key);
    void SetUpTlsOnce();

    struct soap* context_;
    OpenAITransport transport_;
    bool tlsReady_ = false;
};

// The key replaced by "***" wherever it occurs in the text.
std::string MaskSecret(std::string text, const std::string& secret);
