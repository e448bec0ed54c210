// tarvo-textstyles' command line as a user meets it: the usage asked for is the run's output, a
// server that cannot be reached is told with its address, never by a dialog's bare title, and what
// the export writes the import reads again. A formula the export cannot read is left out in words.
#include "tests/commonVrell/textstyles/TextStylesFixture.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TempFolder.h"

#include "commonVrell/document/KivraPageItem.h"

#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/text/TextStories.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
class TextStylesCommandLine : public testing::Test
{
protected:
    ProgramResult Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), TARVO_TEXTSTYLES_TOOL);
        return RunChildProgram(arguments, folder_.Path());
    }

    // A document of one story, "a = b", with an inline formula of the MathML given.
    void WriteFormulaDocument(const fs::path& file, const std::string& mathml)
    {
        host::Session session;
        host::ScopedExecutionContext context(session);
        host::Application& app = session.GetApplication();
        host::Document& doc = app.NewDocument(L"formula");
        const host::UID story = textstyles_test::AddStory(doc, u"a = b");
        const host::UID frame =
            host::TextStories::CreateInlineFrame(doc, story, 4, {0, 0, 30, 20}, host::FrameContent::Graphic);
        KivraPageItem(&doc, frame).SetIsFormula(true);
        KivraPageItem(&doc, frame).SetMathML(mathml);
        app.SaveDocumentAs(doc, juce::File(file.string()));
        app.CloseAll();
    }

    TempFolder folder_{"textstyles command line"};
    ScopedEnv home_{"HOME", folder_.Path().string()};
};
} // namespace

