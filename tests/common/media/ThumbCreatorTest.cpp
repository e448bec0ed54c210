// Thumbnails of real images, EPS and PDF sources (read by the image library, which rasterises them
// through the in-process Ghostscript with no gs program on the PATH), their names, and what a
// missing or unreadable source gives.
#include "common/media/NorlaThumbCreator.h"

#include "common/media/gsloader.h"
#include "tests/common/media/GhostscriptClientPath.h"
#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include <Magick++.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
struct Size
{
    size_t columns, rows;
    bool operator==(const Size&) const = default;
};

// GoogleTest finds this by the argument's type and prints a failed comparison as "200 x 100"
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Size& s)
{
    return out << s.columns << " x " << s.rows;
}

// Reads the written file back through the image library, so a missing or damaged thumbnail throws
// and fails the test.
Size SizeOf(const std::wstring& path)
{
    Magick::Image image(WideToUtf8(path));
    return {image.columns(), image.rows()};
}

class ThumbCreator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Magick::InitializeMagick(nullptr);
        // The interpreter library is shared by the whole process, so it is released before the
        // client path is set, and again in TearDown.
        FreeGSLib();
        SetGhostscriptClientPath(folder_ / "client", TARVO_SYSTEM_LIBGS);
        Logger::Instance().SetFolder(folder_ / "logs");
        Logger::Instance().SetFilePrefix("thumbs");
    }
    void TearDown() override { FreeGSLib(); }

    // Gives an empty text when the logger has no current file, which is what the missing-source
    // test expects.
    std::string Log() const
    {
        const fs::path file = Logger::Instance().CurrentFile();
        return file.empty() ? std::string() : ReadWholeFile(file);
    }

    std::wstring Temp() const { return PathToWide(folder_ / "Temp"); }

    // GoogleTest builds a new fixture for each test, so the sources, thumbnails and logs of one
    // test stay out of the next.
    TempFolder folder_{"tarvo-thumbs"};
};
} // namespace

TEST_F(ThumbCreator, ARasterImageIsFittedIntoBothBoxes)
{
    Magick::Image source(Magick::Geometry(100, 50), Magick::Color("orange"));
    source.write((folder_ / "cover.final.png").string());
    NorlaThumbCreator creator(Temp());
    ASSERT_TRUE(creator.Create(PathToWide(folder_ / "cover.final.png")));
    EXPECT_EQ(creator.GetSmallPath(), PathToWide(folder_ / "Temp" / "cover.final_small.png"));
    EXPECT_EQ(creator.GetMediumPath(), PathToWide(folder_ / "Temp" / "cover.final_medium.png"));
    // A small image is enlarged too, with its 2:1 shape kept: 100 x 50 grows by 2 to 200 x 100 and
    // by 5 to 500 x 250.
    EXPECT_EQ(SizeOf(creator.GetSmallPath()), (Size{200, 100}));
    EXPECT_EQ(SizeOf(creator.GetMediumPath()), (Size{500, 250}));
    creator.RemoveFiles();
    EXPECT_FALSE(fs::exists(WideToPath(creator.GetSmallPath())));
    EXPECT_FALSE(fs::exists(WideToPath(creator.GetMediumPath())));
}

TEST_F(ThumbCreator, TheStemKeepsEveryDotButTheLast)
{
    Magick::Image source(Magick::Geometry(40, 40), Magick::Color("blue"));
    // The "TIFF:" prefix names the format to the image library explicitly, whatever the file name
    // says.
    source.write("TIFF:" + (folder_ / "cover.final.tif").string());
    NorlaThumbCreator creator(Temp());
    ASSERT_TRUE(creator.Create(PathToWide(folder_ / "cover.final.tif")));
    EXPECT_EQ(WideToPath(creator.GetSmallPath()).filename(), "cover.final_small.png");
    EXPECT_EQ(WideToPath(creator.GetMediumPath()).filename(), "cover.final_medium.png");
}

TEST_F(ThumbCreator, EpsAndPdfSourcesAreRasterisedInProcess)
{
    // With this PATH no external gs can be started, so a thumbnail can come only from the library
    // loaded into the process.
    ScopedEnv noGs("PATH", "/nonexistent");
    WriteWholeFile(folder_ / "logo.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n"
                                         "0 0 1 setrgbcolor 0 0 72 36 rectfill showpage\n");
    testpdf::WritePdf(folder_ / "page.pdf", {testpdf::RedSquarePage(206, 296, 200)});
    struct Case
    {
        const char* file;
        // The EPS box of 72 x 36 is 2:1 and fills the width. The PDF sizes fit the proportions 612
        // x 792: 200 * 612 / 792 is 154.5, and 500 * 612 / 792 is 386.4.
        Size small, medium;
    } cases[] = {
        {"logo.eps", {200, 100}, {500, 250}},
        {"page.pdf", {155, 200}, {386, 500}},
    };
    for (const Case& c : cases)
    {
        NorlaThumbCreator creator(Temp());
        ASSERT_TRUE(creator.Create(PathToWide(folder_ / c.file))) << c.file << Log();
        EXPECT_EQ(SizeOf(creator.GetSmallPath()), c.small) << c.file;
        EXPECT_EQ(SizeOf(creator.GetMediumPath()), c.medium) << c.file;
        Magick::Image small(WideToUtf8(creator.GetSmallPath()));
        const Magick::ColorRGB centre = small.pixelColor(small.columns() / 2, small.rows() / 2);
        // The file is compared as a std::string, by its text and not by pointer. ColorRGB channels
        // run from 0 to 1, so 0.8 asks for a strong blue or red without demanding the exact
        // colour.
        EXPECT_GT(c.file == std::string("logo.eps") ? centre.blue() : centre.red(), 0.8) << c.file;
    }
    // Neither creator removed its files, so both pairs must be there, and any leftover from
    // rasterising would make the list differ.
    EXPECT_EQ(FilesIn(folder_ / "Temp"), (std::vector<std::string>{"logo_medium.png", "logo_small.png",
                                                                   "page_medium.png", "page_small.png"}))
        << "only the thumbnails are written there";
}

TEST_F(ThumbCreator, AMissingSourceGivesFalseAndLogsNothing)
{
    NorlaThumbCreator creator(Temp());
    EXPECT_FALSE(creator.Create(PathToWide(folder_ / "missing.png")));
    EXPECT_EQ(creator.GetSmallPath(), L"");
    EXPECT_EQ(Log(), "");
    // Nothing was created, so removing must cope with empty paths.
    creator.RemoveFiles();
}

TEST_F(ThumbCreator, AnUnreadableSourceLogsAnErrorAndGivesFalse)
{
    WriteWholeFile(folder_ / "broken.tif", "II*\0 this is not a tiff at all");
    // The operator name is undefined in PostScript, so the interpreter itself stops with an error.
    WriteWholeFile(folder_ / "broken.eps", "%!PS\n/x nosuchoperator def\n");
    for (const char* file : {"broken.tif", "broken.eps"})
    {
        NorlaThumbCreator creator(Temp());
        EXPECT_FALSE(creator.Create(PathToWide(folder_ / file))) << file;
        EXPECT_EQ(creator.GetSmallPath(), L"") << file;
        creator.RemoveFiles();
    }
    // One error line each, with the image library's text: the file's for the TIFF reader, the
    // interpreter's failed command for the PostScript one.
    const std::string log = Log();
    EXPECT_NE(log.find("[ERROR] Magick: Cannot read TIFF header. ("), std::string::npos) << log;
    EXPECT_NE(log.find("[ERROR] Magick: Postscript delegate failed ("), std::string::npos) << log;
}
