// The PDF optimiser on PDFs written at test time: which images are downsampled to what, in
// which colour space and filter, what the quality changes, what a failure leaves behind, and
// that working through images in strips gives what encoding them whole gave.
#include "common/media/NorlaPDFOptimizer.h"

#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestJpegs.h"

#include "common/media/ImageReencoder.h"
#include "common/media/Jpeg2000Encoder.h"
#include "common/media/MuPdfSupport.h"

#include "common/TextConversions.h"

// MuPDF is a C library: without C linkage the linker would look for C++ names it does not have.
extern "C"
{
#include <mupdf/pdf.h>
}

#include <gtest/gtest.h>

#include <cmath>

// Declared by hand for MakeWholeImageCopy. C linkage carries no parameter types, so a declaration
// that differs from the library's function would still link and go wrong only when called.
extern "C" fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                                      const fz_irect* clip);

namespace fs = std::filesystem;
using testpdf::Colours;
using testpdf::Page;
using testpdf::PageImage;

namespace
{
// The case tables fill this by position: width, height, filter, colour space, soft mask. An entry
// that leaves out the last one means an ordinary image.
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
    // The context is made without lock functions, so it must stay on this thread.
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    // fz_try is built on setjmp. Without fz_var the value given to doc inside the block could be
    // lost after an error, and the drop in fz_always would miss the document.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, path.string().c_str());
        // Two passes are needed: a mask's own dictionary does not say that it is one, only the
        // image that refers to it does, and that image may have a higher object number than the
        // mask.
        std::vector<int> masks;
        const int count = pdf_xref_len(ctx, doc);
        // Object 0 is the head of the free list in a PDF, so the objects start at 1.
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
                // pdf_to_name gives an empty string for anything but a name, so a filter or colour
                // space written as an array shows up as empty in the comparisons.
                facts.filter = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Filter)));
                facts.colourSpace = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(ColorSpace)));
                facts.isSoftMask = std::find(masks.begin(), masks.end(), i) != masks.end();
                images.push_back(facts);
            }
            pdf_drop_obj(ctx, obj);
        }
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    // An error gives an empty list, which the callers notice when they compare the number of
    // images.
    fz_catch(ctx) images.clear();
    fz_drop_context(ctx);
    return images;
}

// The first page rendered at the resolution as RGB samples.
std::vector<unsigned char> RenderAt(const fs::path& path, float dpi, int* width)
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
        // A PDF point is 1/72 inch, so 150 dpi is a scale of about 2.083. Page numbers count from
        // 0 here, and the last 0 asks for no alpha, which leaves three samples a pixel.
        pixmap =
            fz_new_pixmap_from_page_number(ctx, doc, 0, fz_scale(dpi / 72, dpi / 72), fz_device_rgb(ctx), 0);
        *width = fz_pixmap_width(ctx, pixmap);
        const unsigned char* s = fz_pixmap_samples(ctx, pixmap);
        // The samples belong to the pixmap, so they are copied before fz_always drops it.
        samples.assign(s, s + fz_pixmap_stride(ctx, pixmap) * fz_pixmap_height(ctx, pixmap));
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_document(ctx, doc);
    }
    // On an error the result is empty and width may not have been written, which is why callers
    // start it at 0 and check for an empty result first.
    fz_catch(ctx) samples.clear();
    fz_drop_context(ctx);
    return samples;
}

std::vector<unsigned char> RenderAt72(const fs::path& path, int* width)
{
    return RenderAt(path, 72, width);
}

// A placement is x, y, width and height in points. The pixels divided by the points, times 72,
// give the resolution: 800 pixels across 100 points are 576 dpi.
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

    // Optimize runs only if Open succeeded, so false may come from either. The optimizer is
    // destroyed on return, before a caller looks at the output.
    bool Optimise(const fs::path& source, const fs::path& output, int target, int quality)
    {
        NorlaPDFOptimizer optimizer(target, quality);
        return optimizer.Open(PathToWide(source)) && optimizer.Optimize(PathToWide(output));
    }

    TempFolder folder_{"tarvo-pdfoptimizer"};
};

