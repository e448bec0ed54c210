// tarvo_queries_bench: what running a stored query costs beside the exchange it makes. Prints its
// measurements; see bench/README.md.
//
// tarvo-content-server runs as a process over the demo fixture and 10,000 generated entities. The
// query that finds every entity is read as one page of 10,000 and in 200 pages of 50, each time
// through the query executer (records made into items and handed to a listener) and as the same
// exchange alone (sent, received and parsed, no items).
#include "bench/support/BenchProcess.h"
#include "bench/support/FixtureServer.h"
#include "tools/fixture-files/DemoQueries.h"

#include "session/TarvoSession.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "ui/items/TarvoItem.h"
#include "ui/queries/TarvoQueryExecuter.h"

#include "common/Folders.h"
#include "common/TextConversions.h"
#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/ui/UserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kEntities = 10000;
constexpr int kSmallPage = 50;
// Finds every entity (the demo fixture's stored query).
constexpr int32_t kAllEntities = 15;

using bench::Seconds;

using bench::ResidentMiB;

// Counts what it is given; keeps nothing.
class CountingListener : public TarvoQueryExecuterListener
{
public:
    void OnQueryItem(TarvoItem*) override { ++items; }
    int items = 0;
};

// A host session of the user with pages of the given size, the login data attached.
class QuerySession
{
public:
    explicit QuerySession(int32_t pageSize) : tarvo_(Settings(pageSize))
    {
        session_.GetUserInterface().SetFrontEnd(std::make_unique<host::ScriptedFrontEnd>());
        tarvo_.Register(session_);
        TarvoLoginData::Instance().Attach();
    }
    ~QuerySession() { TarvoLoginData::Instance().Detach(); }

private:
    static tarvo::session::SessionSettings Settings(int32_t pageSize)
    {
        tarvo::session::SessionSettings settings;
        settings.userId = 5;
        settings.sessionId = 4711;
        settings.loginName = L"ana";
        settings.pageSize = pageSize;
        return settings;
    }

    host::Session session_;
    host::ScopedExecutionContext context_{session_};
    tarvo::session::TarvoSession tarvo_;
};

// One page through the executer: the total, or 0 on failure.
int32_t ExecutePage(int32_t first, CountingListener& listener)
{
    TarvoQueryExecuter executer(5);
    return executer.Execute(kAllEntities, listener, first, first <= 0, std::vector<TarvoItem*>{});
}

// The same exchange without items: sent, received and parsed.
bool ExchangePage(int32_t first, int32_t pageSize)
{
    SCExecuteQuery command;
    command.Set(SCExecuteQuery::QueryId, kAllEntities);
    command.Set(SCExecuteQuery::Item9, false);
    command.Set(SCExecuteQuery::ResultPage, first);
    command.Set(SCExecuteQuery::PageSize, pageSize);
    command.Set(SCExecuteQuery::NewQuery, first <= 0);
    command.Set(SCExecuteQuery::FirstValue, std::wstring(L"0"));
    command.Set(SCExecuteQuery::SecondValue, std::wstring(L"0"));
    SDQueryParameter user;
    user.Set(SDQueryParameter::Value, std::wstring(L"5"));
    command.Append(SCExecuteQuery::Parameters, user);
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return false;
    // Parsing the records is part of receiving them.
    int parsed = 0;
    for (int i = 0; i < command.Count(SCExecuteQuery::Items); ++i)
        parsed += command.GetObject(SCExecuteQuery::Items, i) != nullptr ? 1 : 0;
    return parsed > 0;
}

struct PagedRun
{
    double seconds = 0;
    double firstPage = 0;
    double lastPage = 0;
    double firstMiB = 0;
    double lastMiB = 0;
    int items = 0;
};

template <class ReadPage>
PagedRun ReadInPages(int pages, ReadPage readPage)
{
    PagedRun run;
    const auto start = Clock::now();
    for (int page = 0; page < pages; ++page)
    {
        const auto pageStart = Clock::now();
        run.items += readPage(page == 0 ? -1 : page * kSmallPage);
        const double took = Seconds(Clock::now() - pageStart);
        if (page == 0)
        {
            run.firstPage = took;
            run.firstMiB = ResidentMiB();
        }
        run.lastPage = took;
    }
    run.seconds = Seconds(Clock::now() - start);
    run.lastMiB = ResidentMiB();
    return run;
}

