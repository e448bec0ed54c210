// The PDF engine on PDFs written at test time: page count and sizes, rendering at a scale and
// inside a clip, page numbers out of range, and the removal of temporary files.
#include "common/media/NorlaPDFEngine.h"

#include "tests/support/MediaTestFiles.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Laid under the page before a render, so a pixel that is still this colour was not painted. It
// passes neither IsRed (red is 0) nor IsWhite.
const juce::Colour kBlue(0xff0000ffu);

// Bounds instead of one exact value leave room for rounding in the render.
bool IsRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 40 && c.getBlue() < 40;
}

bool IsWhite(juce::Colour c)
{
    return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240;
}

class PdfEngine : public ::testing::Test
{
protected:
    fs::path Letter(const std::string& name, float squareX, float squareY, float size)
    {
        const fs::path path = folder_ / name;
        testpdf::WritePdf(path, {testpdf::RedSquarePage(squareX, squareY, size)});
        return path;
    }

    // Gives the image back and the engine's answer through result, so a test can assert on both.
    // The blue fill has to come before RenderPage, or painted and unpainted pixels could not be
    // told apart.
    juce::Image Paint(NorlaPDFEngine& engine, int width, int height, juce::Rectangle<int> clip, int page,
                      bool* result)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), kBlue);
        juce::Graphics g(image);
        *result = engine.RenderPage(g, 0, 0, clip, page);
        return image;
    }

    // GoogleTest makes a new fixture for each test, so no test sees another's files.
    TempFolder folder_{"tarvo-pdfengine"};
};
} // namespace