// The test moves soft masks to the front of what it finds, so expected has to list them first as
// well.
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
    // The new size is the old one times target over placed resolution, rounded down: 3000 x 150 /
    // 720 is 625, and 2000 x 150 / 720 is 416.7, so 416. An image placed twice is judged by its
    // lower resolution, so that the larger placement keeps enough pixels: 3000 x 300 / 360 is
    // 2500. A target of 400 is above that 360, so the image and its Flate filter stay.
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
        // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(images.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < images.size(); ++i)
        {
            EXPECT_EQ(images[i].width, c.expected[i].width) << c.name << " #" << i;
            EXPECT_EQ(images[i].height, c.expected[i].height) << c.name << " #" << i;
            EXPECT_EQ(images[i].filter, c.expected[i].filter) << c.name << " #" << i;
            EXPECT_EQ(images[i].colourSpace, c.expected[i].colourSpace) << c.name << " #" << i;
            EXPECT_EQ(images[i].isSoftMask, c.expected[i].isSoftMask) << c.name << " #" << i;
        }
        // No partial file may be left beside the output once the optimizer has succeeded.
        EXPECT_FALSE(fs::exists(folder_ / "sourceLR.pdf.part")) << c.name;
    }
}

TEST_F(PdfOptimizer, QualityInItsRangeIsPassedOnAndOutsideItTheDefaultApplies)
{
    const fs::path source =
        Source("quality.pdf", {PageWith({Image(1200, 800, Colours::Rgb, {{0, 0, 300, 200}})})});
    // File size stands for the quality used: source and target are the same in each run, so only
    // the quality can change it.
    std::map<int, uintmax_t> sizes;
    for (const int quality : {2, 100, 0, 101, -5})
    {
        const fs::path output = folder_ / ("q" + std::to_string(quality) + ".pdf");
        ASSERT_TRUE(Optimise(source, output, 150, quality)) << quality;
        sizes[quality] = fs::file_size(output);
    }
    EXPECT_LT(sizes[2], sizes[100]);
    // 0, 101 and -5 all lie outside the range and must end in the same encoding, hence in files of
    // the same size.
    EXPECT_EQ(sizes[0], sizes[101]);
    EXPECT_EQ(sizes[0], sizes[-5]);
}

// A quality set after construction is the one the images are encoded with.
TEST_F(PdfOptimizer, AQualitySetLaterReplacesTheOneItWasMadeWith)
{
    const fs::path source =
        Source("set-quality.pdf", {PageWith({Image(1200, 800, Colours::Rgb, {{0, 0, 300, 200}})})});
    std::map<int, uintmax_t> made, set;
    for (const int quality : {2, 100})
    {
        const fs::path madeWith = folder_ / ("made" + std::to_string(quality) + ".pdf");
        ASSERT_TRUE(Optimise(source, madeWith, 150, quality)) << quality;
        made[quality] = fs::file_size(madeWith);

        const fs::path setLater = folder_ / ("set" + std::to_string(quality) + ".pdf");
        // Made with the opposite quality, so if SetQuality had no effect the sizes for 2 and 100
        // would come out swapped and the maps would differ.
        NorlaPDFOptimizer optimizer(150, quality == 2 ? 100 : 2);
        optimizer.SetQuality(quality);
        ASSERT_TRUE(optimizer.Open(PathToWide(source)) && optimizer.Optimize(PathToWide(setLater)))
            << quality;
        set[quality] = fs::file_size(setLater);
    }
    EXPECT_LT(made[2], made[100]);
    // Compares both entries at once, keys and sizes.
    EXPECT_EQ(set, made);
}

TEST_F(PdfOptimizer, TheCopyLooksLikeTheSourceAt72Dpi)
{
    // Both images lie above the target of 150: 1200 pixels across 300 points are 288 dpi, and 600
    // across 200 are 216. So both are re-encoded, the second with a change from CMYK to RGB.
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
    // Equal length and equal width make index i the same pixel and channel in both renders.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(wa, wb);
    double difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference += std::abs(int(a[i]) - int(b[i]));
    // The mean difference for a sample, on a scale of 0 to 255. It allows for the loss of the
    // encoding and the colour conversion, but not for an image that is missing or in the wrong
    // place.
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
    // No two entries have the same pixel size, because the search below finds an image's case by
    // its size alone. A new entry must keep to that.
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

    // Both lists are in object order and are compared index by index, so the check also relies on
    // the copy keeping its images in the order of the source.
    const std::vector<ImageFacts> before = ImagesOf(source);
    const std::vector<ImageFacts> after = ImagesOf(output);
    ASSERT_EQ(before.size(), std::size(cases) + 1); // one soft mask
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // A soft mask has the pixel size of its image, so the 480 x 240 mask finds that image's
        // case. Its colour space is then expected to be gray, whatever the case says.
        const auto found = std::find_if(std::begin(cases), std::end(cases),
                                        [&](const Case& c) {
                                            return c.image.pixelsWide == before[i].width &&
                                                   c.image.pixelsHigh == before[i].height;
                                        });
        ASSERT_NE(found, std::end(cases)) << "#" << i;
        const testpdf::Placement& placed = found->image.placements.front();
        // At 72 dpi a point is one pixel: the 560 x 280 image placed at 70 x 35 points becomes 70
        // x 35 pixels.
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
    // Begins like a PDF, but the dictionary is never closed and the pages object it refers to does
    // not exist.
    WriteWholeFile(folder_ / "damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R\n garbage");
    const fs::path output = folder_ / "damagedLR.pdf";
    EXPECT_FALSE(Optimise(folder_ / "damaged.pdf", output, 150, 50));
    EXPECT_FALSE(Optimise(folder_ / "missing.pdf", output, 150, 50));
    // Checked after both runs, so neither the damaged nor the missing source may have created the
    // output or its partial file.
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(folder_ / "damagedLR.pdf.part"));
}

