// tarvo_marks_bench [ROUNDS]: the layout view's drawing of a 100-page document whose stories carry
// 10,000 tagged runs (100 per page), through the plug-in's drawing hooks as the view draws them,
// with the tag marks shown and hidden. Prints the median time of a whole drawing for each and
// their ratio; the goal is a ratio of at most 1.5. See bench/README.md.
#include "bench/support/LoadedPlugin.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/output/LayoutDrawing.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kPages = 100;
constexpr int kWordsPerPage = 100;

// Each page: one text frame of 100 words, every word a tagged run of its own.
void Fill(host::Document& doc)
{
    const auto layer = doc.GetLayers().front();
    int tag = 1;
    for (host::UID spread : doc.GetSpreads())
    {
        std::u16string text;
        std::vector<std::pair<int, int>> words;
        for (int w = 0; w < kWordsPerPage; ++w)
        {
            const std::u16string word = u"word" + std::u16string(1, static_cast<char16_t>(u'a' + w % 26));
            words.emplace_back(static_cast<int>(text.size()), static_cast<int>(word.size()));
            text += word + u" ";
        }
        const host::UID frame =
            host::TextStories::CreateTextFrame(doc, spread, layer, {36, 36, 523, 770}, text);
        const host::UID story = host::TextStories::GetStory(doc, frame);
        for (const auto& [start, length] : words)
            host::CustomTextAttributes::Apply(
                doc, story, start, length, tarvo::session::kTagAttributeClass,
                host::AttributeValue::List({host::AttributeValue::Int32(6), host::AttributeValue::Int32(tag),
                                            host::AttributeValue::Int32(tag),
                                            host::AttributeValue::Text(L"T")}));
        ++tag;
    }
}

double DrawAll(host::Document& doc)
{
    juce::Image image(juce::Image::RGB, 300, 421, true);
    const auto start = Clock::now();
    for (host::UID spread : doc.GetSpreads())
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(0.5f));
        host::LayoutDrawing::DrawSpread(g, doc, spread, host::LayoutDrawContext::ForScreen());
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    juce::ScopedJuceInitialiser_GUI juce;
    bench::LoadedPlugin plugin;
    tarvo::session::TarvoSession& tarvo = plugin.Tarvo();

    host::Document& doc = plugin.Host().GetApplication().NewDocument(L"Marks", kPages);
    Fill(doc);
    DrawAll(doc); // warm-up: fonts, composition caches

    std::vector<double> on, off;
    for (int i = 0; i < rounds; ++i)
    {
        tarvo.TagUtils().SetTagMarksShown(true);
        on.push_back(DrawAll(doc));
        tarvo.TagUtils().SetTagMarksShown(false);
        off.push_back(DrawAll(doc));
    }
    const double medianOn = Median(on), medianOff = Median(off);
    fmt::print("pages {}, tagged runs {}, rounds {}\n", kPages, kPages * kWordsPerPage, rounds);
    fmt::print("marks on:  {:.3f} s\n", medianOn);
    fmt::print("marks off: {:.3f} s\n", medianOff);
    fmt::print("on / off:  {:.2f} (goal: at most 1.5)\n", medianOn / medianOff);
    return medianOn / medianOff <= 1.5 ? 0 : 1;
}
