// tarvo_displays_bench: sorting 10,000 information entities by each column of their strategy,
// as an items list does on a header click, beside sorting by the ID column. Prints one line per
// column with its time and its ratio to the ID column (goal: each within 3x); see
// bench/README.md. The stage and type names come from tarvo-content-server serving the demo
// fixture, as the lookups of a session would fetch them.
#include "bench/support/BenchProcess.h"
#include "bench/support/FixtureServer.h"

#include "session/TarvoSession.h"
#include "soap/records/NorlasItemAccess.h"
#include "soap/records/ServerObjects.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/displays/TarvoItemDisplay.h"
#include "ui/displays/TarvoItemSorter.h"
#include "ui/items/TarvoItem.h"

#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kEntities = 10000;
constexpr int kIdColumn = 9;
constexpr int kRounds = 5;

// A host session of user 5 with the login data attached.
class BenchSession
{
public:
    BenchSession() : tarvo_(Settings())
    {
        session_.GetUserInterface().SetFrontEnd(std::make_unique<host::ScriptedFrontEnd>());
        tarvo_.Register(session_);
        TarvoLoginData::Instance().Attach();
    }
    ~BenchSession() { TarvoLoginData::Instance().Detach(); }

private:
    static tarvo::session::SessionSettings Settings()
    {
        tarvo::session::SessionSettings settings;
        settings.userId = 5;
        settings.sessionId = 4711;
        settings.loginName = L"ana";
        return settings;
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_;
};

// Entities of the demo's workflow 1 with varied names, stages, holders, dates and numbers.
std::vector<TarvoItem*> MakeEntities()
{
    std::mt19937 random(42);
    const wchar_t* words[] = {L"Apertura", L"deportes", L"Cartas", L"opinión", L"Mercados", L"tranvía"};
    std::vector<TarvoItem*> items;
    items.reserve(kEntities);
    for (int i = 0; i < kEntities; ++i)
    {
        SOBase record(6, nullptr, 40);
        norlas__array* a = record.GetArray();
        SetIntItem(a, 1, 100000 + static_cast<int32_t>(random() % 900000));
        SetTextItem(a, 8, fmt::format(L"{} {}", words[random() % 6], random() % 500));
        SetIntItem(a, 3, 1 + static_cast<int32_t>(random() % 4));
        SetIntItem(a, 4, 40 + static_cast<int32_t>(random() % 4));
        SetIntItem(a, 11, 1);
        SetTextItem(a, 14, fmt::format(L"EDN 2026-03-{:02d}", 1 + random() % 28));
        SetTextItem(a, 16, random() % 3 == 0 ? L"Ana Ruiz" : L"");
        SetTextItem(a, 35, random() % 4 == 0 ? L"Luis Gómez" : L"");
        SetTextItem(a, 17, words[random() % 6]);
        SetDateTimeItem(a, 18,
                        fmt::format("2026-{:02d}-{:02d} {:02d}:{:02d}:00", 1 + random() % 12,
                                    1 + random() % 28, random() % 24, random() % 60));
        SetDateTimeItem(a, 19,
                        fmt::format("2025-{:02d}-{:02d} 08:00:00", 1 + random() % 12, 1 + random() % 28));
        SetIntItem(a, 24, static_cast<int32_t>(random() % 1000));
        SetIntItem(a, 37, static_cast<int32_t>(random() % 48));
        items.push_back(TarvoItem::Create(record, false));
    }
    return items;
}

// The best of a few sorts by the column, ascending, from the same shuffled start.
double SortSeconds(const std::vector<TarvoItem*>& items, int column)
{
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round)
    {
        std::vector<TarvoItem*> rows = items;
        TarvoItemSorter sorter;
        sorter.SetSortKey(column, 1);
        const auto start = Clock::now();
        sorter.Sort(rows);
        best = std::min(best, bench::Seconds(Clock::now() - start));
    }
    return best;
}
} // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / fmt::format("tarvo-displays-bench-{}", ::getpid());
    fs::create_directories(root / "config");
    std::optional<bench::Child> server =
        bench::StartFixtureServer(TARVO_CONTENT_SERVER, root, {TARVO_DEMO_FIXTURE});
    if (!server)
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    int status = 0;
    {
        BenchSession session;
        std::vector<TarvoItem*> items = MakeEntities();
        const TarvoItemDisplay& entities = *TarvoItemDisplay::ForType(6);
        // The lookups are fetched once, before any timing.
        for (int column = 0; column < entities.GetColumnCount(0); ++column)
            entities.GetCellText(items.front(), column);

        const double byId = SortSeconds(items, kIdColumn);
        fmt::print("Sorting {} entities ascending, best of {} (goal: each column within 3x of ID):\n",
                   kEntities, kRounds);
        for (int column = 0; column < entities.GetColumnCount(0); ++column)
        {
            const double seconds = SortSeconds(items, column);
            const double ratio = seconds / byId;
            if (ratio > 3.0)
                status = 2;
            fmt::print("  {:2d} {:<24} {:8.2f} ms  {:5.2f}x {}\n", column,
                       entities.GetColumnTitle(column, 0).toStdString(), seconds * 1000.0, ratio,
                       ratio > 3.0 ? "over the goal" : "");
        }
        TarvoItem::ReleaseItems(items);
    }
    server->Stop();
    fs::remove_all(root);
    return status;
}
