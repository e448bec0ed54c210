#pragma once
// The image-description client: a chat-completion request template from the content server,
// filled with an image, a prompt adapted to an optional caption and a detail level.

#include "common/openai/OpenAI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AIImageDescription : public OpenAI
{
public:
    // Made on first use (the first use within the innermost ScopedFreshAIClient, while one lives);
    // its construction asks the server for the set-up. A failing construction throws, and the
    // next call tries again.
    static AIImageDescription& GetInstance();

    // A client set up from the text given (none: disabled), for tests and tools.
    AIImageDescription(OpenAITransport transport, const std::string& setupJson);

    bool IsEnabled() const { return enabled_; }
    // Checks the set-up JSON and keeps it; throws NorlaAIException.
    void Setup(const std::string& setupJson);

    // Dots per inch at which an image of that size in points is rendered for the service.
    static double GetRenderResolution(bool highDetail, double width, double height);

    // The service's description of the image (PNG or JPEG bytes), with the caption as context.
    std::string Describe(const std::vector<uint8_t>& image, const std::string& caption, bool highDetail);

    // The prompt of the set-up with its optional sections kept or dropped and "{caption}" filled.
    static std::string PreparePrompt(std::string prompt, const std::string& caption);
    // "data:<type>;base64,...", the type named from the bytes themselves.
    static std::string DataUrl(const std::vector<uint8_t>& image);

private:
    bool enabled_ = false;
    std::string apiKey_;
    std::string url_;
    juce::var request_;
    std::optional<JsonNode> imageNode_, textNode_, detailNode_;
    std::string prompt_;
};

// While it lives, GetInstance() answers a client of its own, made at the first use within it as
// the process's client is made at the process's first use: a test sees the set-up its own server
// gives, not the one the server of an earlier test in the process gave. Scopes nest.
class ScopedFreshAIClient
{
public:
    ScopedFreshAIClient();
    ~ScopedFreshAIClient();
    ScopedFreshAIClient(const ScopedFreshAIClient&) = delete;
    ScopedFreshAIClient& operator=(const ScopedFreshAIClient&) = delete;

private:
    friend class AIImageDescription;

    std::unique_ptr<AIImageDescription> client_;
    ScopedFreshAIClient* previous_;
};
