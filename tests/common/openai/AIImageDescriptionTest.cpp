// The image-description client: its set-up, paths into the request template, the prompt, the
// render resolution, and real HTTPS exchanges with the chat stand-in under a test authority.
#include "common/openai/AIImageDescription.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WebStandin.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the client's set-up and the chat server's options, so that the two agree. The log
// checks search for this same text.
const std::string kKey = "sk-test-4f1c9e27b8";

// Every default is valid, so a case replaces one argument and the refusal it gets can be traced to
// that argument alone. The arguments are pasted in unescaped and must hold no quotes or
// backslashes.
std::string SetupJson(const std::string& url = "https://127.0.0.1:1/v1/chat/completions",
                      const std::string& key = kKey,
                      const std::string& image = "messages[0].content[1].image_url.url",
                      const std::string& text = "messages[0].content[0].text",
                      const std::string& detail = "messages[0].content[1].image_url.detail",
                      const std::string& call = "")
{
    // The call is embedded as a JSON object, not as a quoted string. The image url starts out
    // empty and the detail low, both to be filled in by the client through the paths below.
    const std::string template_ =
        call.empty() ? R"({"model":"gpt-4o","messages":[{"role":"user","content":[)"
                       R"({"type":"text","text":"Describe the image.<opt> Its caption: {caption}.</opt>"},)"
                       R"({"type":"image_url","image_url":{"url":"","detail":"low"}}]}],"max_tokens":300})"
                     : call;
    std::string json = "{";
    // An empty key leaves the member out altogether instead of writing an empty value.
    if (!key.empty())
        json += R"("apiKey":")" + key + R"(",)";
    json += R"("url":")" + url + R"(","call":)" + template_ + R"(,"imageValue":")" + image +
            R"(","textValue":")" + text + R"(","highResValue":")" + detail + R"("})";
    return json;
}

// Folds the three outcomes of construction into one text: enabled, disabled, or the message of the
// refusal. The table can then compare a single value. An exception of another type passes through
// and fails the test.
std::string SetupError(const std::string& setup)
{
    try
    {
        AIImageDescription client(OpenAITransport{}, setup);
        return client.IsEnabled() ? "enabled" : "disabled";
    }
    catch (const NorlaAIException& e)
    {
        return e.what();
    }
}

struct SetupCase
{
    const char* name;
    std::string setup;
    std::string error;
};

// GoogleTest uses this to show a parameter by its name instead of dumping its bytes.
void PrintTo(const SetupCase& c, std::ostream* out)
{
    *out << c.name;
}

class AISetupTable : public ::testing::TestWithParam<SetupCase>
{
};

TEST_P(AISetupTable, RefusesWhatCannotWork)
{
    EXPECT_EQ(SetupError(GetParam().setup), GetParam().error) << GetParam().name;
}

