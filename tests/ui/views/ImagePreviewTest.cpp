// The image preview: the page placement of facing pages, zoom limits, the bar's remembered
// layout, the PDF and raster views as a user sees them, and the download that a kept version
// spares.
#include "tests/ui/views/ViewsFixture.h"

#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"

#include "common/ui/TarvoColourId.h"
#include "soap/Commands/SCDownloadPreview.h"
#include "soap/Commands/SCGetObjectPages.h"
#include "soap/Commands/SCGetObjectVersion.h"
#include "tools/content-server/WireRecord.h"
#include "ui/views/PreviewPageLayout.h"
#include "ui/views/TarvoImagePreviewComponent.h"

namespace
{
// One expected pair of column and row for each page, in page order and counted from 0.
struct PlacementCase
{
    const char* name;
    int32_t pages;
    // May hold fewer entries than there are pages, even none; the placement then has to choose for
    // itself.
    std::vector<PreviewPageSide> sides;
    std::vector<std::pair<int, int>> columnsAndRows;
};

class image_preview : public ViewsFixture
{
protected:
    image_preview()
    {
        ScriptedReply noPages;
        noPages.data = WireItem::Array({WireItem::Array({})});
        StandInServer().ScriptReply(SCGetObjectPages::kCode, noPages);
    }
    // The scripts belong to the shared server and would reach the next test. All three are
    // cleared, whichever of them the test has set.
    ~image_preview() override
    {
        StandInServer().ClearScript(SCGetObjectPages::kCode);
        StandInServer().ClearScript(SCDownloadPreview::kCode);
        StandInServer().ClearScript(SCGetObjectVersion::kCode);
    }

    // The two pages differ in size, so a layout cannot pass by treating them as equal. A second
    // call writes the same path again.
    std::string TwoPagePdf()
    {
        const std::string path = (folder_.Path() / "spread.pdf").string();
        testpdf::WritePdf(path,
                          {testpdf::RedSquarePage(100, 100, 200), testpdf::RedSquarePage(300, 400, 150)});
        return path;
    }

    // Sets the file and the version the server calls current together. A new version is served by
    // calling this again with a higher number.
    void ServePreview(const std::string& pdf, int32_t version)
    {
        ScriptedReply download;
        download.data = WireItem::Array(
            {WireItem::AttachedFile(pdf, L"doc-77.pdf", "application/pdf"), WireItem::String(L"doc-77.pdf")});
        StandInServer().ScriptReply(SCDownloadPreview::kCode, download);
        ScriptedReply current;
        current.data = WireItem::Array({WireItem::Int(version)});
        StandInServer().ScriptReply(SCGetObjectVersion::kCode, current);
    }

    // The version is the one the item's record carries, which may lag behind the server's. A new
    // item is made on each call, so two calls with the same numbers give different pointers to one
    // document.
    TarvoItem* Document(int32_t id, int32_t version)
    {
        TarvoItem* item = TarvoItem::Create(
            RecordBuilder(7, id).Text(5, L"Spread").Int(6, version).Text(9, L"doc-77.pdf").Record(), false);
        made_.push_back(item);
        return item;
    }

    TempFolder folder_;
};
} // namespace

TEST_F(image_preview, FacingPagesSitBySide)
{
    // Side 3 is the right column and side 2 the left. Page 1 on the right fills (1, 0), and page 2
    // on the left has to start the next row at (0, 1). With side 0, page 1 goes left, page 2
    // beside it and page 3 below. After a first page with side 1 the others stay in column 0
    // whatever their side, and row 1 is left empty.
    const PlacementCase cases[] = {
        {"page 1 right, page 2 left below", 2, {{1, 3}, {2, 2}}, {{1, 0}, {0, 1}}},
        {"side 0 by parity: odd pages left", 3, {{1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 0}, {0, 1}}},
        {"no entry: one column each", 2, {}, {{0, 0}, {0, 1}}},
        {"side 1 alone, later pages keep one column", 3, {{1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {0, 2}, {0, 3}}},
    };
    for (const PlacementCase& c : cases)
    {
        const std::vector<PreviewPageSlot> slots = PlacePreviewPages(c.pages, c.sides);
        // Fatal, since the loop reads the expected pairs by the same index.
        ASSERT_EQ(slots.size(), c.columnsAndRows.size()) << c.name;
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ(slots[i].column, c.columnsAndRows[i].first) << c.name << ", page " << i + 1;
            EXPECT_EQ(slots[i].row, c.columnsAndRows[i].second) << c.name << ", page " << i + 1;
        }
    }
    int width = 0;
    int height = 0;
    // Without pages there is nothing to measure, yet the content is 40 by 40 and not zero.
    PreviewContentSize(
        {}, [](int32_t, double&, double&) {}, width, height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 40);
}

