// tarvo-host behind a proxy that passes the stand-in server's answers on, rewritten as other
// servers write the same values, as a user meets them in the content palette:
//
// - the palette's own layout, which the plug-in stores on the server and reads back, with its ">"
//   left unescaped ("<ITEMSVIEW .../>"): after a check-in, a Refresh lists the entities;
// - entity names written with "/>" in a text or in a CDATA section, or as raw UTF-8, are listed as
//   written; a name with a character past U+FFFF written as a reference, or one with leading zeros,
//   which the SOAP runtime would read in part, is listed as meant, never with a stray ";", and the
//   same query lists the server's names once they come as the stand-in writes them;
// - every character past ASCII of the server's names written as such references, as XML writers
//   set to ASCII write them: the names listed are the server's.
#include "tests/plugin/ContentRunnerFixture.h"
#include "tests/support/AnsweringProxy.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetUserPref.h"

#include <algorithm>
#include <atomic>
#include <regex>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace
{
// What the user is shown of an answer refused with the words given.
std::string Told(const std::string& words)
{
    return "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n\"" +
           words + "\"\n";
}

// Whether the envelope answers the command.
bool Answers(const std::string& envelope, int32_t command)
{
    return envelope.find(fmt::format(">{}</mCommandType>", command)) != std::string::npos;
}

// Every `from` in the text made `to`; whether there was one.
bool ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    bool changed = false;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
        changed = true;
    }
    return changed;
}

// The content palette's dumps ("ui dump Content") in the output, in order.
std::vector<std::string> ContentDumps(const std::string& out)
{
    std::vector<std::string> dumps;
    for (size_t at = out.find("[Content]\n"); at != std::string::npos;)
    {
        const size_t next = out.find("[Content]\n", at + 1);
        dumps.push_back(out.substr(at, next - at));
        at = next;
    }
    return dumps;
}

// The first cell of each row of the palette's entity list in the dump: the entities' names.
std::vector<std::string> ListedNames(const std::string& dump)
{
    std::vector<std::string> names;
    static const std::regex row(R"(\n *row [0-9]+ "([^"]*)\")");
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), row); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// An empty answer: the proxy of these tests only passes answers on.
AnsweringProxy::Answer NoAnswer()
{
    return {{}, [](std::string&) { return false; }};
}

class AnswerFormsRunner : public ContentRunner
{
protected:
    // Passes every answer on as the stand-in server writes it, but for the rewrites set.
    AnsweringProxy proxy_{NoAnswer, StandInServer().Port()};
};
} // namespace

