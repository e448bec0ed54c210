// tarvo-host reading pages of a stored query as servers send them in earnest, headless, as a user
// meets them:
//
// - every one of 61,800 entities in one page (PageSize=0), straight from the stand-in server;
// - the stand-in's own answer as servers of other makers write it, through a proxy that passes
//   every call on and rewrites the query's envelope: xmlns:xsd and xmlns:xsi declared on every
//   element of a page of 30,150 entities, a prefix declared afresh on every typed element (ns1,
//   ns2, ...) in pages of 200 and 1,000, a header of a hundred thousand distinct attribute names;
//   60,000 ids after the data, beside 20,000 arrays too, and a page of 20,150 entities in SOAP 1.1
//   with every array a multi-reference as Axis writes them (ReferenceRewrites.h).
//
// Each page is read whole: the query's total as the stand-in counts it, every record of the page,
// no dialog, the host in a few hundred megabytes, the run over in a minute or two.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/plugin/ReferenceRewrites.h"
#include "tests/support/AnsweringProxy.h"
#include "tools/fixture-files/DemoQueries.h"

#include "soap/Commands/SCExecuteQuery.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include <fmt/format.h>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace
{
constexpr int kEntityKind = 6;

// The demo fixture with generated entities beside its own (in place of the generated ones it
// has), so many in all; the demo fixture alone for fewer. The number the query of every entity
// finds.
size_t ServeEntities(size_t entities)
{
    ServeDemoFixture();
    FixtureStore& store = StandInServer().Store();
    const std::vector<int> own = store.Ids(kEntityKind);
    std::set<int> ids(own.begin(), own.end());
    for (int index = 0; ids.size() < entities; ++index)
    {
        auto [id, record] = GeneratedEntity(index);
        ids.insert(id);
        store.Put(kEntityKind, id, std::move(record));
    }
    return ids.size();
}

using Rewrite = std::function<std::string(const std::string& answer)>;

// An empty answer: the proxy of these tests only passes answers on.
AnsweringProxy::Answer NoAnswer()
{
    return {{}, [](std::string&) { return false; }};
}

// Where each start tag's name ends, from the envelope's on, with the name: `visit` says what
// goes after the name, and the text is copied with it.
std::string AfterEveryStartTagsName(const std::string& xml,
                                    const std::function<std::string(const std::string& name)>& visit)
{
    std::string out;
    size_t from = 0;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1))
    {
        if (xml[at + 1] == '/' || xml[at + 1] == '?' || xml[at + 1] == '!')
            continue;
        const size_t end = xml.find_first_of(" />", at);
        out.append(xml, from, end - from);
        out += visit(xml.substr(at + 1, end - at - 1));
        from = end;
    }
    out.append(xml, from);
    return out;
}

// Every element declares the prefixes xsd and xsi again (the envelope declares them already), as
// some stacks write every element they type.
std::string XsdAndXsiOnEveryElement(const std::string& xml)
{
    return AfterEveryStartTagsName(xml,
                                   [](const std::string& name)
                                   {
                                       return name == "SOAP-ENV:Envelope"
                                                  ? std::string()
                                                  : " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
                                   });
}

// Every typed element names its type's namespace with a prefix of its own, declared on it and
// numbered on (ns1, ns2, ...), as stacks of other makers write rpc/encoded values.
std::string FreshPrefixOnEveryTypedElement(const std::string& xml)
{
    // The envelope's namespaces by prefix.
    std::map<std::string, std::string> namespaces;
    const size_t envelopeEnd = xml.find('>', xml.find("<SOAP-ENV:Envelope"));
    const std::string declaration = " xmlns:";
    for (size_t at = xml.find(declaration); at < envelopeEnd; at = xml.find(declaration, at + 1))
    {
        const size_t equals = xml.find("=\"", at);
        const size_t end = xml.find('"', equals + 2);
        namespaces[xml.substr(at + declaration.size(), equals - at - declaration.size())] =
            xml.substr(equals + 2, end - equals - 2);
    }
    const std::string typed = " xsi:type=\"";
    std::string out;
    size_t from = 0;
    int number = 0;
    for (size_t at = xml.find(typed); at != std::string::npos; at = xml.find(typed, at + 1))
    {
        const size_t colon = xml.find(':', at + typed.size());
        const size_t end = xml.find('"', colon);
        const std::string prefix = xml.substr(at + typed.size(), colon - at - typed.size());
        out.append(xml, from, at - from);
        out += fmt::format(" xsi:type=\"ns{0}:{1}\" xmlns:ns{0}=\"{2}\"", ++number,
                           xml.substr(colon + 1, end - colon - 1), namespaces.at(prefix));
        from = end + 1;
    }
    out.append(xml, from);
    return out;
}

// A mebibyte of elements in the answer's SOAP header, each with 200 attribute names not met
// before: a hundred thousand and more in the message.
std::string AttributeNamesInTheHeader(const std::string& xml)
{
    constexpr size_t kMiB = size_t{1} << 20;
    std::string elements;
    for (int name = 0; elements.size() < kMiB;)
    {
        elements += "<h";
        for (const int last = name + 200; name < last; ++name)
            elements += fmt::format(" a{}=\"\"", name);
        elements += "></h>";
    }
    std::string rewritten = xml;
    if (const size_t end = rewritten.find("</SOAP-ENV:Header>"); end != std::string::npos)
        rewritten.insert(end, elements);
    else
        rewritten.insert(rewritten.find("<SOAP-ENV:Body"),
                         "<SOAP-ENV:Header>" + elements + "</SOAP-ENV:Header>");
    return rewritten;
}

