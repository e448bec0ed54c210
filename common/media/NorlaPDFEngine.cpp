/*
 * Measures and paints the pages of one PDF. Open counts the pages and sizes two parallel vectors
 * with empty slots; GetPage fills a slot the first time its page is asked for, and both measuring
 * and painting go through it. RenderPage replays the recorded display list at the current scale
 * into a bitmap of just the visible part and hands that to JUCE. Page and list pointers are
 * borrowed from the vectors and last until Close, which a new Open runs first.
 */
#include "common/media/NorlaPDFEngine.h"

#include "common/TextConversions.h"
#include "common/media/MuPdfSupport.h"

extern "C"
{
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cmath>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

NorlaPDFEngine::NorlaPDFEngine() : context_(media::NewMuPdfContext()) {}

NorlaPDFEngine::~NorlaPDFEngine()
{
    // Close drops the lists, pages and document through the context, so the context has to go
    // last.
    Close();
    fz_drop_context(context_);
}

fs::path NorlaPDFEngine::FullPath() const
{
    return WideToPath(folder_) / WideToPath(fileName_);
}

bool NorlaPDFEngine::Open(const std::wstring& fileName, bool deleteOnClose)
{
    // Comes before the new name and flag are stored, since Close reads the old ones to decide
    // which file to remove.
    Close();
    deleteOnClose_ = deleteOnClose;
    fileName_ = fileName;
    if (context_ == nullptr)
        return false;
    media::CLocaleScope cLocale;
    const fs::path path = FullPath();
    std::error_code error;
    if (!fs::exists(path, error))
        return false;
    const std::string utf8 = media::MuPdfPath(path);
    fz_context* ctx = context_;
    bool ok = true;
    try
    {
        media::MuPdfCall(ctx,
                         [&]
                         {
                             document_ = pdf_open_document(ctx, utf8.c_str());
                             // Set before the count, which can still throw; the failure path below
                             // resets it, so a later Close does not delete the file.
                             opened_ = true;
                             pageCount_ = pdf_count_pages(ctx, document_);
                         });
        pages_.assign(static_cast<size_t>(pageCount_), nullptr);
        displayLists_.assign(static_cast<size_t>(pageCount_), nullptr);
    }
    catch (const media::MuPdfError&)
    {
        ok = false;
    }
    if (!ok)
    {
        // Nothing usable was opened: the engine stays closed and the file stays where it is.
        pdf_drop_document(ctx, document_);
        document_ = nullptr;
        opened_ = false;
        pageCount_ = 0;
        pages_.clear();
        displayLists_.clear();
    }
    return ok;
}

void NorlaPDFEngine::Close()
{
    // Slots of pages that were never asked for are null, which MuPDF's drop functions accept.
    for (fz_display_list* list : displayLists_)
        fz_drop_display_list(context_, list);
    for (fz_page* page : pages_)
        fz_drop_page(context_, page);
    displayLists_.clear();
    pages_.clear();
    // Dropping the document lets go of its file, which some platforms require before the file can
    // be removed below.
    pdf_drop_document(context_, document_);
    document_ = nullptr;
    pageCount_ = 0;
    if (opened_ && deleteOnClose_)
    {
        std::error_code ignored;
        if (fs::exists(FullPath(), ignored))
            fs::remove(FullPath(), ignored);
    }
    opened_ = false;
}

fz_page* NorlaPDFEngine::GetPage(int32_t pageNumber, fz_display_list** list)
{
    if (list != nullptr)
        *list = nullptr;
    // With three pages, 1 to 3 map to slots 0 to 2, while 0 and 4 are refused.
    if (document_ == nullptr || pageNumber < 1 || pageNumber > static_cast<int32_t>(pages_.size()))
        return nullptr;
    const size_t index = static_cast<size_t>(pageNumber - 1);
    if (pages_[index] == nullptr)
    {
        media::CLocaleScope cLocale;
        fz_context* ctx = context_;
        fz_page* page = nullptr;
        fz_display_list* display = nullptr;
        fz_device* device = nullptr;
        // MuPDF leaves the try block by longjmp, so locals changed inside it are marked; otherwise
        // the cleanup blocks could see stale values.
        fz_var(page);
        fz_var(display);
        fz_var(device);
        fz_try(ctx)
        {
            page = fz_load_page(ctx, &document_->super, pageNumber - 1);
            display = fz_new_display_list(ctx, fz_bound_page(ctx, page));
            device = fz_new_list_device(ctx, display);
            // Recorded unscaled, so a change of scale needs no new interpretation of the page.
            fz_run_page(ctx, page, device, fz_identity, nullptr);
            fz_close_device(ctx, device);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx)
        {
            // The slot stays null after a failure, so the next request tries the page again.
            fz_drop_display_list(ctx, display);
            fz_drop_page(ctx, page);
            return nullptr;
        }
        pages_[index] = page;
        displayLists_[index] = display;
    }
    if (list != nullptr)
        *list = displayLists_[index];
    return pages_[index];
}

void NorlaPDFEngine::GetPageSize(int32_t pageNumber, double& width, double& height)
{
    width = 0;
    height = 0;
    fz_page* page = GetPage(pageNumber);
    if (page == nullptr)
        return;
    fz_context* ctx = context_;
    fz_try(ctx)
    {
        const fz_rect bounds = fz_bound_page(ctx, page);
        width = std::abs(bounds.x1 - bounds.x0);
        height = std::abs(bounds.y1 - bounds.y0);
    }
    fz_catch(ctx)
    {
        width = 0;
        height = 0;
    }
}

void NorlaPDFEngine::SetScale(double sx, double sy)
{
    scaleX_ = sx;
    scaleY_ = sy;
}

void NorlaPDFEngine::GetScaledPageSize(int32_t pageNumber, double& width, double& height)
{
    // A page of 600 x 800 points at a scale of 0.5 gives 300 x 400; one that cannot be had stays 0
    // x 0.
    GetPageSize(pageNumber, width, height);
    width *= scaleX_;
    height *= scaleY_;
}

namespace
{
// MuPDF's pixmap is B, G, R, A in memory: the byte order of JUCE's ARGB pixels.
juce::Image ToJuceImage(fz_context* ctx, fz_pixmap* pixmap)
{
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    // The page is drawn opaque: three samples a pixel, in the order of JUCE's RGB pixels.
    juce::Image image(juce::Image::RGB, width, height, false);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    jassert(pixels.pixelStride == 3 && fz_pixmap_components(ctx, pixmap) == 3);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    // Rows are copied one at a time because the two strides may differ: either side may pad a row
    // beyond its width * 3 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.getLinePointer(y), samples + y * stride, static_cast<size_t>(width) * 3);
    return image;
}
} // namespace

bool NorlaPDFEngine::RenderPage(juce::Graphics& g, int32_t dx, int32_t dy, juce::Rectangle<int> clip,
                                int32_t pageNumber)
{
    fz_display_list* list = nullptr;
    fz_page* page = GetPage(pageNumber, &list);
    if (page == nullptr || list == nullptr)
        return false;
    fz_context* ctx = context_;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    bool drawn = true;
    fz_try(ctx)
    {
        const fz_rect bounds = fz_bound_page(ctx, page);
        const fz_matrix ctm = fz_concat(fz_scale(static_cast<float>(scaleX_), static_cast<float>(scaleY_)),
                                        fz_translate(0, bounds.y0));
        const fz_irect onPage = fz_round_rect(fz_transform_rect(bounds, ctm));
        const fz_irect wanted{clip.getX(), clip.getY(), clip.getRight(), clip.getBottom()};
        // The page is moved to its place in the graphics context, cut to the clip and moved back
        // to page pixels. A 300 x 400 page at (10, 20) covers 10,20 to 310,420; a clip of 0,0 to
        // 100,100 leaves 10,20 to 100,100, so visible is 0,0 to 90,80 and the bitmap 90 x 80,
        // drawn at (10, 20).
        const fz_irect visible =
            fz_translate_irect(fz_intersect_irect(fz_translate_irect(onPage, dx, dy), wanted), -dx, -dy);
        if (visible.x0 < visible.x1 && visible.y0 < visible.y1)
        {
            // The bitmap carries visible as its own position, so the list is replayed with the
            // same matrix whichever part is shown.
            pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), visible, nullptr, 0);
            // A new pixmap's samples are not initialised, and the list paints only the page's own
            // marks.
            fz_clear_pixmap_with_value(ctx, pixmap, 255);
            device = fz_new_draw_device(ctx, fz_identity, pixmap);
            fz_run_display_list(ctx, list, device, ctm, fz_infinite_rect, nullptr);
            fz_close_device(ctx, device);
            const juce::Image image = ToJuceImage(ctx, pixmap);
            juce::Graphics::ScopedSaveState saved(g);
            // JUCE draws images with the context's current opacity; the saved state gives the
            // caller's setting back afterwards.
            g.setOpacity(1.0f);
            g.drawImageAt(image, dx + visible.x0, dy + visible.y0, false);
        }
    }
    fz_always(ctx)
    {
        // Both are still null when nothing was visible, and dropping null does nothing.
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx)
    {
        drawn = false;
    }
    return drawn;
}
