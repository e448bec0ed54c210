// A preview downloaded on a slow line while the user places long stories in the window, in
// tarvo-host with the plug-in behind a proxy that passes the stand-in server's answers on at the
// pace of a slow line: what the stories take is not the download's, which arrives whole.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/AnsweringProxy.h"

#include "host/text/TextStories.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/ContentModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace
{
constexpr size_t kMB = 1000 * 1000;

// A story's text of that many bytes: words and paragraphs, as an editor writes them.
void WriteStory(const fs::path& file, size_t bytes)
{
    const std::string paragraph =
        "La corporación municipal aprobó ayer el plan de movilidad, que amplía la red del tranvía "
        "hasta los barrios del norte y reordena las líneas de autobús del centro.\n";
    std::ofstream out(file, std::ios::binary);
    for (size_t written = 0; written < bytes; written += paragraph.size())
        out << paragraph;
}

// A file of that many bytes that no compression makes smaller.
void WriteBinary(const fs::path& file, size_t bytes)
{
    std::ofstream out(file, std::ios::binary);
    std::string block(1 << 16, '\0');
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (size_t written = 0; written < bytes; written += block.size())
    {
        for (char& c : block)
        {
            state = state * 6364136223846793005u + 1442695040888963407u;
            c = static_cast<char>(state >> 56);
        }
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
}

// The size of the largest file in the folder whose name ends so; 0 when there is none. A file that
// goes while it is looked at (a small thumbnail's part renamed once it came whole) counts as none.
uintmax_t SizeOfAFileEndingIn(const fs::path& folder, const std::string& end)
{
    uintmax_t largest = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (name.size() < end.size() || name.compare(name.size() - end.size(), end.size(), end) != 0)
            continue;
        std::error_code gone;
        const uintmax_t size = entry->file_size(gone);
        if (!gone)
            largest = std::max(largest, size);
    }
    return largest;
}
} // namespace

// The binaries query's thumbnails are fetched by the plug-in's worker thread while the main
// thread places four stories of 25 MB, which the host holds in memory some times over: the user
// sees the preview on disk, whole, and no error.
//
// A user met this with a preview of 81 MB on a 4 Mbit line, 170 s. Here the preview has 40 MB and
// the proxy's pace is 8 Mbit (it passes answers on more slowly than that: some 80 s for this one),
// still two to four times what placing the four stories takes, loaded or not. The test checks that
// the download went on while they were placed: with the memory of the whole process counted, it
// was then refused every time, as the user's was.
TEST_F(CompanionWithRunner, APreviewDownloadedOnASlowLineArrivesWholeBesideFourLongStoriesPlaced)
{
    constexpr int32_t kBinary = 5003;
    constexpr size_t kPreview = 40 * kMB;
    constexpr size_t kStory = 25 * kMB;
    const std::shared_ptr<ContentModel> model = ServeDemoFixture();
    const fs::path preview = home_ / "servidor" / "mapa-tranvia_medium.png";
    fs::create_directories(preview.parent_path());
    WriteBinary(preview, kPreview);
    {
        std::lock_guard<std::mutex> guard(model->Lock());
        model->Binaries()[kBinary].mediumThumbnail = preview;
    }
    // 8 Mbit/s: 100 KB every 100 ms.
    AnsweringProxy proxy([] { return AnsweringProxy::Answer{}; }, StandInServer().Port(),
                         {100 * 1000, std::chrono::milliseconds(100)});
    home_.WriteConfig({}, proxy.Port());
    home_.WriteSession("server", "[Privileges]\n1114=*\n1050=*\n1129=*\n");

    // A document of four text frames, and the stories for them.
    const fs::path document = home_ / "Historias.tdoc";
    std::vector<host::UID> frames;
    {
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.NewDocument(L"Historias", 1);
        for (int i = 0; i < 4; ++i)
            frames.push_back(doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(),
                                             {20, 20.0 + 150 * i, 500, 120}, host::FrameContent::Text));
        app.SaveDocumentAs(doc, juce::File(document.string()));
        app.CloseAll();
    }
    std::string places;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const fs::path story = home_ / fmt::format("historia{}.txt", i + 1);
        WriteStory(story, kStory);
        places += fmt::format("place {} {}\n", frames[i], story.string());
    }

    const fs::path thumbnails = home_ / "Tarvo-LOCAL" / "ana" / "Binaries" / "Thumbnails";
    const fs::path go = home_ / "go";
    WriteWholeFile(home_ / "run.script", "open " + document.string() +
                                             "\nwaitfor document 5\npalette show Assets\nidle 1\n"
                                             "ui set Queries Todos los binarios\nidle 1\n"
                                             "waitfor file " +
                                             go.string() + " 120\n" + places +
                                             "idle 1\nwaitfor thumbnails 300\nui dump Assets\nquit\n");
    ChildProgram host(
        {HostProgram(), "--session", (home_ / "s.ini").string(), "--script", (home_ / "run.script").string()},
        home_.Path(), ChildErrors::WithOutput);
    // The stories are placed once a MB of the preview has come.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool begun = false;
    while (!(begun = SizeOfAFileEndingIn(thumbnails, ".part") >= kMB) &&
           std::chrono::steady_clock::now() < deadline && host.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteWholeFile(go, "");
    // Once the four are placed, the preview is still coming.
    const auto placed = [&] { return LinesStartingWith(host.Out(), "place: ").size() == frames.size(); };
    while (begun && !placed() && host.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool placedWhileItCame = placed() && SizeOfAFileEndingIn(thumbnails, ".part") > 0;
    const ProgramResult run = host.Finish(!begun, std::chrono::seconds(300));
    ASSERT_TRUE(begun) << run.out << run.err << ReadFilesIn(home_ / "tarvologs");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    EXPECT_TRUE(placedWhileItCame) << run.out;
    const fs::path downloaded = thumbnails / "mapa-tranvia_medium.png";
    ASSERT_TRUE(fs::exists(downloaded)) << run.out;
    EXPECT_EQ(fs::file_size(downloaded), kPreview);
    EXPECT_TRUE(ReadWholeFile(downloaded) == ReadWholeFile(preview)) << "the bytes the server sent";
    EXPECT_EQ(SizeOfAFileEndingIn(thumbnails, ".part"), 0u);
    EXPECT_EQ(run.out.find("dialog: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("alert: "), std::string::npos) << run.out;
    EXPECT_EQ(ReadFilesIn(home_ / "tarvologs").find("were not downloaded"), std::string::npos);
}
