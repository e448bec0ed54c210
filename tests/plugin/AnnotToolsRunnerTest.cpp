// The annotation tools in tarvo-host as a user meets them, in a server session of user 7: a note
// drawn with the text tool lands selected in the document and in the palette, whose editor takes
// what the user types; the select tool is then active. A click at zoom 2 makes nothing, a drag
// up and to the left makes a note of positive size, Backspace on the layout view deletes the
// selected note, and the colour dialog opened from the palette closes with Ok. Once another
// document closes, the palette shows no note.
#include "tests/plugin/CompanionRunnerFixture.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace
{
bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// The output of each `annot dump`, in order.
std::vector<std::string> Dumps(const std::string& output)
{
    std::vector<std::string> dumps;
    std::string current;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("annot: spread", 0) == 0)
            current += line + "\n";
        else if (line == "annot: end")
        {
            dumps.push_back(current);
            current.clear();
        }
    }
    return dumps;
}

class AnnotToolsWithRunner : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        home_.WriteSession("server", "[Login]\nAuthorName=Ana Autora\n");
    }
};
} // namespace

TEST_F(AnnotToolsWithRunner, ANoteDrawnWithTheTextToolIsSelectedAndEditedInThePalette)
{
    const ProgramResult run = RunHostScript("new Notes 2\n"
                                            "menu Tarvo:View:Annotations\n"
                                            "palette show Annotations\n"
                                            "tool annottext\n"
                                            "drag 70 80 220 160 10\n"
                                            "annot dump\n"
                                            "ui key H o l a space m u n d o\n"
                                            "annot dump\n"
                                            "ui dump Annotations\n"
                                            "ui dump window\n"
                                            "zoom 2\n"
                                            "tool annottext\n"
                                            "drag 300 300 301.2 300.5 2\n"
                                            "drag 380 500 300 450\n"
                                            "annot dump\n"
                                            "drag 340 475 340 475 1\n"
                                            "ui key backspace\n"
                                            "annot dump\n"
                                            "ui press lineColourButton\n"
                                            "ui dump dialog\n"
                                            "ui press colourOk\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::regex note(
        R"(annot: spread 0 note bounds 70 80 150 80 author 7 "Ana Autora" created (\d+) modified (\d+) selected)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, note)) << run.out;
    EXPECT_EQ(match[1], match[2]) << "created and modified together";
    EXPECT_NE(match[1], "0");
    EXPECT_TRUE(Has(run.out, "selected text \"Hola mundo\"")) << "typed into the palette lands in the note\n"
                                                              << run.out;
    // The palette shows one note of the user: every control enabled, the editor holding the text.
    for (const std::string line : {"lineColourButton juce::TextButton", "backgroundButton juce::TextButton",
                                   "textColourButton juce::TextButton"})
        EXPECT_TRUE(std::regex_search(run.out, std::regex(line + R"( [-\d,]+ enabled)"))) << line << "\n"
                                                                                          << run.out;
    EXPECT_TRUE(Has(run.out, "CreatedBy juce::Label")) << run.out;
    EXPECT_TRUE(Has(run.out, "\"Created by: Ana Autora\"")) << run.out;
    // The select tool is the active one on the tool bar.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex(R"(tool\.0x186223 juce::TextButton [-\d,]+ enabled "AnnotSelect" on)")))
        << run.out;
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex(R"(tool\.0x186221 juce::TextButton [-\d,]+ enabled "AnnotText" off)")))
        << run.out;
    // At zoom 2 the click made nothing; the drag up and left made a note of positive size.
    EXPECT_TRUE(Has(run.out, "annot: spread 0 note bounds 300 450 80 50 author 7")) << run.out;
    const std::vector<std::string> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 4u) << run.out;
    EXPECT_EQ(std::count(dumps[2].begin(), dumps[2].end(), '\n'), 2) << "the click made nothing\n"
                                                                     << dumps[2];
    EXPECT_TRUE(std::regex_search(dumps[3], std::regex("bounds 300 450 80 50 .* removed")))
        << "Backspace deleted the clicked note\n"
        << dumps[3];
    EXPECT_TRUE(std::regex_search(dumps[3], std::regex("bounds 70 80 150 80 .* shown"))) << dumps[3];
    // The colour dialog came up over the palette; closed with Ok, the script still ends at its quit.
    EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(colourOk juce::TextButton [-\d,]+ enabled "Ok")")))
        << run.out;
}

TEST_F(AnnotToolsWithRunner, AnotherDocumentClosedEmptiesThePalette)
{
    const ProgramResult run = RunHostScript("new Notes 1\n"
                                            "menu Tarvo:View:Annotations\n"
                                            "palette show Annotations\n"
                                            "tool annottext\n"
                                            "drag 70 80 220 160 10\n"
                                            "ui key H o l a\n"
                                            "new Other 1\n"
                                            "ui dump Annotations\n"
                                            "close\n"
                                            "ui dump Annotations\n"
                                            "annot dump\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::regex noteText(R"re(noteText juce::TextEditor [-\d,]+ \w+ "([^"]*)")re");
    std::vector<std::string> shown;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), noteText);
         it != std::sregex_iterator(); ++it)
        shown.push_back((*it)[1]);
    ASSERT_EQ(shown.size(), 2u) << run.out;
    EXPECT_EQ(shown[0], "Hola") << "the palette shows the selected note while another document opens";
    EXPECT_EQ(shown[1], "") << "once a document has closed the palette shows no note\n" << run.out;
    EXPECT_TRUE(Has(run.out, "\"Created by:\"")) << run.out;
    // The note itself stays, selected, in the document that is still open.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex(R"(annot: spread 0 note bounds 70 80 150 80 .* selected text "Hola")")))
        << run.out;
}