TEST_F(image_preview, ZoomStopsAtItsLimits)
{
    TarvoImagePreviewComponent preview;
    // Sixty steps are more than enough to run into the limit. The zoom stops close under 5 and not
    // exactly on it, so the test checks a range.
    for (int i = 0; i < 60; ++i)
        preview.ChangeZoom(TarvoImagePreviewComponent::kZoomStep);
    EXPECT_LT(preview.GetZoom(), 5.0f);
    EXPECT_GT(preview.GetZoom(), 4.85f);
    // Zooming by hand ends the fit to the window.
    EXPECT_FALSE(preview.IsFit());
    for (int i = 0; i < 60; ++i)
        preview.ChangeZoom(-TarvoImagePreviewComponent::kZoomStep);
    EXPECT_GT(preview.GetZoom(), 0.1f);
    EXPECT_LT(preview.GetZoom(), 0.25f);
}

TEST_F(image_preview, BarLayoutZeroHidesTheBar)
{
    TarvoImagePreviewComponent preview;
    preview.setSize(400, 300);
    EXPECT_EQ(preview.GetStatus(), L"<PREVIEWLAYOUT BarLayout=\"2\"/>");
    preview.SetStatus(L"<PREVIEWLAYOUT BarLayout=\"0\"/>");
    // With the bar hidden the image takes the whole component, leaving no gap where the bar was.
    EXPECT_FALSE(preview.GetBar().isVisible());
    EXPECT_EQ(preview.GetImageComponent().getBounds(), preview.getLocalBounds());
    // A status with another root element is ignored: layout 2 would show the bar, but it stays
    // hidden.
    preview.SetStatus(L"<OTHER BarLayout=\"2\"/>");
    EXPECT_FALSE(preview.GetBar().isVisible());
    // The root's name is accepted in lower case too. Layout 1 brings the bar back, and the image
    // then starts 75 pixels from the left.
    preview.SetStatus(L"<previewlayout BarLayout=\"1\"/>");
    EXPECT_TRUE(preview.GetBar().isVisible());
    EXPECT_EQ(preview.GetImageComponent().getX(), 75);
}

TEST_F(image_preview, ATwoPageSpreadAsAUserSeesIt)
{
    TarvoImagePreviewComponent preview;
    preview.setSize(700, 600);
    auto& view = preview.GetImageComponent();
    // The sides are passed in directly, so this test needs no answer from the server.
    ASSERT_TRUE(view.LoadPdf(juce::String(TwoPagePdf()).toWideCharPointer(), false, {{1, 3}, {2, 2}}));
    // Fits the spread into the window first, so that both pages are inside the snapshot.
    preview.SetFit();
    const juce::Image image = preview.createComponentSnapshot(preview.getLocalBounds());
    WriteToGallery(image, "preview-spread");
    // Pages are counted from 1 here, unlike the slots of the placement.
    const juce::Rectangle<int> first = view.PageBounds(1);
    const juce::Rectangle<int> second = view.PageBounds(2);
    EXPECT_GT(first.getX(), second.getX()) << "page 1 in the right column";
    EXPECT_GT(second.getY(), first.getY());
    // The left slot of the first row stays empty.
    const juce::Point<int> emptySlot =
        view.getPosition() + first.getCentre().translated(-first.getWidth(), 0);
    // The page bounds are relative to the image view, so the view's own position was added to
    // reach the snapshot's coordinates. One page width left of page 1's centre must show plain
    // background.
    EXPECT_EQ(image.getPixelAt(emptySlot.x, emptySlot.y),
              preview.findColour(TarvoColourId::WidgetBackground));
}

TEST_F(image_preview, ARasterPreviewAsAUserSeesIt)
{
    const juce::File picture(juce::String((folder_.Path() / "preview.png").string()));
    {
        juce::Image image(juce::Image::RGB, 160, 120, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::darkseagreen);
        g.setColour(juce::Colours::gold);
        g.fillEllipse(100.0f, 10.0f, 40.0f, 40.0f);
        WritePngFile(image, picture.getFullPathName().toStdString());
    }
    TarvoImagePreviewComponent preview;
    preview.setSize(400, 300);
    ASSERT_TRUE(preview.GetImageComponent().LoadImage(picture.getFullPathName().toWideCharPointer()));
    // A file that cannot be read is reported by the return value alone.
    EXPECT_FALSE(preview.GetImageComponent().LoadImage(L"/no/such/preview.png"));
    // Loaded again so that the snapshot does not depend on what the failed load left behind.
    ASSERT_TRUE(preview.GetImageComponent().LoadImage(picture.getFullPathName().toWideCharPointer()));
    const juce::Image image = preview.createComponentSnapshot(preview.getLocalBounds());
    WriteToGallery(image, "preview-raster");
    // The colours can be compared exactly because the ground is one flat colour and PNG keeps it
    // without loss.
    EXPECT_EQ(image.getPixelAt(25 + 40 + 10, 40 + 25 + 10 + 60), juce::Colours::darkseagreen);
}