class EarnestAnswersRunner : public CompanionWithRunner
{
protected:
    // The host run headless with pages of the size given (0: every record in one) and the query
    // of every entity, to its end or killed after the limit.
    ProgramResult RunTheQuery(int pageSize, std::chrono::seconds limit)
    {
        home_.WriteSession("server", fmt::format("[Login]\nPageSize={}\n", pageSize));
        WriteWholeFile(home_ / "run.script", "query run 15\nquit\n");
        ChildProgram host(HostCommand(), home_.Path(), ChildErrors::WithOutput);
        return host.Finish(false, limit);
    }

    // Of RunTheQuery: it ended by itself, with the query's total and every record of its page
    // read, no dialog, the host's peak under the bound. A failure shows what the host said but
    // the records.
    static void ExpectThePageRead(const ProgramResult& run, size_t entities, int pageSize, long mostMegabytes)
    {
        std::string told;
        for (const std::string& line : LinesStartingWith(run.out))
            if (!line.starts_with("item: ") && !line.starts_with("host: registered"))
                told += line + "\n";
        ASSERT_EQ(run.status, 0) << told;
        EXPECT_THAT(told, HasSubstr(fmt::format("query: total {}\n", entities)));
        const size_t page = pageSize > 0 ? std::min(entities, static_cast<size_t>(pageSize)) : entities;
        EXPECT_EQ(LinesStartingWith(run.out, "item: ").size(), page) << told;
        EXPECT_THAT(told, testing::Not(HasSubstr("dialog: ")));
        EXPECT_LT(run.peakMegabytes, mostMegabytes);
    }
};
} // namespace

// Straight from the stand-in, with PageSize=0 in the session: 61,800 entities in one answer of
// about 100 MB.
TEST_F(EarnestAnswersRunner, EveryOneOf61800EntitiesInOnePageStraightFromTheStandInIsRead)
{
    const size_t entities = ServeEntities(61800);
    ASSERT_EQ(entities, 61800u);
    const ProgramResult run = RunTheQuery(0, std::chrono::seconds(150));
    ExpectThePageRead(run, entities, 0, 600);
}

namespace
{
struct EarnestAnswer
{
    const char* name;
    size_t entities; // in the stand-in's fixture (the demo fixture's 150 at least)
    int pageSize;    // 0: every record in one page
    Rewrite rewrite;
    long mostMegabytes; // the host's peak
};

void PrintTo(const EarnestAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

std::string CaseName(const testing::TestParamInfo<EarnestAnswer>& info)
{
    return info.param.name;
}

const EarnestAnswer kEarnestAnswers[] = {
    {"XsdAndXsiDeclaredOnEveryElementOfAPageOf30150", 30150, 0, XsdAndXsiOnEveryElement, 600},
    {"AFreshPrefixOnEveryTypedElementOfAPageOf200", 150, 200, FreshPrefixOnEveryTypedElement, 250},
    {"AFreshPrefixOnEveryTypedElementOfAPageOf1000", 1000, 1000, FreshPrefixOnEveryTypedElement, 250},
    {"AHeaderOfAHundredThousandAttributeNames", 150, 50, AttributeNamesInTheHeader, 250},
    {"SixtyThousandIdsAfterTheDataOfAPageOf50", 150, 50,
     [](const std::string& xml) { return WithIdsAfterTheData(xml, 60000, 0); }, 600},
    {"SixtyThousandIdsBesideTwentyThousandArraysAfterTheDataOfAPageOf50", 150, 50,
     [](const std::string& xml) { return WithIdsAfterTheData(xml, 60000, 20000); }, 600},
    {"MultiReferencesAsAxisWritesThemInAPageOf20150", 20150, 0, AsAxisWritesMultiReferences, 600},
};

class EarnestAnswersReadRunner : public EarnestAnswersRunner,
                                 public testing::WithParamInterface<EarnestAnswer>
{
};
} // namespace

// The proxy in the stand-in's place passes every call on and rewrites the query's envelope.
TEST_P(EarnestAnswersReadRunner, TheStandInsAnswerWrittenAsOtherServersWriteItIsRead)
{
    const EarnestAnswer& earnest = GetParam();
    const size_t entities = ServeEntities(earnest.entities);
    ASSERT_EQ(entities, earnest.entities);
    AnsweringProxy proxy(NoAnswer, StandInServer().Port());
    proxy.RewriteFromNowOn(
        [&earnest](std::string& envelope)
        {
            if (envelope.find(fmt::format(">{}</mCommandType>", SCExecuteQuery::kCode)) == std::string::npos)
                return false;
            envelope = earnest.rewrite(envelope);
            return true;
        });
    home_.WriteConfig({}, proxy.Port());
    const ProgramResult run = RunTheQuery(earnest.pageSize, std::chrono::seconds(120));
    ExpectThePageRead(run, entities, earnest.pageSize, earnest.mostMegabytes);
    EXPECT_EQ(proxy.Rewritten(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, EarnestAnswersReadRunner, testing::ValuesIn(kEarnestAnswers), CaseName);
