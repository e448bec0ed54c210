// The image library's own readers run the in-process Ghostscript: the twelve records are its
// delegates, its calls of InvokePostscriptDelegate reach this program's definition, and reading
// EPS, PostScript and PDF through it starts no gs program, in this process and in tarvo-media run
// with a PATH that holds none (also when the library's configuration file has none of the
// records, so that they are new nodes of its list when the program ends).
#include "common/media/gsloader.h"

#include "tests/common/media/GhostscriptClientPath.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace MagickLib;

namespace
{
std::string MediaToolProgram()
{
    const char* build = std::getenv("TARVO_BUILD_DIR");
    return (fs::path(build != nullptr ? build : ".") / "tools" / "media" / "tarvo-media").string();
}

// The program a name finds on the PATH; empty when none.
fs::path ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= folders.size();)
    {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// An EPS of a blue box 72 x 36 points, a PostScript page (no bounding box: the library's default
// page, 612 x 792 points) with a green square, a PDF page with a red one.
void WriteSources(const fs::path& folder)
{
    WriteWholeFile(folder / "logo.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n"
                                        "0 0 1 setrgbcolor 0 0 72 36 rectfill showpage\n");
    WriteWholeFile(folder / "page.ps",
                   "%!PS-Adobe-3.0\n0 1 0 setrgbcolor 100 592 100 100 rectfill showpage\n");
    testpdf::WritePdf(folder / "page.pdf", {testpdf::RedSquarePage(10, 10, 20)});
}

struct Source
{
    const char* file;
    size_t columns, rows;
    // A pixel inside the coloured shape (from the top left, at 72 dpi) and its colour.
    size_t x, y;
    double red, green, blue;
};

const Source kSources[] = {
    {"logo.eps", 72, 36, 36, 18, 0, 0, 1},
    {"page.ps", 612, 792, 150, 150, 0, 1, 0},
    {"page.pdf", 612, 792, 20, 20, 1, 0, 0},
};

class ImageLibraryDelegate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Magick::InitializeMagick(nullptr);
        FreeGSLib();
        SetGhostscriptClientPath(folder_ / "client", TARVO_SYSTEM_LIBGS);
        InitGSDelegates();
        WriteSources(folder_.Path());
    }
    void TearDown() override { FreeGSLib(); }

    TempFolder folder_{"tarvo-gm-delegate"};
};
} // namespace

TEST_F(ImageLibraryDelegate, TheTwelveRecordsAreTheLibrarysDelegatesAndItsCallsComeHere)
{
    EXPECT_TRUE(GSDelegateRouted());
    ASSERT_EQ(GSDelegates().size(), 12u);
    for (const GSDelegateRecord& record : GSDelegates())
    {
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        // A reader is found by its decode tag alone, a conversion by both tags.
        const DelegateInfo* found =
            GetDelegateInfo(record.decode, record.mode == 1 ? nullptr : record.encode, &exception);
        DestroyExceptionInfo(&exception);
        ASSERT_NE(found, nullptr) << record.decode << " " << record.encode;
        EXPECT_STREQ(found->commands, record.commands) << record.decode << " " << record.encode;
        EXPECT_EQ(found->mode, record.mode) << record.decode;
        EXPECT_EQ(found->signature, MagickSignature) << record.decode;
        EXPECT_NE(found->path, nullptr) << record.decode;
    }
}

TEST_F(ImageLibraryDelegate, ReadingEpsPostScriptAndPdfStartsNoGsProgram)
{
    // The only gs on the PATH records that it was started, then runs the system's: a read through
    // it succeeds all the same, so that only the record tells a program was started.
    const fs::path system = ProgramOnPath("gs");
    ASSERT_FALSE(system.empty()) << "the system has no gs program";
    const fs::path bin = folder_ / "bin";
    const fs::path started = folder_ / "gs-started";
    fs::create_directories(bin);
    WriteWholeFile(bin / "gs", "#!/bin/sh\necho \"$@\" >> '" + started.string() + "'\nexec '" +
                                   system.string() + "' \"$@\"\n");
    ASSERT_EQ(chmod((bin / "gs").c_str(), 0755), 0);
    const ScopedEnv path("PATH", bin.string());
    for (const Source& source : kSources)
    {
        Magick::Image image;
        image.density(Magick::Geometry(72, 72));
        ASSERT_NO_THROW(image.read((folder_ / source.file).string())) << source.file;
        EXPECT_EQ(image.columns(), source.columns) << source.file;
        EXPECT_EQ(image.rows(), source.rows) << source.file;
        const Magick::ColorRGB inside = image.pixelColor(source.x, source.y);
        EXPECT_NEAR(inside.red(), source.red, 0.1) << source.file;
        EXPECT_NEAR(inside.green(), source.green, 0.1) << source.file;
        EXPECT_NEAR(inside.blue(), source.blue, 0.1) << source.file;
        if (source.rows > 100)
        {
            const Magick::ColorRGB outside = image.pixelColor(source.columns / 2, source.rows - 10);
            EXPECT_GT(outside.red() + outside.green() + outside.blue(), 2.9)
                << source.file << " is white there";
        }
    }
    EXPECT_FALSE(fs::exists(started)) << ReadWholeFile(started);
}

TEST_F(ImageLibraryDelegate, TarvoMediaMakesThumbnailsWithNoGsOnItsPath)
{
    fs::create_directories(folder_ / "empty");
    // A configuration file of the library's without the records: they are added to its list, and
    // the list is freed when the program ends.
    fs::create_directories(folder_ / "config");
    WriteWholeFile(
        folder_ / "config" / "delegates.mgk",
        "<?xml version=\"1.0\"?>\n<delegatemap>\n  <delegate decode=\"hpgl\" command=\"hp2xx %i\" />\n"
        "</delegatemap>\n");
    for (const bool ownConfiguration : {false, true})
        for (const Source& source : kSources)
        {
            // Run in a folder of its own (it writes there), with nothing but these on its PATH.
            const fs::path out = folder_ / (ownConfiguration ? "with-config" : "without-config");
            fs::create_directories(out);
            std::vector<std::string> command{"/usr/bin/env", "-C", out.string(),
                                             "PATH=" + (folder_ / "empty").string()};
            if (ownConfiguration)
                command.push_back("MAGICK_CONFIGURE_PATH=" + (folder_ / "config").string());
            command.insert(command.end(), {MediaToolProgram(), "thumbs", (folder_ / source.file).string()});
            const ProgramResult run = RunChildProgram(command, out);
            ASSERT_EQ(run.status, 0) << source.file << " " << ownConfiguration << "\n" << run.out << run.err;
            // It prints where it wrote the small thumbnail and the medium one.
            const std::vector<std::string> written = LinesStartingWith(run.out);
            ASSERT_EQ(written.size(), 2u) << run.out;
            const std::string stem = fs::path(source.file).stem().string();
            EXPECT_EQ(fs::path(written[0]), out / (stem + "_small.png"));
            Magick::Image small(written[0]);
            EXPECT_EQ(std::max(small.columns(), small.rows()), 200u) << source.file;
            const Magick::ColorRGB inside = small.pixelColor(source.x * small.columns() / source.columns,
                                                             source.y * small.rows() / source.rows);
            EXPECT_NEAR(inside.red(), source.red, 0.15) << source.file;
            EXPECT_NEAR(inside.green(), source.green, 0.15) << source.file;
            EXPECT_NEAR(inside.blue(), source.blue, 0.15) << source.file;
        }
}
