// tarvo-media render as a user runs it: every page of a document into a file of its own, one
// page into the file named, and page numbers the document does not have refused.
#include "tests/support/ChildProgram.h"
#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"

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
