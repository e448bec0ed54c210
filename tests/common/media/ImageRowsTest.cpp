// An image's rows streamed from its compressed data a window at a time against the same image
// decoded whole by MuPDF: the same samples, in the same colour form, for the images that can be
// streamed; and which images can.
#include "common/media/ImageRows.h"
#include "common/media/StripScaler.h"

#include "tests/support/MediaTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestJpegs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Declared by hand with C linkage so that a test can call MuPDF's scaler as its reference. The
// linker matches the name alone, so the parameters must stay those of the MuPDF that is linked.
extern "C" fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                                      const fz_irect* clip);

namespace fs = std::filesystem;
using media::ImageRef;
using media::PixmapRef;

namespace
{
// A name for failure messages and the description from which Load writes a PDF.
struct Source
{
    const char* name;
    testpdf::PageImage image;
};

// The placement just puts the image on the page. Load fetches the image object itself, so 100 x
// 100 points does not change its pixel size.
testpdf::PageImage Jpeg(int w, int h, testjpeg::Colours colours)
{
    testpdf::PageImage image;
    image.jpeg = testjpeg::Photo(w, h, w + h, colours);
    image.placements.push_back({0, 0, 100, 100});
    return image;
}

// With no JPEG bytes set, the description holds just a size and a colour form, and the samples
// come from WritePdf.
testpdf::PageImage Flate(int w, int h, testpdf::Colours colours)
{
    testpdf::PageImage image;
    image.pixelsWide = w;
    image.pixelsHigh = h;
    image.colours = colours;
    image.placements.push_back({0, 0, 100, 100});
    return image;
}

// Holds the MuPDF context and the document last loaded. Images and pixmaps that a test body
// declares are gone before the fixture's destructor runs, so they can still use ctx_ when they are
// dropped.
class StreamedRows : public ::testing::Test
{
protected:
    StreamedRows() : ctx_(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT)) {}
    // The document needs the context to be dropped, so it goes first; a null doc_, in tests that
    // load nothing, is ignored. The folder is a member and is removed after this body, when the
    // document has let go of its file.
    ~StreamedRows() override
    {
        pdf_drop_document(ctx_, doc_);
        fz_drop_context(ctx_);
    }

    // The PDF's first image, as MuPDF loads it from the file written with it.
    fz_image* Load(const testpdf::PageImage& spec)
    {
        testpdf::Page page;
        page.images.push_back(spec);
        const fs::path path = folder_ / "image.pdf";
        testpdf::WritePdf(path, {page});
        // Lets go of the previous call's document before doc_ is overwritten, as one test calls
        // Load once for every source. Null on the first call, which does nothing.
        pdf_drop_document(ctx_, doc_);
        doc_ = pdf_open_document(ctx_, path.string().c_str());
        // Tries the objects in number order. Number 0 heads the PDF's list of free objects, so the
        // search starts at 1. For an object that is no dictionary the lookup gives null, which
        // does not equal the name Image.
        for (int i = 1; i < pdf_xref_len(ctx_, doc_); ++i)
        {
            media::ObjRef ref(ctx_, pdf_new_indirect(ctx_, doc_, i, 0));
            if (pdf_name_eq(ctx_, pdf_dict_get(ctx_, ref.get(), PDF_NAME(Subtype)), PDF_NAME(Image)))
                return pdf_load_image(ctx_, doc_, ref.get());
        }
        // No object was an image. The window test asserts against null, so that such a source
        // fails under its own name.
        return nullptr;
    }

    // The image decoded whole, in the form it is re-encoded from: a new reference.
    fz_pixmap* Whole(fz_image* image)
    {
        // With no subarea and no matrix MuPDF decodes all of the image at full size.
        fz_pixmap* whole = fz_get_pixmap_from_image(ctx_, image, nullptr, nullptr, nullptr, nullptr);
        fz_colorspace* space = whole->colorspace;
        // The RGB test compares pointers, so an RGB space other than the device's own is converted
        // too. CMYK goes the same way, from 4 samples a pixel to 3.
        if (fz_colorspace_is_gray(ctx_, space) || space == fz_device_rgb(ctx_))
            return whole;
        fz_pixmap* converted =
            fz_convert_pixmap(ctx_, whole, fz_device_rgb(ctx_), nullptr, nullptr, fz_default_color_params, 1);
        // The conversion made a new pixmap, so the decoded one has to be dropped here; the early
        // return above hands it to the caller instead.
        fz_drop_pixmap(ctx_, whole);
        return converted;
    }

