// The JPEG 2000 strip encoder: strips decode to the samples they were made from, an image of one
// strip is encoded byte for byte as OpenJPEG encodes it whole, and strips out of step are refused.
#include "common/media/Jpeg2000Encoder.h"

#include "tests/support/MediaTestFiles.h"

#include <openjpeg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using media::Jpeg2000Layout;
using media::Jpeg2000StripEncoder;

namespace
{
// Builds a slow ramp with noise on top, the same on every call for the same layout. The ramp rises
// by one every seven samples and wraps at 256, so at sample 1792 it is back to 0 and just the
// noise is left.
std::vector<unsigned char> Samples(const Jpeg2000Layout& layout)
{
    std::vector<unsigned char> samples(static_cast<std::size_t>(layout.width) * layout.height *
                                       layout.Components());
    uint32_t noise = 99;
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // A linear congruential generator that relies on unsigned arithmetic wrapping. Its top
        // four bits are used, a value from 0 to 15, as the low bits of such a generator repeat
        // quickly.
        noise = noise * 1103515245u + 12345u;
        samples[i] = static_cast<unsigned char>((i / 7 + (noise >> 28)) & 0xFF);
    }
    if (layout.alpha) // opaque, so that a premultiplying decoder leaves the colours as they are
        for (std::size_t i = layout.Components() - 1; i < samples.size(); i += layout.Components())
            samples[i] = 255;
    return samples;
}

// Write is given no row count, so the encoder must work out from the layout how short the last
// strip is. For 130 rows in strips of 64 the calls start at rows 0, 64 and 128, the last with two
// rows. The loop needs RowsPerStrip() to be positive even where the layout's own field is 0.
std::vector<unsigned char> EncodeInStrips(const Jpeg2000Layout& layout,
                                          const std::vector<unsigned char>& samples, int quality)
{
    Jpeg2000StripEncoder encoder(layout, quality);
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(layout.width) * layout.Components();
    for (int row = 0; row < layout.height; row += layout.RowsPerStrip())
        encoder.Write(samples.data() + row * stride, stride);
    // Valid only once all strips are written; StripsOutOfStepAreRefused checks that it throws
    // before that.
    return encoder.Finish();
}

// The file decoded by MuPDF, as a PDF reader would: its samples, interleaved.
std::vector<unsigned char> Decode(const std::vector<unsigned char>& jp2, int* components)
{
    std::vector<unsigned char> samples;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, jp2.data(), jp2.size());
    fz_image* image = fz_new_image_from_buffer(ctx, buffer);
    // No subarea and no matrix: the image at its full size.
    fz_pixmap* pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    *components = pixmap->n;
    // Copies the rows without their padding, so that the result can be compared directly with what
    // Samples made.
    for (int y = 0; y < pixmap->h; ++y)
        samples.insert(samples.end(), pixmap->samples + y * pixmap->stride,
                       pixmap->samples + y * pixmap->stride +
                           static_cast<std::size_t>(pixmap->w) * pixmap->n);
    // Everything is dropped through the context, which therefore goes last.
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_image(ctx, image);
    fz_drop_buffer(ctx, buffer);
    fz_drop_context(ctx);
    return samples;
}

// OpenJPEG encoding the whole image in one go, with the encoder's parameters: how images were
// encoded before they were worked through in strips.
struct Written
{
    // Stands in for a file in memory, with a position that can move back over bytes already
    // written.
    std::vector<unsigned char> bytes;
    // Where the next write goes, which is not the end of bytes after a seek back.
    std::size_t at = 0;
};

