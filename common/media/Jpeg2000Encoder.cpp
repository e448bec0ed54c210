/*
 * Turns interleaved 8-bit rows into a JP2 file held in memory, feeding OpenJPEG one tile for each
 * strip. The constructor builds the image header, the parameters and a stream whose callbacks
 * write to a growing byte buffer, then starts the compression. Each Write spreads one strip over
 * component planes and hands it over as the next tile, so strips must come from the top down.
 * Finish accepts the result only once the expected number of strips is in, closes the codestream
 * and moves the bytes out. EncodeJpeg2000 drives the same steps with a single strip.
 */
#include "common/media/Jpeg2000Encoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace media
{
namespace
{
// A growing buffer that OpenJPEG writes into, seeking back to fill in box lengths.
struct MemoryTarget
{
    std::vector<unsigned char> bytes;
    // Where the next write lands. Each callback leaves it at or before the end of bytes, growing
    // the buffer when needed.
    std::size_t position = 0;
};

// Overwrites in place and grows only past the end: with 100 bytes held, 8 bytes written at
// position 40 leave the size at 100, while 8 at position 96 make it 104.
OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* target = static_cast<MemoryTarget*>(user);
    if (target->position + count > target->bytes.size())
        target->bytes.resize(target->position + count);
    std::memcpy(target->bytes.data() + target->position, buffer, count);
    target->position += count;
    return count;
}

// Moves relative to the current position, backwards for a negative count. A move before the start
// returns -1 and changes nothing; one past the end fills the gap with zeros.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user)
{
    auto* target = static_cast<MemoryTarget*>(user);
    const OPJ_OFF_T next = static_cast<OPJ_OFF_T>(target->position) + count;
    if (next < 0)
        return -1;
    target->position = static_cast<std::size_t>(next);
    if (target->position > target->bytes.size())
        target->bytes.resize(target->position);
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T offset, void* user)
{
    auto* target = static_cast<MemoryTarget*>(user);
    if (offset < 0)
        return OPJ_FALSE;
    target->position = static_cast<std::size_t>(offset);
    if (target->position > target->bytes.size())
        target->bytes.resize(target->position);
    return OPJ_TRUE;
}

struct CodecDeleter
{
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct ImageDeleter
{
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct StreamDeleter
{
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};

// The image's header only: its samples are handed over a strip at a time.
std::unique_ptr<opj_image_t, ImageDeleter> MakeImage(const Jpeg2000Layout& layout)
{
    const int components = layout.Components();
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(components));
    for (opj_image_cmptparm_t& p : parameters)
    {
        std::memset(&p, 0, sizeof(p));
        p.dx = 1;
        p.dy = 1;
        // Full image size, not the strip's: the tile size set in Parameters does the division into
        // strips.
        p.w = static_cast<OPJ_UINT32>(layout.width);
        p.h = static_cast<OPJ_UINT32>(layout.height);
        p.prec = 8;
        p.sgnd = 0;
    }
    const OPJ_COLOR_SPACE space = layout.colourComponents == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB;
    std::unique_ptr<opj_image_t, ImageDeleter> image(
        opj_image_tile_create(static_cast<OPJ_UINT32>(components), parameters.data(), space));
    if (!image)
        throw std::runtime_error("JPEG 2000: no image");
    // opj_image_tile_create fills in the components only, so the image area's far corner is set
    // here; its origin stays at 0,0.
    image->x1 = static_cast<OPJ_UINT32>(layout.width);
    image->y1 = static_cast<OPJ_UINT32>(layout.height);
    if (layout.alpha)
        image->comps[components - 1].alpha = 1;
    return image;
}

opj_cparameters_t Parameters(const Jpeg2000Layout& layout, int quality)
{
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    if (QualityIsPassedOn(quality))
    {
        parameters.tcp_numlayers = 1;
        // The rate is a compression ratio: quality 25 gives 4, about a quarter of the raw size.
        parameters.tcp_rates[0] = 100.0f / static_cast<float>(quality);
        parameters.cp_disto_alloc = 1;
    }
    // Each resolution level halves the image; a small image, or a low strip, has fewer of them.
    const int side = std::min({layout.width, layout.height, layout.RowsPerStrip()});
    // With side 20 and OpenJPEG's default of 6 resolutions, 1 << 5 = 32 is too large and 1 << 4 =
    // 16 fits, so 5 remain.
    while (parameters.numresolution > 1 && (1 << (parameters.numresolution - 1)) > side)
        --parameters.numresolution;
    // The colour transform works on the first three components; gray, with or without alpha, has
    // too few for it.
    if (layout.Components() >= 3)
        parameters.tcp_mct = 1;
    // Tiles as wide as the image and one strip high, starting at 0,0, make a tile's index equal to
    // its strip's, which Write relies on.
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tx0 = 0;
    parameters.cp_ty0 = 0;
    parameters.cp_tdx = layout.width;
    parameters.cp_tdy = layout.RowsPerStrip();
    return parameters;
}
} // namespace

// Members are destroyed in reverse order, so the stream goes before the target it points to. Being
// on the heap, the target also keeps its address for the stream's lifetime.
struct Jpeg2000StripEncoder::Codec
{
    Jpeg2000Layout layout;
    std::unique_ptr<opj_image_t, ImageDeleter> image;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec;
    MemoryTarget target;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream;
    // One strip spread over the components' planes, as OpenJPEG takes a tile.
    std::vector<unsigned char> planes;
    int stripsWritten = 0;
    int strips = 0;
};

Jpeg2000StripEncoder::Jpeg2000StripEncoder(const Jpeg2000Layout& layout, int quality)
    : codec_(std::make_unique<Codec>())
{
    // Must come before the strip count: a height of 0 would make RowsPerStrip 0 and the division
    // below invalid.
    if (layout.width < 1 || layout.height < 1)
        throw std::runtime_error("JPEG 2000: empty image");
    Codec& c = *codec_;
    c.layout = layout;
    // Rounded up: 1000 rows in strips of 256 make 4, the last holding 232.
    c.strips = (layout.height + layout.RowsPerStrip() - 1) / layout.RowsPerStrip();
    c.image = MakeImage(layout);
    opj_cparameters_t parameters = Parameters(layout, quality);
    c.codec.reset(opj_create_compress(OPJ_CODEC_JP2));
    if (!c.codec || !opj_setup_encoder(c.codec.get(), &parameters, c.image.get()))
        throw std::runtime_error("JPEG 2000: encoder set-up failed");
    c.stream.reset(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!c.stream)
        throw std::runtime_error("JPEG 2000: no stream");
    // No free function is given, since the target belongs to Codec.
    opj_stream_set_user_data(c.stream.get(), &c.target, nullptr);
    // Qualified because plain Write would name the member function here.
    opj_stream_set_write_function(c.stream.get(), media::Write);
    opj_stream_set_skip_function(c.stream.get(), Skip);
    opj_stream_set_seek_function(c.stream.get(), Seek);
    if (!opj_start_compress(c.codec.get(), c.image.get(), c.stream.get()))
        throw std::runtime_error("JPEG 2000: encoding failed");
}

Jpeg2000StripEncoder::~Jpeg2000StripEncoder() = default;

void Jpeg2000StripEncoder::Write(const unsigned char* samples, std::ptrdiff_t stride)
{
    Codec& c = *codec_;
    if (c.stripsWritten >= c.strips)
        throw std::runtime_error("JPEG 2000: more strips than the image has");
    const int first = c.stripsWritten * c.layout.RowsPerStrip();
    const int rows = std::min(c.layout.RowsPerStrip(), c.layout.height - first);
    const int components = c.layout.Components();
    const std::size_t width = static_cast<std::size_t>(c.layout.width);
    const std::size_t plane = width * static_cast<std::size_t>(rows);
    // Sized to this strip exactly, as the size is passed on as the tile's length and OpenJPEG
    // refuses one that doesn't match. The plane pointers are taken afterwards because resizing can
    // move the buffer.
    c.planes.resize(plane * static_cast<std::size_t>(components));
    unsigned char* planes[4] = {};
    for (int k = 0; k < components; ++k)
        planes[k] = c.planes.data() + plane * static_cast<std::size_t>(k);
    // One pass over the interleaved samples, each row spread over the planes.
    for (int y = 0; y < rows; ++y)
    {
        // The stride may exceed the row's own bytes; any padding is skipped.
        const unsigned char* row = samples + y * stride;
        const std::size_t offset = static_cast<std::size_t>(y) * width;
        switch (components)
        {
        case 1:
            std::memcpy(planes[0] + offset, row, width);
            break;
        case 3:
            for (std::size_t x = 0; x < width; ++x, row += 3)
            {
                planes[0][offset + x] = row[0];
                planes[1][offset + x] = row[1];
                planes[2][offset + x] = row[2];
            }
            break;
        // Gray with alpha, or RGB with alpha.
        default:
            for (std::size_t x = 0; x < width; ++x, row += components)
                for (int k = 0; k < components; ++k)
                    planes[k][offset + x] = row[k];
        }
    }
    if (!opj_write_tile(c.codec.get(), static_cast<OPJ_UINT32>(c.stripsWritten), c.planes.data(),
                        static_cast<OPJ_UINT32>(c.planes.size()), c.stream.get()))
        throw std::runtime_error("JPEG 2000: encoding failed");
    ++c.stripsWritten;
}

std::vector<unsigned char> Jpeg2000StripEncoder::Finish()
{
    Codec& c = *codec_;
    if (c.stripsWritten != c.strips)
        throw std::runtime_error("JPEG 2000: strips missing");
    if (!opj_end_compress(c.codec.get(), c.stream.get()))
        throw std::runtime_error("JPEG 2000: encoding failed");
    // The encoder is spent after this: the stream is gone and the bytes are moved to the caller.
    c.stream.reset();
    c.target.bytes.resize(std::max(c.target.bytes.size(), c.target.position));
    return std::move(c.target.bytes);
}

std::size_t Jpeg2000StripEncoder::WorkingBytes(const Jpeg2000Layout& layout)
{
    // Per sample of a strip: its plane byte, the codec's 32-bit tile sample, its code-blocks'
    // buffer of as many 32-bit words and the encoded tile's buffer.
    constexpr std::size_t kPerSample = 1 + 4 + 4 + 2;
    // A strip 2000 wide and 256 high in RGB has 1,536,000 samples, so about 16.9 million bytes.
    return static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.RowsPerStrip()) *
           static_cast<std::size_t>(layout.Components()) * kPerSample;
}

std::vector<unsigned char> EncodeJpeg2000(const Jpeg2000Input& input, int quality)
{
    if (input.width < 1 || input.height < 1 || input.samples == nullptr)
        throw std::runtime_error("JPEG 2000: empty image");
    // stripRows stays 0, so one strip covers the full height and a single Write completes the
    // image.
    Jpeg2000Layout layout;
    layout.width = input.width;
    layout.height = input.height;
    layout.colourComponents = input.colourComponents;
    layout.alpha = input.alpha;
    Jpeg2000StripEncoder encoder(layout, quality);
    encoder.Write(input.samples, input.stride);
    return encoder.Finish();
}
} // namespace media
