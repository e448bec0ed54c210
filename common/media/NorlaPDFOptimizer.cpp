#include "common/media/NorlaPDFOptimizer.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/media/ImageReencoder.h"
#include "common/media/ImageRows.h"
#include "common/media/MemoryBudget.h"
#include "common/media/MuPdfSupport.h"
#include "common/media/StreamSpill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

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

// Images re-encoded side by side, each on a thread of its own. Most of an image's time is spent
// encoding it, and much of the codec's work is serial, so images rather than threads within one
// are what runs in parallel. Four at once kept the time within twice Ghostscript's on a machine
// loaded by other work; a machine with one core runs one. The memory bound below decides how many
// of a document's images fit at once.
std::size_t EncodingsInFlight()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 4);
}

// What the re-encodings hold together at most: each takes its estimated share (a few megabytes
// for an image streamed a strip at a time; the whole decoded image besides for one that cannot
// be streamed, which may then run alone).
constexpr std::size_t kReencodingMemory = 32u * 1024u * 1024u;

// The optimiser's resource store: what the pages and the re-encodings load (fonts, images with
// their compressed data, images decoded whole) goes once nothing uses it and the store is past
// this bound, rather than piling up with the page count.
constexpr std::size_t kStoreLimit = 32u * 1024u * 1024u;

// What an encoding thread is handed: its own context, where the image's rows come from (the
// compressed stream of the image it keeps, or the image decoded whole beforehand), the size it is
// scaled to and its share of the memory bound. It runs and lets go of all of it on that thread.
struct Reencoding
{
    ContextRef ctx{nullptr, fz_drop_context};
    fz_image* image = nullptr;
    fz_compressed_buffer* buffer = nullptr;
    fz_colorspace* samples = nullptr;
    fz_pixmap* decoded = nullptr;
    int width = 0;
    int height = 0;
    int quality = 0;
    MemoryBudget::Lease lease;

    Reencoding() = default;
    Reencoding(const Reencoding&) = delete;
    Reencoding& operator=(const Reencoding&) = delete;
    ~Reencoding()
    {
        if (ctx)
        {
            fz_drop_pixmap(ctx.get(), decoded);
            fz_drop_image(ctx.get(), image);
        }
    }

    std::vector<unsigned char> Run()
    {
        CLocaleScope cLocale;
        std::unique_ptr<ImageRows> rows;
        if (decoded != nullptr)
            rows = std::make_unique<DecodedImageRows>(ctx.get(), decoded);
        else
            rows = std::make_unique<StreamedImageRows>(ctx.get(), buffer, image->w, image->h, samples);
        return ReencodeImage(ctx.get(), *rows, width, height, quality);
    }
};
} // namespace

struct NorlaPDFOptimizer::PendingImage
{
    PendingImage(fz_context* ctx, pdf_obj* object) : ref(ctx, pdf_keep_obj(ctx, object)), stream(ctx) {}

    ObjRef ref;
    bool gray = false;
    int64_t width = 0;
    int64_t height = 0;
    // Once encoded: the new stream.
    BufferRef stream;
    // Last, so that it is destroyed first: its destructor waits for the encoding.
    std::future<std::vector<unsigned char>> encoded;
};

NorlaPDFOptimizer::NorlaPDFOptimizer(int32_t targetResolution, int32_t quality)
    : locks_(std::make_unique<MuPdfLocks>()), budget_(std::make_unique<MemoryBudget>(kReencodingMemory)),
      context_(NewMuPdfContext(kStoreLimit, locks_.get())), targetResolution_(targetResolution),
      quality_(quality)
{
}

NorlaPDFOptimizer::~NorlaPDFOptimizer()
{
    ClearPlacements();
    pdf_drop_document(context_, document_);
    spill_.reset();
    fz_drop_context(context_);
}

