// tarvo_service_bench: what the plug-in's own service costs a request of the companion
// application. Prints its measurements; see bench/README.md.
//
// In this process: a host session with the session substitute and a front document, the
// plug-in's idle task driven as tarvo-host drives it (a 20 ms idle timer on the message thread,
// and idle cycles asked for when orders are queued), and the service on loopback. Eight clients
// send GetInfoCurDoc for ten seconds, each request on a connection of its own as the companion
// application does. Run twice: with the timer alone, and with the cycles asked for by queued
// orders (the host's behaviour).
#include "common/TextConversions.h"
#include "commonVrell/orders/DefaultWorkflowSeams.h"
#include "commonVrell/orders/KivraOGetInfoDoc.h"
#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "plugin/NorlaIdleTask.h"
#include "plugin/SubsystemSeams.h"
#include "soapKivraMiniSSvrProxy.h"

#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "session/TarvoSession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each client waits for its answer before it sends again, so at most eight requests are under way
// at once.
constexpr int kClients = 8;
// Also the divisor for the rates and the busy share in Print. It bounds when a request may start:
// one begun just before the end is still finished and counted.
constexpr auto kRunTime = 10s;
constexpr int kIdlePeriodMs = 20; // tarvo-host's

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Per request, from the connection thread's side: from queueing to the start of the order's run.
std::mutex waitsLock;
// Shared by both runs: connection threads append under waitsLock, and Measure clears it at its
// start and copies it out at its end.
std::vector<Clock::duration> waits;

// Notes the moment the order starts to run, before the base class does the work, so the work
// itself is not counted as waiting. The field has meaning only once Ejecutar has been entered.
class TimedGetInfoDoc : public KivraOGetInfoDoc
{
public:
    using KivraOGetInfoDoc::KivraOGetInfoDoc;
    void Ejecutar() override
    {
        started = Clock::now();
        KivraOGetInfoDoc::Ejecutar();
    }
    Clock::time_point started;
};

// Stands in for the GetInfoCurDoc executor. The response is allocated in the request's soap
// context, so it outlives this function, while the order is on the stack: the code relies on
// RunOrder returning only when the order is done.
mkivra__Command_Response* TimedGetInfoCurDoc(mkivra__Command_Request& request)
{
    auto* response = soap_new_mkivra__GetInfoCurDoc_Response(request.soap, -1);
    TimedGetInfoDoc order(response, true);
    const Clock::time_point queued = Clock::now();
    RunOrder(order, *response);
    // Locked only after the order has run, so connection threads do not hold each other up while
    // their orders are queued.
    std::lock_guard<std::mutex> guard(waitsLock);
    waits.push_back(order.started - queued);
    return response;
}

// The message thread's idle driving, as tarvo-host does it.
class IdleDriver : private juce::Timer
{
public:
    IdleDriver(host::Session& session, bool answerRequests) : session_(session)
    {
        if (answerRequests)
            host::SetIdleCycleRequester(
                [this]
                {
                    // Merges requests into one message: if eight orders are queued before a cycle
                    // starts, the first finds false and posts, and the other seven find true and
                    // post nothing.
                    if (!posted_.exchange(true))
                        juce::MessageManager::callAsync(
                            [this]
                            {
                                // Cleared before the cycle, so an order queued while it runs can
                                // post another. Cleared afterwards, that request would be lost and
                                // its order left to the next timer tick.
                                posted_ = false;
                                Cycle();
                            });
                });
        startTimer(kIdlePeriodMs);
    }
    ~IdleDriver() override
    {
        stopTimer();
        // The requester captures this driver, so it must not stay installed once the driver is
        // gone.
        host::SetIdleCycleRequester(nullptr);
    }
    Clock::duration Busy() const { return busy_; }
    long Cycles() const { return cycles_; }

private:
    void timerCallback() override { Cycle(); }
    void Cycle()
    {
        const auto start = Clock::now();
        session_.GetIdleTasks().RunIdleTasks(0);
        busy_ += Clock::now() - start;
        ++cycles_;
    }

    host::Session& session_;
    std::atomic<bool> posted_{false};
    // Plain, unlike posted_: cycles run on the message thread, from the timer or a posted call,
    // and Measure reads the totals there.
    Clock::duration busy_{};
    long cycles_ = 0;
};

struct Run
{
    std::vector<Clock::duration> latencies;
    // Holds a wait for each order run, even if its client then counts a failure; latencies holds
    // answered requests alone.
    std::vector<Clock::duration> waits;
    long failures = 0;
    Clock::duration busy{};
    long cycles = 0;
};

