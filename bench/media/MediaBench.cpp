// tarvo_media_bench: PDF rendering and recompression against their peers. Prints its
// measurements; see bench/README.md.
//
// Two PDFs, of 25 and of 50 pages of 15 x 10 inches, each page filled by its own 3000 x 2000 JPEG
// (200 dpi). Each run is a process of its own (tarvo-media, mutool, gs), timed from outside, with
// its peak resident memory:
//   render at 144 dpi:   tarvo-media render PDF all 2 -   against   mutool draw -r 144 PDF
//   optimise to 150 dpi: tarvo-media optimize PDF 150 50 OUT against gs -sDEVICE=pdfwrite downsampling
//                        colour images to 150 dpi
// and compares with the goals: rendering at most 1.3 x mutool, optimising at most 2 x gs in time
// and in peak memory, and the peak memory at 50 pages within 1.1 x that at 25 pages.
#include "tests/support/MediaTestFiles.h"

#include <Magick++.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

struct Run
{
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// One child process, timed, with its peak resident memory.
Run Measure(const std::vector<std::string>& command)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        std::vector<char*> argv;
        for (const std::string& a : command)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A photograph-like JPEG of its own for each page: smooth colour fields with a little grain.
std::string PageJpeg(int page)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t noise = 977u * static_cast<uint32_t>(page + 1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            noise = noise * 1103515245u + 12345u;
            unsigned char* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<unsigned char>((x / 12 + page * 37) % 256);
            p[1] = static_cast<unsigned char>((y / 8 + page * 11) % 256);
            p[2] = static_cast<unsigned char>(((x + y) / 20 + (noise >> 29)) % 256);
        }
    Magick::Image image(kWidth, kHeight, "RGB", Magick::CharPixel, rgb.data());
    image.magick("JPEG");
    image.quality(85);
    Magick::Blob blob;
    image.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

void WriteBook(const fs::path& path, int pages)
{
    std::vector<testpdf::Page> book;
    for (int i = 0; i < pages; ++i)
    {
        // A 15 x 10 inch page filled by its image at 200 dpi: below twice 144 dpi, so rendering
        // decodes every image whole and 25 pages already fill the 256 MiB store.
        testpdf::Page page;
        page.width = 1080;
        page.height = 720;
        testpdf::PageImage image;
        image.jpeg = PageJpeg(i);
        image.placements.push_back({0, 0, page.width, page.height});
        page.images.push_back(std::move(image));
        book.push_back(std::move(page));
    }
    testpdf::WritePdf(path, book);
}

const char* Verdict(const Run& ours, const Run& peer, double ratio, double goal)
{
    return ours.status == 0 && peer.status == 0 ? (ratio <= goal ? "met" : "NOT MET") : "FAILED TO RUN";
}

// The time against the peer's; with a memory goal, the peak memory against the peer's too.
void Report(const char* what, const Run& ours, const Run& peer, double goal, double memoryGoal = 0)
{
    const double ratio = ours.seconds / peer.seconds;
    fmt::print(
        "{:<34} {:>8.2f} s {:>8.1f} MiB | peer {:>8.2f} s {:>8.1f} MiB | {:.2f} x (goal <= {:.1f}) {}\n",
        what, ours.seconds, ours.peakMiB, peer.seconds, peer.peakMiB, ratio, goal,
        Verdict(ours, peer, ratio, goal));
    if (memoryGoal > 0)
    {
        const double memory = ours.peakMiB / peer.peakMiB;
        fmt::print("{:<34} {:.2f} x the peer's (goal <= {:.1f}) {}\n", "  peak memory", memory, memoryGoal,
                   Verdict(ours, peer, memory, memoryGoal));
    }
}
} // namespace

int main(int argc, char** argv)
{
    Magick::InitializeMagick(*argv);
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tarvo-media-bench";
    fs::create_directories(folder);
    const std::string tool = TARVO_MEDIA_TOOL;
    std::vector<Run> renderPeaks, optimisePeaks;
    for (const int pages : {25, 50})
    {
        const fs::path pdf = folder / fmt::format("book{}.pdf", pages);
        if (!fs::exists(pdf))
            WriteBook(pdf, pages);
        fmt::print("{} pages, {:.1f} MiB\n", pages,
                   static_cast<double>(fs::file_size(pdf)) / (1024.0 * 1024.0));
        const Run render = Measure({tool, "render", pdf.string(), "all", "2", "-"});
        const Run draw = Measure({"mutool", "draw", "-q", "-r", "144", pdf.string()});
        Report("render at 144 dpi", render, draw, 1.3);
        const fs::path ours = folder / fmt::format("book{}LR.pdf", pages);
        const fs::path theirs = folder / fmt::format("book{}gs.pdf", pages);
        const Run optimise = Measure({tool, "optimize", pdf.string(), "150", "50", ours.string()});
        const Run gs = Measure({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                                "-dDownsampleColorImages=true", "-dColorImageDownsampleType=/Bicubic",
                                "-dColorImageDownsampleThreshold=1.0", "-dColorImageResolution=150",
                                "-sOutputFile=" + theirs.string(), pdf.string()});
        Report("optimise to 150 dpi", optimise, gs, 2.0, 2.0);
        renderPeaks.push_back(render);
        optimisePeaks.push_back(optimise);
    }
    for (const auto& [what, peaks] : {std::pair{"render", renderPeaks}, std::pair{"optimise", optimisePeaks}})
    {
        const double ratio = peaks[1].peakMiB / peaks[0].peakMiB;
        fmt::print("{:<10} peak memory 50 / 25 pages: {:.1f} / {:.1f} MiB = {:.2f} (goal <= 1.1) {}\n", what,
                   peaks[1].peakMiB, peaks[0].peakMiB, ratio, ratio <= 1.1 ? "met" : "NOT MET");
    }
    return 0;
}