bool NorlaPDFOptimizer::Open(const std::wstring& sourcePath)
{
    ClearPlacements();
    pdf_drop_document(context_, document_);
    document_ = nullptr;
    spill_ = std::make_unique<StreamSpill>();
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

namespace
{
// An image placed several times is judged by its lowest-resolution placement, as judged this way.
void Lower(NorlaPDFOptimizer::Resolution& kept, const NorlaPDFOptimizer::Resolution& placement)
{
    if (placement.x < kept.x || placement.y < kept.y)
        kept = placement;
}

// Whether object number is an image XObject: a stream of the subtype Image.
bool IsImageObject(fz_context* ctx, pdf_document* document, int number, ObjRef& ref)
{
    bool isImage = false;
    MuPdfCall(ctx,
              [&]
              {
                  ref.reset(pdf_new_indirect(ctx, document, number, 0));
                  isImage =
                      pdf_is_stream(ctx, ref.get()) &&
                      pdf_name_eq(ctx, pdf_dict_get(ctx, ref.get(), PDF_NAME(Subtype)), PDF_NAME(Image));
              });
    return isImage;
}
} // namespace

void NorlaPDFOptimizer::RecordImageResolution(fz_image* image, float a, float b, float c, float d)
{
    if (image == nullptr)
        return;
    const auto x = PixelsPerInch(image->w, a, b);
    const auto y = PixelsPerInch(image->h, c, d);
    if (!x || !y)
        return;
    // The page loaded the image through the store, under the object it came from, and holds it
    // while it is drawn. The last one found is kept, so that an image drawn over and over (a
    // pattern's tile) is looked for once. (Called from MuPDF's interpreter: nothing here throws.)
    if (image != lastImage_)
    {
        fz_drop_image(context_, std::exchange(lastImage_, nullptr));
        for (const auto& [number, object] : imageObjects_)
        {
            fz_image* stored = static_cast<fz_image*>(pdf_find_item(context_, fz_drop_image_imp, object));
            if (stored == image)
            {
                lastImage_ = stored;
                lastNumber_ = number;
                break;
            }
            fz_drop_image(context_, stored);
        }
        if (lastImage_ == nullptr)
            return;
    }
    if (const auto [kept, added] = placed_.emplace(lastNumber_, Resolution{*x, *y}); !added)
        Lower(kept->second, Resolution{*x, *y});
}

NorlaPDFOptimizer::PlacedImages NorlaPDFOptimizer::RecordPlacements()
{
    ClearPlacements();
    placed_.clear();
    fz_context* ctx = context_;
    int objectCount = 0;
    int pageCount = 0;
    DeviceRef device(ctx);
    MuPdfCall(ctx,
              [&]
              {
                  objectCount = pdf_xref_len(ctx, document_);
                  pageCount = pdf_count_pages(ctx, document_);
                  auto* watcher = fz_new_derived_device(ctx, PlacementDevice);
                  watcher->owner = this;
                  watcher->base.fill_image = OnFillImage;
                  watcher->base.fill_image_mask = OnFillImageMask;
                  watcher->base.clip_image_mask = OnClipImageMask;
                  device.reset(&watcher->base);
              });
    for (int number = 1; number < objectCount; ++number)
    {
        ObjRef ref(ctx);
        if (IsImageObject(ctx, document_, number, ref))
            imageObjects_.emplace_back(number, pdf_keep_obj(ctx, ref.get()));
    }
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
    ClearPlacements();
    return std::exchange(placed_, {});
}

void NorlaPDFOptimizer::ClearPlacements()
{
    for (const auto& [number, object] : imageObjects_)
        pdf_drop_obj(context_, object);
    imageObjects_.clear();
    fz_drop_image(context_, std::exchange(lastImage_, nullptr));
}

void NorlaPDFOptimizer::RecompressImages(const PlacedImages& placed)
{
    Batch batch;
    for (const auto& [number, resolution] : placed)
        RecompressImageObject(number, resolution, batch);
    while (!batch.running.empty())
        FinishOldest(batch);
    for (const std::unique_ptr<PendingImage>& done : batch.done)
        WriteImage(*done);
}

void NorlaPDFOptimizer::RecompressImageObject(int number, const Resolution& placed, Batch& batch)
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
        // A soft mask without a colour space of its own is re-encoded as gray.
        if (maskRef != nullptr)
            ReencodeImage(maskRef, mask, mask->colorspace != nullptr ? mask->colorspace : fz_device_gray(ctx),
                          placed, batch);
    }
    if (image->bpc == 8)
        ReencodeImage(ref.get(), image.get(), image->colorspace, placed, batch);
}

