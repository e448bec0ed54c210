// tarvo_editor_package_bench [EIS] [MEGABYTES]: the editor package of a document of EIS
// information entities (default 500), each a tagged text frame and an image of about MEGABYTES
// (default 4) linked from disk, then `tar -czf` over the same entries unpacked on disk. Goals:
// the package takes at most twice tar's time, and the memory it needs over the open document
// stays below 64 MB whatever the image size. Prints its measurements; see bench/README.md.
#include "bench/support/BenchProcess.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "session/TarvoSession.h"

#include "common/TextConversions.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/api/SessionInterfaceIDs.h"

#include <archive.h>
#include <archive_entry.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <juce_graphics/juce_graphics.h>

#include <fmt/format.h>

#include <atomic>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

// A PNG of noise that does not compress, about the size asked for.
void WriteNoisePng(const fs::path& file, int megabytes)
{
    // Four bytes a pixel: 4 MB gives sqrt(4 * 1048576 / 4) = 1024 pixels a side, 8 MB gives 1448
    // after the cast drops the fraction.
    const int side = static_cast<int>(std::sqrt(megabytes * 1024.0 * 1024.0 / 4.0));
    juce::Image image(juce::Image::ARGB, side, side, false);
    // The fixed seed gives the same pixels on every run, so runs with the same size work on the
    // same image.
    std::mt19937 random(7);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.setPixelColour(x, y, juce::Colour(static_cast<juce::uint32>(random())));
    juce::File out(file.string());
    // A FileOutputStream opens an existing file at its end, so an old image would stay in front of
    // the new one.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Unpacks every entry of the package below the folder.
void Unpack(const fs::path& package, const fs::path& folder)
{
    archive* reader = archive_read_new();
    // Filter and format are detected from the package's own bytes, so nothing here depends on how
    // the writer packed it.
    archive_read_support_filter_all(reader);
    archive_read_support_format_all(reader);
    archive_read_open_filename(reader, package.c_str(), 1 << 16);
    archive_entry* entry = nullptr;
    std::vector<char> block(1 << 16);
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    {
        const fs::path target = folder / archive_entry_pathname(entry);
        // An ofstream does not create folders, so those in the entry's path must exist before it
        // opens.
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        // Each read returns at most 64 KiB; 0 marks the end of this entry's data and a negative
        // value an error, and both end the copy.
        for (la_ssize_t n; (n = archive_read_data(reader, block.data(), block.size())) > 0;)
            out.write(block.data(), n);
    }
    archive_read_free(reader);
}

// What one Run found. When the package cannot be written, packageBytes and tarSeconds keep their
// zeros, and main then prints a ratio of 0.
struct Measure
{
    double seconds = 0;
    double peakOverDocumentMiB = 0;
    double tarSeconds = 0;
    uintmax_t packageBytes = 0;
};

// Builds the document, times the package while a second thread samples memory, then unpacks the
// package so that tar compresses the same entries.
Measure Run(int eis, int megabytes, const fs::path& work)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    tarvo.Register(session);
    const fs::path images = work / "images";
    fs::create_directories(images);
    WriteNoisePng(images / "source.png", megabytes);

    host::Document& doc = session.GetApplication().NewDocument(L"bench", 1, 600.0, 800.0);
    KivraDocument handle(&doc, host::Database::kRootUID);
    handle.SetDocId(70);
    handle.SetDocKind(1);
    const host::UID spread = doc.GetSpreads().front();
    const host::UID layer = doc.GetLayers().front();
    for (int i = 0; i < eis; ++i)
    {
        const int32_t ei = 1000 + i;
        handle.SetEIInfo(ei, ei, 0, true, true);
        // The node ids tie the page to this XML: the text's tag below carries node 2, the
        // paragraph, and the frame's tag index is 3, the image.
        tarvo.ContentManager().PutContentEntity(
            6, ei,
            R"(<Doc nodeid="1" lastid="3"><P nodeid="2" nodeType="text"/><I nodeid="3" nodeType="image"/></Doc>)");
        const std::string number = std::to_string(i);
        const host::UID text = host::TextStories::CreateTextFrame(
            doc, spread, layer, {10, 10, 200, 100},
            u"Texto de la entidad " + std::u16string(number.begin(), number.end()));
        const host::UID story = host::TextStories::GetStory(doc, text);
        // Tags the first five characters, "Texto".
        host::CustomTextAttributes::Apply(doc, story, 0, 5, tarvo::session::kTagAttributeClass,
                                          tarvo::session::SessionTagUtils::TagValue({6, ei, 2}, L"P"));
        KivraPageItem(&doc, text).SetEIId(ei);
        // Hard links: each EI its own file name, one file's blocks on disk.
        const fs::path linked = images / fmt::format("foto-{}.png", i);
        fs::create_hard_link(images / "source.png", linked);
        const host::UID frame =
            doc.CreateFrame(spread, layer, {300, 10, 80, 60}, host::FrameContent::Graphic);
        host::Links::PlaceFile(doc, frame, juce::File(linked.string()));
        KivraPageItem image(&doc, frame);
        image.SetEIId(ei);
        image.SetTagObjectType(6);
        image.SetTagObjectId(ei);
        image.SetTagIndex(3);
    }

    Measure measure;
    // Read once the document is complete, so that its own memory is not counted as the package's.
    const double before = bench::ResidentMiB();
    std::atomic<bool> done{false};
    // Starts at the level before the writing, so the difference taken later cannot be negative.
    std::atomic<double> peak{before};
    std::thread sampler(
        [&]
        {
            while (!done)
            {
                // Only this thread stores to peak, so the separate load and store lose no update.
                // A rise that comes and goes within the 2 ms pause can be missed.
                peak = std::max(peak.load(), bench::ResidentMiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    TarvoContentManagerUtil writer(handle, 0, PathToWide(work / "Temp"));
    // The writer is built before the clock starts, so the time covers only the generation, while
    // the sampler already sees the memory its construction takes.
    const auto start = Clock::now();
    const bool written = writer.GenerateEditorFileDocument();
    measure.seconds = bench::Seconds(Clock::now() - start);
    done = true;
    // The join comes before peak is read, so the last sample is in it, and before either return,
    // since destroying a joinable thread ends the program.
    sampler.join();
    measure.peakOverDocumentMiB = peak - before;
    if (!written)
    {
        fmt::print("the package could not be written\n");
        return measure;
    }
    const fs::path package = WideToPath(writer.GetPackagePath());
    // The size has to be taken before the package is removed below.
    measure.packageBytes = fs::file_size(package);
    const fs::path unpacked = work / "unpacked";
    Unpack(package, unpacked);
    fs::remove(package);
    const auto tarStart = Clock::now();
    // The archive is written beside the unpacked folder, not in it, so tar does not meet its own
    // output.
    const std::string command =
        fmt::format("tar -czf '{}' -C '{}' .", (work / "same.tar.gz").string(), unpacked.string());
    if (std::system(command.c_str()) != 0)
        fmt::print("tar failed\n");
    measure.tarSeconds = bench::Seconds(Clock::now() - tarStart);
    fs::remove_all(unpacked);
    fs::remove(work / "same.tar.gz");
    // The next size uses the same file names, and create_hard_link throws when its target already
    // exists.
    fs::remove_all(images);
    session.GetApplication().CloseAll();
    return measure;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Xerces must be initialized before any of its use; Terminate follows the last Run, whose
    // local objects are gone by then.
    xercesc::XMLPlatformUtils::Initialize();
    const int eis = argc > 1 ? std::atoi(argv[1]) : 500;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 4;
    const fs::path work = fs::temp_directory_path() / fmt::format("tarvo-editor-package-{}", getpid());
    fs::create_directories(work);
    // The second pass doubles the image size, 4 then 8 MB by default, to show whether the peak
    // memory grows with the images.
    for (int size : {megabytes, megabytes * 2})
    {
        const Measure m = Run(eis, size, work);
        // The goals are only printed beside the figures; a miss does not change the exit status.
        fmt::print(
            "{} EIs with {} MB images: package {:.2f} s ({:.0f} MB), tar -czf {:.2f} s, package / tar {:.2f} "
            "(goal <= 2), peak memory over the open document {:.1f} MB (goal < 64)\n",
            eis, size, m.seconds, static_cast<double>(m.packageBytes) / (1024.0 * 1024.0), m.tarSeconds,
            m.tarSeconds > 0 ? m.seconds / m.tarSeconds : 0.0, m.peakOverDocumentMiB);
    }
    fs::remove_all(work);
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