// The messages are compared whole, so a change of wording in the client has to be made here too. A
// plain http address is refused with the same message as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Setups, AISetupTable,
    ::testing::Values(
        SetupCase{"complete", SetupJson(), "enabled"},
        SetupCase{"no key", SetupJson("https://127.0.0.1:1/", ""), "API key is not valid"},
        SetupCase{"no url", SetupJson(""), "url is not valid"},
        SetupCase{"plain http", SetupJson("http://127.0.0.1:1/v1"), "url is not valid"},
        SetupCase{"no call",
                  R"({"apiKey":"k","url":"https://x/","imageValue":"a","textValue":"b","highResValue":"c"})",
                  "invalid call"},
        SetupCase{"image node missing",
                  SetupJson("https://x/", kKey, "messages[0].content[1].image_url.missing"),
                  "imageValue is not valid"},
        SetupCase{"text node missing",
                  SetupJson("https://x/", kKey, "messages[0].content[1].image_url.url", "prompt"),
                  "mTextValue is not valid"},
        SetupCase{"detail node missing",
                  SetupJson("https://x/", kKey, "messages[0].content[1].image_url.url",
                            "messages[0].content[0].text", "messages[3].detail"),
                  "mHighResValue is not valid"}),
    [](const auto& info)
    {
        // GoogleTest allows only letters, digits and underscores in these names, so "no key"
        // becomes "no_key".
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(AISetup, NotJsonIsRefusedAndAnEmptySetupLeavesTheClientDisabled)
{
    // The parser's own message is not pinned down; the text only has to be neither of the two that
    // mean construction succeeded.
    EXPECT_NE(SetupError("{not json"), "enabled");
    EXPECT_NE(SetupError("{not json"), "disabled");
    EXPECT_EQ(SetupError(""), "disabled");
}

struct PathCase
{
    const char* path;
    bool resolves;
    const char* value;
};

TEST(AIJsonPath, ResolvesMembersAndIndexesAndRefusesTheRest)
{
    juce::var root;
    ASSERT_TRUE(juce::JSON::parse(R"({"a":[{"b":0},{"b":[1,2,{"c":"deep"}]},"second"],"x":{"y":"z"}})", root)
                    .wasOk());
    // The array "a" has three elements, so index 9 is past its end. Blanks inside the brackets are
    // accepted, while text after a closing bracket, a word or negative number as index, and an
    // empty path are refused.
    const PathCase cases[] = {
        {"a[1].b[2].c", true, "deep"}, {"a[ 2 ]", true, "second"}, {"x.y", true, "z"}, {"a[x]", false, ""},
        {"a[1]x", false, ""},          {"a[9]", false, ""},        {"", false, ""},    {"missing", false, ""},
        {"a[-1]", false, ""},
    };
    for (const auto& c : cases)
    {
        const auto node = OpenAI::ResolveJsonPath(root, c.path);
        EXPECT_EQ(node.has_value(), c.resolves) << c.path;
        // Values are compared only where a node was both expected and found; a wrong outcome is
        // already reported by the line above.
        if (node && c.resolves)
            EXPECT_EQ(node->Get().toString(), juce::String(c.value)) << c.path;
    }
    const auto node = OpenAI::ResolveJsonPath(root, "a[1].b[2].c");
    ASSERT_TRUE(node);
    // The change must show in the root itself: a resolved node refers to its place in the tree and
    // is not a copy.
    node->Set("changed");
    EXPECT_EQ(root["a"][1]["b"][2]["c"].toString(), "changed");
}

TEST(AIPrompt, OptionalSectionsFollowTheCaption)
{
    const std::string prompt = "Describe.<opt> Caption: {caption}.</opt> Be brief.";
    // With a caption only the tags go. Without one the whole section goes, including its leading
    // blank, which leaves "Describe. Be brief."
    EXPECT_EQ(AIImageDescription::PreparePrompt(prompt, "A harbour"),
              "Describe. Caption: A harbour. Be brief.");
    EXPECT_EQ(AIImageDescription::PreparePrompt(prompt, ""), "Describe. Be brief.");
    // The caption contains the placeholder itself. Inserted text must not be searched again, or
    // the replacing would never end.
    EXPECT_EQ(AIImageDescription::PreparePrompt("{caption} and {caption}", "{caption}"),
              "{caption} and {caption}");
    // Each section ends at its own closing tag; matching up to the last one would swallow the "c".
    // Below, a closing tag without an opening one is dropped, but an opening tag never closed
    // stays in the text.
    EXPECT_EQ(AIImageDescription::PreparePrompt("a<opt>b</opt>c<opt>d</opt>", ""), "ac");
    EXPECT_EQ(AIImageDescription::PreparePrompt("a</opt>b<opt>c", ""), "ab<opt>c");
}

TEST(AIRenderResolution, FollowsTheServicesImageSizes)
{
    // With true the smaller of two limits wins: 2048 * 72 / longer side and 768 * 72 / shorter
    // side. For 4000 x 1000 they are 36.864 and 55.296; for 1000 x 1000 they are 147.456 and
    // 55.296.
    EXPECT_DOUBLE_EQ(AIImageDescription::GetRenderResolution(true, 4000, 1000), 36.864);
    EXPECT_DOUBLE_EQ(AIImageDescription::GetRenderResolution(true, 1000, 1000), 55.296);
    EXPECT_DOUBLE_EQ(AIImageDescription::GetRenderResolution(true, 1000, 4000), 36.864);
    // With false only the longer side counts: 512 * 72 / 4000 is 9.216.
    EXPECT_DOUBLE_EQ(AIImageDescription::GetRenderResolution(false, 4000, 1000), 512.0 * 72 / 4000);
    EXPECT_DOUBLE_EQ(AIImageDescription::GetRenderResolution(false, 1000, 1000), 512.0 * 72 / 1000);
}

TEST(AIDataUrl, NamesTheTypeTheBytesCarry)
{
    // The type can come only from the leading bytes, since no file name is passed. Nine bytes
    // encode without padding; the four JPEG bytes below need two padding signs.
    EXPECT_EQ(AIImageDescription::DataUrl({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1}),
              "data:image/png;base64,iVBORw0KGgoB");
    EXPECT_EQ(AIImageDescription::DataUrl({0xFF, 0xD8, 0xFF, 0xE0}), "data:image/jpeg;base64,/9j/4A==");
}

// The chat stand-in over HTTPS with a certificate of a test authority.
class AIOverHttps : public ::testing::Test
{
protected:
    // The certificates are made once for the suite. The folder comes first because both
    // authorities keep their files in it, and it is deleted last.
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder("tarvo-ai");
        authority_ = new TestCertificates(folder_->Path());
        other_ = new TestCertificates(folder_->Path());
        server_ = authority_->ServerFile("IP:127.0.0.1");
        // Signed by the trusted authority but for another host name. The foreign one below is the
        // reverse: the right address, signed by an authority the client is not told about.
        misnamed_ = authority_->ServerFile("DNS:example.org");
        foreign_ = other_->ServerFile("IP:127.0.0.1");
    }
    static void TearDownTestSuite()
    {
        delete other_;
        delete authority_;
        delete folder_;
    }

    void SetUp() override
    {
        // Checked here and not in the suite's set-up, because a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(authority_->Made() && other_->Made());
        std::filesystem::create_directories(Folder() / "logs");
        Logger::Instance().SetFolder(Folder() / "logs");
        Logger::Instance().SetMinLevel(0);
    }

    static std::filesystem::path Folder() { return folder_->Path(); }

    // The client trusts just the first authority. One value sets both the connect and the receive
    // timeout.
    OpenAITransport Transport(int timeoutSeconds = 20) const
    {
        OpenAITransport transport;
        transport.caFile = authority_->AuthorityFile().string();
        transport.connectTimeoutSeconds = timeoutSeconds;
        transport.receiveTimeoutSeconds = timeoutSeconds;
        return transport;
    }

    std::unique_ptr<WebStandin> StartChat(const std::filesystem::path& certificate,
                                          std::vector<std::string> more = {})
    {
        // The counter runs over the whole suite, so each server gets a folder of its own and
        // request-1.json is the first request to that server. bodies_ points to the folder of the
        // server started last.
        const auto bodies = Folder() / ("bodies" + std::to_string(++started_));
        std::filesystem::create_directories(bodies);
        std::vector<std::string> options{"--cert", certificate.string(), "--key",
                                         kKey,     "--bodies",           bodies.string()};
        options.insert(options.end(), more.begin(), more.end());
        auto standin = std::make_unique<WebStandin>("chat", options, Folder());
        bodies_ = bodies;
        return standin;
    }

    // Every file the client's log and the stand-in wrote, as one text.
    std::string AllLogs() const
    {
        // The folder is shared by the suite, so the logs of earlier tests are searched too. The
        // saved request bodies and the answer files are left out.
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder()))
            if (entry.is_regular_file() &&
                (entry.path().extension() == ".log" || entry.path().parent_path().filename() == "logs"))
                all += ReadWholeFile(entry.path());
        return all;
    }

    // Returns the message of the client's exception, or "no failure" when Describe succeeds, so
    // callers can check both that it failed and what the text reveals.
    std::string Failure(AIImageDescription& client, const std::vector<uint8_t>& image)
    {
        try
        {
            client.Describe(image, "", false);
            return "no failure";
        }
        catch (const NorlaAIException& e)
        {
            return e.what();
        }
    }

    static inline TempFolder* folder_ = nullptr;
    static inline TestCertificates* authority_ = nullptr;
    static inline TestCertificates* other_ = nullptr;
    static inline std::filesystem::path server_, misnamed_, foreign_;
    static inline int started_ = 0;
    std::filesystem::path bodies_;
};