    fz_context* ctx_;
    pdf_document* doc_ = nullptr;
    TempFolder folder_{"tarvo-imagerows"};
};

// Windows moving down the image as the scaler asks for them: overlapping, growing, shrinking,
// skipping rows, and to the end.
const std::pair<int, int> kWindows[] = {{0, 1}, {0, 9}, {4, 40}, {38, 39}, {50, 120}, {60, 61}, {200, 1000}};
} // namespace

// Compares byte for byte, with no tolerance, so decoding and colour conversion must both agree
// exactly with the whole decode.
TEST_F(StreamedRows, TheRowsAskedForAreThoseOfTheWholeDecode)
{
    // The heights differ so that the fixed windows end differently: with 333 rows the last window
    // is 200 to 333, with 257 it is 200 to 257, and with 100 it is empty.
    const Source sources[] = {
        {"JPEG RGB", Jpeg(301, 257, testjpeg::Colours::Rgb)},
        {"JPEG gray", Jpeg(120, 333, testjpeg::Colours::Gray)},
        {"JPEG CMYK", Jpeg(97, 210, testjpeg::Colours::Cmyk)},
        {"Flate RGB", Flate(64, 300, testpdf::Colours::Rgb)},
        {"Flate gray", Flate(333, 100, testpdf::Colours::Gray)},
        {"Flate CMYK", Flate(50, 250, testpdf::Colours::Cmyk)},
    };
    for (const Source& source : sources)
    {
        ImageRef image(ctx_, Load(source.image));
        ASSERT_NE(image.get(), nullptr) << source.name;
        ASSERT_TRUE(media::CanStreamImage(ctx_, image.get(), image->colorspace)) << source.name;
        const PixmapRef whole(ctx_, Whole(image.get()));
        // The compressed buffer belongs to the image. The image is declared first and so outlives
        // the reader.
        media::StreamedImageRows rows(ctx_, fz_compressed_image_buffer(ctx_, image.get()), image->w, image->h,
                                      image->colorspace);
        // Fetched once and used after every call of Rows below. It reports the whole image's
        // height, and its rows are addressed by their number in the image, but just those of the
        // current window may be read.
        fz_pixmap* streamed = rows.Pixmap();
        ASSERT_EQ(streamed->w, whole->w) << source.name;
        ASSERT_EQ(streamed->h, whole->h) << source.name;
        ASSERT_EQ(streamed->n, whole->n) << source.name;
        EXPECT_EQ(streamed->colorspace, whole->colorspace) << source.name;
        // Samples of a row without any padding. The two pixmaps may have different strides, so
        // rows are located by stride and compared over this length.
        const std::size_t row = static_cast<std::size_t>(whole->w) * whole->n;
        int largest = 0;
        for (const auto& [asked, askedEnd] : kWindows)
        {
            // Both ends are cut to the image. For the gray image of 100 rows {50, 120} becomes 50
            // to 100, and {200, 1000} becomes 100 to 100, a request for no rows that must be
            // accepted.
            const int first = std::min(asked, whole->h);
            const int end = std::min(askedEnd, whole->h);
            // A running maximum, because the window may keep the room it grew to. For 257 rows the
            // requests are 1, 9, 36, 1, 70, 1 and 57 rows, so the limit ends at 70.
            largest = std::max(largest, end - first);
            rows.Rows(first, end);
            for (int y = first; y < end; ++y)
                ASSERT_EQ(std::memcmp(streamed->samples + y * streamed->stride,
                                      whole->samples + y * whole->stride, row),
                          0)
                    << source.name << " row " << y;
            // The window holds no more rows than were asked for at once, whatever the image.
            EXPECT_LE(rows.WindowRows(), largest) << source.name;
        }
    }
}