TEST_F(PdfEngine, ANewEngineHasNoPagesAndNoSize)
{
    NorlaPDFEngine engine;
    // Starting at -1 shows that GetPageSize itself wrote the zeros.
    double w = -1, h = -1;
    engine.GetPageSize(1, w, h);
    EXPECT_EQ(engine.GetPageCount(), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(PdfEngine, AScaledPageRendersWithItsSquareWhereItWasDrawn)
{
    const fs::path pdf = Letter("letter.pdf", 100, 150, 50);
    NorlaPDFEngine engine;
    // Open gets the bare file name here, so it succeeds only if the name is looked up in this
    // folder.
    engine.SetFolder(PathToWide(pdf.parent_path()));
    ASSERT_TRUE(engine.Open(PathToWide(pdf.filename()), false));
    ASSERT_EQ(engine.GetPageCount(), 1);
    double w = 0, h = 0;
    engine.GetPageSize(1, w, h);
    EXPECT_DOUBLE_EQ(w, 612);
    EXPECT_DOUBLE_EQ(h, 792);
    // At scale 2 the 612 x 792 points become 1224 x 1584 pixels.
    engine.SetScale(2, 2);
    engine.GetScaledPageSize(1, w, h);
    ASSERT_DOUBLE_EQ(w, 1224);
    ASSERT_DOUBLE_EQ(h, 1584);

    bool ok = false;
    const juce::Image image = Paint(engine, 1224, 1584, {0, 0, 1224, 1584}, 1, &ok);
    ASSERT_TRUE(ok);
    image.getPixelAt(0, 0);
    EXPECT_TRUE(IsWhite(image.getPixelAt(1, 1)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(1222, 1582))) << "the whole page is painted";
    // The square at (100, 150) with side 50 covers x 200 to 300 and y 300 to 400 at scale 2. These
    // two probes lie just inside opposite corners, the four after them just outside its left,
    // right, top and bottom edges.
    EXPECT_TRUE(IsRed(image.getPixelAt(202, 302)));
    EXPECT_TRUE(IsRed(image.getPixelAt(297, 397)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(196, 302)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(303, 302)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(250, 296)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(250, 403)));
    WritePngFile(image, folder_ / "letter.png");
}

TEST_F(PdfEngine, AClipPaintsOnlyItsAreaAndAClipOffThePagePaintsNothing)
{
    const fs::path pdf = Letter("clip.pdf", 0, 0, 30);
    NorlaPDFEngine engine;
    ASSERT_TRUE(engine.Open(PathToWide(pdf), false));

    bool ok = false;
    juce::Image image = Paint(engine, 300, 300, {0, 0, 100, 100}, 1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(IsRed(image.getPixelAt(10, 10)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(60, 60)));
    EXPECT_TRUE(IsWhite(image.getPixelAt(99, 99)));
    // The clip is 100 wide and high from 0, so 99 is its last column and row and 100 the first one
    // outside.
    EXPECT_EQ(image.getPixelAt(100, 50), kBlue);
    EXPECT_EQ(image.getPixelAt(50, 100), kBlue);
    EXPECT_EQ(image.getPixelAt(250, 250), kBlue);

    // A clip that misses the page is no failure: RenderPage still returns true, and the fresh blue
    // image stays as it was.
    image = Paint(engine, 300, 300, {1000, 1000, 1100, 1100}, 1, &ok);
    EXPECT_TRUE(ok);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(image.getPixelAt(x, y), kBlue) << x << "," << y;
}

TEST_F(PdfEngine, PagesOutsideTheDocumentAreNull)
{
    const fs::path pdf = folder_ / "two.pdf";
    testpdf::WritePdf(pdf, {testpdf::RedSquarePage(0, 0, 10), testpdf::RedSquarePage(0, 0, 10)});
    NorlaPDFEngine engine;
    ASSERT_TRUE(engine.Open(PathToWide(pdf), false));
    ASSERT_EQ(engine.GetPageCount(), 2);
    // Pages count from 1, so 0 and 3 are the nearest numbers outside a document of two. The
    // smallest int would overflow if 1 were taken from it before the range check.
    for (const int n : {0, -1, 3, std::numeric_limits<int32_t>::min()})
    {
        EXPECT_EQ(engine.GetPage(n), nullptr) << n;
        // Starts true, so the false below must come from RenderPage.
        bool ok = true;
        Paint(engine, 10, 10, {0, 0, 10, 10}, n, &ok);
        EXPECT_FALSE(ok) << n;
    }
    fz_display_list* list = nullptr;
    EXPECT_NE(engine.GetPage(2, &list), nullptr);
    EXPECT_NE(list, nullptr);
}

TEST_F(PdfEngine, MissingAndDamagedFilesDoNotOpen)
{
    WriteWholeFile(folder_ / "broken.pdf", "%PDF-1.4\nthis is no pdf at all\n");
    NorlaPDFEngine engine;
    // Both calls ask for removal on close, so the check after Close shows that a failed Open
    // leaves no file marked for removal.
    EXPECT_FALSE(engine.Open(PathToWide(folder_ / "missing.pdf"), true));
    EXPECT_FALSE(engine.Open(PathToWide(folder_ / "broken.pdf"), true));
    EXPECT_EQ(engine.GetPageCount(), 0);
    engine.Close();
    EXPECT_TRUE(fs::exists(folder_ / "broken.pdf")) << "a file that never opened is not removed";
}

namespace
{
enum class Ending
{
    Close,
    SecondOpen,
    Destructor,
};

struct TemporaryCase
{
    const char* name;
    bool deleteOnClose;
    Ending ending;
    bool kept;
};
} // namespace

TEST_F(PdfEngine, ATemporaryFileIsRemovedWhenTheEngineLetsItGo)
{
    const TemporaryCase cases[] = {
        {"close", true, Ending::Close, false},
        {"second open", true, Ending::SecondOpen, false},
        {"destructor", true, Ending::Destructor, false},
        {"kept on close", false, Ending::Close, true},
        {"kept by destructor", false, Ending::Destructor, true},
    };
    // Opened by the second-open case without removal, and expected to outlive every case.
    const fs::path other = Letter("other.pdf", 0, 0, 10);
    for (const TemporaryCase& c : cases)
    {
        const fs::path pdf = Letter("temporary.pdf", 0, 0, 10);
        {
            // The inner block ends the engine's life before the last checks, which is what the
            // destructor cases test.
            NorlaPDFEngine engine;
            engine.SetFolder(PathToWide(folder_.Path()));
            ASSERT_TRUE(engine.Open(L"temporary.pdf", c.deleteOnClose)) << c.name;
            EXPECT_TRUE(fs::exists(pdf)) << c.name;
            if (c.ending == Ending::Close)
                engine.Close();
            if (c.ending == Ending::SecondOpen)
            {
                EXPECT_TRUE(engine.Open(L"other.pdf", false)) << c.name;
            }
            // In a destructor case the engine still has the file open here, so only the check
            // after the block applies.
            if (c.ending != Ending::Destructor)
            {
                EXPECT_EQ(fs::exists(pdf), c.kept) << c.name;
            }
        }
        EXPECT_EQ(fs::exists(pdf), c.kept) << c.name;
        EXPECT_TRUE(fs::exists(other)) << c.name;
    }
}

// A path of about 400 bytes reaches MuPDF whole (the media sanitised tests run this under ASan).
TEST_F(PdfEngine, ALongPathOpens)
{
    fs::path folder = folder_.Path();
    // Each step adds a separator and 60 characters. From 380 bytes on, the separator and the 27
    // characters of the file name bring the path to at least 408, past the 400 asserted below.
    while (folder.string().size() < 380)
        folder /= std::string(60, 'd');
    fs::create_directories(folder);
    const fs::path pdf = folder / "a-page-with-a-long-name.pdf";
    ASSERT_GE(pdf.string().size(), 400u);
    testpdf::WritePdf(pdf, {testpdf::RedSquarePage(0, 0, 10)});
    NorlaPDFEngine engine;
    ASSERT_TRUE(engine.Open(PathToWide(pdf), false));
    EXPECT_EQ(engine.GetPageCount(), 1);
}
