// A page whose frame shows the start of a long story, in tarvo-host with the plug-in, as a user
// opens, looks at and quits it: the page looks as the same page with a story of little more than
// the frame shows, and the host draws it, draws the text selection and quits well within a limit
// of processor time that composing the whole story for a drawing passes many times over.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "host/text/TextStories.h"
#include "host/text/TextStrands.h"
#include "host/text/TextStyles.h"

namespace
{
// Words, a paragraph end after every fortieth.
std::u16string Article(std::size_t characters)
{
    std::u16string text;
    text.reserve(characters + 16);
    for (int i = 0; text.size() < characters; ++i)
    {
        text.append(u"palabras", static_cast<std::size_t>(4 + i % 5));
        text += static_cast<char16_t>(u'a' + i % 26);
        text += i % 40 == 39 ? host::TextStories::kParagraphEnd : u' ';
    }
    text.resize(characters);
    return text;
}

// A one-page document whose frame holds the text, its paragraphs in two styles by turns (as an
// imported article's are: a run of the paragraph strand each); the frame's UID.
host::UID SaveStoryDocument(host::Application& app, const std::filesystem::path& file,
                            const std::u16string& text)
{
    host::Document& doc = app.NewDocument(L"Story", 1);
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {36, 36, 523, 770}, text);
    const host::UID story = host::TextStories::GetStory(doc, frame);
    const host::UID group = host::TextStyles::GetRootGroup(doc);
    const std::vector<host::StrandRun> styles{
        {0, 0, host::TextStyles::CreateStyle(doc, group, L"Texto"), {}},
        {0, 0, host::TextStyles::CreateStyle(doc, group, L"Entradilla"), {}}};
    std::vector<host::FormatRun> paragraphs;
    const int length = static_cast<int>(text.size()) + 1;
    for (int start = 0; start < length;)
    {
        const auto end = text.find(host::TextStories::kParagraphEnd, static_cast<std::size_t>(start));
        const int next = end == std::u16string::npos ? length : static_cast<int>(end) + 1;
        paragraphs.push_back({next - start, static_cast<int>(paragraphs.size() % 2)});
        start = next;
    }
    host::TextStrands::Overlay(doc, story, host::Strand::Paragraph, 0, styles, paragraphs);
    app.SaveDocumentAs(doc, juce::File(file.string()));
    app.CloseDocument(doc);
    return frame;
}
} // namespace

TEST_F(CompanionWithRunner, APageShowingTheStartOfALongStoryIsDrawnAsItsShortVersionAndQuitsSoon)
{
    const std::u16string text = Article(12u << 20); // 24 MB of text
    struct Run
    {
        std::filesystem::path file, picture;
        ProgramResult result;
    } runs[] = {{home_ / "short" / "Story.tdoc", home_ / "short.png", {}},
                {home_ / "long" / "Story.tdoc", home_ / "long.png", {}}};
    // Composing the whole long story for the drawing and the selection took about 45 s of
    // processor time on this machine; the host needs about a second for all it does here.
    hostPrefix_ = {"/bin/sh", "-c", "ulimit -t 10 && exec \"$0\" \"$@\""};
    for (Run& run : runs)
    {
        std::filesystem::create_directories(run.file.parent_path());
        const host::UID frame = SaveStoryDocument(session_->GetApplication(), run.file,
                                                  &run == &runs[0] ? text.substr(0, 20000) : text);
        run.result = RunHostScript("open " + run.file.string() + "\nselecttext " + std::to_string(frame) +
                                   " 10 30\nsnapshot " + run.picture.string() + "\nquit\n");
        ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    }
    const juce::Image shortPage = juce::ImageFileFormat::loadFrom(juce::File(runs[0].picture.string()));
    const juce::Image longPage = juce::ImageFileFormat::loadFrom(juce::File(runs[1].picture.string()));
    ASSERT_TRUE(shortPage.isValid() && longPage.isValid());
    ASSERT_EQ(shortPage.getBounds(), longPage.getBounds());
    int differ = 0, dark = 0;
    for (int y = 0; y < shortPage.getHeight(); ++y)
        for (int x = 0; x < shortPage.getWidth(); ++x)
        {
            differ += shortPage.getPixelAt(x, y) != longPage.getPixelAt(x, y) ? 1 : 0;
            dark += longPage.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
        }
    EXPECT_EQ(differ, 0) << "the frame shows the same lines";
    EXPECT_GT(dark, 5000) << "the frame shows text";
}