TEST_F(PdfOptimizer, TheSourceIsNeverTheOutput)
{
    // 300 pixels across 30 points are 720 dpi, far above the target of 72, so a run that was not
    // refused would have an image to rewrite.
    const fs::path source = Source("self.pdf", {PageWith({Image(300, 200, Colours::Rgb, {{0, 0, 30, 20}})})});
    const std::string before = ReadWholeFile(source);
    EXPECT_FALSE(Optimise(source, source, 72, 50));
    // The same file under another spelling: comparing the two paths as text would not notice it.
    EXPECT_FALSE(Optimise(source, folder_ / "." / "self.pdf", 72, 50));
    EXPECT_EQ(ReadWholeFile(source), before);
}

TEST_F(PdfOptimizer, AnOutputThatCannotBeWrittenGivesFalse)
{
    const fs::path source =
        Source("nowhere.pdf", {PageWith({Image(300, 200, Colours::Rgb, {{0, 0, 30, 20}})})});
    // The parent folders do not exist. The optimizer has to report that as false; it is not
    // expected to create them.
    EXPECT_FALSE(Optimise(source, folder_ / "no" / "such" / "folder.pdf", 72, 50));
}

// Degenerate placements and images (the media sanitised tests run this under UBSan).
TEST_F(PdfOptimizer, AZeroWidthPlacementAndAOnePixelImagePass)
{
    // The first image has a width of 0 points, so its resolution would be a division by zero. The
    // second has 1 pixel across 0.001 points, or 72000 dpi, and scaling it to 150 would round down
    // to 0 pixels. The third is at 0.144 dpi, far below the target.
    const fs::path source =
        Source("degenerate.pdf", {PageWith({Image(40, 40, Colours::Rgb, {{0, 0, 0, 20}}),
                                            Image(1, 1, Colours::Rgb, {{0, 0, 0.001f, 0.001f}}),
                                            Image(1, 1, Colours::Gray, {{0, 0, 500, 500}})})});
    const fs::path output = folder_ / "degenerateLR.pdf";
    ASSERT_TRUE(Optimise(source, output, 150, 50));
    const std::vector<ImageFacts> images = ImagesOf(output);
    // A degenerate image must stay in the file, with at least one pixel each way, and not be
    // dropped.
    ASSERT_EQ(images.size(), 3u);
    for (const ImageFacts& image : images)
    {
        EXPECT_GE(image.width, 1);
        EXPECT_GE(image.height, 1);
    }
}

namespace
{
struct Difference
{
    double mean = 0;
    int largest = 0;
};

// Looks only as far as the shorter render and does not report a difference in length, so callers
// check the sizes first.
Difference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    Difference d;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int by = std::abs(int(a[i]) - int(b[i]));
        d.mean += by;
        d.largest = std::max(d.largest, by);
    }
    // The floor of 1 keeps two empty renders from dividing 0 by 0.
    d.mean /= std::max<double>(1, double(a.size()));
    return d;
}

