// tarvo_textstyles_bench [CHARACTERS] [RUNS]: content XML of one story of CHARACTERS characters
// (default 100,000) in RUNS character runs (default 10,000), each run with its own size,
// tracking and colour: the export through the plug-in's content XML writer and its import through
// the plug-in's text insertion into a new story, against walking the same runs and writing their
// text alone. Prints its measurements; see bench/README.md.
#include "tools/textstyles/StoryContentXml.h"

#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/text/TextScanner.h"
#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <juce_events/juce_events.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;
using host::AttributeValue;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

host::UID NewStory(host::Document& doc)
{
    const host::UID frame = host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(),
                                                               doc.GetLayers().front(), {36, 36, 500, 700});
    return host::TextStories::GetStory(doc, frame);
}

// Runs of equal length; every 40th run ends its paragraph.
void FillStory(host::Document& doc, host::UID story, int characters, int runs)
{
    std::u16string text(static_cast<size_t>(characters), u'a');
    const int runLength = characters / runs;
    for (int i = 0; i < runs; ++i)
        if (i % 40 == 39)
            text[static_cast<size_t>((i + 1) * runLength - 1)] = u'\r';
    host::TextStories::SetText(doc, story, text);
    const host::UID red = host::Swatches::CreateSwatch(doc, L"Rojo", 0xFF0000);
    const host::UID style = host::TextStyles::GetDefaults(doc, host::StyleKind::Character).basic;
    std::vector<host::StrandRun> strand;
    for (int i = 0; i < runs; ++i)
        strand.push_back({i * runLength,
                          runLength,
                          style,
                          {{0x1B03, AttributeValue::Real(9.0 + i % 5)},
                           {0x1B0B, AttributeValue::Real(0.001 * (i % 7))},
                           {0x1B01, AttributeValue::Uid(i % 2 == 0 ? red : host::kInvalidUID)}}});
    host::TextStrands::Overlay(doc, story, host::Strand::Character, 0, strand);
}

// The baseline: every run found and its text written into a DOM document, nothing else.
double WalkRuns(host::Document& doc, host::UID story)
{
    const auto start = Clock::now();
    xercesc::DOMDocument* dom =
        xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"Story",
                                                                                        nullptr);
    const host::TextScanner scanner(doc, story);
    const std::u16string text = host::TextStories::GetText(doc, story);
    for (int index = 0; index < static_cast<int>(text.size());)
    {
        const int length = std::max(1, scanner.GetRunLength(index));
        dom->getDocumentElement()->appendChild(dom->createTextNode(
            text.substr(static_cast<size_t>(index), static_cast<size_t>(length)).c_str()));
        index += length;
    }
    const std::string xml = SerialiseContentXml(*dom);
    dom->release();
    return Seconds(start);
}

// What the export's document costs by itself: the same nodes made from their texts read
// beforehand, appended and serialised. The export cannot be faster than this.
double DomAlone(const xercesc::DOMDocument& exported)
{
    struct Node
    {
        bool text;
        std::u16string target;
        std::u16string data;
    };
    std::vector<Node> nodes;
    for (const xercesc::DOMNode* node = exported.getDocumentElement()->getFirstChild(); node != nullptr;
         node = node->getNextSibling())
    {
        const bool text = node->getNodeType() == xercesc::DOMNode::TEXT_NODE;
        nodes.push_back(
            {text, text ? std::u16string() : std::u16string(node->getNodeName()), node->getNodeValue()});
    }
    const auto start = Clock::now();
    xercesc::DOMDocument* dom =
        xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS")->createDocument(nullptr, u"Story",
                                                                                        nullptr);
    for (const Node& node : nodes)
        dom->getDocumentElement()->appendChild(
            node.text ? static_cast<xercesc::DOMNode*>(dom->createTextNode(node.data.c_str()))
                      : dom->createProcessingInstruction(node.target.c_str(), node.data.c_str()));
    const std::string xml = SerialiseContentXml(*dom);
    dom->release();
    return Seconds(start);
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    xercesc::XMLPlatformUtils::Initialize();
    const int characters = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10000;
    // As the tool runs: a host session of its own, and what it would show (the server's custom
    // instructions, which the bench does without) printed instead of shown.
    host::Session session;
    host::ScopedExecutionContext context(session);
    session.GetUserInterface().SetTextListener(
        [](const std::string& kind, const std::wstring& text)
        { fmt::print("({}: {} characters, the custom instruction is off)\n", kind, text.size()); });
    {
        host::Document doc(L"bench");
        doc.CreateLayer(L"Capa");
        doc.AddPage(doc.CreateSpread(), {0, 0, 595, 842});
        host::TextStyles::EnsureDefaults(doc, host::StyleKind::Paragraph);
        host::TextStyles::EnsureDefaults(doc, host::StyleKind::Character);
        const host::UID story = NewStory(doc);
        FillStory(doc, story, characters, runs);

        const double walk = WalkRuns(doc, story);
        // What the writer looks up once per process (the installed fonts, the server's custom
        // instructions) is looked up on a small story first, outside the measurement.
        {
            const host::UID small = NewStory(doc);
            FillStory(doc, small, 1000, 100);
            WriteStoryContentXml(doc, small)->release();
        }

        auto start = Clock::now();
        xercesc::DOMDocument* dom = WriteStoryContentXml(doc, story);
        const std::string xml = SerialiseContentXml(*dom);
        const double exported = Seconds(start);

        const host::UID target = NewStory(doc);
        start = Clock::now();
        InsertStoryContentXml(doc, target, *dom->getDocumentElement());
        const double imported = Seconds(start);
        const double domAlone = DomAlone(*dom);
        dom->release();

        fmt::print("story: {} characters, {} runs, content XML {} bytes\n", characters, runs, xml.size());
        fmt::print("walk runs and write text: {:.3f} s\n", walk);
        fmt::print("export: {:.3f} s ({:.2f} x walk)\n", exported, exported / walk);
        fmt::print("import: {:.3f} s ({:.2f} x walk)\n", imported, imported / walk);
        fmt::print("the export's nodes alone, made and serialised: {:.3f} s ({:.2f} x walk)\n", domAlone,
                   domAlone / walk);
        fmt::print("goal: export and import each within 2 x walk: {}\n",
                   exported <= 2 * walk && imported <= 2 * walk ? "met" : "NOT met");
    }
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
