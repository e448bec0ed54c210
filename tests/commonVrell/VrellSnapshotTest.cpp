/*
 * Checks what a page item shows once it leaves the document: as a PNG snapshot, as a hash of its
 * appearance, as exported image pixels and as part of a rendered page. Each test builds the same
 * fixture document and reaches the items through the UIDs that BuildFixture fills in. Model
 * changes go through the host document directly, while the results are read through the item
 * handles, so a handle has to follow changes made beneath it. Written files land in the fixture's
 * folder and are read back with an image library.
 */
#include "tests/commonVrell/VrellFixture.h"

#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/output/Renderer.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <Magick++.h>

TEST_F(VrellFixture, SnapshotIsAPngOfTheExpectedPixelSize)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    struct Case
    {
        // The expected size is points x scale x the larger of resolution and minimum, over 72. The
        // last case gives 300 x 0.5 x 144 / 72 = 300 pixels, so the minimum makes up for the
        // halved scale.
        double scale, resolution, minimum;
        int width, height;
    };
    // The headline frame is 300 x 40 points.
    for (const Case& c : {Case{1, 72, 72, 300, 40}, Case{1, 144, 72, 600, 80}, Case{0.5, 72, 144, 300, 40}})
    {
        SCOPED_TRACE(c.resolution);
        ASSERT_TRUE(Item(doc, u.headline)
                        .WriteSnapshotPNG(Path("snap.png"), true, c.scale, c.scale, c.resolution, c.minimum));
        const juce::Image image = juce::ImageFileFormat::loadFrom(File("snap.png"));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        // A PNG starts with one non-ASCII byte, so the letters stand at index 1.
        EXPECT_EQ(ReadWholeFile(folder_ / "snap.png").substr(1, 3), "PNG");
    }
    EXPECT_FALSE(
        Item(doc, u.headline).WriteSnapshotPNG(Path("no/such/folder/snap.png"), false, 1, 1, 72, 72));
}

TEST_F(VrellFixture, FingerprintFollowsWhatTheItemShows)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    doc.PrepareForDrawing();
    EXPECT_EQ(d.State().drawPreparations, 1);

    const VrellPageItem headline = Item(doc, u.headline);
    const std::string first = headline.GetSnapshotHash();
    ASSERT_EQ(first.size(), 28u);
    EXPECT_EQ(headline.GetSnapshotHash(), first);

    host::TextStories::SetText(d, host::TextStories::GetStory(d, u.headline), u"Headlinf");
    const std::string changedText = headline.GetSnapshotHash();
    EXPECT_NE(changedText, first);
    // The next check compares with changedText, not first, so the fill alone has to change the
    // hash.
    host::PageItems::SetFill(d, u.headline, host::Swatches::CreateSwatch(d, L"Paper", 0xF0F0E0));
    EXPECT_NE(headline.GetSnapshotHash(), changedText);

    const std::string picture = Item(doc, u.picture).GetSnapshotHash();
    // The image moves but the hash is asked of its frame, so a frame's hash has to take in what is
    // nested in it.
    host::Pages::Move(d, u.graphic, 3, 0);
    EXPECT_NE(Item(doc, u.picture).GetSnapshotHash(), picture) << "the image moved in its frame";

    // The width is 0, which leaves no area to draw although the height is 30.
    const host::UID flat =
        d.CreateFrame(u.spread1, d.GetLayers()[0], {10, 10, 0, 30}, host::FrameContent::Unassigned);
    EXPECT_EQ(Item(doc, flat).GetSnapshotHash(), "") << "nothing to draw";
    EXPECT_EQ(VrellPageItem().GetSnapshotHash(), "");
}

TEST_F(VrellFixture, ImagePixelsKeepTheirChannelsAndResolution)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    // Gives the second case below an image with a real alpha channel, as the fixture's picture is
    // expected to have none.
    host::Links::PlaceFile(d, u.note, WritePng("alpha.png", 8, 6, juce::Colours::blue.withAlpha(0.5f), true));
    struct Case
    {
        host::UID frame;
        int width, height;
        const char* file;
        bool alpha;
    };
    for (const Case& c : {Case{u.picture, 40, 20, "rgb.png", false}, Case{u.note, 8, 6, "rgba.png", true}})
    {
        SCOPED_TRACE(c.file);
        int width = 0, height = 0;
        double xRes = 0, yRes = 0;
        ASSERT_TRUE(Item(doc, c.frame).ExportImagePixels(Path(c.file), width, height, xRes, yRes));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // As 16.16 fixed point the high half 0x0048 is 72, hence exactly 72.0.
        EXPECT_DOUBLE_EQ(xRes, 72.0) << "0x00480000";
        EXPECT_DOUBLE_EQ(yRes, 72.0);
        Magick::Image written(File(c.file).getFullPathName().toStdString());
        EXPECT_EQ(written.columns(), static_cast<size_t>(c.width));
        EXPECT_EQ(written.matte(), c.alpha);
    }
    int width = 0, height = 0;
    double xRes = 0, yRes = 0;
    EXPECT_FALSE(Item(doc, u.headline).ExportImagePixels(Path("none.png"), width, height, xRes, yRes));
}

TEST_F(VrellFixture, PageRenderingShowsMasterItemsAndPages)
{
    FixtureUIDs u;
    VrellDocument doc = BuildFixture(u);
    host::Document& d = Doc(doc);
    host::PageItems::SetFill(d, u.masterItem, host::Swatches::CreateSwatch(d, L"Red", 0xFF0000));
    // Scale 1 at 72 dpi makes one pixel per point, so the pixel positions below are page points.
    const juce::Image page = host::Renderer::RenderPage(d, u.page3, 1.0, 72.0);
    ASSERT_EQ(page.getWidth(), 400);
    EXPECT_EQ(page.getPixelAt(30, 30).getRed(), 255) << "the master's item, on the page";
    EXPECT_EQ(page.getPixelAt(300, 500), juce::Colours::white);
}