// The file's image objects, in object order: their numbers and raw streams.
std::vector<std::pair<int, std::string>> ImageStreamsOf(fz_context* ctx, pdf_document* doc)
{
    std::vector<std::pair<int, std::string>> images;
    for (int i = 1; i < pdf_xref_len(ctx, doc); ++i)
    {
        // A reference made from the bare number is enough to read the object's dictionary and
        // stream. The wrapper drops it at the end of each turn, also on the continue below.
        media::ObjRef ref(ctx, pdf_new_indirect(ctx, doc, i, 0));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, ref.get(), PDF_NAME(Subtype)), PDF_NAME(Image)))
            continue;
        // The raw stream is the encoded data as the file holds it, so two encodings can be
        // compared byte for byte.
        media::BufferRef raw(ctx, pdf_load_raw_stream(ctx, ref.get()));
        unsigned char* data = nullptr;
        const size_t length = fz_buffer_storage(ctx, raw.get(), &data);
        // data points into the buffer, so the bytes are copied before raw lets it go.
        images.emplace_back(i, std::string(reinterpret_cast<char*>(data), length));
    }
    return images;
}

// The copy as it was made before images were worked through in strips: the optimiser's output
// with each re-encoded image's stream made again from the source's image decoded, converted,
// scaled and encoded whole, to the size the output gives it. Returns whether each image's stream
// is the same in both.
std::vector<bool> MakeWholeImageCopy(const fs::path& source, const fs::path& output, int quality,
                                     const fs::path& copy)
{
    std::vector<bool> same;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* from = pdf_open_document(ctx, source.string().c_str());
    pdf_document* to = pdf_open_document(ctx, output.string().c_str());
    const auto sourceImages = ImageStreamsOf(ctx, from);
    // These are copies taken before the loop replaces any stream in the same document, so the
    // comparison below is with what the optimizer wrote.
    const auto outputImages = ImageStreamsOf(ctx, to);
    EXPECT_EQ(sourceImages.size(), outputImages.size());
    for (size_t i = 0; i < sourceImages.size() && i < outputImages.size(); ++i)
    {
        media::ObjRef target(ctx, pdf_new_indirect(ctx, to, outputImages[i].first, 0));
        // An image the optimizer did not re-encode has nothing to be made again. It counts as the
        // same and keeps its stream.
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, target.get(), PDF_NAME(Filter)), PDF_NAME(JPXDecode)))
        {
            same.push_back(true);
            continue;
        }
        media::ObjRef ref(ctx, pdf_new_indirect(ctx, from, sourceImages[i].first, 0));
        media::ImageRef image(ctx, pdf_load_image(ctx, from, ref.get()));
        media::PixmapRef pixmap(
            ctx, fz_get_pixmap_from_image(ctx, image.get(), nullptr, nullptr, nullptr, nullptr));
        // The same rule as the optimizer's results show: gray stays gray, and whatever else is not
        // device RGB, such as CMYK, becomes RGB.
        if (!fz_colorspace_is_gray(ctx, pixmap->colorspace) && pixmap->colorspace != fz_device_rgb(ctx))
            pixmap.reset(fz_convert_pixmap(ctx, pixmap.get(), fz_device_rgb(ctx), nullptr, nullptr,
                                           fz_default_color_params, 1));
        // The size is read from the output, not worked out again, so a difference in the result
        // can only come from the pixels and their encoding, not from rounding the size.
        const int width = pdf_dict_get_int(ctx, target.get(), PDF_NAME(Width));
        const int height = pdf_dict_get_int(ctx, target.get(), PDF_NAME(Height));
        pixmap.reset(fz_scale_pixmap(ctx, pixmap.get(), 0, 0, float(width), float(height), nullptr));
        // input only points at the pixmap's samples, so the pixmap has to stay alive and unchanged
        // until the encoder returns. Alpha is counted apart: n includes it, colourComponents does
        // not.
        media::Jpeg2000Input input;
        input.width = pixmap->w;
        input.height = pixmap->h;
        input.colourComponents = pixmap->n - pixmap->alpha;
        input.alpha = pixmap->alpha != 0;
        input.samples = pixmap->samples;
        input.stride = pixmap->stride;
        const std::vector<unsigned char> whole = media::EncodeJpeg2000(input, quality);
        same.push_back(outputImages[i].second == std::string(whole.begin(), whole.end()));
        media::BufferRef buffer(ctx, fz_new_buffer_from_copied_data(ctx, whole.data(), whole.size()));
        // The final 1 says that the bytes are already encoded, so the dictionary keeps its
        // JPXDecode filter.
        pdf_update_stream(ctx, to, target.get(), buffer.get(), 1);
        pdf_dict_put_int(ctx, target.get(), PDF_NAME(Length), int64_t(whole.size()));
    }
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    // Level 3 also renumbers objects and merges equal ones. Object numbers in the copy may
    // therefore differ from the output's, and the caller only renders the copy.
    options.do_garbage = 3;
    pdf_save_document(ctx, to, copy.string().c_str(), &options);
    // The references made in the loop are gone by now. The documents go next and the context last,
    // because dropping them still needs it.
    pdf_drop_document(ctx, to);
    pdf_drop_document(ctx, from);
    fz_drop_context(ctx);
    return same;
}

