#include "common/media/Jpeg2000Encoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace media
{
namespace
{
// A growing buffer that OpenJPEG writes into, seeking back to fill in box lengths.
struct MemoryTarget
{
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* target = static_cast<MemoryTarget*>(user);
    if (target->position + count > target->bytes.size())
        target->bytes.resize(target->position + count);
    std::memcpy(target->bytes.data() + target->position, buffer, count);
    target->position += count;
    return count;
}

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

std::unique_ptr<opj_image_t, ImageDeleter> MakeImage(const Jpeg2000Input& input)
{
    const int components = input.colourComponents + (input.alpha ? 1 : 0);
    std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(components));
    for (opj_image_cmptparm_t& p : parameters)
    {
        std::memset(&p, 0, sizeof(p));
        p.dx = 1;
        p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(input.width);
        p.h = static_cast<OPJ_UINT32>(input.height);
        p.prec = 8;
        p.sgnd = 0;
    }
    const OPJ_COLOR_SPACE space = input.colourComponents == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB;
    // The planes are allocated here rather than by opj_image_create, which would clear them only
    // for every sample to be written over.
    std::unique_ptr<opj_image_t, ImageDeleter> image(
        opj_image_tile_create(static_cast<OPJ_UINT32>(components), parameters.data(), space));
    if (!image)
        throw std::runtime_error("JPEG 2000: no image");
    image->x1 = static_cast<OPJ_UINT32>(input.width);
    image->y1 = static_cast<OPJ_UINT32>(input.height);
    const std::size_t planeSize =
        static_cast<std::size_t>(input.width) * static_cast<std::size_t>(input.height);
    OPJ_INT32* planes[4] = {};
    for (int c = 0; c < components; ++c)
    {
        image->comps[c].data = static_cast<OPJ_INT32*>(opj_image_data_alloc(planeSize * sizeof(OPJ_INT32)));
        if (image->comps[c].data == nullptr)
            throw std::runtime_error("JPEG 2000: out of memory");
        planes[c] = image->comps[c].data;
    }
    if (input.alpha)
        image->comps[components - 1].alpha = 1;
    // One pass over the interleaved samples, each row spread over the planes.
    for (int y = 0; y < input.height; ++y)
    {
        const unsigned char* row = input.samples + y * input.stride;
        const std::size_t offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(input.width);
        switch (components)
        {
        case 1:
            std::copy(row, row + input.width, planes[0] + offset);
            break;
        case 3:
            for (int x = 0; x < input.width; ++x, row += 3)
            {
                planes[0][offset + x] = row[0];
                planes[1][offset + x] = row[1];
                planes[2][offset + x] = row[2];
            }
            break;
        default:
            for (int x = 0; x < input.width; ++x, row += components)
                for (int c = 0; c < components; ++c)
                    planes[c][offset + x] = row[c];
        }
    }
    return image;
}
} // namespace

std::vector<unsigned char> EncodeJpeg2000(const Jpeg2000Input& input, int quality)
{
    if (input.width < 1 || input.height < 1 || input.samples == nullptr)
        throw std::runtime_error("JPEG 2000: empty image");
    auto image = MakeImage(input);
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    if (QualityIsPassedOn(quality))
    {
        parameters.tcp_numlayers = 1;
        parameters.tcp_rates[0] = 100.0f / static_cast<float>(quality);
        parameters.cp_disto_alloc = 1;
    }
    // Each resolution level halves the image; a small image has fewer of them.
    while (parameters.numresolution > 1 &&
           (1 << (parameters.numresolution - 1)) > std::min(input.width, input.height))
        --parameters.numresolution;
    if (image->numcomps >= 3)
        parameters.tcp_mct = 1;
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec || !opj_setup_encoder(codec.get(), &parameters, image.get()))
        throw std::runtime_error("JPEG 2000: encoder set-up failed");
    MemoryTarget target;
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    opj_stream_set_user_data(stream.get(), &target, nullptr);
    opj_stream_set_write_function(stream.get(), Write);
    opj_stream_set_skip_function(stream.get(), Skip);
    opj_stream_set_seek_function(stream.get(), Seek);
    if (!opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
        throw std::runtime_error("JPEG 2000: encoding failed");
    stream.reset();
    target.bytes.resize(std::max(target.bytes.size(), target.position));
    return std::move(target.bytes);
}
} // namespace media