// A PNG signature followed by 3000 patterned bytes. It is not a decodable picture, but it takes
// every byte value through the base64 encoding.
std::vector<uint8_t> SomePng()
{
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 3000; ++i)
        png.push_back(static_cast<uint8_t>(i * 7));
    return png;
}

TEST_F(AIOverHttps, DescribeSendsTheFilledTemplateAndReturnsTheAnswer)
{
    const auto chat = StartChat(server_);
    ASSERT_TRUE(chat->Listening()) << chat->Output();
    AIImageDescription client(Transport(), SetupJson(chat->Endpoint() + "/v1/chat/completions"));
    const auto image = SomePng();

    EXPECT_EQ(client.Describe(image, "The harbour at dawn", true), "A blue rectangle on a white background.");

    const std::string log = chat->Log();
    EXPECT_NE(log.find("POST /v1/chat/completions\tbearer=accepted\tcontent-type=application/json"),
              std::string::npos)
        << log;
    juce::var sent;
    ASSERT_TRUE(juce::JSON::parse(juce::String(ReadWholeFile(bodies_ / "request-1.json")), sent).wasOk());
    const juce::var content = sent["messages"][0]["content"];
    EXPECT_EQ(content[1]["image_url"]["detail"].toString(), "high");
    EXPECT_EQ(content[0]["text"].toString(), "Describe the image. Its caption: The harbour at dawn.");
    // Everything after the first comma is the encoded image; decoding it must give back the exact
    // bytes passed in.
    const juce::String url = content[1]["image_url"]["url"].toString();
    ASSERT_TRUE(url.startsWith("data:image/png;base64,")) << url.substring(0, 40);
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE(juce::Base64::convertFromBase64(decoded, url.fromFirstOccurrenceOf(",", false, false)));
    EXPECT_EQ(std::vector<uint8_t>(static_cast<const uint8_t*>(decoded.getData()),
                                   static_cast<const uint8_t*>(decoded.getData()) + decoded.getDataSize()),
              image);
    // The template's other members go as the server gave them, in their order.
    EXPECT_EQ(sent["model"].toString(), "gpt-4o");
    const std::string raw = ReadWholeFile(bodies_ / "request-1.json");
    // The order is compared by position in the raw text of the request.
    EXPECT_LT(raw.find("\"model\""), raw.find("\"messages\""));
    EXPECT_LT(raw.find("\"messages\""), raw.find("\"max_tokens\""));

    // A second call reuses the template: no caption now, low detail.
    client.Describe(image, "", false);
    juce::var second;
    ASSERT_TRUE(juce::JSON::parse(juce::String(ReadWholeFile(bodies_ / "request-2.json")), second).wasOk());
    // The first call put its caption and "high" into the request. Both must be worked out again
    // from the original prompt and flag, or the old caption would go out with this image.
    EXPECT_EQ(second["messages"][0]["content"][0]["text"].toString(), "Describe the image.");
    EXPECT_EQ(second["messages"][0]["content"][1]["image_url"]["detail"].toString(), "low");

    EXPECT_EQ(AllLogs().find(kKey), std::string::npos);
    // Shows that the header was logged in masked form, so the key's absence above is not due to an
    // empty log.
    EXPECT_NE(AllLogs().find("Bearer ***"), std::string::npos);
}