// The pixel size is given to the JPEG alone; pixelsWide and pixelsHigh keep their defaults.
PageImage JpegImage(int w, int h, testjpeg::Colours colours, std::vector<testpdf::Placement> placements)
{
    PageImage image;
    image.jpeg = testjpeg::Photo(w, h, 3, colours);
    image.placements = std::move(placements);
    return image;
}

// Whether an image of that size is encoded as one strip.
bool OneStrip(int width, int height, bool gray)
{
    // Gray has one component and colour three, which matters to how many rows a strip takes: of a
    // 450 x 450 image and its mask, only the gray mask is expected to fit in one.
    return media::StripRows(width, gray ? 1 : 3) >= height;
}
} // namespace

TEST_F(PdfOptimizer, ImagesInStripsLookAsTheyDidEncodedWholeAndOneStripIsTheSameStream)
{
    // At 150 dpi the images become 208 x 104, 900 x 675, 450 x 675 and 450 x 450 pixels. Only the
    // small gray image and the gray mask fit in one strip; the others have to be split, which is
    // what the counts of 1, 0, 0 and 1 check.
    struct Case
    {
        const char* name;
        PageImage image;
        int oneStripImages; // of the output's images
    } cases[] = {
        {"a small gray image", Image(800, 400, Colours::Gray, {{0, 0, 100, 50}}), 1},
        {"an RGB JPEG", JpegImage(1200, 900, testjpeg::Colours::Rgb, {{0, 0, 432, 324}}), 0},
        {"a CMYK image", Image(600, 900, Colours::Cmyk, {{0, 0, 216, 324}}), 0},
        {"a soft-masked image", Image(600, 600, Colours::Rgb, {{0, 0, 216, 216}}, true), 1},
    };
    for (const Case& c : cases)
    {
        // A page the image fills, placed at 200 dpi (the small one at 576).
        Page page = PageWith({c.image});
        page.width = c.image.placements.front().width;
        page.height = c.image.placements.front().height;
        const fs::path source = Source("strips.pdf", {page});
        for (const int quality : {50, 0})
        {
            const std::string name = std::string(c.name) + " at quality " + std::to_string(quality);
            const fs::path output = folder_ / "stripsLR.pdf";
            const fs::path whole = folder_ / "wholeLR.pdf";
            ASSERT_TRUE(Optimise(source, output, 150, quality)) << name;
            // Gets the quality the optimizer was given, as the streams could not be equal
            // otherwise.
            const std::vector<bool> same = MakeWholeImageCopy(source, output, quality, whole);
            int oneStrip = 0;
            const std::vector<ImageFacts> images = ImagesOf(output);
            ASSERT_EQ(images.size(), same.size()) << name;
            // same and images both follow the object order of the output, so i means one image in
            // both.
            for (size_t i = 0; i < images.size(); ++i)
            {
                const bool single =
                    OneStrip(images[i].width, images[i].height, images[i].colourSpace == "DeviceGray");
                oneStrip += single ? 1 : 0;
                // Byte for byte where the codestream has one tile, as it had.
                if (single)
                    EXPECT_TRUE(same[i]) << name << " #" << i;
            }
            // Keeps the cases honest: if the strip size changed so that everything fitted in one
            // strip, the comparison of split images would otherwise pass without testing any.
            EXPECT_EQ(oneStrip, c.oneStripImages) << name;
            // The render of both: the same where lossless, the eye sees no difference otherwise.
            int widthA = 0, widthB = 0;
            // Rendered at the target resolution, so about one pixel is drawn for each sample of
            // the images and a fault at a strip's edge is not averaged away.
            const std::vector<unsigned char> strips = RenderAt(output, 150, &widthA);
            const std::vector<unsigned char> wholeImages = RenderAt(whole, 150, &widthB);
            ASSERT_FALSE(strips.empty()) << name;
            ASSERT_EQ(strips.size(), wholeImages.size()) << name;
            const Difference d = Compare(strips, wholeImages);
            if (quality == 0)
                EXPECT_EQ(d.largest, 0) << name;
            EXPECT_LT(d.mean, 0.5) << name;
            // A seam between strips covers few pixels and would hardly move the mean. The largest
            // single difference is what shows it.
            EXPECT_LE(d.largest, 24) << name;
        }
    }
}