// The median of the page times of several runs would need them all; the first and last pages
// are compared over a few repetitions instead.
PagedRun BestOf(int repetitions, const std::function<PagedRun()>& run)
{
    PagedRun best = run();
    for (int i = 1; i < repetitions; ++i)
    {
        const PagedRun next = run();
        best.seconds = std::min(best.seconds, next.seconds);
        best.firstPage = std::min(best.firstPage, next.firstPage);
        best.lastPage = std::min(best.lastPage, next.lastPage);
        best.lastMiB = next.lastMiB;
    }
    return best;
}
} // namespace

int main()
{
    const fs::path root = fs::temp_directory_path() / fmt::format("tarvo-queries-bench-{}", ::getpid());
    const fs::path generated = root / "fixture";
    fs::create_directories(root / "config");
    WriteGeneratedEntities(generated, kEntities);
    WriteDemoQueries(generated);

    std::optional<bench::Child> server =
        bench::StartFixtureServer(TARVO_CONTENT_SERVER, root, {TARVO_DEMO_FIXTURE, generated.string()});
    if (!server)
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    int status = 0;
    {
        fmt::print("Query of every entity ({} generated and the demo's) from tarvo-content-server:\n",
                   kEntities);
        // One page of everything.
        QuerySession big(kEntities + 1000);
        ExchangePage(-1, kEntities + 1000); // warms the connection and the server's files
        double exchangeBig = 1e9, executeBig = 1e9;
        int bigItems = 0;
        for (int i = 0; i < 3; ++i)
        {
            auto start = Clock::now();
            ExchangePage(-1, kEntities + 1000);
            exchangeBig = std::min(exchangeBig, Seconds(Clock::now() - start));
            CountingListener listener;
            start = Clock::now();
            ExecutePage(-1, listener);
            executeBig = std::min(executeBig, Seconds(Clock::now() - start));
            bigItems = listener.items;
        }
        fmt::print("  one page, exchange alone      {:8.1f} ms\n", exchangeBig * 1e3);
        fmt::print("  one page, items to a listener {:8.1f} ms ({} items)\n", executeBig * 1e3, bigItems);
        fmt::print("one page / exchange: {:.2f} (goal: at most 1.5)\n", executeBig / exchangeBig);
        if (bigItems < kEntities)
            status = 1;
    }
    {
        QuerySession paged(kSmallPage);
        const int pages = kEntities / kSmallPage;
        const PagedRun exchanged =
            BestOf(3,
                   [&] {
                       return ReadInPages(pages, [](int32_t first)
                                          { return ExchangePage(first, kSmallPage) ? 1 : 0; });
                   });
        const PagedRun executed = BestOf(3,
                                         [&]
                                         {
                                             return ReadInPages(pages,
                                                                [](int32_t first)
                                                                {
                                                                    CountingListener listener;
                                                                    ExecutePage(first, listener);
                                                                    return listener.items;
                                                                });
                                         });
        fmt::print("  {} pages of {}, exchanges alone {:8.1f} ms\n", pages, kSmallPage,
                   exchanged.seconds * 1e3);
        fmt::print("  {} pages of {}, items           {:8.1f} ms ({} items)\n", pages, kSmallPage,
                   executed.seconds * 1e3, executed.items);
        fmt::print("  first page {:.2f} ms, last page {:.2f} ms\n", executed.firstPage * 1e3,
                   executed.lastPage * 1e3);
        fmt::print("  resident memory after the first page {:.1f} MiB, after the last {:.1f} MiB\n",
                   executed.firstMiB, executed.lastMiB);
        fmt::print("pages / exchanges: {:.2f} (goal: at most 1.5)\n", executed.seconds / exchanged.seconds);
        fmt::print("last / first page: {:.2f} (goal: at most 1.2)\n", executed.lastPage / executed.firstPage);
        fmt::print("memory last / first page: {:.2f} (goal: flat)\n", executed.lastMiB / executed.firstMiB);
        if (executed.items < kEntities)
            status = 1;
    }
    server->Stop();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