// Uses CMYK so that decoding, conversion to RGB and scaling are all checked together.
TEST_F(StreamedRows, ScaledInStripsTheyAreTheWholeImageScaled)
{
    ImageRef image(ctx_, Load(Jpeg(1000, 1500, testjpeg::Colours::Cmyk)));
    const PixmapRef whole(ctx_, Whole(image.get()));
    // The reference: the whole image scaled to three quarters in one call, at origin 0, 0 and
    // without a clip. The strips must give these same bytes, including at the seams between them.
    PixmapRef scaled(ctx_, fz_scale_pixmap(ctx_, whole.get(), 0, 0, 750, 1125, nullptr));
    media::StreamedImageRows rows(ctx_, fz_compressed_image_buffer(ctx_, image.get()), image->w, image->h,
                                  image->colorspace);
    media::StripScaler scaler(ctx_, rows, 750, 1125);
    // Three bytes a pixel, as the CMYK source is delivered as RGB.
    const std::ptrdiff_t stride = 750 * 3;
    std::vector<unsigned char> strip(static_cast<std::size_t>(stride) * 128);
    // 1125 rows make nine strips: eight of 128 and a last one of 101, from 1024 to 1125, which
    // leaves the end of the buffer unused.
    for (int begin = 0; begin < 1125; begin += 128)
    {
        const int end = std::min(1125, begin + 128);
        // 128 scaled rows cover about 171 source rows (128 x 1500 / 1125). The limit of 120
        // checked below therefore holds only if the scaler asks for them in several smaller
        // windows.
        scaler.Scale(begin, end, strip.data(), stride);
        for (int y = begin; y < end; ++y)
            ASSERT_EQ(std::memcmp(strip.data() + (y - begin) * stride, scaled->samples + y * scaled->stride,
                                  static_cast<std::size_t>(stride)),
                      0)
                << "row " << y;
        // The source rows of one call of the scaler and their slack, never the image.
        EXPECT_LT(rows.WindowRows(), 120);
    }
}

namespace
{
// An image of raw 8-bit samples as MuPDF would load it, with what a test varies.
struct RawImage
{
    // The cases below fill these fields by position, so their order must not change.
    int bpc = 8;
    int type = FZ_IMAGE_RAW;
    // Samples or a whole JPEG file, as type says.
    std::string bytes;
    // Two numbers for each colour component, as in colourKey. Both point to arrays of the test,
    // which this struct does not own.
    float* decode = nullptr;
    int* colourKey = nullptr;
    bool imageMask = false;
    int declaredHeight = 0; // the image's height, when not the samples' own
};

// Returns a new reference that the caller must drop. The image takes over the compressed buffer
// and holds a reference of its own to the colour space.
fz_image* MakeRaw(fz_context* ctx, int w, int h, fz_colorspace* space, const RawImage& raw)
{
    // Zeroed, so that the parameters not set below have a defined value.
    auto* compressed = static_cast<fz_compressed_buffer*>(fz_calloc(ctx, 1, sizeof(fz_compressed_buffer)));
    compressed->buffer = fz_new_buffer_from_copied_data(
        ctx, reinterpret_cast<const unsigned char*>(raw.bytes.data()), raw.bytes.size());
    compressed->params.type = raw.type;
    // -1 means that the file gives no colour transform and the decoder decides. The zero left by
    // fz_calloc would say explicitly that there is none.
    if (raw.type == FZ_IMAGE_JPEG)
        compressed->params.u.jpeg.color_transform = -1;
    return fz_new_image_from_compressed_buffer(ctx, w, raw.declaredHeight > 0 ? raw.declaredHeight : h,
                                               raw.bpc, space, 72, 72, 0, raw.imageMask, raw.decode,
                                               raw.colourKey, compressed, nullptr);
}
} // namespace

