// tarvo-textstyles as a user runs it: a story of a saved document exported to content XML through
// the plug-in's content XML writer (the custom instructions from the stand-in server), content
// XML imported into a new story through the plug-in's text insertion, and the errors that leave
// nothing behind. The round trip runs the same writer and insertion in process.
#include "tests/commonVrell/textstyles/TextStylesFixture.h"
#include "tests/commonVrell/textstyles/TextStylesTestSupport.h"
#include "tools/textstyles/StoryContentXml.h"

#include "common/TextConversions.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"
#include "session/TarvoSession.h"
#include "soap/Commands/SCGetCustomPIData.h"
#include "soap/session/TarvoLoginData.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempFolder.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace textstyles_test;

namespace
{
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Each table preview has a name of its own, made anew by every export.
std::string WithoutPreviewNames(const std::string& xml)
{
    static const std::regex name("table_[0-9a-fA-F-]{36}\\.png");
    return std::regex_replace(xml, name, "table_UUID.png");
}

Instructions InstructionsOf(const std::string& xml)
{
    xercesc::XercesDOMParser parser;
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "xml");
    parser.parse(source);
    Dom dom;
    dom.Root()->appendChild(dom.Document()->importNode(parser.getDocument()->getDocumentElement(), true));
    return dom.Written();
}

// The formatting instructions of a content XML text, in order: without the frames and line ends
// of the layout it was written from, which a story placed elsewhere has its own of.
Instructions AppliedInstructionsOf(const std::string& xml)
{
    Instructions applied;
    for (const Instruction& instruction : InstructionsOf(xml))
        if (instruction.first != L"TEXTINBOX" && instruction.first != L"TEXTINFRAME" &&
            instruction.first != L"NEWLINE" && instruction.first != L"HYPHEN")
            applied.push_back(instruction);
    return applied;
}

// Inserts a story's content XML text into the story as the plug-in places a text node.
void InsertStoryXml(host::Document& doc, host::UID story, const std::string& xml)
{
    xercesc::XercesDOMParser parser;
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "xml");
    parser.parse(source);
    InsertStoryContentXml(doc, story, *parser.getDocument()->getDocumentElement());
}

std::string WrittenStory(host::Document& doc, host::UID story)
{
    xercesc::DOMDocument* dom = WriteStoryContentXml(doc, story);
    const std::string xml = SerialiseContentXml(*dom);
    dom->release();
    return xml;
}

