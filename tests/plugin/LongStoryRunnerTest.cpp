// A page whose frame shows the start of a long story, in tarvo-host with the plug-in, as a user
// opens, looks at and quits it: the page looks as the same page with a story of little more than
// the frame shows, and the host draws it, draws the text selection and quits well within a limit
// of processor time that composing the whole story for a drawing passes many times over.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "tests/support/LongStory.h"

namespace
{
// A one-page document whose frame holds the text, formatted as an article's; the frame's UID.
host::UID SaveStoryDocument(host::Application& app, const std::filesystem::path& file,
                            const std::u16string& text)
{
    host::Document& doc = app.NewDocument(L"Story", 1);
    const host::UID frame = host::TextStories::CreateTextFrame(
        doc, doc.GetSpreads().front(), doc.GetLayers().front(), {36, 36, 523, 770}, text);
    longstory::Format(doc, host::TextStories::GetStory(doc, frame));
    app.SaveDocumentAs(doc, juce::File(file.string()));
    app.CloseDocument(doc);
    return frame;
}
} // namespace

TEST_F(CompanionWithRunner, APageShowingTheStartOfALongStoryIsDrawnAsItsShortVersionAndQuitsSoon)
{
    const std::u16string text = longstory::Article(12u << 20); // 24 MB of text
    struct Run
    {
        std::filesystem::path file, picture;
        ProgramResult result;
    } runs[] = {{home_ / "short" / "Story.tdoc", home_ / "short.png", {}},
                {home_ / "long" / "Story.tdoc", home_ / "long.png", {}}};
    // Composing the whole long story for the drawing and the selection took tens of seconds of
    // processor time on this machine (the host was stopped at the limit); it needs about a second
    // for all it does here.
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
