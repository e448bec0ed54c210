// The PDF optimiser on PDFs written at test time: which images are downsampled to what, in
// which colour space and filter, what the quality changes, and what a failure leaves behind.
#include "common/media/NorlaPDFOptimizer.h"

#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"

#include "common/TextConversions.h"

extern "C"
{
#include <mupdf/pdf.h>
}

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;
using testpdf::Colours;
using testpdf::Page;
using testpdf::PageImage;

namespace
{
struct ImageFacts
{
    int width = 0, height = 0;
    std::string filter, colourSpace;
    bool isSoftMask = false;
};

// The image objects of the file, as its dictionaries say; soft masks marked.
std::vector<ImageFacts> ImagesOf(const fs::path& path)
{
    std::vector<ImageFacts> images;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, path.string().c_str());
        std::vector<int> masks;
        const int count = pdf_xref_len(ctx, doc);
        for (int i = 1; i < count; ++i)
        {
            pdf_obj* obj = pdf_load_object(ctx, doc, i);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
            {
                if (pdf_obj* mask = pdf_dict_get(ctx, obj, PDF_NAME(SMask)))
                    masks.push_back(pdf_to_num(ctx, mask));
            }
            pdf_drop_obj(ctx, obj);
        }
        for (int i = 1; i < count; ++i)
        {
            pdf_obj* obj = pdf_load_object(ctx, doc, i);
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
            {
                ImageFacts facts;
                facts.width = pdf_dict_get_int(ctx, obj, PDF_NAME(Width));
                facts.height = pdf_dict_get_int(ctx, obj, PDF_NAME(Height));
                facts.filter = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Filter)));
                facts.colourSpace = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(ColorSpace)));
                facts.isSoftMask = std::find(masks.begin(), masks.end(), i) != masks.end();
                images.push_back(facts);
            }
            pdf_drop_obj(ctx, obj);
        }
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    fz_catch(ctx) images.clear();
    fz_drop_context(ctx);
    return images;
}

// The first page rendered at 72 dpi as RGB samples.
std::vector<unsigned char> RenderAt72(const fs::path& path, int* width)
{
    std::vector<unsigned char> samples;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_var(doc);
    fz_var(pixmap);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.string().c_str());
        pixmap = fz_new_pixmap_from_page_number(ctx, doc, 0, fz_identity, fz_device_rgb(ctx), 0);
        *width = fz_pixmap_width(ctx, pixmap);
        const unsigned char* s = fz_pixmap_samples(ctx, pixmap);
        samples.assign(s, s + fz_pixmap_stride(ctx, pixmap) * fz_pixmap_height(ctx, pixmap));
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) samples.clear();
    fz_drop_context(ctx);
    return samples;
}

PageImage Image(int w, int h, Colours colours, std::vector<testpdf::Placement> placements,
                bool softMask = false)
{
    PageImage image;
    image.pixelsWide = w;
    image.pixelsHigh = h;
    image.colours = colours;
    image.softMask = softMask;
    image.placements = std::move(placements);
    return image;
}

Page PageWith(std::vector<PageImage> images)
{
    Page page;
    page.width = 1000;
    page.height = 1000;
    page.images = std::move(images);
    return page;
}

class PdfOptimizer : public ::testing::Test
{
protected:
    fs::path Source(const std::string& name, const std::vector<Page>& pages)
    {
        const fs::path path = folder_ / name;
        testpdf::WritePdf(path, pages);
        return path;
    }

    bool Optimise(const fs::path& source, const fs::path& output, int target, int quality)
    {
        NorlaPDFOptimizer optimizer(target, quality);
        return optimizer.Open(PathToWide(source)) && optimizer.Optimize(PathToWide(output));
    }

    TempFolder folder_{"tarvo-pdfoptimizer"};
};

struct DownsampleCase
{
    const char* name;
    PageImage image;
    int target;
    std::vector<ImageFacts> expected; // the output's images, in object order
};
} // namespace

