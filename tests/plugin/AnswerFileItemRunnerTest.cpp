// tarvo-host behind a proxy that passes the stand-in server's answers on, the first answer of a
// stored query edited as a server may write it: an entity's extra property whose value is an
// attached file sent inline, whose bytes begin as the plug-in's own file references of an earlier
// build began and then hold a pointer the server chose. The item the host builds of the entity
// copies the value as its bytes, never following the pointer: the query lists the entities, and
// the same query lists them again.
#include "tests/plugin/ProxyRunnerFixture.h"

#include "common/Encodings.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/records/ServerObjects.h"

#include <atomic>
#include <mutex>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace
{
// The string value the stand-in writes for the extra property, which the proxy edits.
const std::string kMarker = "<item xsi:type=\"xsd:string\">VALOR-ARCHIVO</item>";

// The value as the edited answer holds it: 32 bytes as an earlier build's file reference held
// them (its marker, the number "TARVFILE" in little-endian order; the heap flag; a path pointer
// that is no address of the host; a null transfer), sent inline.
std::string InlineFileItem()
{
    const std::string bytes =
        "ELIFVRAT" + std::string("\x01\0\0\0\0\0\0\0", 8) + std::string(8, '\x41') + std::string(8, '\0');
    return "<item xsi:type=\"norlas:attachedDataFile\"><file>" +
           Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) +
           "</file><mName>x</mName></item>";
}

// An extra property of an entity, as the server writes one: id, label, type, flags, and its value.
WireItem ExtraProperty(WireItem label, WireItem value)
{
    return WireItem::Array({WireItem::Int(1), std::move(label), WireItem::Int(0), WireItem::Bool(false),
                            WireItem::Bool(true), WireItem::Bool(false), std::move(value)});
}

// An empty answer: the proxy of this test only passes answers on.
AnsweringProxy::Answer NoAnswer()
{
    return {{}, [](std::string&) { return false; }};
}

using AnswerFileItemRunner = ProxyRunner;
} // namespace

// Headless: the query run twice, its first answer edited.
TEST_F(AnswerFileItemRunner,
       AFilesInlineBytesThatBeginAsThePlugInsOwnReferenceAreReadAsBytesAndTheNextQueryWorks)
{
    const auto model = ServeDemoFixture();
    {
        const std::lock_guard lock(model->Lock());
        FixtureStore& store = model->Store();
        ASSERT_FALSE(store.Ids(6).empty());
        const int entity = store.Ids(6).front();
        WireItem record = *store.Find(6, entity);
        record.items.at(SOInfEntity::ExtraProperties.kPosition) =
            WireItem::Array({ExtraProperty(WireItem::String(L"Plano"), WireItem::String(L"VALOR-ARCHIVO"))});
        store.Put(6, entity, std::move(record));
    }
    AnsweringProxy proxy(NoAnswer, StandInServer().Port());
    std::atomic<bool> edited{false};
    proxy.RewriteFromNowOn(
        [&edited](std::string& envelope)
        {
            const size_t at = envelope.find(kMarker);
            if (edited ||
                envelope.find(fmt::format(">{}</mCommandType>", SCExecuteQuery::kCode)) ==
                    std::string::npos ||
                at == std::string::npos)
                return false;
            envelope.replace(at, kMarker.size(), InlineFileItem());
            edited = true;
            return true;
        });
    home_.WriteConfig({}, proxy.Port());

    const ProgramResult run = RunHostScript("query run 15\nquery run 15\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The edited answer was one of the two queries' own.
    ASSERT_EQ(proxy.Rewritten(), 1) << run.out;
    EXPECT_EQ(RequestsOf(SCExecuteQuery::kCode).size(), 2u) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("dialog:"))) << run.out;

    // Both queries list the same entities: the edited answer's as the server's.
    const std::vector<std::string> totals = LinesStartingWith(run.out, "query: ");
    ASSERT_EQ(totals.size(), 2u) << run.out;
    EXPECT_NE(totals[0], "query: not run") << run.out;
    EXPECT_EQ(totals[1], totals[0]) << run.out;
    const std::vector<std::string> items = LinesStartingWith(run.out, "item: ");
    ASSERT_FALSE(items.empty()) << run.out;
    ASSERT_EQ(items.size() % 2, 0u) << run.out;
    const auto half = static_cast<std::ptrdiff_t>(items.size() / 2);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + half),
              std::vector<std::string>(items.begin() + half, items.end()))
        << run.out;
}
