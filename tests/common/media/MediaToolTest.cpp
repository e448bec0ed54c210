// tarvo-media as a user runs it: render, every page of a document into a file of its own, one
// page into the file named, and page numbers the document does not have refused; optimize, with
// the memory it takes.
#include "tests/support/ChildProgram.h"
#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestJpegs.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
std::string MediaToolProgram()
{
    const char* build = std::getenv("TARVO_BUILD_DIR");
    return (fs::path(build != nullptr ? build : ".") / "tools" / "media" / "tarvo-media").string();
}

bool IsRedAt(const fs::path& png, int x, int y)
{
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(png.string()));
    const juce::Colour c = image.getPixelAt(x, y);
    return image.isValid() && c.getRed() > 200 && c.getGreen() < 40 && c.getBlue() < 40;
}

class MediaTool : public ::testing::Test
{
protected:
    // Three pages, each with its red square further down the page.
    void SetUp() override
    {
        testpdf::WritePdf(pdf_, {testpdf::RedSquarePage(10, 10, 20), testpdf::RedSquarePage(10, 110, 20),
                                 testpdf::RedSquarePage(10, 210, 20)});
    }

    ProgramResult Render(const std::string& page, const std::string& out)
    {
        return RunChildProgram({MediaToolProgram(), "render", pdf_.string(), page, "1", out}, folder_.Path());
    }

    TempFolder folder_{"media tool"};
    fs::path pdf_ = folder_ / "three pages.pdf";
};
} // namespace

TEST_F(MediaTool, RenderAllWritesEveryPageIntoAFileOfItsOwn)
{
    const ProgramResult run = Render("all", (folder_ / "page.png").string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "page.png"));
    for (int page = 1; page <= 3; ++page)
    {
        const fs::path png = folder_ / ("page-" + std::to_string(page) + ".png");
        ASSERT_TRUE(fs::exists(png)) << run.out;
        EXPECT_NE(run.out.find(png.string()), std::string::npos) << run.out;
        for (int square = 1; square <= 3; ++square)
            EXPECT_EQ(IsRedAt(png, 20, 20 + 100 * (square - 1)), square == page) << page << " " << square;
    }
}

TEST_F(MediaTool, RenderOnePageWritesTheFileNamedAndRefusesPagesTheDocumentLacks)
{
    const ProgramResult second = Render("2", (folder_ / "second.png").string());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(IsRedAt(folder_ / "second.png", 20, 120));
    EXPECT_FALSE(IsRedAt(folder_ / "second.png", 20, 20));

    const struct
    {
        const char* page;
        const char* says;
    } refused[] = {
        {"0", "pages are numbered from 1"}, {"1.5", "pages are numbered from 1"}, {"4", "no page 4"}};
    for (const auto& bad : refused)
    {
        const ProgramResult run = Render(bad.page, (folder_ / "bad.png").string());
        EXPECT_EQ(run.status, 1) << bad.page;
        EXPECT_NE(run.err.find(bad.says), std::string::npos) << bad.page << ": " << run.err;
        EXPECT_FALSE(fs::exists(folder_ / "bad.png")) << bad.page;
    }
}

TEST_F(MediaTool, OptimisingTakesAboutTheSameMemoryWhateverThePageCount)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own memory would be measured";
#endif
    // Books of 5 and of 15 pages, each page filled by a photograph of its own at 200 dpi, to 150:
    // both more images than are encoded at once.
    std::vector<testpdf::Page> pages;
    for (int i = 0; i < 15; ++i)
    {
        testpdf::PageImage image;
        image.jpeg = testjpeg::Photo(1600, 1200, i);
        image.placements.push_back({0, 0, 576, 432});
        testpdf::Page page;
        page.width = 576;
        page.height = 432;
        page.images.push_back(std::move(image));
        pages.push_back(std::move(page));
    }
    long peaks[2] = {};
    int at = 0;
    for (const size_t count : {5u, 15u})
    {
        const fs::path book = folder_ / ("book" + std::to_string(count) + ".pdf");
        testpdf::WritePdf(book, std::vector<testpdf::Page>(pages.begin(), pages.begin() + count));
        const fs::path copy = folder_ / ("book" + std::to_string(count) + "LR.pdf");
        // Measured by time(1), a small process of its own: a child started from this one would
        // count this one's memory as its own from before it replaced its program.
        const fs::path peak = folder_ / "peak.txt";
        const ProgramResult run =
            RunChildProgram({"time", "-f", "%M", "-o", peak.string(), MediaToolProgram(), "optimize",
                             book.string(), "150", "50", copy.string()},
                            folder_.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(fs::exists(copy));
        peaks[at++] = std::stol(ReadWholeFile(peak)) / 1024;
    }
    EXPECT_LE(peaks[1], peaks[0] * 1.15) << peaks[0] << " MB for 5 pages, " << peaks[1] << " MB for 15";
    // Far below the 15 pages' decoded images (5.5 MB each) and what encoding them whole took.
    EXPECT_LT(peaks[1], 100) << peaks[1] << " MB";
}
