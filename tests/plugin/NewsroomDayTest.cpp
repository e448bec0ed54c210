// A production editor's day, as scripts/demo/day.script plays it in tarvo-host against the
// stand-in server with the demo fixture, run twice: the second day starts from what the first
// left behind (the repository, the preferences, the server's state). Checked by what a user sees:
// the server's requests, the files on both sides, the alerts and dumps the host prints, and the
// day's pictures, kept in the build's gallery.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/plugin/ThumbnailTiles.h"
#include "tests/support/Snapshot.h"

#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCCheckinLibraries.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/Commands/SCUploadFile.h"
#include "tools/content-server/ServerOutageSignals.h"
#include "tools/content-server/WireRecord.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

size_t Count(const std::string& output, const std::string& text)
{
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

// The pages a check-out asked for.
std::vector<int32_t> PagesOf(const RecordedRequest& checkout)
{
    return wire::Get(checkout.params, SCCheckOut::PageIds);
}

// The first line of the output that starts with the text, without it.
std::string LineAfter(const std::string& output, const std::string& start)
{
    const size_t at = output.find(start);
    if (at == std::string::npos)
        return {};
    const size_t from = at + start.size();
    return output.substr(from, output.find('\n', from) - from);
}

bool Near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 40 && std::abs(a.getGreen() - b.getGreen()) < 40 &&
           std::abs(a.getBlue() - b.getBlue()) < 40;
}
} // namespace

class newsroom_day : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        ServeDemoFixture();
        // The whole server, as scripts/run serves it: with its schemas, the autoloaded library
        // and the libraries' check-out, which quieter tests leave out.
        for (int32_t command :
             {SCGetSchemasTrans::kCode, SCGetAutoloadLibrary::kCode, SCCheckoutLibraries::kCode})
            StandInServer().ClearScript(command);
        outage_ = std::make_unique<ServerOutageSignals>(StandInServer());
        // The day's session, as scripts/run writes it for the demo, with a content folder of the
        // day's own, as the demo has: the session keeps the content saved each day there.
        fs::copy(TARVO_DEMO_FIXTURE_FILES "/content", home_ / "content", fs::copy_options::recursive);
        WriteWholeFile(home_ / "s.ini", "[Session]\nUserId=1\nSessionId=1\nLoginName=tarvo\nMode=server\n"
                                        "[Login]\nCheckInWorkflow=true\nAuthorName=Administración\n"
                                        "[Privileges]\nAll=true\n1123=none\n"
                                        "[Content]\nFolder=content\n");
        // The script names its files from the sources' root: the day runs in a folder that looks so.
        fs::create_directory_symlink(fs::path(TARVO_SOURCE_DIR) / "scripts", home_ / "scripts");
        fs::create_directories(home_ / "build" / "day");
        WriteWholeFile(home_ / "run.script",
                       ReadWholeFile(fs::path(TARVO_SOURCE_DIR) / "scripts" / "demo" / "day.script"));
    }
    void TearDown() override
    {
        outage_.reset();
        CompanionWithRunner::TearDown();
    }

    // One day in tarvo-host, in the day's folder, where the script's relative paths lead.
    ProgramResult RunTheDay()
    {
        hostPrefix_ = {"/usr/bin/env", "--chdir=" + home_.Path().string()};
        // With a window, as the README has a user play it: only a run with one keeps the palettes
        // as it left them for the next.
        std::vector<std::string> command = HostCommand();
        command.erase(std::remove(command.begin(), command.end(), "--headless"), command.end());
        return RunChildProgram(command, home_.Path());
    }

    std::unique_ptr<ServerOutageSignals> outage_;
    ScopedEnv standInPid_{"TARVO_STANDIN_PID", std::to_string(::getpid())};
    ScopedEnv standInPort_{"TARVO_STANDIN_PORT", std::to_string(StandInServer().Port())};
};

// What one day did, as a user sees it: the host's output and the server's requests of that day.
struct Day
{
    ProgramResult run;
    std::vector<RecordedRequest> requests;
    juce::Image thumbnails;

    std::vector<RecordedRequest> Of(int32_t command) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : requests)
            if (request.commandType == command)
                found.push_back(request);
        return found;
    }
};