// Must be called on the message thread, since it runs the dispatch loop that the idle cycles
// depend on.
Run Measure(host::Session& session, uint16_t port, bool answerRequests)
{
    {
        std::lock_guard<std::mutex> guard(waitsLock);
        waits.clear();
    }
    Run run;
    std::mutex lock;
    std::atomic<int> running{kClients};
    IdleDriver driver(session, answerRequests);
    const auto end = Clock::now() + kRunTime;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back(
            [&]
            {
                const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
                std::vector<Clock::duration> mine;
                long failed = 0;
                while (Clock::now() < end)
                {
                    KivraMiniSSvrProxy proxy(endpoint.c_str());
                    // Makes a send on a closed connection return an error instead of raising
                    // SIGPIPE, which would end the whole process.
                    proxy.socket_flags = MSG_NOSIGNAL;
                    mkivra__Response answer{};
                    // The proxy is new for each request, so the time includes connecting.
                    const auto start = Clock::now();
                    const int status =
                        proxy.Command(soap_new_mkivra__GetInfoCurDoc_Request(&proxy, -1), answer);
                    const auto took = Clock::now() - start;
                    if (status != SOAP_OK || answer._response == nullptr ||
                        answer._response->m_Error != nullptr)
                        ++failed;
                    else
                        mine.push_back(took);
                }
                // Merged once per client, after its last request, so the lock does not disturb the
                // latencies.
                std::lock_guard<std::mutex> guard(lock);
                run.latencies.insert(run.latencies.end(), mine.begin(), mine.end());
                run.failures += failed;
                --running;
            });
    // Joining straight away would block the message thread, and the clients would wait for orders
    // that no idle cycle could run.
    while (running > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    for (auto& t : clients)
        t.join();
    run.busy = driver.Busy();
    run.cycles = driver.Cycles();
    std::lock_guard<std::mutex> guard(waitsLock);
    run.waits = waits;
    return run;
}

// Takes a copy because it sorts. The index is p times the count, rounded down and capped at the
// last: of 200 values, 0.99 gives index 198, the second largest. No values give zero.
Clock::duration Percentile(std::vector<Clock::duration> values, double p)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

Clock::duration Mean(const std::vector<Clock::duration>& values)
{
    Clock::duration sum{};
    for (auto v : values)
        sum += v;
    // The count is cast to a signed type so the division keeps signed ticks; an empty list returns
    // the zero sum undivided.
    return values.empty() ? sum : sum / static_cast<long>(values.size());
}

void Print(const char* name, const Run& run)
{
    const double seconds = std::chrono::duration<double>(kRunTime).count();
    // Zero when nothing was answered, which avoids dividing by zero. A mean wait of 15 ms in a
    // mean latency of 20 ms gives 0.75, printed as 75 %.
    const double share = Ms(Mean(run.latencies)) > 0 ? Ms(Mean(run.waits)) / Ms(Mean(run.latencies)) : 0;
    fmt::print("{}\n", name);
    fmt::print("  requests/s              {:10.0f}   ({} answered, {} failed)\n",
               static_cast<double>(run.latencies.size()) / seconds, run.latencies.size(), run.failures);
    fmt::print("  latency median          {:10.2f} ms\n", Ms(Percentile(run.latencies, 0.5)));
    fmt::print("  latency 99th percentile {:10.2f} ms\n", Ms(Percentile(run.latencies, 0.99)));
    fmt::print("  queued until run, mean  {:10.2f} ms   ({:.0f} % of the mean latency {:.2f} ms)\n",
               Ms(Mean(run.waits)), 100.0 * share, Ms(Mean(run.latencies)));
    fmt::print("  queued until run, p99   {:10.2f} ms   (idle period {} ms)\n",
               Ms(Percentile(run.waits, 0.99)), kIdlePeriodMs);
    // Busy time counts idle cycles alone: 0.5 s over the 10 s run is 5 %, and spread over 10,000
    // cycles is 50 us each.
    fmt::print("  main thread busy        {:10.0f} %    ({} idle cycles, {:.1f} us each)\n",
               100.0 * std::chrono::duration<double>(run.busy).count() / seconds, run.cycles,
               run.cycles > 0 ? Ms(run.busy) * 1000.0 / static_cast<double>(run.cycles) : 0.0);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    host::Session session;
    host::ScopedExecutionContext context(session);
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    tarvo.Register(session);
    session.GetApplication().NewDocument(L"Demo", 2);

    NorlaIdleTask task(nullptr);
    session.GetIdleTasks().Install(&task, 0);

    InstallWorkflowSeams(DefaultWorkflowSeams());
    RegisterMiniRequests();
    // Port 0 lets the system choose a free port, so the number is read back only after Start has
    // succeeded.
    KivraMiniSSvrImpl service("localhost", 0, 100);
    if (!service.Start())
    {
        fmt::print(stderr, "The service does not listen: {}\n", WideToUtf8(service.GetLastError()));
        return 1;
    }
    // Set before any client exists, so every measured request passes through the timed executor.
    SetMiniCommandExecutor(SOAP_TYPE_mkivra__GetInfoCurDoc_Request, TimedGetInfoCurDoc);
    const auto port = static_cast<uint16_t>(service.GetPort());
    fmt::print("GetInfoCurDoc from {} clients for {} s, one connection per request\n\n", kClients,
               std::chrono::duration_cast<std::chrono::seconds>(kRunTime).count());
    Print("Idle timer alone (one order per 20 ms tick):", Measure(session, port, false));
    Print("Idle timer and cycles asked for by queued orders (tarvo-host):", Measure(session, port, true));
    // Stopped while the idle task is still installed, so that no request arrives with nothing left
    // to run its order.
    service.Stop();
    session.GetIdleTasks().Uninstall(&task);
    return 0;
}