TEST_F(AIOverHttps, AnErrorInTheReplyIsRaisedWithTheKeyMasked)
{
    const auto answer = Folder() / "error-answer.json";
    // The reply carries an error and also a usable answer. The error must win, and the key quoted
    // in it must be masked before the text reaches the caller or the log.
    WriteWholeFile(answer, R"({"error":{"message":"Quota exceeded for key {bearer}"},)"
                           R"("choices":[{"message":{"content":"should not be used"}}]})");
    const auto chat = StartChat(server_, {"--answer", answer.string()});
    ASSERT_TRUE(chat->Listening()) << chat->Output();
    AIImageDescription client(Transport(), SetupJson(chat->Endpoint() + "/v1/chat/completions"));

    const std::string error = Failure(client, SomePng());
    EXPECT_NE(error.find("Quota exceeded for key ***"), std::string::npos) << error;
    EXPECT_EQ(error.find(kKey), std::string::npos) << error;
    EXPECT_EQ(AllLogs().find(kKey), std::string::npos);
}

TEST_F(AIOverHttps, AWrongKeyIsRefusedAndNotEchoed)
{
    const auto chat = StartChat(server_);
    ASSERT_TRUE(chat->Listening()) << chat->Output();
    AIImageDescription client(Transport(),
                              SetupJson(chat->Endpoint() + "/v1/chat/completions", "sk-wrong-key-77"));
    const std::string error = Failure(client, SomePng());
    EXPECT_NE(error, "no failure");
    EXPECT_EQ(error.find("sk-wrong-key-77"), std::string::npos) << error;
    // Shows that the request reached the server and was turned down for its key, not for a failed
    // connection.
    EXPECT_NE(chat->Log().find("bearer=refused"), std::string::npos);
}