// The palette lists every entity, the user checks the page in, then clicks the palette's Refresh:
// the palette stores its layout and reads it back, the server leaving its ">" unescaped, and the
// list shows the entities, with no error.
TEST_F(AnswerFormsRunner,
       ThePalettesStoredLayoutReadBackWithItsGreaterThanUnescapedListsTheEntitiesAfterACheckIn)
{
    ServeDemoFixture();
    WriteContentFolder();
    std::atomic<int> viewLayouts{0};
    proxy_.RewriteFromNowOn(
        [&viewLayouts](std::string& envelope)
        {
            if (!Answers(envelope, SCGetUserPref::kCode) || !ReplaceAll(envelope, "&gt;", ">"))
                return false;
            if (envelope.find("&lt;ITEMSVIEW ActiveItemType=\"6\" ActiveObjFuncType=\"0\"/></item>") !=
                std::string::npos)
                ++viewLayouts;
            return true;
        });
    home_.WriteConfig({}, proxy_.Port());
    const fs::path done = home_ / "done.tdoc";
    auto host = StartHost("waitfor document 60\n"
                          "palette show Content\nidle 1\n"
                          "ui set Queries Todas las entidades\nidle 2\n"
                          "menu Tarvo:Check In:Layout and Content\nidle 2\n"
                          "ui press Refresh\nidle 2\n"
                          "ui dump Content\n"
                          "new Hecho\nsaveas " +
                          done.string() + "\nclose\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = host->Finish(true);
    const std::string& out = end.out;
    ASSERT_TRUE(finished) << out << end.err;
    ASSERT_EQ(RequestsOf(SCCheckIn::kCode).size(), 1u) << out;
    EXPECT_GT(viewLayouts, 0) << out;

    const std::vector<std::string> dumps = ContentDumps(out);
    ASSERT_EQ(dumps.size(), 1u) << out;
    const std::vector<std::string> listed = ListedNames(dumps[0]);
    EXPECT_THAT(listed, Contains("Titular del martes")) << out;
    EXPECT_THAT(listed, Contains("Titular de portada")) << out;
    EXPECT_THAT(out, Not(HasSubstr("dialog:"))) << out;
}

namespace
{
// The demo's two entities whose names a case writes otherwise, in the order of the query's answer.
const std::string kDemoNames[] = {"Titular de portada", "Foto de portada"};

struct NameForm
{
    const char* name;
    std::vector<std::string> written; // in place of the demo's names, as XML text
    std::vector<std::string> shown;   // the names listed; none when the answer is refused
    std::string words;                // what the user is told when it is refused
};

void PrintTo(const NameForm& form, std::ostream* out)
{
    *out << form.name;
}

const NameForm kNameForms[] = {
    {"SlashGreaterThanInATextAndInACdataSection",
     {"Pie &lt;br/> foto", "<![CDATA[Pie <br/> foto]]>"},
     {"Pie <br/> foto", "Pie <br/> foto"},
     {}},
    {"AnEmojiAsRawUtf8", {"Cara \xF0\x9F\x98\x80"}, {"Cara \xF0\x9F\x98\x80"}, {}},
    {"AnEmojiAsAHexadecimalReference", {"Cara &#x1F600;"}, {"Cara \xF0\x9F\x98\x80"}, {}},
    {"AnEmojiAsADecimalReference", {"Cara &#128512;"}, {"Cara \xF0\x9F\x98\x80"}, {}},
    {"TheLastCharacterAsAReference", {"Cara &#x10FFFF;"}, {"Cara \xF4\x8F\xBF\xBF"}, {}},
    {"ReferencesWithLeadingZeros",
     {"Cara caf&#x000E9; &#0000233;", "Pie &#x0003C;br/&#x0003E;"},
     {"Cara caf\xC3\xA9 \xC3\xA9", "Pie <br/>"},
     {}},
};

class AnswerFormsNamesRunner : public AnswerFormsRunner, public testing::WithParamInterface<NameForm>
{
};
} // namespace

// Headless: the content palette lists every entity while the proxy writes the names of the first
// answer as the case does (a refusal's dialog answered as it opens), then the user clicks Refresh
// and the answer comes as the stand-in writes it.
TEST_P(AnswerFormsNamesRunner, ANameIsListedAsWrittenOrRefusedInWordsAndTheSameQueryListsTheServersNames)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\nAll=true\n");
    const NameForm& form = GetParam();
    std::atomic<int> queries{0};
    proxy_.RewriteFromNowOn(
        [&form, &queries](std::string& envelope)
        {
            if (!Answers(envelope, SCExecuteQuery::kCode) || queries++ != 0)
                return false;
            bool changed = true;
            for (size_t i = 0; i < form.written.size(); ++i)
                changed =
                    ReplaceAll(envelope, ">" + kDemoNames[i] + "<", ">" + form.written[i] + "<") && changed;
            return changed;
        });
    home_.WriteConfig({}, proxy_.Port());
    const ProgramResult run = RunHostScript("palette show Content\nidle 1\n"
                                            "dialog 1\n"
                                            "ui set Queries Todas las entidades\nidle 2\n"
                                            "ui dump Content\n"
                                            "ui press Refresh\nidle 2\n"
                                            "ui dump Content\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(proxy_.Rewritten(), 1) << run.out;
    const std::vector<std::string> dumps = ContentDumps(run.out);
    ASSERT_EQ(dumps.size(), 2u) << run.out;

    // The answer the proxy wrote: its names listed, or refused in words with no name of it listed.
    const std::vector<std::string> first = ListedNames(dumps[0]);
    std::vector<std::string> written;
    for (const std::string& name : first)
        if (name.starts_with("Pie") || name.starts_with("Cara"))
            written.push_back(name);
    EXPECT_EQ(written, form.shown) << run.out;
    if (form.words.empty())
        EXPECT_THAT(run.out, Not(HasSubstr("dialog:"))) << run.out;
    else
        EXPECT_THAT(run.out, HasSubstr(Told(form.words))) << run.out;

    // The same query, answered as the stand-in writes it.
    const std::vector<std::string> after = ListedNames(dumps[1]);
    for (const std::string& name : kDemoNames)
        EXPECT_THAT(after, Contains(name)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Names, AnswerFormsNamesRunner, testing::ValuesIn(kNameForms),
                         [](const testing::TestParamInfo<NameForm>& info) { return info.param.name; });

namespace
{
// Every character past ASCII in the text written as a character reference, by turns in decimal, in
// hexadecimal with leading zeros and in decimal with leading zeros; how many were.
int WriteAsReferences(std::string& text)
{
    std::string written;
    int count = 0;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            written += text[i++];
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        unsigned long c = lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const char* forms[] = {"&#{0};", "&#x{0:06X};", "&#{0:07};"};
        written += fmt::format(fmt::runtime(forms[count++ % 3]), c);
        i += length;
    }
    text = std::move(written);
    return count;
}

// Whether the text holds a character past ASCII.
bool BeyondAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
} // namespace

// Headless: the content palette lists every entity while the proxy writes each character past ASCII
// in the first answer's names as a reference, as a writer set to ASCII does and as one set to
// ISO-8859-1 does (which says so in the XML declaration), then the user clicks Refresh and the
// answer comes as the stand-in writes it: the two lists are the same, names past ASCII among them,
// and no word of a refusal is shown.
TEST_F(AnswerFormsRunner, NamesWhoseCharactersComeAsReferencesOfAnyLengthAreListedAsTheServersNames)
{
    ServeDemoFixture();
    home_.WriteSession("server", "[Privileges]\nAll=true\n");
    home_.WriteConfig({}, proxy_.Port());
    for (const bool latin : {false, true})
    {
        SCOPED_TRACE(latin ? "a writer set to ISO-8859-1" : "a writer set to ASCII");
        std::atomic<int> queries{0};
        std::atomic<int> references{0};
        std::atomic<bool> declared{false};
        proxy_.RewriteFromNowOn(
            [&queries, &references, &declared, latin](std::string& envelope)
            {
                if (!Answers(envelope, SCExecuteQuery::kCode) || queries++ != 0)
                    return false;
                if (latin)
                    declared = ReplaceAll(envelope, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
                references += WriteAsReferences(envelope);
                return true;
            });
        const int rewritten = proxy_.Rewritten();
        const ProgramResult run = RunHostScript("palette show Content\nidle 1\n"
                                                "ui set Queries Todas las entidades\nidle 2\n"
                                                "ui dump Content\n"
                                                "ui press Refresh\nidle 2\n"
                                                "ui dump Content\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_EQ(proxy_.Rewritten(), rewritten + 1) << run.out;
        EXPECT_GT(references, 0) << run.out;
        EXPECT_EQ(declared, latin) << run.out;
        const std::vector<std::string> dumps = ContentDumps(run.out);
        ASSERT_EQ(dumps.size(), 2u) << run.out;
        const std::vector<std::string> written = ListedNames(dumps[0]);
        const std::vector<std::string> straight = ListedNames(dumps[1]);
        EXPECT_EQ(written, straight) << run.out;
        EXPECT_TRUE(std::any_of(straight.begin(), straight.end(), BeyondAscii)) << run.out;
        EXPECT_THAT(run.out, Not(HasSubstr("dialog:"))) << run.out;
    }
}