// Starts from an image that can be streamed and changes one property at a time, so that a wrong
// answer points to the rule concerned.
TEST_F(StreamedRows, OnlyImagesWhoseRowsAreTheirSamplesAreStreamed)
{
    const std::string samples(40 * 30 * 3, '\x40');
    // Maps the lowest sample to 1 and the highest to 0 in all three components, so the stored
    // samples are not the colours.
    float inverted[] = {1, 0, 1, 0, 1, 0};
    int key[] = {0, 10, 0, 10, 0, 10};
    const std::string jpeg = testjpeg::Photo(40, 30, 1);
    // The JPEG is 40 x 30. It is accepted when the image declares 30 rows and refused when it
    // declares 31. The 16-bit case doubles the bytes to 7200, so that its data is not short.
    struct Case
    {
        const char* name;
        RawImage raw;
        bool streamed;
        fz_colorspace* space = nullptr;
    } cases[] = {
        {"8-bit RGB samples", {8, FZ_IMAGE_RAW, samples}, true},
        {"JPEG of its declared size", {8, FZ_IMAGE_JPEG, jpeg}, true},
        {"JPEG whose frame says another height",
         {8, FZ_IMAGE_JPEG, jpeg, nullptr, nullptr, false, 31},
         false},
        {"16-bit samples", {16, FZ_IMAGE_RAW, samples + samples}, false},
        {"a decode array", {8, FZ_IMAGE_RAW, samples, inverted}, false},
        {"a colour key", {8, FZ_IMAGE_RAW, samples, nullptr, key}, false},
        {"JPEG 2000", {8, FZ_IMAGE_JPX, samples}, false},
    };
    for (const Case& c : cases)
    {
        ImageRef image(ctx_, MakeRaw(ctx_, 40, 30, fz_device_rgb(ctx_), c.raw));
        EXPECT_EQ(media::CanStreamImage(ctx_, image.get(), fz_device_rgb(ctx_)), c.streamed) << c.name;
    }

    // The same image as the first accepted case, so the two refusals that follow can come only
    // from the colour space passed in.
    ImageRef plain(ctx_, MakeRaw(ctx_, 40, 30, fz_device_rgb(ctx_), {8, FZ_IMAGE_RAW, samples}));
    EXPECT_FALSE(media::CanStreamImage(ctx_, plain.get(), nullptr)) << "no colour space";
    EXPECT_FALSE(media::CanStreamImage(ctx_, plain.get(), fz_device_gray(ctx_)))
        << "another number of samples";
    // An image made from a pixmap has no compressed data behind it to stream from.
    PixmapRef pixmap(ctx_, fz_new_pixmap(ctx_, fz_device_rgb(ctx_), 40, 30, nullptr, 0));
    ImageRef decoded(ctx_, fz_new_image_from_pixmap(ctx_, pixmap.get(), nullptr));
    EXPECT_FALSE(media::CanStreamImage(ctx_, decoded.get(), fz_device_rgb(ctx_))) << "decoded already";
    // The colour space takes the palette over and frees it.
    auto* palette = static_cast<unsigned char*>(fz_malloc(ctx_, 6));
    const unsigned char blackAndWhite[] = {0, 0, 0, 255, 255, 255};
    std::memcpy(palette, blackAndWhite, sizeof(blackAndWhite));
    // The 1 is the highest index, so the palette has two entries of three bytes, the 6 bytes
    // allocated.
    fz_colorspace* indexed = fz_new_indexed_colorspace(ctx_, fz_device_rgb(ctx_), 1, palette);
    // One index byte a pixel. The space has one component and is the same one passed to the check,
    // so the sample count agrees and the palette alone is the ground for refusal.
    ImageRef paletted(ctx_, MakeRaw(ctx_, 40, 30, indexed, {8, FZ_IMAGE_RAW, std::string(40 * 30, '\1')}));
    EXPECT_FALSE(media::CanStreamImage(ctx_, paletted.get(), indexed)) << "a palette";
    // Drops the test's own reference; the image keeps its own until the end of the scope.
    fz_drop_colorspace(ctx_, indexed);
}

// Short data does not stop an image from being streamed. The missing rows must come out as in the
// whole decode.
TEST_F(StreamedRows, ATruncatedStreamReadsAsZerosAsAWholeDecodePadsIt)
{
    // 1440 of the 3600 bytes the image declares.
    const std::string samples(40 * 12 * 3, '\x7f'); // 12 of 30 rows
    ImageRef image(ctx_, MakeRaw(ctx_, 40, 30, fz_device_rgb(ctx_), {8, FZ_IMAGE_RAW, samples}));
    ASSERT_TRUE(media::CanStreamImage(ctx_, image.get(), fz_device_rgb(ctx_)));
    const PixmapRef whole(ctx_, Whole(image.get()));
    media::StreamedImageRows rows(ctx_, fz_compressed_image_buffer(ctx_, image.get()), 40, 30,
                                  fz_device_rgb(ctx_));
    rows.Rows(0, 30);
    for (int y = 0; y < 30; ++y)
    {
        const unsigned char* row = rows.Pixmap()->samples + y * rows.Pixmap()->stride;
        EXPECT_EQ(std::memcmp(row, whole->samples + y * whole->stride, 40 * 3), 0) << "row " << y;
        // Checks the value too, as the comparison above would also pass if both decodes were wrong
        // in the same way. Rows 0 to 11 hold 0x7f, rows 12 to 29 zero.
        EXPECT_EQ(row[0], y < 12 ? 0x7f : 0) << "row " << y;
    }
}