TEST_F(newsroom_day, two_days_in_a_row)
{
    std::vector<Day> days;
    for (int n = 1; n <= 2; ++n)
    {
        StandInServer().ClearRequests();
        Day day;
        day.run = RunTheDay();
        day.requests = StandInServer().Requests();
        ASSERT_EQ(day.run.status, 0) << "day " << n << "\n" << day.run.out << day.run.err;
        day.thumbnails = juce::ImageFileFormat::loadFrom(
            juce::File((home_ / "build" / "day" / "day-02-thumbnails.png").string()));
        // The day's pictures, looked at in the build's gallery.
        for (const auto& entry : fs::directory_iterator(home_ / "build" / "day"))
            if (entry.path().extension() == ".png")
                WriteToGallery(juce::ImageFileFormat::loadFrom(juce::File(entry.path().string())),
                               (n == 1 ? std::string() : "second-day/") + entry.path().stem().string());
        days.push_back(std::move(day));
    }

    for (std::size_t n = 0; n < days.size(); ++n)
    {
        SCOPED_TRACE("day " + std::to_string(n + 1));
        const Day& day = days[n];
        const std::string& out = day.run.out;

        // 1. The document's pages, then the companion's page of another document, checked out.
        const auto checkouts = day.Of(SCCheckOut::kCode);
        ASSERT_EQ(checkouts.size(), 2u) << out;
        EXPECT_EQ(PagesOf(checkouts[0]), (std::vector<int32_t>{1007, 1008}));
        EXPECT_EQ(PagesOf(checkouts[1]), (std::vector<int32_t>{1001}));
        EXPECT_TRUE(Has(out, "companion: Success: -1\ncompanion: Window: 0\ncompanion: exit 0\n")) << out;
        EXPECT_TRUE(fs::exists(home_.Path() / "Tarvo-LOCAL" / "tarvo" / "Paginas" / "103" /
                               "EDN 2026-03-03 páginas 1-2.indd"));

        // 2. The headline placed; the asset palette's tiles show the server's thumbnails; the
        //    first binary brought from the server into the new frame.
        EXPECT_TRUE(Has(out, "place: ")) << out;
        const std::vector<juce::Rectangle<int>> tiles = TileBounds(out.substr(out.find("[Assets]")));
        ASSERT_EQ(tiles.size(), 3u) << out;
        for (const juce::Rectangle<int>& tile : tiles)
            EXPECT_GT(ShareOfPicture(day.thumbnails, tile), 0.3) << tile.toString();
        const auto interchange = day.Of(SCGetBinaryInterchange::kCode);
        ASSERT_EQ(interchange.size(), 1u) << out;
        EXPECT_EQ(wire::Get(interchange[0].params, SCGetBinaryInterchange::BinaryId), 5001);

        // 3. The article's tree with the new image node, tagged with the frame.
        EXPECT_TRUE(Has(out, "1 0 <CONTENT> \n2 1 <P> Titular del martes\n3 1 <P> El tranvía llega al"))
            << out;
        EXPECT_TRUE(Has(out, "4 1 <IMG> \n")) << out;

        // 4. The note and the sketch, with their author, before and after the document was
        //    closed and opened again from the repository.
        const std::string note = "annot: spread 0 note bounds 360 450 180 70 author 1 \"Administración\"";
        EXPECT_GE(Count(out, note), 2u) << out;
        EXPECT_TRUE(Has(LineAfter(out, note), "text \"Revisar pie\"")) << out;
        EXPECT_GE(Count(out, "annot: spread 0 curve bounds 60 700 140"), 2u) << out;

        // 5. The check-in: the first page on to Redacción, the pages' PDFs and the article's
        //    content with its new node, in this very check-in.
        ASSERT_EQ(day.Of(SCCheckIn::kCode).size(), 1u) << out;
        const auto syncs = day.Of(SCSyncDocPages::kCode);
        ASSERT_FALSE(syncs.empty()) << out;
        std::vector<std::pair<int32_t, int32_t>> stages;
        for (const WireItem& page : wire::Get(syncs.front().params, SCSyncDocPages::Pages))
            stages.emplace_back(wire::Get(page, SDInfoSyncDocPages::PageId),
                                wire::Get(page, SDInfoSyncDocPages::NewStageId));
        // The next stage of the page's, each day: Redacción (11), then Corrección (12).
        EXPECT_EQ(stages, (std::vector<std::pair<int32_t, int32_t>>{{1007, 11 + static_cast<int32_t>(n)},
                                                                    {1008, 0}}));
        int pdfs = 0;
        bool article = false;
        for (const RecordedRequest& upload : day.Of(SCUploadFile::kCode))
            for (const WireFile& file : upload.attachments)
            {
                pdfs += file.contentType == SCUploadFile::kPagePreviewType && file.bytes.starts_with("%PDF");
                article = article || (file.contentType == SCUploadFile::kContentFileType &&
                                      Has(file.bytes, "Titular del martes") && Has(file.bytes, "<IMG"));
            }
        EXPECT_GE(pdfs, 2) << "a PDF of each page";
        EXPECT_TRUE(article) << "the article's content with its image node";

        // 6. The library: checked in as a version (kept), then checked in; the companion's
        //    document's check-out undone.
        const auto libraries = day.Of(SCCheckinLibraries::kCode);
        ASSERT_EQ(libraries.size(), 2u) << out;
        EXPECT_TRUE(wire::Get(libraries[0].params, SCCheckinLibraries::NewVersion));
        EXPECT_FALSE(wire::Get(libraries[1].params, SCCheckinLibraries::NewVersion));
        EXPECT_EQ(day.Of(SCUndoCheckOut::kCode).size(), 1u) << out;

        // 7. One message naming the server, and the next query listing the documents; the open
        //    document saved.
        const std::string address = "127.0.0.1:" + std::to_string(StandInServer().Port());
        EXPECT_EQ(Count(out, "dialog: Tarvo Error"), 1u) << out;
        EXPECT_TRUE(Has(out, "dialog: Tarvo Error: 7 SOAP connection failure\nThe connection to the server " +
                                 address + " was lost before it answered.\n"))
            << out;
        EXPECT_GE(day.Of(SCGetTemplates::kCode).size(), 3u) << out;
        EXPECT_TRUE(Has(out.substr(out.rfind("[ObjectProperties]")), "row 0 \"EDN 2026-03-02 páginas 1-2\""))
            << out;
        EXPECT_TRUE(fs::exists(home_ / "build" / "day" / "notas.tdoc"));
        EXPECT_FALSE(Has(out, "alert: ")) << out;
        // The message shown and dismissed left nothing in JUCE's assertion log.
        EXPECT_FALSE(Has(day.run.err, "JUCE Assertion failure")) << day.run.err;
    }

    // 8. The second start: the palettes as the first day, played with a window, left them (the
    //    asset palette docked), the object-property palette at the size the first day left it; the
    //    article's tree with the first day's image node, and the second day's after it.
    const auto palettes = [](const Day& day, bool atEnd)
    {
        const std::vector<std::string> lines = LinesStartingWith(day.run.out, "palette: ");
        const auto half = lines.begin() + static_cast<long>(lines.size() / 2);
        return atEnd ? std::vector<std::string>(half, lines.end())
                     : std::vector<std::string>(lines.begin(), half);
    };
    const std::vector<std::string> left = palettes(days[0], true);
    EXPECT_NE(std::find(left.begin(), left.end(), "palette: Assets shown docked"), left.end())
        << days[0].run.out;
    // Floating in its window, where that window was.
    EXPECT_NE(std::find_if(left.begin(), left.end(),
                           [](const std::string& line)
                           { return line.rfind("palette: Content shown floating at ", 0) == 0; }),
              left.end())
        << days[0].run.out;
    // The first morning shows only the host's own formula editor.
    const std::vector<std::string> firstMorning = palettes(days[0], false);
    EXPECT_EQ(std::count_if(firstMorning.begin(), firstMorning.end(),
                            [](const std::string& line) {
                                return line.find(" shown ") != std::string::npos &&
                                       line.find("FormulaEditor") == std::string::npos;
                            }),
              0)
        << days[0].run.out;
    EXPECT_EQ(palettes(days[1], false), left) << days[1].run.out;
    const std::string palette = "SelectorPalette TarvoObjectPropertyPalette ";
    EXPECT_EQ(LineAfter(days[0].run.out, palette), LineAfter(days[1].run.out, palette));
    EXPECT_FALSE(Has(days[0].run.out, "5 1 <IMG>")) << days[0].run.out;
    EXPECT_TRUE(Has(days[1].run.out, "4 1 <IMG> \n5 1 <IMG> \n")) << days[1].run.out;

    // The thumbnails the server sent, not the placeholder; the note drawn on the page.
    const juce::Image thumbnails =
        juce::ImageFileFormat::loadFrom(juce::File((GalleryFolder() / "day-02-thumbnails.png").string()));
    ASSERT_TRUE(thumbnails.isValid());
    EXPECT_TRUE(Near(thumbnails.getPixelAt(40, 60), juce::Colours::steelblue))
        << thumbnails.getPixelAt(40, 60).toString();
}