TEST_F(image_preview, TheSameDocumentTwiceDownloadsNothingANewVersionDoes)
{
    ServePreview(TwoPagePdf(), 3);
    TarvoImagePreviewComponent preview;
    preview.setSize(600, 400);
    // Each call here passes a newly made item, so the preview has to recognise the document by its
    // contents and not by the pointer.
    preview.SetItem(Document(77, 3), true);
    EXPECT_EQ(RequestsOf(SCDownloadPreview::kCode).size(), 1u);
    EXPECT_FALSE(preview.IsReloadPending());
    EXPECT_EQ(preview.GetImageComponent().GetPageCount(), 2);

    // The document is still on show, so it is neither downloaded nor asked about; the single
    // version request counted further down leaves no room for one here.
    preview.SetItem(Document(77, 3), true);
    EXPECT_EQ(RequestsOf(SCDownloadPreview::kCode).size(), 1u);

    // Another object and back: the kept file is current, so only the version is asked.
    preview.SetItem(nullptr, false);
    preview.SetItem(Document(77, 3), true);
    EXPECT_EQ(RequestsOf(SCDownloadPreview::kCode).size(), 1u);
    EXPECT_EQ(RequestsOf(SCGetObjectVersion::kCode).size(), 1u);

    // The server now says 4 while the item's record still says 3, so the kept file is out of date
    // although the item has not changed.
    ServePreview(TwoPagePdf(), 4);
    preview.SetItem(nullptr, false);
    preview.SetItem(Document(77, 3), true);
    EXPECT_EQ(RequestsOf(SCDownloadPreview::kCode).size(), 2u);
    // The preview takes over the server's version, not the one in the item.
    EXPECT_EQ(preview.GetVersion(), 4);
}

TEST_F(image_preview, AStandInDocumentsPreviewSitsByItsPagesSides)
{
    // The stand-in's own answers: document 100's pages (page 1 right, page 2 left) and its PDF.
    StandInServer().ClearScript(SCGetObjectPages::kCode);
    TarvoItem* document = TarvoItem::Create(RecordBuilder(7, 100)
                                                .Text(5, L"EDN 2026-03-02 páginas 1-2")
                                                .Int(6, 1)
                                                .Text(9, L"preview-100.pdf")
                                                .Record(),
                                            false);
    // Built by hand because Document fixes the file name; the fixture still has to know the item
    // in order to release it.
    made_.push_back(document);
    TarvoImagePreviewComponent preview;
    preview.setSize(700, 600);
    preview.SetItem(document, true);
    // Checked first because the page bounds below mean nothing until the file has arrived and been
    // loaded.
    ASSERT_FALSE(preview.IsReloadPending());
    auto& view = preview.GetImageComponent();
    ASSERT_EQ(view.GetPageCount(), 2);
    preview.SetFit();
    SnapshotToGallery(preview, "preview-stand-in-document");
    EXPECT_GT(view.PageBounds(1).getX(), view.PageBounds(2).getX()) << "page 1 in the right column";
    EXPECT_GT(view.PageBounds(2).getY(), view.PageBounds(1).getY());
    const auto downloads = RequestsOf(SCDownloadPreview::kCode);
    ASSERT_EQ(downloads.size(), 1u);
    // The file name from the item's field 9 is what the server is asked for.
    EXPECT_EQ(wire::Get(downloads[0].params, SCDownloadPreview::Item2), L"preview-100.pdf");
}

TEST_F(image_preview, AServerNameThatIsNoSafeComponentKeepsThePreviousFile)
{
    // The attached file has an ordinary name, but the name given beside it leads out of the
    // folder. That second name is the one that has to be turned down.
    ScriptedReply download;
    download.data = WireItem::Array({WireItem::AttachedFile(TwoPagePdf(), L"doc-77.pdf", "application/pdf"),
                                     WireItem::String(L"../../outside.pdf")});
    StandInServer().ScriptReply(SCDownloadPreview::kCode, download);
    TarvoImagePreviewComponent preview;
    preview.SetItem(Document(78, 1), true);
    // Nothing was loaded, so the preview still counts as waiting for its file and the bar stays
    // disabled.
    EXPECT_TRUE(preview.IsReloadPending());
    EXPECT_FALSE(preview.GetBar().isEnabled());
}