void NorlaPDFOptimizer::ReencodeImage(pdf_obj* ref, fz_image* image, fz_colorspace* samples,
                                      const Resolution& placed, Batch& batch)
{
    if (targetResolution_ <= 0)
        return;
    const int32_t lowest = std::min(placed.x, placed.y);
    if (lowest <= 0 || targetResolution_ >= lowest)
        return;

    fz_context* ctx = context_;
    static const std::size_t inFlight = EncodingsInFlight();
    while (batch.running.size() >= inFlight)
        FinishOldest(batch);

    auto job = std::make_unique<Reencoding>();
    job->ctx.reset(CloneMuPdfContext(ctx));
    if (!job->ctx)
        throw MuPdfError("no MuPDF context for an encoding thread");
    job->quality = quality_;
    ReencodeSize size;
    if (CanStreamImage(ctx, image, samples))
    {
        job->image = fz_keep_image(ctx, image);
        job->buffer = fz_compressed_image_buffer(ctx, image);
        job->samples = samples;
        size.sourceWidth = image->w;
        size.sourceHeight = image->h;
        size.sourceComponents = image->n;
        size.components = EncodedGray(ctx, samples) ? 1 : 3;
        size.streamed = true;
    }
    else
    {
        size.sourceWidth = image->w;
        size.sourceHeight = image->h;
        size.sourceComponents = image->n + 1;
        size.components = size.sourceComponents;
    }
    size.width = static_cast<int>(std::max<int64_t>(1, int64_t{targetResolution_} * image->w / lowest));
    size.height = static_cast<int>(std::max<int64_t>(1, int64_t{targetResolution_} * image->h / lowest));
    size.imageBytes = fz_image_size(ctx, image);
    job->lease = budget_->Acquire(ReencodeWorkingBytes(size));

    bool gray = EncodedGray(ctx, samples);
    if (!size.streamed)
    {
        // Decoded whole here, where the image may be lent the colour space it is read in.
        PixmapRef pixmap(ctx);
        bool hasColourSpace = false;
        fz_colorspace* own = image->colorspace;
        image->colorspace = samples;
        struct Restore
        {
            fz_image* image;
            fz_colorspace* own;
            ~Restore() { image->colorspace = own; }
        } restore{image, own};
        MuPdfCall(ctx,
                  [&]
                  {
                      pixmap.reset(fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr));
                      fz_colorspace* space = fz_pixmap_colorspace(ctx, pixmap.get());
                      hasColourSpace = space != nullptr;
                      if (!hasColourSpace)
                          return;
                      gray = EncodedGray(ctx, space);
                      if (!gray && space != fz_device_rgb(ctx))
                          pixmap.reset(fz_convert_pixmap(ctx, pixmap.get(), fz_device_rgb(ctx), nullptr,
                                                         nullptr, fz_default_color_params, 1));
                  });
        if (!hasColourSpace)
            return;
        size.width = static_cast<int>(std::max<int64_t>(1, int64_t{targetResolution_} * pixmap->w / lowest));
        size.height = static_cast<int>(std::max<int64_t>(1, int64_t{targetResolution_} * pixmap->h / lowest));
        job->decoded = fz_keep_pixmap(ctx, pixmap.get());
    }
    job->width = size.width;
    job->height = size.height;

    auto done = std::make_unique<PendingImage>(ctx, ref);
    done->gray = gray;
    done->width = size.width;
    done->height = size.height;
    // The thread lets go of its image, its context and its share of the memory itself, so that
    // the next image can start as soon as it is done, before its stream is written here.
    done->encoded = std::async(std::launch::async,
                               [job = std::move(job)]() mutable
                               {
                                   const std::unique_ptr<Reencoding> running = std::move(job);
                                   return running->Run();
                               });
    batch.running.push_back(std::move(done));
}

