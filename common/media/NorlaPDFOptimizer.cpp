#include "common/media/NorlaPDFOptimizer.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/media/Jpeg2000Encoder.h"
#include "common/media/MuPdfSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <system_error>
#include <thread>

// MuPDF 1.21 builds this but leaves it out of its public headers.
extern "C" fz_pixmap* fz_scale_pixmap(fz_context* ctx, fz_pixmap* src, float x, float y, float w, float h,
                                      const fz_irect* clip);

namespace fs = std::filesystem;
using namespace media;

namespace
{
// The device that only watches where images are drawn.
struct PlacementDevice
{
    fz_device base;
    NorlaPDFOptimizer* owner;
};

void OnFillImage(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm, float, fz_color_params)
{
    reinterpret_cast<PlacementDevice*>(device)->owner->RecordImageResolution(image, ctm.a, ctm.b, ctm.c,
                                                                             ctm.d);
}

void OnFillImageMask(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm, fz_colorspace*,
                     const float*, float, fz_color_params)
{
    reinterpret_cast<PlacementDevice*>(device)->owner->RecordImageResolution(image, ctm.a, ctm.b, ctm.c,
                                                                             ctm.d);
}

void OnClipImageMask(fz_context*, fz_device* device, fz_image* image, fz_matrix ctm, fz_rect)
{
    reinterpret_cast<PlacementDevice*>(device)->owner->RecordImageResolution(image, ctm.a, ctm.b, ctm.c,
                                                                             ctm.d);
}

// Pixels per inch along one side: pixels over the placed length in points, truncated; none for a
// placement of no size.
std::optional<int32_t> PixelsPerInch(int pixels, float a, float b)
{
    const float placed = std::sqrt(a * a + b * b);
    if (!std::isfinite(placed) || placed <= 0.0f)
        return std::nullopt;
    const float perInch = (static_cast<float>(pixels) * 72.0f) / placed;
    if (!std::isfinite(perInch))
        return std::nullopt;
    return static_cast<int32_t>(
        std::min(perInch, static_cast<float>(std::numeric_limits<int32_t>::max() / 2)));
}

// The pixmap an image is re-encoded from: gray stays gray, anything else becomes device RGB.
struct TargetForm
{
    bool gray = false;
};

// JPEG 2000 encoding takes most of the time: two images are encoded side by side, each on a
// thread of its own, while the next one is decoded and downsampled here. Each encoding holds a
// downsampled pixmap and the codec's working copy, so this also bounds the memory whatever the
// page count; with three, their peaks met by chance more often the more pages there were.
// (Threads within one encoding gain less: much of the codec's work is serial.) A machine with
// one core runs one.
std::size_t EncodingsInFlight()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 2);
}
} // namespace

// The pixmap stays alive on the calling thread until the encoding that reads it is done.
struct NorlaPDFOptimizer::PendingImage
{
    PendingImage(fz_context* ctx, pdf_obj* object) : ref(ctx, pdf_keep_obj(ctx, object)), pixmap(ctx) {}

    ObjRef ref;
    PixmapRef pixmap;
    TargetForm form;
    int64_t width = 0;
    int64_t height = 0;
    // Last, so that it is destroyed first: its destructor waits for the encoding.
    std::future<std::vector<unsigned char>> encoded;
};

NorlaPDFOptimizer::NorlaPDFOptimizer(int32_t targetResolution, int32_t quality)
    : context_(NewMuPdfContext()), targetResolution_(targetResolution), quality_(quality)
{
}

NorlaPDFOptimizer::~NorlaPDFOptimizer()
{
    ClearResolutions();
    pdf_drop_document(context_, document_);
    fz_drop_context(context_);
}

void NorlaPDFOptimizer::ClearResolutions()
{
    for (auto& [image, resolution] : resolutions_)
        fz_drop_image(context_, image);
    resolutions_.clear();
}

bool NorlaPDFOptimizer::Open(const std::wstring& sourcePath)
{
    ClearResolutions();
    pdf_drop_document(context_, document_);
    document_ = nullptr;
    if (context_ == nullptr)
        return false;
    CLocaleScope cLocale;
    sourcePath_ = sourcePath;
    std::error_code error;
    const fs::path path = WideToPath(sourcePath);
    if (!fs::is_regular_file(path, error))
        return false;
    const std::string utf8 = MuPdfPath(path);
    try
    {
        MuPdfCall(context_, [&] { document_ = pdf_open_document(context_, utf8.c_str()); });
    }
    catch (const MuPdfError& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Cannot open {} for optimising: {}", path.string(),
                                     e.what());
        return false;
    }
    return document_ != nullptr;
}