// The reference for images of one strip. The bytes are compared exactly, so a change to the strip
// encoder's OpenJPEG settings has to be made here as well.
std::vector<unsigned char> EncodeWhole(const Jpeg2000Layout& layout,
                                       const std::vector<unsigned char>& samples, int quality)
{
    const int components = layout.Components();
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(components));
    for (opj_image_cmptparm_t& p : parameters)
    {
        // Leaves the offsets at 0 and the samples unsigned; a step of 1 both ways then means no
        // subsampling.
        std::memset(&p, 0, sizeof(p));
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(layout.width);
        p.h = static_cast<OPJ_UINT32>(layout.height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components), parameters.data(),
                                          layout.colourComponents == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    // opj_image_create does not set the image's extent from the component sizes, so its far corner
    // is set here; the near one stays at 0, 0.
    image->x1 = static_cast<OPJ_UINT32>(layout.width);
    image->y1 = static_cast<OPJ_UINT32>(layout.height);
    if (layout.alpha)
        image->comps[components - 1].alpha = 1;
    // OpenJPEG keeps a plane for each component, so the interleaved samples are taken apart. With
    // three components sample 7 goes to component 1, pixel 2.
    for (std::size_t i = 0; i < samples.size(); ++i)
        image->comps[i % components].data[i / components] = samples[i];
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    // When the quality is not passed on, OpenJPEG's default settings stay as they are.
    if (media::QualityIsPassedOn(quality))
    {
        settings.tcp_numlayers = 1;
        // The rate is a compression ratio: quality 50 asks for 2 to 1, quality 2 for 50 to 1.
        settings.tcp_rates[0] = 100.0f / static_cast<float>(quality);
        settings.cp_disto_alloc = 1;
    }
    // Each further resolution halves the image, so their number is cut until the shorter side can
    // be halved that often. From the default of 6, a side of 30 gives 5 (16 fits, 32 does not) and
    // a side of 3 gives 2.
    while (settings.numresolution > 1 &&
           (1 << (settings.numresolution - 1)) > std::min(layout.width, layout.height))
        --settings.numresolution;
    // The colour transform works on the first three components, so a fourth, the alpha, is left
    // out of it.
    if (components >= 3)
        settings.tcp_mct = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_setup_encoder(codec, &settings, image);
    Written written;
    // OPJ_FALSE makes it a stream for output.
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // No function to free the data, as written is a local variable that outlives the stream.
    opj_stream_set_user_data(stream, &written, nullptr);
    opj_stream_set_write_function(stream,
                                  [](void* data, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T
                                  {
                                      auto* w = static_cast<Written*>(user);
                                      // Grows only past the end: after a seek back the write
                                      // replaces bytes, as when OpenJPEG fills in the length of a
                                      // box once it is known.
                                      if (w->at + n > w->bytes.size())
                                          w->bytes.resize(w->at + n);
                                      std::memcpy(w->bytes.data() + w->at, data, n);
                                      w->at += n;
                                      return n;
                                  });
    opj_stream_set_skip_function(stream,
                                 [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T
                                 {
                                     auto* w = static_cast<Written*>(user);
                                     // Moves on from the current position, and any gap this leaves
                                     // at the end is filled with zeros.
                                     w->at += static_cast<std::size_t>(n);
                                     w->bytes.resize(std::max(w->bytes.size(), w->at));
                                     return n;
                                 });
    opj_stream_set_seek_function(stream,
                                 [](OPJ_OFF_T to, void* user) -> OPJ_BOOL
                                 {
                                     auto* w = static_cast<Written*>(user);
                                     // The target counts from the start of the stream, unlike the
                                     // skip above.
                                     w->at = static_cast<std::size_t>(to);
                                     w->bytes.resize(std::max(w->bytes.size(), w->at));
                                     return OPJ_TRUE;
                                 });
    // The three steps must run in this order, and the first failure skips the rest.
    const bool encoded = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                         opj_end_compress(codec, stream);
    // Freed before the result is looked at, so that a failed encoding leaks nothing when it
    // throws.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!encoded)
        throw std::runtime_error("OpenJPEG could not encode the image whole");
    return written.bytes;
}

// Shows RowsPerStrip() and not the layout's field, so a failure message gives the strip height
// really used.
std::string Name(const Jpeg2000Layout& l)
{
    return std::to_string(l.width) + "x" + std::to_string(l.height) + "x" + std::to_string(l.Components()) +
           " in strips of " + std::to_string(l.RowsPerStrip());
}
} // namespace

TEST(Jpeg2000StripEncoder, LosslessStripsDecodeToTheSamplesTheyWereMadeFrom)
{
    // The first layout makes five strips, four of 64 rows and one of 44. The fifth has a single
    // row and so a single strip.
    const Jpeg2000Layout layouts[] = {
        {100, 300, 1, false, 64},  {257, 130, 3, false, 64}, // the last strip two rows
        {64, 200, 3, true, 32},    {1, 200, 3, false, 64},   // one pixel wide
        {300, 1, 1, false, 64},    {333, 333, 3, false, 128},
        {320, 300, 3, false, 192}, // fewer rows left than a strip holds
    };
    for (const Jpeg2000Layout& layout : layouts)
    {
        const std::vector<unsigned char> samples = Samples(layout);
        // Both ends of the scale must be lossless: 0 as well as 100.
        for (const int quality : {0, 100})
        {
            int components = 0;
            const std::vector<unsigned char> decoded =
                Decode(EncodeInStrips(layout, samples, quality), &components);
            // Checked first, since with another number of components the samples would not line
            // up.
            ASSERT_EQ(components, layout.Components()) << Name(layout);
            EXPECT_TRUE(decoded == samples) << Name(layout) << " at quality " << quality;
        }
    }
}

// One strip results where the layout gives 0 for its rows per strip, or more rows than the image
// has, as 64 for 30 rows.
TEST(Jpeg2000StripEncoder, AnImageOfOneStripIsEncodedAsItIsWhole)
{
    const Jpeg2000Layout layouts[] = {
        {625, 416, 3, false, 0}, {100, 50, 1, false, 0}, {30, 30, 3, true, 64}, {3, 200, 1, false, 0}};
    for (const Jpeg2000Layout& layout : layouts)
    {
        const std::vector<unsigned char> samples = Samples(layout);
        // Takes in lossy qualities too, so the rate settings have to match and not just the
        // samples.
        for (const int quality : {0, 2, 50, 100})
            EXPECT_TRUE(EncodeInStrips(layout, samples, quality) == EncodeWhole(layout, samples, quality))
                << Name(layout) << " at quality " << quality;
    }
}

TEST(Jpeg2000StripEncoder, LossyStripsLookLikeTheirSamples)
{
    const Jpeg2000Layout layout{500, 400, 3, false, 64};
    std::vector<unsigned char> samples(static_cast<std::size_t>(500) * 400 * 3);
    // A diagonal ramp: i / 3 % 500 is the column and i / 1500 the row, with each channel 40 above
    // the one before. Column 100, row 20 gives 30, 70, 110. Where column and row add up to 704
    // blue passes 255 and wraps to 0, which puts a sharp edge in the picture.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>((i / 3 % 500 + i / 1500) / 4 + (i % 3) * 40);
    int components = 0;
    const std::vector<unsigned char> decoded = Decode(EncodeInStrips(layout, samples, 10), &components);
    // An assertion, as the loop below reads both vectors by the same index.
    ASSERT_EQ(decoded.size(), samples.size());
    double difference = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        difference += std::abs(int(decoded[i]) - int(samples[i]));
    // The mean error per sample must stay under 2 of 255 levels.
    EXPECT_LT(difference / static_cast<double>(samples.size()), 2.0);
}

TEST(Jpeg2000StripEncoder, StripsOutOfStepAreRefused)
{
    // 100 rows in strips of 64 make two strips, of 64 and 36 rows.
    const Jpeg2000Layout layout{40, 100, 1, false, 64};
    const std::vector<unsigned char> samples = Samples(layout);
    {
        Jpeg2000StripEncoder encoder(layout, 0);
        // The first of two strips, so Finish must refuse to make a file with rows missing.
        encoder.Write(samples.data(), 40);
        EXPECT_THROW(encoder.Finish(), std::runtime_error);
    }
    Jpeg2000StripEncoder encoder(layout, 0);
    encoder.Write(samples.data(), 40);
    encoder.Write(samples.data() + 64 * 40, 40);
    // The image is complete after two strips, so a third is refused. The refusal must leave the
    // encoder usable, as Finish still has to return the file.
    EXPECT_THROW(encoder.Write(samples.data(), 40), std::runtime_error);
    EXPECT_FALSE(encoder.Finish().empty());
    // A width of 0 is refused on construction, before any strip is written.
    EXPECT_THROW(Jpeg2000StripEncoder(Jpeg2000Layout{0, 10, 1, false, 0}, 0), std::runtime_error);
}