TEST_F(PdfOptimizer, ImagesPlacedAboveTheTargetAreDownsampledToIt)
{
    const DownsampleCase cases[] = {
        {"3000 x 2000 at 300 x 200 pt (720 dpi) to 150",
         Image(3000, 2000, Colours::Rgb, {{0, 0, 300, 200}}),
         150,
         {{625, 416, "JPXDecode", "DeviceRGB"}}},
        {"placed at 720 and 360 dpi, judged by 360, to 300",
         Image(3000, 2000, Colours::Rgb, {{0, 0, 300, 200}, {0, 300, 600, 400}}),
         300,
         {{2500, 1666, "JPXDecode", "DeviceRGB"}}},
        {"placed at 720 and 360 dpi, to 400: left",
         Image(3000, 2000, Colours::Rgb, {{0, 0, 300, 200}, {0, 300, 600, 400}}),
         400,
         {{3000, 2000, "FlateDecode", "DeviceRGB"}}},
        {"gray stays gray",
         Image(800, 400, Colours::Gray, {{0, 0, 100, 50}}),
         72,
         {{100, 50, "JPXDecode", "DeviceGray"}}},
        {"CMYK becomes RGB",
         Image(800, 400, Colours::Cmyk, {{0, 0, 100, 50}}),
         72,
         {{100, 50, "JPXDecode", "DeviceRGB"}}},
        {"a soft mask is re-encoded gray",
         Image(800, 400, Colours::Rgb, {{0, 0, 100, 50}}, true),
         72,
         {{100, 50, "JPXDecode", "DeviceGray", true}, {100, 50, "JPXDecode", "DeviceRGB"}}},
        {"target 0 changes no image",
         Image(800, 400, Colours::Rgb, {{0, 0, 100, 50}}, true),
         0,
         {{800, 400, "FlateDecode", "DeviceGray", true}, {800, 400, "FlateDecode", "DeviceRGB"}}},
    };
    for (const DownsampleCase& c : cases)
    {
        const fs::path source = Source("source.pdf", {PageWith({c.image})});
        const fs::path output = folder_ / "sourceLR.pdf";
        ASSERT_TRUE(Optimise(source, output, c.target, 50)) << c.name;
        std::vector<ImageFacts> images = ImagesOf(output);
        // Soft masks first, as listed.
        std::stable_sort(images.begin(), images.end(),
                         [](const ImageFacts& a, const ImageFacts& b)
                         { return a.isSoftMask > b.isSoftMask; });
        ASSERT_EQ(images.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < images.size(); ++i)
        {
            EXPECT_EQ(images[i].width, c.expected[i].width) << c.name << " #" << i;
            EXPECT_EQ(images[i].height, c.expected[i].height) << c.name << " #" << i;
            EXPECT_EQ(images[i].filter, c.expected[i].filter) << c.name << " #" << i;
            EXPECT_EQ(images[i].colourSpace, c.expected[i].colourSpace) << c.name << " #" << i;
            EXPECT_EQ(images[i].isSoftMask, c.expected[i].isSoftMask) << c.name << " #" << i;
        }
        EXPECT_FALSE(fs::exists(folder_ / "sourceLR.pdf.part")) << c.name;
    }
}

TEST_F(PdfOptimizer, QualityInItsRangeIsPassedOnAndOutsideItTheDefaultApplies)
{
    const fs::path source =
        Source("quality.pdf", {PageWith({Image(1200, 800, Colours::Rgb, {{0, 0, 300, 200}})})});
    std::map<int, uintmax_t> sizes;
    for (const int quality : {2, 100, 0, 101, -5})
    {
        const fs::path output = folder_ / ("q" + std::to_string(quality) + ".pdf");
        ASSERT_TRUE(Optimise(source, output, 150, quality)) << quality;
        sizes[quality] = fs::file_size(output);
    }
    EXPECT_LT(sizes[2], sizes[100]);
    EXPECT_EQ(sizes[0], sizes[101]);
    EXPECT_EQ(sizes[0], sizes[-5]);
}

TEST_F(PdfOptimizer, TheCopyLooksLikeTheSourceAt72Dpi)
{
    Page page = PageWith({Image(1200, 800, Colours::Rgb, {{100, 100, 300, 200}}),
                          Image(600, 600, Colours::Cmyk, {{500, 500, 200, 200}})});
    page.redSquares.push_back({700, 100, 100, 100});
    const fs::path source = Source("look.pdf", {page});
    const fs::path output = folder_ / "lookLR.pdf";
    ASSERT_TRUE(Optimise(source, output, 150, 60));
    int wa = 0, wb = 0;
    const std::vector<unsigned char> a = RenderAt72(source, &wa);
    const std::vector<unsigned char> b = RenderAt72(output, &wb);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(wa, wb);
    double difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(difference / double(a.size()), 6.0);
    EXPECT_LT(fs::file_size(output), fs::file_size(source) / 4);
}

