// tarvo_content_xml_bench [CHARACTERS] [HYPERLINKS]: the content XML writer over one story of
// CHARACTERS characters (default 100,000) holding HYPERLINKS hyperlinks (default 2,000), and
// over a story ten times as long with ten times as many hyperlinks. The writer visits every
// character, so the larger story should take about ten times as long: at most twelve is the
// goal. Prints its measurements; see bench/README.md.
#include "commonVrell/ContentManager/CNorlaKivraXMLGenerator.h"

#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/text/Hyperlinks.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <juce_events/juce_events.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace
{
using Clock = std::chrono::steady_clock;

// A story of words with a paragraph end every 200 characters and hyperlinks of ten characters
// spread evenly; the seconds one write of the whole story takes, and the nodes written.
std::pair<double, std::size_t> WriteStory(int characters, int hyperlinks)
{
    host::Document doc(L"bench");
    const host::UID layer = doc.CreateLayer(L"Capa");
    const host::UID spread = doc.CreateSpread();
    doc.AddPage(spread, {0, 0, 595, 842});
    host::TextStyles::EnsureDefaults(doc, host::StyleKind::Paragraph);
    host::TextStyles::EnsureDefaults(doc, host::StyleKind::Character);
    std::u16string text(static_cast<size_t>(characters), u'a');
    for (int i = 0; i < characters; ++i)
        if (i % 200 == 199)
            text[static_cast<size_t>(i)] = u'\r';
        else if (i % 8 == 7)
            text[static_cast<size_t>(i)] = u' ';
    const host::UID frame = host::TextStories::CreateTextFrame(doc, spread, layer, {36, 36, 500, 700}, text);
    const host::UID story = host::TextStories::GetStory(doc, frame);
    const host::UID url = host::Hyperlinks::CreateURLDestination(doc, L"Sitio", L"http://example.org/a:b");
    const int spacing = characters / std::max(hyperlinks, 1);
    for (int i = 0; i < hyperlinks; ++i)
        host::Hyperlinks::CreateHyperlink(
            doc, fmt::format(L"Enlace {}", i),
            host::Hyperlinks::CreateTextSource(doc, story, i * spacing, i * spacing + std::min(spacing, 10)),
            url);

    xercesc::DOMDocument* dom =
        xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core")->createDocument(nullptr, u"EI",
                                                                                          nullptr);
    const auto start = Clock::now();
    {
        CNorlaKivraXMLGenerator writer(dom);
        writer.WriteTextRange({&doc, story}, CNorlaKivraXMLGenerator::MakeRange(0, characters),
                              dom->getDocumentElement(), 6, 1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t nodes = dom->getDocumentElement()->getChildNodes()->getLength();
    dom->release();
    return {seconds, nodes};
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    xercesc::XMLPlatformUtils::Initialize();
    // A session without a server: what the text styles would ask the server is reported to
    // the session's front end, never shown.
    host::Session session;
    host::ScopedExecutionContext context(session);
    const int characters = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int hyperlinks = argc > 2 ? std::atoi(argv[2]) : 2000;
    // Each size is written five times and its fastest write counts: the first write warms up
    // what the text styles look up once, and the allocator's pages, for both sizes alike.
    const auto fastest = [](int chars, int links)
    {
        std::pair<double, std::size_t> best{1e9, 0};
        for (int round = 0; round < 5; ++round)
        {
            const auto measured = WriteStory(chars, links);
            if (measured.first < best.first)
                best = measured;
        }
        return best;
    };
    const auto [small, smallNodes] = fastest(characters, hyperlinks);
    const auto [large, largeNodes] = fastest(10 * characters, 10 * hyperlinks);
    fmt::print("story of {} characters, {} hyperlinks: {:.3f} s, {} nodes\n", characters, hyperlinks, small,
               smallNodes);
    fmt::print("story of {} characters, {} hyperlinks: {:.3f} s, {} nodes ({:.2f} x)\n", 10 * characters,
               10 * hyperlinks, large, largeNodes, large / small);
    fmt::print("goal: ten times both within 12 x the time: {}\n", large <= 12 * small ? "met" : "NOT met");
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
