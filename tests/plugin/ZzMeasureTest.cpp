// temporary measurement, not committed
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/AnswerEnvelopes.h"
#include "tests/support/AnswerXml.h"
#include "tests/support/FramedAnswer.h"
#include "soap/Commands/SCExecuteQuery.h"
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <cstdlib>

namespace {
// Builds an Execute query answer with one id entry and one record for each of the asked records,
// cycling through the store's entities of kind 6: with three entities, five records take entities
// 0, 1, 2, 0, 1. The store must hold at least one, as the index is taken modulo their number.
std::string QueryXml(size_t records, size_t strings, size_t stringSize)
{
    const std::vector<int> entities = StandInServer().Store().Ids(6);
    std::vector<WireItem> ids, recs;
    for (size_t i = 0; i < records; ++i)
    {
        const int id = entities[i % entities.size()];
        ids.push_back(WireItem::Array({WireItem::Int(id), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        WireItem r = *StandInServer().Store().Find(6, id);
        if (i == 0 && strings > 0)
        {
            // Just the first record grows: its own strings are overwritten first, then new ones
            // are appended. Five strings asked of a record that has three give three replaced and
            // two added.
            size_t n = 0;
            for (auto& it : r.items)
                if (it.kind == SoapItemKind::String && n < strings) { it = WireItem::String(std::wstring(stringSize, L'x')); ++n; }
            while (n < strings) { r.items.push_back(WireItem::String(std::wstring(stringSize, L'x'))); ++n; }
        }
        recs.push_back(std::move(r));
    }
    const size_t count = recs.size();

    return ExecCommandAnswerXml(SCExecuteQuery::kCode, WireItem::Array({WireItem::Array(std::move(ids)),
        WireItem::Int(static_cast<int>(count)), WireItem::Array(std::move(recs))}));
}
class ZzMeasure : public ProxyRunner {};
}

// The sizes come from the environment, so ZZ_RECORDS, ZZ_STRINGS and ZZ_SIZE must be set. The
// results are printed, not compared with expected values.
TEST_F(ZzMeasure, Peak)
{
    ServeDemoFixture();
    const size_t records = std::strtoul(std::getenv("ZZ_RECORDS"), nullptr, 10);
    const size_t strings = std::strtoul(std::getenv("ZZ_STRINGS"), nullptr, 10);
    const size_t size = std::strtoul(std::getenv("ZZ_SIZE"), nullptr, 10);
    auto xml = std::make_shared<std::string>(QueryXml(records, strings, size));
    if (const char* e = std::getenv("ZZ_IDS"))
    {
        // replicate the first id entry textually
        const std::string open = "<item xsi:type=\"norlas:array\"><item xsi:type=\"norlas:array\">";
        size_t at = xml->find(open);
        ASSERT_NE(at, std::string::npos);
        at += std::string("<item xsi:type=\"norlas:array\">").size();
        // 14 is the length of the two closing tags, so the copied entry keeps its own end.
        size_t end = xml->find("</item></item>", at) + 14;
        std::string entry = xml->substr(at, end - at);
        std::string more; size_t n = std::strtoul(e, nullptr, 10);
        for (size_t i = 0; i < n; ++i) more += entry;
        // The record count and the records stay as they were: two records with ZZ_IDS=3 make five
        // ids beside a count of 2.
        xml->insert(at, more);
    }
    // The pattern goes in as raw text, ZZ_COUNT times, ahead of any copies ZZ_IDS added.
    if (const char* e = std::getenv("ZZ_PATTERN"))
    {
        const std::string open = "<item xsi:type=\"norlas:array\"><item xsi:type=\"norlas:array\">";
        size_t at = xml->find(open);
        at += std::string("<item xsi:type=\"norlas:array\">").size();
        std::string more; size_t n = std::strtoul(std::getenv("ZZ_COUNT"), nullptr, 10);
        for (size_t i = 0; i < n; ++i) more += e;
        xml->insert(at, more);
    }
    if (std::getenv("ZZ_DUMP")) { WriteWholeFile("/tmp/zz.xml", xml->substr(0, 20000)); }
    // Angle brackets count as tag bytes: "<a>xy</a>" gives 7 in tags and 2 of text.
    size_t text = 0, tags = 0; bool inTag = false;
    for (char c : *xml) { if (c == '<') inTag = true; if (inTag) ++tags; else ++text; if (c == '>') inTag = false; }
    fmt::print("answer {} bytes, {} in tags, {} text\n", xml->size(), tags, text);
    AnsweringProxy proxy([xml] {
        // A fresh offset for each answer makes it start at the first byte. The body goes out in
        // pieces of up to 1 MiB, and false ends it.
        auto at = std::make_shared<size_t>(0);
        return AnsweringProxy::Answer{fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: {}\r\n\r\n", xml->size()),
            [xml, at](std::string& out) { if (*at >= xml->size()) return false; out = xml->substr(*at, 1 << 20); *at += out.size(); return true; }};
    }, StandInServer().Port());
    home_.WriteConfig("ReceiveTimeout=60\n", proxy.Port());
    bool told = false;
    const ProgramResult run = QueryThroughTheProxy(proxy, std::chrono::seconds(300), told);
    for (auto& l : LinesStartingWith(run.out, "query: ")) fmt::print("{}\n", l);
    { size_t d = run.out.find("dialog: "); if (d != std::string::npos) fmt::print("{}\n", run.out.substr(d, 600)); }
    fmt::print("peak {} MB\n", run.peakMegabytes);
}