TEST_F(TextStylesCommandLine, HelpPrintsTheUsageOnTheOutputAndSucceeds)
{
    const ProgramResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tarvo-textstyles ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find(" export DOC.tdoc STORY OUT.xml\n"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramResult wrong = Run({"frobnicate"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("usage: tarvo-textstyles "), std::string::npos) << wrong.err;
}

TEST_F(TextStylesCommandLine, AServerThatCannotBeReachedIsToldWithItsAddress)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    host::Application& app = session.GetApplication();
    host::Document& doc = app.NewDocument(L"notes");
    textstyles_test::AddStory(doc, u"Una nota");
    const fs::path file = folder_ / "notes.tdoc";
    app.SaveDocumentAs(doc, juce::File(file.string()));
    app.CloseAll();
    // The configured server listens nowhere.
    const uint16_t port = FreeLoopbackPort();
    fs::create_directories(folder_ / "config");
    WriteWholeFile(folder_ / "config" / "TarvoClient.cfg",
                   "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\n");

    const ProgramResult run = Run({"--config-home", (folder_ / "config").string(), "export", file.string(),
                                   "1", (folder_ / "notes.xml").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder_ / "notes.xml")) << "without the server the custom instructions are off";
    const std::string address = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(run.err.find("dialog: Tarvo Error: 7 SOAP connection failure\nThe server " + address +
                           " cannot be reached.\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("dialog: Tarvo Error\n"), std::string::npos) << run.err;
}

// An inline formula whose MathML declares an internal entity: the export writes the entity's text
// where it was referred to (it wrote "&e;" without the declaration, which its own import refused
// with "entity 'e' not found"), and the import reads what the export wrote.
TEST_F(TextStylesCommandLine, AFormulasInternalEntityIsExportedAsItsTextThatTheImportReads)
{
    const fs::path formula = folder_ / "formula.tdoc", target = folder_ / "target.tdoc";
    WriteFormulaDocument(formula, R"(<!DOCTYPE math [<!ENTITY e "x">]><math><mi>&e;</mi></math>)");
    {
        host::Session session;
        host::ScopedExecutionContext context(session);
        host::Application& app = session.GetApplication();
        host::Document& other = app.NewDocument(L"target");
        textstyles_test::AddStory(other, u"before");
        app.SaveDocumentAs(other, juce::File(target.string()));
        app.CloseAll();
    }
    const std::string config = (folder_ / "none").string();
    const fs::path xml = folder_ / "formula.xml";
    const ProgramResult exported =
        Run({"--config-home", config, "export", formula.string(), "1", xml.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string written = ReadWholeFile(xml);
    EXPECT_NE(written.find("<math><mi>x</mi></math>"), std::string::npos) << written;
    EXPECT_EQ(written.find("&e;"), std::string::npos) << written;

    const ProgramResult imported = Run(
        {"--config-home", config, "import", xml.string(), target.string(), (folder_ / "out.tdoc").string()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "story 2\n");
}

// A formula whose MathML cannot be read within the bounds: one that gives each <mi> 200
// attributes by default, then has 4,900 of them (its tree took 800 MB each time the story's content
// was written), one whose entity of 300,000 characters is referred to 999 times (303 KB that
// took 34 s and 1.24 GB and wrote 300 MB), and one whose <mi> has 999 attributes each referring to
// it (628 MB built before the element was counted); and a formula the content XML cannot hold,
// an element named with a character past U+FFFF (the export failed whole). The export leaves the
// formula out in a moment, says so in the log (the tool's, in the folder it runs in) and writes the
// rest of the story.
TEST_F(TextStylesCommandLine, AFormulaWhoseMathMLIsRefusedIsLeftOutWithinBoundsAndLogged)
{
    std::string defaults = "<!DOCTYPE math [<!ATTLIST mi";
    for (int i = 0; i < 200; ++i)
        defaults += " a" + std::to_string(i) + " CDATA \"v\"";
    defaults += ">]><math>";
    for (int i = 0; i < 4900; ++i)
        defaults += "<mi/>";
    defaults += "</math>";
    std::string expanded = "<!DOCTYPE math [<!ENTITY e \"" + std::string(300000, 'x') + "\">]><math><mi>";
    for (int i = 0; i < 999; ++i)
        expanded += "&e;";
    expanded += "</mi></math>";
    std::string attributes = "<!DOCTYPE math [<!ENTITY e \"" + std::string(300000, 'x') + "\">]><math><mi";
    for (int i = 0; i < 999; ++i)
        attributes += " a" + std::to_string(i) + "=\"&e;\"";
    attributes += "/></math>";
    const std::string pastFFFF = "<math><mi>x</mi><\xF0\x90\x80\x80/></math>";
    struct Case
    {
        const char* name;
        const std::string& mathml;
        const char* logged;
    };
    const Case cases[] = {
        {"AttributeDefaults", defaults, "line 1: a default value of the attribute 'a0' of 'mi'"},
        {"EntityExpansions", expanded,
         "line 1: its entity references add more than 1000000 characters to the document"},
        {"AttributeExpansions", attributes,
         "line 1: its entity references add more than 1000000 characters to the document"},
        {"NamePastUFFFF", pastFFFF,
         "its MathML cannot be copied into the content XML: invalid or illegal XML character"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path run = folder_ / c.name;
        fs::create_directories(run);
        const fs::path formula = run / "formula.tdoc", xml = run / "formula.xml";
        WriteFormulaDocument(formula, c.mathml);

        const ProgramResult exported =
            RunChildProgram({"env", "-C", run.string(), TARVO_TEXTSTYLES_TOOL, "--config-home",
                             (folder_ / "none").string(), "export", formula.string(), "1", xml.string()},
                            folder_.Path(), ChildErrors::Apart, 30);
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_LT(exported.peakMegabytes, 150) << "the whole tool, its own start included";
        EXPECT_LT(exported.processorSeconds, 3.0);
        const std::string written = ReadWholeFile(xml);
        EXPECT_LT(written.size(), 10000u);
        EXPECT_NE(written.find("ismath=\"true\""), std::string::npos) << written.substr(0, 2000);
        EXPECT_EQ(written.find("<math"), std::string::npos) << written.substr(0, 2000);
        EXPECT_NE(written.find("?>a = <?OBJECTREPLACEMENTCHAR"), std::string::npos)
            << written.substr(0, 2000);
        EXPECT_NE(written.find("/>b</Story>"), std::string::npos) << written.substr(0, 2000);

        std::string log;
        for (const auto& file : fs::directory_iterator(run))
            if (file.path().filename().string().starts_with("app_"))
                log += ReadWholeFile(file.path());
        EXPECT_THAT(log,
                    testing::ContainsRegex(std::string("\\[WARN\\] the formula of frame [0-9]+ is left out "
                                                       "of the content XML: ") +
                                           c.logged))
            << log;
    }
}