TEST_F(PdfOptimizer, ManyImagesEachGetTheirOwnEncoding)
{
    // More images than are encoded at a time, of different sizes and colours, each placed at 4 or 8
    // pixels a point: at 72 dpi each becomes as many pixels as it has points.
    struct Case
    {
        PageImage image;
        const char* colourSpace;
    };
    const Case cases[] = {
        {Image(800, 400, Colours::Rgb, {{20, 20, 100, 50}}), "DeviceRGB"},
        {Image(400, 400, Colours::Gray, {{140, 20, 100, 100}}), "DeviceGray"},
        {Image(600, 300, Colours::Cmyk, {{260, 20, 150, 75}}), "DeviceRGB"},
        {Image(320, 640, Colours::Rgb, {{430, 20, 80, 160}}), "DeviceRGB"},
        {Image(480, 240, Colours::Rgb, {{20, 300, 120, 60}}, true), "DeviceRGB"},
        {Image(200, 800, Colours::Gray, {{160, 300, 50, 200}}), "DeviceGray"},
        {Image(720, 360, Colours::Rgb, {{230, 300, 180, 90}}), "DeviceRGB"},
        {Image(560, 280, Colours::Cmyk, {{20, 600, 70, 35}}), "DeviceRGB"},
    };
    std::vector<PageImage> images;
    for (const Case& c : cases)
        images.push_back(c.image);
    const fs::path source = Source("many.pdf", {PageWith(images)});
    const fs::path output = folder_ / "manyLR.pdf";
    ASSERT_TRUE(Optimise(source, output, 72, 50));

    const std::vector<ImageFacts> before = ImagesOf(source);
    const std::vector<ImageFacts> after = ImagesOf(output);
    ASSERT_EQ(before.size(), std::size(cases) + 1); // one soft mask
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto found = std::find_if(std::begin(cases), std::end(cases),
                                        [&](const Case& c) {
                                            return c.image.pixelsWide == before[i].width &&
                                                   c.image.pixelsHigh == before[i].height;
                                        });
        ASSERT_NE(found, std::end(cases)) << "#" << i;
        const testpdf::Placement& placed = found->image.placements.front();
        EXPECT_EQ(after[i].width, int(placed.width)) << "#" << i;
        EXPECT_EQ(after[i].height, int(placed.height)) << "#" << i;
        EXPECT_EQ(after[i].filter, "JPXDecode") << "#" << i;
        EXPECT_EQ(after[i].colourSpace, before[i].isSoftMask ? "DeviceGray" : found->colourSpace) << "#" << i;
        EXPECT_EQ(after[i].isSoftMask, before[i].isSoftMask) << "#" << i;
    }
    int wa = 0, wb = 0;
    const std::vector<unsigned char> a = RenderAt72(source, &wa);
    const std::vector<unsigned char> b = RenderAt72(output, &wb);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    double difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(difference / double(a.size()), 6.0);
}

TEST_F(PdfOptimizer, ADamagedOrMissingSourceGivesFalseAndNoOutput)
{
    WriteWholeFile(folder_ / "damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R\n garbage");
    const fs::path output = folder_ / "damagedLR.pdf";
    EXPECT_FALSE(Optimise(folder_ / "damaged.pdf", output, 150, 50));
    EXPECT_FALSE(Optimise(folder_ / "missing.pdf", output, 150, 50));
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(folder_ / "damagedLR.pdf.part"));
}

TEST_F(PdfOptimizer, TheSourceIsNeverTheOutput)
{
    const fs::path source = Source("self.pdf", {PageWith({Image(300, 200, Colours::Rgb, {{0, 0, 30, 20}})})});
    const std::string before = ReadWholeFile(source);
    EXPECT_FALSE(Optimise(source, source, 72, 50));
    EXPECT_FALSE(Optimise(source, folder_ / "." / "self.pdf", 72, 50));
    EXPECT_EQ(ReadWholeFile(source), before);
}

TEST_F(PdfOptimizer, AnOutputThatCannotBeWrittenGivesFalse)
{
    const fs::path source =
        Source("nowhere.pdf", {PageWith({Image(300, 200, Colours::Rgb, {{0, 0, 30, 20}})})});
    EXPECT_FALSE(Optimise(source, folder_ / "no" / "such" / "folder.pdf", 72, 50));
}

// Degenerate placements and images (the media sanitised tests run this under UBSan).
TEST_F(PdfOptimizer, AZeroWidthPlacementAndAOnePixelImagePass)
{
    const fs::path source =
        Source("degenerate.pdf", {PageWith({Image(40, 40, Colours::Rgb, {{0, 0, 0, 20}}),
                                            Image(1, 1, Colours::Rgb, {{0, 0, 0.001f, 0.001f}}),
                                            Image(1, 1, Colours::Gray, {{0, 0, 500, 500}})})});
    const fs::path output = folder_ / "degenerateLR.pdf";
    ASSERT_TRUE(Optimise(source, output, 150, 50));
    const std::vector<ImageFacts> images = ImagesOf(output);
    ASSERT_EQ(images.size(), 3u);
    for (const ImageFacts& image : images)
    {
        EXPECT_GE(image.width, 1);
        EXPECT_GE(image.height, 1);
    }
}
