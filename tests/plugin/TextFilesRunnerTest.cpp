// A user's text file placed in tarvo-host, and read again by Update Links: a file that is not
// UTF-8 (a Windows editor's) reads as Windows-1252, as such files always have, and a well-formed
// UTF-8 file as UTF-8; a story an earlier build placed from such a file keeps its text.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "host/model/Links.h"
#include "host/text/TextStories.h"

namespace
{
std::u16string StoryText(host::Document& doc, host::UID frame)
{
    std::u16string text = host::TextStories::GetText(doc, host::TextStories::GetStory(doc, frame));
    while (!text.empty() && text.back() == host::TextStories::kParagraphEnd)
        text.pop_back();
    return text;
}

std::string Shown(const std::u16string& text)
{
    return juce::String(juce::CharPointer_UTF16(
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text.c_str())))
        .toStdString();
}
} // namespace

TEST_F(CompanionWithRunner, ATextFileThatIsNotUtf8IsPlacedAndUpdatedAsWindows1252)
{
    const auto windowsFile = home_ / "citas.txt";
    const auto utf8File = home_ / "portada.txt";
    WriteWholeFile(windowsFile, "Las p\xE1ginas del a\xF1o \x93"
                                "citas\x94");
    WriteWholeFile(utf8File, "Portada: p\xC3\xA1ginas \xE2\x80\x9C"
                             "citas\xE2\x80\x9D");
    const std::u16string windowsText = u"Las p\u00E1ginas del a\u00F1o \u201Ccitas\u201D";
    const std::u16string utf8Text = u"Portada: p\u00E1ginas \u201Ccitas\u201D";

    const auto file = home_ / "Trabajo.tdoc";
    const auto saved = home_ / "Guardado.tdoc";
    host::UID earlier = host::kInvalidUID, placed = host::kInvalidUID, portada = host::kInvalidUID;
    host::UID earlierLink = host::kInvalidUID;
    {
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.NewDocument(L"Trabajo", 1);
        const auto frame = [&](double y)
        {
            return doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {20, y, 400, 60},
                                   host::FrameContent::Text);
        };
        earlier = frame(20);
        placed = frame(100);
        portada = frame(180);
        // As an earlier build placed the file: its text read as Windows-1252, linked to the file.
        const host::UID story = host::Links::PlaceFile(doc, earlier, juce::File(windowsFile.string()));
        host::TextStories::SetText(doc, story, windowsText);
        earlierLink = host::Links::GetLinks(doc, story).at(0);
        app.SaveDocumentAs(doc, juce::File(file.string()));
        app.CloseAll();
    }

    const ProgramResult end = RunHostScript(
        "open " + file.string() + "\nwaitfor document 5\nplace " + std::to_string(placed) + " " +
        windowsFile.string() + "\nplace " + std::to_string(portada) + " " + utf8File.string() +
        "\nlinksupdate " + std::to_string(earlierLink) + "\nsaveas " + saved.string() + "\nquit\n");
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_NE(end.out.find("host: link signal 0x8C1C links " + std::to_string(earlierLink) + "\n"),
              std::string::npos)
        << end.out;
    EXPECT_EQ(end.out.find("alert: "), std::string::npos) << end.out;

    host::Document& reopened = session_->GetApplication().OpenDocument(juce::File(saved.string()), false);
    EXPECT_EQ(Shown(StoryText(reopened, earlier)), Shown(windowsText));
    EXPECT_EQ(Shown(StoryText(reopened, placed)), Shown(windowsText));
    EXPECT_EQ(Shown(StoryText(reopened, portada)), Shown(utf8Text));
}