void NorlaPDFOptimizer::FinishOldest(Batch& batch)
{
    std::unique_ptr<PendingImage> done = std::move(batch.running.front());
    batch.running.pop_front();
    std::vector<unsigned char> encoded;
    try
    {
        encoded = done->encoded.get();
    }
    catch (const std::exception& e)
    {
        throw MuPdfError(std::string("JPEG 2000 error: ") + e.what());
    }
    fz_context* ctx = context_;
    done->stream.reset(spill_->Add(ctx, encoded));
    MuPdfCall(ctx,
              [&]
              {
                  if (done->stream.get() == nullptr)
                      done->stream.reset(fz_new_buffer_from_copied_data(ctx, encoded.data(), encoded.size()));
                  // The image and its compressed data need not wait in the store for another look.
                  pdf_remove_item(ctx, fz_drop_image_imp, done->ref.get());
              });
    batch.done.push_back(std::move(done));
}

void NorlaPDFOptimizer::WriteImage(PendingImage& done)
{
    fz_context* ctx = context_;
    MuPdfCall(ctx,
              [&]
              {
                  pdf_obj* ref = done.ref.get();
                  pdf_obj* dict = pdf_resolve_indirect(ctx, ref);
                  pdf_dict_del(ctx, dict, PDF_NAME(Decode));
                  // Parameters of the old filter would be read as the new one's.
                  pdf_dict_del(ctx, dict, PDF_NAME(DecodeParms));
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Width), done.width);
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Height), done.height);
                  pdf_dict_put(ctx, dict, PDF_NAME(ColorSpace),
                               done.gray ? PDF_NAME(DeviceGray) : PDF_NAME(DeviceRGB));
                  pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(JPXDecode));
                  pdf_dict_put_int(ctx, dict, PDF_NAME(BitsPerComponent), 8);
                  pdf_update_stream(ctx, document_, ref, done.stream.get(), 1);
                  pdf_dict_put_int(ctx, dict, PDF_NAME(Length),
                                   static_cast<int64_t>(fz_buffer_storage(ctx, done.stream.get(), nullptr)));
              });
}

void NorlaPDFOptimizer::Save(const std::string& utf8Path)
{
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    options.do_compress_fonts = 1;
    options.do_garbage = 3;
    // Written through the spill's output, which gives back the new streams' pages as it goes.
    MuPdfRef<fz_output, fz_drop_output> output(context_, spill_->Output(context_, utf8Path.c_str()));
    MuPdfCall(context_,
              [&]
              {
                  pdf_write_document(context_, document_, output.get(), &options);
                  fz_close_output(context_, output.get());
              });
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
        const PlacedImages placed = RecordPlacements();
        // What the pages loaded goes; each image is loaded again when its turn comes.
        fz_empty_store(context_);
        RecompressImages(placed);
        Save(MuPdfPath(partial));
        fs::rename(partial, output);
        return true;
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "Optimising {} failed: {}", WideToUtf8(sourcePath_),
                                     e.what());
    }
    ClearPlacements();
    fs::remove(partial, ignored);
    return false;
}

bool OptimizePdfCopy(const std::wstring& source, const std::wstring& target, int resolution, int quality)
{
    NorlaPDFOptimizer optimizer(resolution, quality);
    return optimizer.Open(source) && optimizer.Optimize(target);
}