void NorlaPDFOptimizer::RecordImageResolution(fz_image* image, float a, float b, float c, float d)
{
    if (image == nullptr)
        return;
    const auto x = PixelsPerInch(image->w, a, b);
    const auto y = PixelsPerInch(image->h, c, d);
    if (!x || !y)
        return;
    auto found = resolutions_.find(image);
    if (found == resolutions_.end())
    {
        resolutions_.emplace(fz_keep_image(context_, image), Resolution{*x, *y});
        return;
    }
    if (*x < found->second.x || *y < found->second.y)
        found->second = Resolution{*x, *y};
}

void NorlaPDFOptimizer::RecordPlacements()
{
    fz_context* ctx = context_;
    int pageCount = 0;
    DeviceRef device(ctx);
    MuPdfCall(ctx,
              [&]
              {
                  pageCount = pdf_count_pages(ctx, document_);
                  auto* watcher = fz_new_derived_device(ctx, PlacementDevice);
                  watcher->owner = this;
                  watcher->base.fill_image = OnFillImage;
                  watcher->base.fill_image_mask = OnFillImageMask;
                  watcher->base.clip_image_mask = OnClipImageMask;
                  device.reset(&watcher->base);
              });
    for (int i = 0; i < pageCount; ++i)
    {
        PageRef page(ctx);
        MuPdfCall(ctx,
                  [&]
                  {
                      page.reset(fz_load_page(ctx, &document_->super, i));
                      fz_run_page(ctx, page.get(), device.get(), fz_identity, nullptr);
                  });
    }
    MuPdfCall(ctx, [&] { fz_close_device(ctx, device.get()); });
}

void NorlaPDFOptimizer::RecompressImages()
{
    fz_context* ctx = context_;
    int objectCount = 0;
    MuPdfCall(ctx, [&] { objectCount = pdf_xref_len(ctx, document_); });
    PendingImages pending;
    for (int number = 1; number < objectCount; ++number)
    {
        bool isImage = false;
        ObjRef ref(ctx);
        MuPdfCall(ctx,
                  [&]
                  {
                      ref.reset(pdf_new_indirect(ctx, document_, number, 0));
                      isImage =
                          pdf_is_stream(ctx, ref.get()) &&
                          pdf_name_eq(ctx, pdf_dict_get(ctx, ref.get(), PDF_NAME(Subtype)), PDF_NAME(Image));
                  });
        if (isImage)
            RecompressImageObject(number, pending);
    }
    for (; !pending.empty(); pending.pop_front())
        FinishImage(*pending.front());
}

void NorlaPDFOptimizer::RecompressImageObject(int number, PendingImages& pending)
{
    fz_context* ctx = context_;
    ObjRef ref(ctx);
    ImageRef image(ctx);
    pdf_obj* dict = nullptr;
    MuPdfCall(ctx,
              [&]
              {
                  ref.reset(pdf_new_indirect(ctx, document_, number, 0));
                  dict = pdf_resolve_indirect(ctx, ref.get());
                  image.reset(pdf_load_image(ctx, document_, ref.get()));
              });
    if (fz_image* mask = image->mask)
    {
        // A soft mask has no colour space of its own; it is re-encoded as gray.
        fz_colorspace* own = mask->colorspace;
        if (own == nullptr)
            mask->colorspace = fz_device_gray(ctx);
        struct Restore
        {
            fz_image* mask;
            fz_colorspace* own;
            ~Restore() { mask->colorspace = own; }
        } restore{mask, own};
        pdf_obj* maskRef = nullptr;
        MuPdfCall(ctx,
                  [&]
                  {
                      maskRef = pdf_dict_get(ctx, dict, PDF_NAME(SMask));
                      if (!pdf_is_dict(ctx, maskRef))
                          maskRef = pdf_dict_get(ctx, dict, PDF_NAME(Mask));
                      if (!pdf_is_dict(ctx, maskRef) || !pdf_is_indirect(ctx, maskRef))
                          maskRef = nullptr;
                  });
        if (maskRef != nullptr)
            ReencodeImage(maskRef, mask, image.get(), pending);
    }
    if (image->bpc == 8)
        ReencodeImage(ref.get(), image.get(), image.get(), pending);
}