TEST_F(PdfOptimizer, ASoftMaskSharedByTwoImagesIsReadFromTheSourceForEach)
{
    // Two images drawn at 576 dpi that share one soft mask object, with more images between them
    // in the file than are encoded at once: downsampled to 72 dpi, each becomes as many pixels as
    // it has points, the mask too, however often it is re-encoded.
    const fs::path source = folder_ / "shared.pdf";
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    {
        pdf_document* doc = pdf_create_document(ctx);
        // Adds a test picture of that size to the document and returns a reference that the caller
        // owns, which is why the results go straight into an ObjRef.
        const auto add = [&](fz_colorspace* space, int w, int h, int seed)
        {
            media::PixmapRef pixels(ctx, fz_new_pixmap(ctx, space, w, h, nullptr, 0));
            testpdf::Paint(ctx, pixels.get());
            pixels->samples[0] = static_cast<unsigned char>(seed); // images of their own, not one
            media::ImageRef image(ctx, fz_new_image_from_pixmap(ctx, pixels.get(), nullptr));
            return pdf_add_image(ctx, doc, image.get());
        };
        media::ObjRef mask(ctx, add(fz_device_gray(ctx), 800, 400, 0));
        media::ObjRef resources(ctx, pdf_new_dict(ctx, doc, 1));
        // This dictionary belongs to resources and is only borrowed, so it is not dropped here.
        pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources.get(), PDF_NAME(XObject), 8);
        media::BufferRef contents(ctx, fz_new_buffer(ctx, 256));
        const char* names[] = {"Masked0", "Other0", "Other1", "Other2", "Other3", "Other4", "Masked1"};
        int at = 0;
        for (const char* name : names)
        {
            const bool masked = name[0] == 'M';
            // Large images are 800 x 400 pixels and the others 80 x 40. The seeds run from 1 to 7,
            // so no two of the images have the same first sample.
            media::ObjRef ref(ctx, masked ? add(fz_device_rgb(ctx), 800, 400, at + 1)
                                          : add(fz_device_rgb(ctx), 80, 40, at + 1));
            // Both large images get the one mask object by reference, so the file holds it once.
            if (masked)
                pdf_dict_put(ctx, ref.get(), PDF_NAME(SMask), mask.get());
            pdf_dict_puts(ctx, xobjects, name, ref.get());
            // The matrix stretches the image's unit square to 100 x 50 or 10 x 5 points, 8 pixels
            // a point in both cases. Images start 110 points apart, so the last one runs from 660
            // to 760 on a page 800 wide. at goes up only here, after the seed was taken from it.
            fz_append_printf(ctx, contents.get(), "q %d 0 0 %d %d 0 cm /%s Do Q\n", masked ? 100 : 10,
                             masked ? 50 : 5, 110 * at++, name);
        }
        media::ObjRef page(
            ctx, pdf_add_page(ctx, doc, fz_make_rect(0, 0, 800, 100), 0, resources.get(), contents.get()));
        pdf_insert_page(ctx, doc, -1, page.get());
        pdf_write_options options = pdf_default_write_options;
        pdf_save_document(ctx, doc, source.string().c_str(), &options);
        pdf_drop_document(ctx, doc);
    }
    // Comes after the block, since the wrappers declared in it still need the context when they
    // are destroyed.
    fz_drop_context(ctx);

    const fs::path output = folder_ / "sharedLR.pdf";
    ASSERT_TRUE(Optimise(source, output, 72, 50));
    const std::vector<ImageFacts> images = ImagesOf(output);
    // Seven images and one mask. A ninth object would mean the shared mask had been duplicated.
    ASSERT_EQ(images.size(), 8u);
    int large = 0;
    for (const ImageFacts& image : images)
    {
        EXPECT_EQ(image.filter, "JPXDecode");
        // The small images become 10 wide and are passed over. The mask is checked whatever its
        // width, and a large image left at 800 would be caught here as well.
        if (image.isSoftMask || image.width != 10)
        {
            EXPECT_EQ(image.width, 100) << (image.isSoftMask ? "the mask" : "an image");
            EXPECT_EQ(image.height, 50) << (image.isSoftMask ? "the mask" : "an image");
            ++large;
        }
    }
    // The two masked images and their mask. Without the count, a large image wrongly shrunk to a
    // width of 10 would be passed over unnoticed.
    EXPECT_EQ(large, 3);
}
