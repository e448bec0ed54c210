// tarvo_composition_bench [MEGABYTES]: a page whose text frame shows the start of a long story
// (MEGABYTES of text, default 50), against the same page whose story holds little more than the
// frame shows. For both, with the plug-in loaded (its draw events and text adornments hooked in):
// the spread drawn as the layout view draws it, the frame's lines as the view asks for them to
// draw the text selection, whether the story is overset, the frame of a position in it; then
// tarvo-host opening the document's file, showing it for a few idle ticks (in its window when
// there is a display) and quitting. Prints each time and the long / short ratio; the goal is at
// most 2 for each. See bench/README.md.
#include "bench/support/BenchProcess.h"
#include "bench/support/LoadedPlugin.h"
#include "tests/support/LongStory.h"

#include "host/output/LayoutDrawing.h"
#include "host/text/Composer.h"
#include "host/text/TextStories.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::Seconds;

constexpr double kGoal = 2.0;
// The short story: a little more than the frame shows.
constexpr std::size_t kShortCharacters = 20000;

double Best(int rounds, const std::function<void()>& step)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i)
    {
        const auto start = Clock::now();
        step();
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

struct Times
{
    double draw = 0;
    double selection = 0;
    double overset = 0;
    double position = 0;
    double hostRun = 0;
    bool isOverset = false;
    std::size_t lines = 0;
    uint64_t linesBroken = 0; // by one drawing
};

Times Measure(host::Session& session, const std::u16string& text, const fs::path& file)
{
    Times t;
    host::Application& app = session.GetApplication();
    host::Document& doc = app.NewDocument(L"Story", 1);
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {36, 36, 523, 770}, text);
    const host::UID story = host::TextStories::GetStory(doc, frame);
    longstory::Format(doc, story);
    app.SaveDocumentAs(doc, juce::File(file.string()));
    const host::UID spread = doc.GetSpreads().front();
    juce::Image image(juce::Image::RGB, 298, 421, true);
    const uint64_t broken = host::Composer::CountLinesBroken();
    t.draw = Best(3,
                  [&]
                  {
                      juce::Graphics g(image);
                      g.addTransform(juce::AffineTransform::scale(0.5f));
                      host::LayoutDrawing::DrawSpread(g, doc, spread, host::LayoutDrawContext::ForScreen());
                  });
    t.linesBroken = (host::Composer::CountLinesBroken() - broken) / 3;
    t.selection = Best(3, [&] { t.lines = host::Composer::LinesInFrame(doc, frame).size(); });
    t.overset = Best(3, [&] { t.isOverset = host::Composer::IsOverset(doc, story); });
    t.position = Best(3, [&] { host::Composer::FrameOfPosition(doc, story, 100); });
    app.CloseDocument(doc);
    return t;
}

// tarvo-host in a home of its own opens the file, shows it for a few idle ticks (in its window when
// there is a display, headless otherwise) and quits.
double HostRun(const fs::path& root, const fs::path& file)
{
    const fs::path home = root / ("home-" + file.stem().string());
    fs::create_directories(home / "config");
    std::ofstream(home / "run.script") << "open " << file.string() << "\nidle 20\nquit\n";
    std::ofstream(home / "session.ini") << "[Session]\nUserId=2\nSessionId=8\nLoginName=bench\nMode=local\n";
    std::vector<std::string> command{TARVO_HOST, "--session", (home / "session.ini").string(), "--script",
                                     (home / "run.script").string()};
    if (std::getenv("DISPLAY") == nullptr)
        command.insert(command.begin() + 1, "--headless");
    const auto start = Clock::now();
    bench::Child host =
        bench::Child::Start(command, home / "host.out",
                            {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / "config").string()}});
    const int status = host.Wait().status;
    const double seconds = Seconds(Clock::now() - start);
    if (status != 0)
        fmt::print("tarvo-host ended with status {}\n", status);
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 50.0;
    const auto longCharacters = static_cast<std::size_t>(megabytes * (1 << 20) / sizeof(char16_t));
    const fs::path root = fs::temp_directory_path() / fmt::format("tarvo-composition-bench-{}", ::getpid());
    fs::create_directories(root);

    Times shortStory, longStory;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        bench::LoadedPlugin plugin;
        const std::u16string text = longstory::Article(longCharacters);
        shortStory = Measure(plugin.Host(), text.substr(0, kShortCharacters), root / "short.tdoc");
        longStory = Measure(plugin.Host(), text, root / "long.tdoc");
    }
    shortStory.hostRun = HostRun(root, root / "short.tdoc");
    longStory.hostRun = HostRun(root, root / "long.tdoc");

    fmt::print("A frame of {} lines showing a story of {} characters ({:.1f} MB) against one of {}:\n",
               longStory.lines, longCharacters, megabytes, kShortCharacters);
    bool met = longStory.lines == shortStory.lines && longStory.isOverset && shortStory.isOverset;
    const auto row = [&](const char* what, double shortTime, double longTime)
    {
        const double ratio = longTime / std::max(shortTime, 1e-6);
        met = met && ratio <= kGoal;
        fmt::print("  {:40} {:9.4f} s {:9.4f} s  {:7.2f} x\n", what, shortTime, longTime, ratio);
    };
    fmt::print("  {:40} {:>11} {:>11}  {:>9}\n", "", "short", "long", "long/short");
    row("spread drawn (layout view)", shortStory.draw, longStory.draw);
    row("the frame's lines (text selection)", shortStory.selection, longStory.selection);
    row("overset?", shortStory.overset, longStory.overset);
    row("the frame of a position", shortStory.position, longStory.position);
    row(std::getenv("DISPLAY") != nullptr ? "tarvo-host: open, 20 ticks shown, quit"
                                          : "tarvo-host: open, 20 ticks, quit (headless)",
        shortStory.hostRun, longStory.hostRun);
    fmt::print("  {:40} {:>11} {:>11}\n", "lines broken by one drawing", shortStory.linesBroken,
               longStory.linesBroken);
    fmt::print("goal: each at most {:.0f} x{}\n", kGoal, met ? "" : " (MISSED)");
    if (longStory.lines != shortStory.lines)
        fmt::print("the frames show {} and {} lines\n", shortStory.lines, longStory.lines);
    // TARVO_BENCH_KEEP=1 keeps the documents' files and the hosts' homes to look at.
    if (std::getenv("TARVO_BENCH_KEEP") == nullptr)
        fs::remove_all(root);
    else
        fmt::print("kept {}\n", root.string());
    return met ? 0 : 1;
}
