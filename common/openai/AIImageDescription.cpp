/*
 * Turns image bytes and an optional caption into a text description by filling a JSON request
 * template and posting it through the base class. Template, key, address and the paths of the
 * places to fill arrive as one JSON text; Setup checks them and keeps a handle to each place.
 * Describe writes its values through those handles into the kept request and sends it, so a Setup
 * must have succeeded first. GetInstance hands out the process's client, or the one belonging to
 * the innermost living scope.
 */
#include "common/openai/AIImageDescription.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCGetAISetup.h"
#include "soap/access/TarvoServerCall.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
// The set-up text the server gives, empty when it has none or the exchange fails.
std::string FetchSetup()
{
    SCGetAISetup command;
    command.Set(SCGetAISetup::Item0, 1);
    TarvoServerCall call;
    // A failed exchange looks like a server without a set-up: the empty text leaves the client
    // disabled instead of throwing.
    if (!call.Perform(command, nullptr, false))
        return {};
    return command.Get(SCGetAISetup::Setup);
}

// A member that is missing or not a string gives an empty text, which the checks in Setup then
// refuse.
std::string MemberText(const juce::var& setup, const char* name)
{
    const juce::var value = setup.getProperty(name, {});
    return value.isString() ? value.toString().toStdString() : std::string();
}

// The size is compared first, since std::equal would otherwise read past the end of a short image.
bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::atomic<ScopedFreshAIClient*> freshScope{nullptr};
} // namespace

// The scope it replaces is remembered and put back by the destructor, so nested scopes must end in
// the reverse order of their making.
ScopedFreshAIClient::ScopedFreshAIClient() : previous_(freshScope.exchange(this)) {}

ScopedFreshAIClient::~ScopedFreshAIClient()
{
    freshScope = previous_;
}

AIImageDescription& AIImageDescription::GetInstance()
{
    if (ScopedFreshAIClient* scope = freshScope.load())
    {
        if (!scope->client_)
            scope->client_ =
                std::make_unique<AIImageDescription>(OpenAITransport::FromConfig(), FetchSetup());
        return *scope->client_;
    }
    // Never destroyed: the TLS runtime it holds may already be torn down when the library that
    // made it is unloaded at exit.
    static AIImageDescription* instance = nullptr;
    if (instance == nullptr)
        instance = new AIImageDescription(OpenAITransport::FromConfig(), FetchSetup());
    return *instance;
}

AIImageDescription::AIImageDescription(OpenAITransport transport, const std::string& setupJson)
    : OpenAI(std::move(transport))
{
    if (!setupJson.empty())
        Setup(setupJson);
}

void AIImageDescription::Setup(const std::string& setupJson)
{
    // Switched off until all checks have passed: a throw half way leaves some members replaced,
    // and Describe must not use that mixture.
    enabled_ = false;
    juce::var setup;
    const juce::Result parsed = juce::JSON::parse(juce::String(Utf8ToWide(setupJson).c_str()), setup);
    if (parsed.failed())
        throw NorlaAIException(parsed.getErrorMessage().toStdString());

    apiKey_ = MemberText(setup, "apiKey");
    if (apiKey_.empty())
        throw NorlaAIException("API key is not valid");
    url_ = MemberText(setup, "url");
    // The key travels only to a server whose certificate was verified.
    if (url_.rfind("https://", 0) != 0)
        throw NorlaAIException("url is not valid");
    request_ = setup.getProperty("call", {}).clone();
    if (!request_.isObject() && !request_.isArray())
        throw NorlaAIException("invalid call");
    // The handles share the containers inside request_ rather than copying them, so a value set
    // through one appears in the request that is sent. They have to be resolved again whenever
    // request_ is replaced.
    imageNode_ = ResolveJsonPath(request_, MemberText(setup, "imageValue"));
    if (!imageNode_)
        throw NorlaAIException("imageValue is not valid");
    textNode_ = ResolveJsonPath(request_, MemberText(setup, "textValue"));
    if (!textNode_)
        throw NorlaAIException("mTextValue is not valid");
    // Kept apart because Describe overwrites the text node, while the markers are needed again for
    // the next caption.
    prompt_ = textNode_->Get().toString().toStdString();
    detailNode_ = ResolveJsonPath(request_, MemberText(setup, "highResValue"));
    if (!detailNode_)
        throw NorlaAIException("mHighResValue is not valid");
    enabled_ = true;
}

// Low detail makes the long side 512 pixels. High detail makes it 2048, unless the short side
// would then exceed 768, which becomes the limit instead. A page of 612 x 792 points would get a
// short side of about 1583, so it is rendered at 768 * 72 / 612, about 90 dpi; 1440 x 360 points
// stays at 2048 * 72 / 1440 = 102.4 dpi.
double AIImageDescription::GetRenderResolution(bool highDetail, double width, double height)
{
    const double longSide = std::max(width, height);
    const double shortSide = std::min(width, height);
    if (longSide <= 0)
        return 72.0;
    if (!highDetail)
        return 512.0 * 72.0 / longSide;
    if (2048.0 * shortSide / longSide > 768.0)
        return 768.0 * 72.0 / shortSide;
    return 2048.0 * 72.0 / longSide;
}

std::string AIImageDescription::PreparePrompt(std::string text, const std::string& caption)
{
    static const std::string open = "<opt>", close = "</opt>";
    for (;;)
    {
        const size_t begin = text.find(open);
        const size_t end = text.find(close);
        if (begin == std::string::npos || end == std::string::npos)
            break;
        if (caption.empty())
        {
            // Markers in the wrong order are dropped one by one, so the loop always ends.
            if (end < begin)
                text.erase(end, close.size());
            else
                text.erase(begin, end + close.size() - begin);
        }
        else
        {
            text.erase(end, close.size());
            // With the closing marker gone, an opening one that stood behind it has moved forward
            // by that marker's length: in "x</opt>y<opt>" from 8 to 2.
            text.erase(begin < end ? begin : begin - close.size(), open.size());
        }
    }
    static const std::string marker = "{caption}";
    // The search goes on behind the inserted caption, so a caption that itself contains the marker
    // is not expanded again.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + caption.size()))
        text.replace(at, marker.size(), caption);
    return text;
}

std::string AIImageDescription::DataUrl(const std::vector<uint8_t>& image)
{
    const char* type = "application/octet-stream";
    if (StartsWith(image, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        type = "image/png";
    else if (StartsWith(image, {0xFF, 0xD8, 0xFF}))
        type = "image/jpeg";
    return std::string("data:") + type + ";base64," +
           juce::Base64::toBase64(image.data(), image.size()).toStdString();
}

std::string AIImageDescription::Describe(const std::vector<uint8_t>& image, const std::string& caption,
                                         bool highDetail)
{
    if (!enabled_)
        throw NorlaAIException("The image-description service is not set up");
    // All three places are overwritten on each call, so nothing of the previous image remains.
    // Calls on one client must not overlap, as they write the same tree.
    imageNode_->Set(juce::String(DataUrl(image)));
    detailNode_->Set(highDetail ? "high" : "low");
    textNode_->Set(juce::String(Utf8ToWide(PreparePrompt(prompt_, caption)).c_str()));
    return APICall(request_, url_, apiKey_);
}