void NorlaPDFOptimizer::ReencodeImage(pdf_obj* ref, fz_image* image, fz_image* judgedBy,
                                      PendingImages& pending)
{
    const auto found = resolutions_.find(judgedBy);
    if (found == resolutions_.end() || targetResolution_ <= 0)
        return;
    const int32_t lowest = std::min(found->second.x, found->second.y);
    if (lowest <= 0 || targetResolution_ >= lowest)
        return;

    fz_context* ctx = context_;
    auto job = std::make_unique<PendingImage>(ctx, ref);
    PixmapRef& pixmap = job->pixmap;
    bool hasColourSpace = false;
    TargetForm& form = job->form;
    MuPdfCall(ctx,
              [&]
              {
                  pixmap.reset(fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr));
                  fz_colorspace* space = fz_pixmap_colorspace(ctx, pixmap.get());
                  hasColourSpace = space != nullptr;
                  if (!hasColourSpace)
                      return;
                  form.gray = fz_colorspace_is_gray(ctx, space);
                  if (!form.gray && space != fz_device_rgb(ctx))
                      pixmap.reset(fz_convert_pixmap(ctx, pixmap.get(), fz_device_rgb(ctx), nullptr, nullptr,
                                                     fz_default_color_params, 1));
              });
    if (!hasColourSpace)
        return;
    const int64_t width = std::max<int64_t>(1, int64_t{targetResolution_} * pixmap->w / lowest);
    const int64_t height = std::max<int64_t>(1, int64_t{targetResolution_} * pixmap->h / lowest);
    MuPdfCall(ctx,
              [&]
              {
                  fz_pixmap* scaled = fz_scale_pixmap(
                      ctx, pixmap.get(), static_cast<float>(pixmap->x), static_cast<float>(pixmap->y),
                      static_cast<float>(width), static_cast<float>(height), nullptr);
                  if (scaled == nullptr)
                      fz_throw(ctx, FZ_ERROR_GENERIC, "cannot scale image to %dx%d", int(width), int(height));
                  pixmap.reset(scaled);
              });
    job->width = width;
    job->height = height;

    // The encoder reads the pixmap's samples only; MuPDF itself stays on this thread.
    Jpeg2000Input input;
    input.width = pixmap->w;
    input.height = pixmap->h;
    input.colourComponents = form.gray ? 1 : 3;
    input.alpha = pixmap->alpha != 0;
    input.samples = pixmap->samples;
    input.stride = pixmap->stride;
    job->encoded = std::async(std::launch::async,
                              [input, quality = quality_] { return EncodeJpeg2000(input, quality); });
    pending.push_back(std::move(job));
    static const std::size_t inFlight = EncodingsInFlight();
    for (; pending.size() > inFlight; pending.pop_front())
        FinishImage(*pending.front());
}

void NorlaPDFOptimizer::FinishImage(PendingImage& done)
{
    std::vector<unsigned char> encoded;
    try
    {
        encoded = done.encoded.get();
    }
    catch (const std::exception& e)
    {
        throw MuPdfError(std::string("JPEG 2000 error: ") + e.what());
    }
    done.pixmap.reset();
#ifdef __GLIBC__
    // The encoders' working memory and the pixmaps were freed on several threads' heaps; handing
    // the free pages back keeps the footprint from creeping with the page count.
    malloc_trim(0);
#endif

    fz_context* ctx = context_;
    BufferRef buffer(ctx);
    MuPdfCall(ctx,
              [&]
              {
                  pdf_obj* ref = done.ref.get();
                  pdf_obj* dict = pdf_resolve_indirect(ctx, ref);
                  buffer.reset(fz_new_buffer_from_copied_data(ctx, encoded.data(), encoded.size()));
                  pdf_dict_del(ctx, dict, PDF_NAME(Decode));
                  // Parameters of the old filter would be read as the new one's.
                  pdf_dict_del(ctx, dict, PDF_NAME(DecodeParms));
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Width), done.width);
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Height), done.height);
                  pdf_dict_put(ctx, dict, PDF_NAME(ColorSpace),
                               done.form.gray ? PDF_NAME(DeviceGray) : PDF_NAME(DeviceRGB));
                  pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(JPXDecode));
                  pdf_dict_put_int(ctx, dict, PDF_NAME(BitsPerComponent), 8);
                  pdf_update_stream(ctx, document_, ref, buffer.get(), 1);
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Length), static_cast<int64_t>(encoded.size()));
              });
}

void NorlaPDFOptimizer::Save(const std::string& utf8Path)
{
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    options.do_garbage = 3;
    MuPdfCall(context_, [&] { pdf_save_document(context_, document_, utf8Path.c_str(), &options); });
}

namespace
{
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}
} // namespace

bool NorlaPDFOptimizer::Optimize(const std::wstring& outputPath)
{
    if (document_ == nullptr)
        return false;
    const fs::path output = WideToPath(outputPath);
    if (SameFile(output, WideToPath(sourcePath_)))
    {
        Logger::Instance().LogFormat(Logger::Warn, "Refusing to optimise {} onto itself", output.string());
        return false;
    }
    // Written under another name first, so that a failed run leaves no half-written copy.
    fs::path partial = output;
    partial += ".part";
    CLocaleScope cLocale;
    std::error_code ignored;
    try
    {
        ClearResolutions();
        RecordPlacements();
        RecompressImages();
        Save(MuPdfPath(partial));
        fs::rename(partial, output);
        ClearResolutions();
        return true;
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Optimising {} failed: {}", WideToUtf8(sourcePath_),
                                     e.what());
    }
    ClearResolutions();
    fs::remove(partial, ignored);
    return false;
}

bool OptimizePdfCopy(const std::wstring& source, const std::wstring& target, int resolution, int quality)
{
    NorlaPDFOptimizer optimizer(resolution, quality);
    return optimizer.Open(source) && optimizer.Optimize(target);
}
