// tarvo_assets_bench [FRAMES]: a document of FRAMES frames bound to server binaries (default
// 5,000; one linked file per five frames, 50 binaries) and one unbound frame showing a bound
// file goes through a send pass, whose one existence check (100) finds every id, and an update
// of all items; then the same with ten times the frames. Prints the times and their ratios; the
// goal is at most 12 for both (no quadratic scans). The stand-in server runs in this process.
#include "bench/support/PluginSession.h"
#include "commonVrell/document/KivraDocument.h"
#include "tools/content-server/ContentOperations.h"
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/WireRecord.h"
#include "ui/images/NorlaDAMImageProcess.h"
#include "ui/images/TarvoDAMImageUpdater.h"

#include "common/Folders.h"

#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "host/ui/ScriptedFrontEnd.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;
// With 5,000 frames there are 1,000 linked files, so each binary stands behind 20 of them.
constexpr int kBinaries = 50;
constexpr int kFramesPerFile = 5;
constexpr int kFramesPerSpread = 100;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The image is only 2 by 2 pixels, which keeps image decoding small beside the work measured.
// JUCE's file stream appends to an existing file, so every path must be new.
juce::File WritePng(const std::filesystem::path& path)
{
    const juce::File file(path.string());
    juce::Image image(juce::Image::RGB, 2, 2, true);
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

// Both times are in seconds.
struct Times
{
    double send = 0;
    double update = 0;
};

Times Measure(host::Session& session, const std::filesystem::path& folder, int frames)
{
    std::filesystem::create_directories(folder);
    std::vector<juce::File> files;
    // main allows no fewer than 100 frames, so there are at least 20 files and the modulo by
    // files.size() below never divides by zero.
    for (int i = 0; i < frames / kFramesPerFile; ++i)
        files.push_back(WritePng(folder / fmt::format("f{}.png", i)));
    std::vector<juce::File> assets;
    for (int id = 1; id <= kBinaries; ++id)
        assets.push_back(WritePng(folder / fmt::format("asset{}.png", id)));

    // Rounds up to make room for the extra frame: 5,000 frames give 51 spreads, and frame 5,000
    // goes on the last, at index 50. This counts on one spread per page.
    host::Document& doc =
        session.GetApplication().NewDocument(L"assets", (frames + kFramesPerSpread) / kFramesPerSpread);
    KivraDocument document(&doc, host::Database::kRootUID);
    document.SetDocId(900);
    document.SetDocKind(1);
    const auto spreads = doc.GetSpreads();
    const host::UID layer = doc.GetLayers()[0];
    // Runs one past the count on purpose, to create the unbound frame.
    for (int i = 0; i <= frames; ++i)
    {
        // Ten by ten frames of 40 points in steps of 50, so none overlap. Frame 37 sits at x =
        // 360, y = 160.
        const host::UID frame = doc.CreateFrame(
            spreads[static_cast<std::size_t>(i / kFramesPerSpread)], layer,
            {10.0 + i % 10 * 50, 10.0 + i % kFramesPerSpread / 10 * 50, 40, 40}, host::FrameContent::Graphic);
        // The modulo wraps the extra frame back to the first file: 5,000 / 5 = 1,000, and 1,000 %
        // 1,000 = 0. For a bound frame such as 260, the file is number 52 and the binary id 52 %
        // 50 + 1 = 3.
        host::Links::PlaceFile(doc, frame,
                               files[static_cast<std::size_t>(i / kFramesPerFile % files.size())]);
        // The last frame is unbound and shows a bound file: the pass has one frame to look at.
        if (i < frames)
            KivraPageItem(&doc, frame).SetBinaryId(i / kFramesPerFile % kBinaries + 1);
    }

    Times times;
    auto start = Clock::now();
    NorlaDAMImageProcess(document).SendImagesToDAM(false);
    times.send = Seconds(start);

    auto& ui = dynamic_cast<host::ScriptedFrontEnd&>(session.GetUserInterface().GetFrontEnd());
    // Queued ahead of the update so that the answer is ready when the dialog asks. It looks
    // through the dialog's direct children for the one with id "ok" and hands the click straight
    // to the dialog's listener.
    ui.QueueDialogAnswer(
        [](juce::Component& dialog)
        {
            for (juce::Component* child : dialog.getChildren())
                if (child->getComponentID() == "ok")
                    dynamic_cast<juce::Button::Listener&>(dialog).buttonClicked(
                        dynamic_cast<juce::Button*>(child));
            return 0;
        });
    TarvoDAMImageUpdater updater(document.GetUIDRef());
    // Answers with a local file, so the source itself fetches nothing from the server. Ids start
    // at 1 and the vector at 0; only ids 1 to 50 have a file. The list is captured by reference
    // and must outlive the updater.
    updater.SetBinaryFileSource(
        [&assets](KivraDocument&, int32_t id) {
            return std::wstring(
                assets[static_cast<std::size_t>(id - 1)].getFullPathName().toWideCharPointer());
        });
    start = Clock::now();
    updater.Run();
    times.update = Seconds(start);
    // Closed outside both timings, so the larger run does not start with the smaller document
    // still open.
    session.GetApplication().CloseDocument(doc);
    return times;
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 100 as well.
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    juce::ScopedJuceInitialiser_GUI juce;
    xercesc::XMLPlatformUtils::Initialize();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / fmt::format("tarvo-assets-bench-{}", ::getpid());
    // HOME and the configuration folder must point here before the preferences folder is asked
    // for, so that the bench leaves the user's own settings alone.
    std::filesystem::create_directories(root / "config");
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);

    // Started before the configuration is written, because the file needs the port the server
    // reports.
    ContentServer server(ContentServerOptions{});
    server.Start();
    InstallContentOperations(server);
    for (int id = 1; id <= kBinaries; ++id)
    {
        // One record for each id the frames are bound to, 1 to 50, with the id in slot 0.
        WireItem binary = wire::NewRecord(16);
        wire::Slot(binary, 0) = WireItem::Int(id);
        server.Store().Put(16, id, binary);
    }
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // plug-in session starts.
    std::filesystem::create_directories(GetPreferencesFolder());
    std::ofstream(std::filesystem::path(GetPreferencesFolder()) / "TarvoClient.cfg")
        << fmt::format("[HOST]\nHost=127.0.0.1\nPort={}\n", server.Port());

    int status = 0;
    {
        // The inner scope ends the session while the server and Xerces are still up.
        bench::PluginSession plugin;
        host::Session& session = plugin.Host();
        // Both sizes share one session. Linear work gives a ratio near 10 and quadratic work near
        // 100, so a limit of 12 leaves some room for noise.
        const Times small = Measure(session, root / "small", frames);
        const Times large = Measure(session, root / "large", frames * 10);
        const double sendRatio = large.send / small.send;
        const double updateRatio = large.update / small.update;
        fmt::print("frames {} and {}, linked files {} and {}, binaries {}\n", frames, frames * 10,
                   frames / kFramesPerFile, frames * 10 / kFramesPerFile, kBinaries);
        fmt::print("send pass:   {:.3f} s and {:.3f} s, ratio {:.1f} (goal: at most 12)\n", small.send,
                   large.send, sendRatio);
        fmt::print("update all:  {:.3f} s and {:.3f} s, ratio {:.1f} (goal: at most 12)\n", small.update,
                   large.update, updateRatio);
        // Counts over both runs together; the number is printed but does not affect the exit
        // status.
        fmt::print("existence checks (100): {}\n",
                   [&server]
                   {
                       int checks = 0;
                       for (const RecordedRequest& request : server.Requests())
                           checks += request.commandType == 100 ? 1 : 0;
                       return checks;
                   }());
        status = sendRatio <= 12 && updateRatio <= 12 ? 0 : 1;
    }
    server.Stop();
    std::filesystem::remove_all(root);
    xercesc::XMLPlatformUtils::Terminate();
    return status;
}
