// tarvo-host behind a proxy that passes the stand-in server's answers on, the first answer to a
// stored query or to a check-out written again with multi-references, as a user meets such a
// server: as .NET writes them (SOAP 1.1, each struct and array at the Body's level, named by its
// type), which is read as sent; as .NET writes them but in a SOAP 1.2 envelope, where "href" is no
// reference, and with references whose prefix no declaration binds, which are refused in words.
// Never read as an empty answer: the query's records as the stand-in sent them or words and the
// next query working; a check-out's page opened or the companion told it failed.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/MultiReferenceForms.h"

#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCExecuteQuery.h"

#include <atomic>

#include <fmt/format.h>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace
{
// An empty answer: the proxy of these tests only passes answers on.
AnsweringProxy::Answer NoAnswer()
{
    return {{}, [](std::string&) { return false; }};
}

std::string Status200(const std::string& what)
{
    return "The server answered with HTTP status 200 and a reference this client does not resolve: " + what +
           ".";
}

struct ReferenceForm
{
    const char* name;
    MultiReferenceForm form;
    std::string words; // empty: read as sent
};

void PrintTo(const ReferenceForm& form, std::ostream* out)
{
    *out << form.name;
}

std::string CaseName(const testing::TestParamInfo<ReferenceForm>& info)
{
    return info.param.name;
}

const ReferenceForm kForms[] = {
    {"AsDotNetWritesThemInSoap11", DotNetForm(true), {}},
    {"AsDotNetWritesThemInASoap12Envelope", DotNetForm(false),
     Status200("href=\"#ref-2\" in a SOAP 1.2 message, whose references this client reads only as \"ref\" or "
               "SOAP-ENC:ref")},
    {"WithAPrefixNoDeclarationBinds", EncodingReferencesForm("enc:ref"),
     Status200("enc:ref=\"ref-1\", whose prefix \"enc\" no declaration binds")},
};

class AnswerReferencesRunner : public ProxyRunner, public testing::WithParamInterface<ReferenceForm>
{
protected:
    // From now on the first answer to the command is written in the case's form.
    void RewriteTheFirstAnswerTo(int32_t command)
    {
        proxy_.RewriteFromNowOn(
            [this, command](std::string& envelope)
            {
                if (envelope.find(fmt::format(">{}</mCommandType>", command)) == std::string::npos ||
                    answers_++ != 0)
                    return false;
                envelope = WrittenWithMultiReferences(envelope, GetParam().form);
                return true;
            });
        home_.WriteConfig({}, proxy_.Port());
    }

    AnsweringProxy proxy_{NoAnswer, StandInServer().Port()};
    std::atomic<int> answers_{0};
};

// The records of a query's page as the host lists them.
std::vector<std::string> Items(const std::string& out)
{
    return LinesStartingWith(out, "item: ");
}
} // namespace

// Headless: the query's first answer comes with multi-references, the same query then as the
// stand-in writes it (a refusal's dialog answered as it opens).
TEST_P(AnswerReferencesRunner, AQueryIsReadAsSentOrRefusedInWordsAndTheNextQueryWorks)
{
    ServeDemoFixture();
    RewriteTheFirstAnswerTo(SCExecuteQuery::kCode);
    const ProgramResult run = RunHostScript("dialog 1\ndialog 1\nquery run 15\nquery run 15\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(proxy_.Rewritten(), 1) << run.out;
    const std::vector<std::string> totals = LinesStartingWith(run.out, "query: ");
    ASSERT_EQ(totals.size(), 2u) << run.out;
    EXPECT_EQ(totals[1], "query: total 150") << run.out;
    const std::string& words = GetParam().words;
    if (words.empty())
    {
        // Both pages listed alike: the first read as the second, as the stand-in sent it.
        EXPECT_EQ(totals[0], totals[1]) << run.out;
        const std::vector<std::string> items = Items(run.out);
        ASSERT_EQ(items.size() % 2, 0u) << run.out;
        ASSERT_GT(items.size(), 0u) << run.out;
        EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + items.size() / 2),
                  std::vector<std::string>(items.begin() + items.size() / 2, items.end()));
        EXPECT_THAT(run.out, Not(HasSubstr("dialog:"))) << run.out;
    }
    else
    {
        EXPECT_EQ(totals[0], "query: not run") << run.out;
        EXPECT_THAT(run.out, HasSubstr(Told(words))) << run.out;
    }
}

// The companion checks a page out whose answer comes with multi-references: the page opens in the
// host, or the companion is told the check-out failed and the host shows why; never "Success" with
// nothing opened.
TEST_P(AnswerReferencesRunner, ACheckOutIsReadAsSentOrSaidToHaveFailed)
{
    ServeDemoFixture();
    RewriteTheFirstAnswerTo(SCCheckOut::kCode);
    auto host = StartHost("dialog 1\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    const ProgramResult end = host->Finish(true);
    ASSERT_EQ(proxy_.Rewritten(), 1) << end.out;
    const auto page = home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100";
    const std::string& words = GetParam().words;
    if (words.empty())
    {
        EXPECT_EQ(checkout.status, 0) << checkout.out << checkout.err;
        EXPECT_EQ(checkout.out, "Success: -1\nWindow: 0\n");
        EXPECT_EQ(FilesIn(page), std::vector<std::string>{"EDN 2026-03-02 páginas 1-2.indd"}) << end.out;
        EXPECT_THAT(end.out, Not(HasSubstr("dialog:"))) << end.out;
    }
    else
    {
        EXPECT_EQ(checkout.status, 1) << checkout.out << checkout.err;
        EXPECT_THAT(checkout.out, Not(HasSubstr("Success"))) << checkout.out;
        EXPECT_THAT(end.out, HasSubstr(words)) << end.out;
        EXPECT_FALSE(std::filesystem::exists(page)) << end.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AnswerReferencesRunner, testing::ValuesIn(kForms), CaseName);