class TextStylesTool : public testing::Test
{
protected:
    TextStylesTool()
    {
        ServeDemoFixture();
        fs::create_directories(folder_ / "config");
        WriteFile(folder_ / "config" / "TarvoClient.cfg",
                  "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(StandInServer().Port()) + "\n");
        // A session that names the list styles.
        auto settings = tarvo::session::SessionSettings::Default();
        settings.listStylePrefixN = L"List";
        tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
        tarvo_->Register(session_);
        TarvoLoginData::Instance().Attach();
    }
    ~TextStylesTool() override
    {
        TarvoLoginData::Instance().Detach();
        App().CloseAll();
        QuietStandInServer();
    }

    host::Application& App() { return session_.GetApplication(); }

    // The rich document saved under the name.
    fs::path SaveRich(const std::string& name)
    {
        host::Document& doc = App().NewDocument(L"rich");
        AddRichStory(doc);
        const fs::path file = folder_ / name;
        App().SaveDocumentAs(doc, juce::File(file.string()));
        App().CloseDocument(doc);
        return file;
    }

    // The document of a placeable story saved under the name.
    fs::path SavePlaceable(const std::string& name)
    {
        host::Document& doc = App().NewDocument(L"placeable");
        AddPlaceableStory(doc);
        const fs::path file = folder_ / name;
        App().SaveDocumentAs(doc, juce::File(file.string()));
        App().CloseDocument(doc);
        return file;
    }

    ProgramResult Run(std::vector<std::string> arguments, bool withServer = true)
    {
        arguments.insert(arguments.begin(), TARVO_TEXTSTYLES_TOOL);
        if (withServer)
            arguments.insert(arguments.begin() + 1, {"--config-home", (folder_ / "config").string()});
        else
            arguments.insert(arguments.begin() + 1, {"--config-home", (folder_ / "nothing").string()});
        return RunChildProgram(arguments, folder_.Path());
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    TempFolder folder_{"textstyles"};
};

TEST_F(TextStylesTool, ExportWritesTheGoldenContentXml)
{
    const fs::path doc = SaveRich("rich.tdoc");
    const ProgramResult result = Run({"export", doc.string(), "1", (folder_ / "out.xml").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written = WithoutPreviewNames(ReadFile(folder_ / "out.xml"));
    const fs::path golden = fs::path(TARVO_TEXTSTYLES_GOLDEN) / "rich-story.xml";
    if (std::getenv("TARVO_UPDATE_GOLDEN") != nullptr)
        WriteFile(golden, written);
    EXPECT_EQ(written, ReadFile(golden));
    // The custom instructions were asked of the server once.
    size_t asked = 0;
    for (const RecordedRequest& request : StandInServer().Requests())
        asked += request.commandType == SCGetCustomPIData::kCode ? 1 : 0;
    EXPECT_EQ(asked, 1u);

    const Instructions all = InstructionsOf(written);
    const Instructions cpi = Only(all, L"CPI");
    EXPECT_EQ(std::count(cpi.begin(), cpi.end(), Instruction{L"CPI", L"on:7"}), 1);
    EXPECT_EQ(std::count(cpi.begin(), cpi.end(), Instruction{L"CPI", L"off"}),
              static_cast<long>(cpi.size()) - 1);
    EXPECT_EQ(Only(all, L"TRDIMENSIONS").size(), 3u);
    EXPECT_EQ(Only(all, L"TCDIMENSIONS").size(), 4u);
    EXPECT_EQ(
        Only(all, L"TPROPERTY").back().second.substr(Only(all, L"TPROPERTY").back().second.rfind(L':') + 1),
        L"Main_Wide");
    EXPECT_EQ(Only(all, L"CCOLOR")[1].second, L"#FF0000:212:100");
}

TEST_F(TextStylesTool, WithoutServerTheCustomInstructionIsOff)
{
    const fs::path doc = SaveRich("rich.tdoc");
    const ProgramResult result = Run({"export", doc.string(), "1", (folder_ / "out.xml").string()}, false);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const Instruction& cpi : Only(InstructionsOf(ReadFile(folder_ / "out.xml")), L"CPI"))
        EXPECT_EQ(cpi.second, L"off");
}

TEST_F(TextStylesTool, ImportMakesANewStoryThatExportsTheSame)
{
    const fs::path doc = SavePlaceable("placeable.tdoc");
    ASSERT_EQ(Run({"export", doc.string(), "1", (folder_ / "first.xml").string()}).status, 0);
    const ProgramResult imported =
        Run({"import", (folder_ / "first.xml").string(), doc.string(), (folder_ / "back.tdoc").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "story 2\n");
    EXPECT_EQ(imported.err, "");
    ASSERT_EQ(
        Run({"export", (folder_ / "back.tdoc").string(), "2", (folder_ / "second.xml").string()}).status, 0);
    EXPECT_EQ(AppliedInstructionsOf(ReadFile(folder_ / "second.xml")),
              AppliedInstructionsOf(ReadFile(folder_ / "first.xml")));
}

// A loopback port that records whether anyone connected.
class Listener
{
public:
    Listener()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(socket_, 4);
        socklen_t length = sizeof(address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket_); }
    int Port() const { return port_; }
    bool Connected() const
    {
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client >= 0)
            ::close(client);
        return client >= 0;
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

struct BadInput
{
    const char* name;
    std::string content; // "{port}" stands for the listener's port
    std::string message;
};

class RefusedInput : public TextStylesTool, public testing::WithParamInterface<BadInput>
{
};

TEST_P(RefusedInput, FailsClearlyAndWritesNothing)
{
    const fs::path doc = SaveRich("rich.tdoc");
    Listener listener;
    std::string content = GetParam().content;
    if (const auto at = content.find("{port}"); at != std::string::npos)
        content.replace(at, 6, std::to_string(listener.Port()));
    WriteFile(folder_ / "in.xml", content);
    const fs::path out = folder_ / "out.tdoc";
    const ProgramResult result = Run({"import", (folder_ / "in.xml").string(), doc.string(), out.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(listener.Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Import, RefusedInput,
    testing::Values(
        BadInput{"NotXml", "PSTYLENAME Cuerpo", "cannot read the content XML: line 1"},
        BadInput{"ExternalDoctype",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE Story SYSTEM \"http://127.0.0.1:{port}/story.dtd\">\n"
                 "<Story><?PLINDENT 4?>texto</Story>",
                 "names an external file"},
        BadInput{
            "ExternalEntity",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Story [<!ENTITY x SYSTEM \"http://127.0.0.1:{port}/x\">]>\n"
            "<Story>&x;</Story>",
            "tarvo-textstyles:"},
        BadInput{"NotANumber", "<Story>uno<?PLINDENT 12,5?>dos</Story>",
                 "a value of the content XML is not a number"}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(TextStylesTool, AStoryTheDocumentLacksIsAnError)
{
    const fs::path doc = SaveRich("rich.tdoc");
    const fs::path out = folder_ / "out.xml";
    for (const char* story : {"0", "2", "x"})
    {
        const ProgramResult result = Run({"export", doc.string(), story, out.string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(std::string("the document has no story ") + story), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(out));
    }
}

// Export, insert into the same story emptied, as the content palette places a text node, export
// again: the same text and the same content XML.
TEST_F(TextStylesTool, RoundTripKeepsEveryAppliedValue)
{
    host::Document& doc = App().NewDocument(L"placeable");
    const host::UID story = AddPlaceableStory(doc);
    const std::u16string text = host::TextStories::GetText(doc, story);
    const std::string firstXml = WrittenStory(doc, story);
    host::TextStories::SetText(doc, story, u"");
    InsertStoryXml(doc, story, firstXml);
    EXPECT_EQ(host::TextStories::GetText(doc, story), text);
    const std::string secondXml = WrittenStory(doc, story);
    EXPECT_EQ(secondXml, firstXml);
    const Instructions all = InstructionsOf(firstXml);
    for (const Instruction& written :
         {Instruction{L"CFONTSTYLE", L"Bold"}, Instruction{L"CFONTSIZE", L"14"},
          Instruction{L"CTRACKING", L"50"}, Instruction{L"CHSCALE", L"90"},
          Instruction{L"CSTYLENAME", L"Quote"}, Instruction{L"PSTYLENAME", L"Destacado"}})
        EXPECT_NE(std::find(all.begin(), all.end(), written), all.end()) << WideToUtf8(written.first);
}

TEST_F(TextStylesTool, CustomInstructionsMatchStylePathsOfStyleKinds)
{
    host::Document& doc = App().NewDocument(L"cpi");
    AddStyles(doc);
    const host::UID story = AddStory(doc, u"abc");
    host::TextStrands::ApplyStyle(doc, story, host::Strand::Character, 0, 1, FindStyle(doc, L"Quote", 1));
    host::TextStrands::ApplyStyle(doc, story, host::Strand::Character, 1, 1, FindStyle(doc, L"Aside", 1));
    xercesc::DOMDocument* dom = WriteStoryContentXml(doc, story);
    Dom copy;
    copy.Root()->appendChild(copy.Document()->importNode(dom->getDocumentElement(), true));
    dom->release();
    // Quote in Body is "body/QUOTE" of kind 2; Aside in Body is "body/Aside" of kind 3.
    EXPECT_EQ(Only(copy.Written(), L"CPI"), (Instructions{{L"CPI", L"on:7"}, {L"CPI", L"off"}}));
}

// Runs of equal formats read apart keep their own values (0 and -0 are equal, yet each run stores
// its own); neighbours of equal formats join and keep the first one's.
TEST_F(TextStylesTool, RunsKeepTheValuesTheyWereReadWith)
{
    host::Document& doc = App().NewDocument(L"plain");
    AddStyles(doc);
    const host::UID story = AddStory(doc, u"");
    // The shift is read with its sign reversed: "0" is -0 and "-0" is 0.
    const std::string xml = "<Story><?CBLSHIFT 0?>uno<?CBLSHIFT 1?>dos<?CBLSHIFT -0?>tres<?CBLSHIFT 0?>cuatro"
                            "<?CBLSHIFT 2?>cinco<?CBLSHIFT -0?>seis</Story>";
    InsertStoryXml(doc, story, xml);

    struct Expected
    {
        int start;
        int length;
        bool negativeZero;
    };
    // "unodostrescuatrocincoseis": tres and cuatro join with tres' 0, seis keeps its own 0.
    const std::vector<Expected> expected = {{0, 3, true}, {6, 10, false}, {21, 4, false}};
    const auto runs = host::TextStrands::GetRuns(doc, story, host::Strand::Character);
    for (const Expected& e : expected)
    {
        const auto run = std::find_if(runs.begin(), runs.end(),
                                      [&](const host::StrandRun& r) { return r.start == e.start; });
        ASSERT_NE(run, runs.end()) << e.start;
        EXPECT_EQ(run->length, e.length) << e.start;
        const double shift = run->attributes.at(0x1B10).AsReal();
        EXPECT_EQ(shift, 0.0) << e.start;
        EXPECT_EQ(std::signbit(shift), e.negativeZero) << e.start;
    }
}

// From run to run the writer writes what changed, also where a value was read only on a branch
// (the underline's weight only once it is on) or from another class than the one that changed
// (the font family after a new font style).
TEST_F(TextStylesTool, EachRunWritesWhatChangedFromTheRunBefore)
{
    host::Document& doc = App().NewDocument(L"plain");
    AddStyles(doc);
    const host::UID story = AddStory(doc, u"aaaabbbbccccdddd");
    const auto size = host::AttributeValue::Real(9);
    const auto weight = host::AttributeValue::Real(5);
    const auto on = host::AttributeValue::Int32(1);
    const host::UID style = host::TextStyles::GetDefaults(doc, host::StyleKind::Character).basic;
    host::TextStrands::Overlay(
        doc, story, host::Strand::Character, 0,
        {{0, 4, style, {{0x1B03, size}}},
         {0, 4, style, {{0x1B03, size}, {0x1B94, weight}}},
         {0, 4, style, {{0x1B03, size}, {0x1B94, weight}, {0x1B2A, on}}},
         {0,
          4,
          style,
          {{0x1B03, size}, {0x1B94, weight}, {0x1B2A, on}, {0x1B02, host::AttributeValue::Text(L"Bold")}}}});
    const std::string xml = WrittenStory(doc, story);
    const auto between = [&xml](const std::string& from, const std::string& to)
    {
        const auto start = xml.find(from) + from.size();
        std::vector<std::string> targets;
        for (auto at = xml.find("<?", start); at < xml.find(to, start); at = xml.find("<?", at + 2))
            targets.push_back(xml.substr(at + 2, xml.find_first_of(" ?", at + 2) - at - 2));
        return targets;
    };
    EXPECT_EQ(between("aaaa", "bbbb"), std::vector<std::string>{}) << xml;
    EXPECT_EQ(between("bbbb", "cccc"), std::vector<std::string>{"CUNDERLINE"}) << xml;
    EXPECT_EQ(between("cccc", "dddd"), (std::vector<std::string>{"CFONTFACE", "CBOLD", "CFONTSTYLE"})) << xml;
    EXPECT_NE(xml.find("<?CUNDERLINE on:5:"), std::string::npos) << xml;
}

} // namespace