TEST_F(AIOverHttps, CertificatesThatDoNotVerifyAreRefusedBeforeAnythingIsSent)
{
    for (const auto& certificate : {foreign_, misnamed_})
    {
        const auto chat = StartChat(certificate);
        ASSERT_TRUE(chat->Listening()) << chat->Output();
        AIImageDescription client(Transport(), SetupJson(chat->Endpoint() + "/v1/chat/completions"));
        EXPECT_NE(Failure(client, SomePng()), "no failure") << certificate;
        // The request carries the key, so the connection has to fail during the TLS handshake,
        // before any POST is logged.
        EXPECT_EQ(chat->Log().find("POST"), std::string::npos) << chat->Log();
    }
    EXPECT_EQ(AllLogs().find(kKey), std::string::npos);
}

TEST_F(AIOverHttps, AStalledServiceTimesOut)
{
    const auto chat = StartChat(server_, {"--stall"});
    ASSERT_TRUE(chat->Listening()) << chat->Output();
    // One second for each timeout. The limit of ten seconds below leaves room for a slow machine,
    // yet lies under the default of twenty.
    AIImageDescription client(Transport(1), SetupJson(chat->Endpoint() + "/v1/chat/completions"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(Failure(client, SomePng()), "no failure");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Shows that the server was reached and held the request, so the failure is not a refused
    // connection.
    EXPECT_NE(chat->Log().find("stall"), std::string::npos);
}

TEST_F(AIOverHttps, AMissingAuthorityFileFailsConstruction)
{
    OpenAITransport transport;
    transport.caFile = (Folder() / "no-such-ca.pem").string();
    // An empty set-up alone only leaves the client disabled, so the exception must come from the
    // authority file that does not exist.
    EXPECT_THROW(AIImageDescription(transport, ""), NorlaAIException);
}
} // namespace
