#pragma once
// Real PDFs for the media tests and benchmarks, written at run time with MuPDF's PDF output:
// pages with a red square, and images of a chosen colour space, size and placement.

extern "C"
{
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testpdf
{
enum class Colours
{
    Gray,
    Rgb,
    Cmyk,
};

struct Placement
{
    float x = 0, y = 0, width = 0, height = 0; // points, from the top left of the page
};

struct PageImage
{
    int pixelsWide = 0, pixelsHigh = 0;
    Colours colours = Colours::Rgb;
    bool softMask = false;
    std::string jpeg;                  // when not empty, the image is these JPEG bytes as they are
    std::vector<Placement> placements; // the same image object drawn at each
};

struct Page
{
    float width = 612, height = 792;
    std::vector<Placement> redSquares;
    std::vector<PageImage> images;
};

// Samples that do not compress to nothing: a gradient with a little noise.
inline void Paint(fz_context* ctx, fz_pixmap* pixmap)
{
    const int w = fz_pixmap_width(ctx, pixmap), h = fz_pixmap_height(ctx, pixmap);
    const int n = fz_pixmap_components(ctx, pixmap);
    unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
            {
                noise = noise * 1103515245u + 12345u;
                const int base = (x * 255 / std::max(1, w - 1) + c * 60 + y * 128 / std::max(1, h)) % 256;
                samples[y * stride + x * n + c] = static_cast<unsigned char>((base + (noise >> 27)) & 0xFF);
            }
}

inline fz_image* MakeImage(fz_context* ctx, const PageImage& spec)
{
    if (!spec.jpeg.empty())
    {
        fz_buffer* bytes = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(spec.jpeg.data()), spec.jpeg.size());
        fz_image* image = fz_new_image_from_buffer(ctx, bytes);
        fz_drop_buffer(ctx, bytes);
        return image;
    }
    fz_colorspace* space = spec.colours == Colours::Gray   ? fz_device_gray(ctx)
                           : spec.colours == Colours::Cmyk ? fz_device_cmyk(ctx)
                                                           : fz_device_rgb(ctx);
    fz_pixmap* pixmap = fz_new_pixmap(ctx, space, spec.pixelsWide, spec.pixelsHigh, nullptr, 0);
    Paint(ctx, pixmap);
    fz_image* mask = nullptr;
    if (spec.softMask)
    {
        fz_pixmap* maskPixmap =
            fz_new_pixmap(ctx, fz_device_gray(ctx), spec.pixelsWide, spec.pixelsHigh, nullptr, 0);
        Paint(ctx, maskPixmap);
        mask = fz_new_image_from_pixmap(ctx, maskPixmap, nullptr);
        fz_drop_pixmap(ctx, maskPixmap);
    }
    fz_image* image = fz_new_image_from_pixmap(ctx, pixmap, mask);
    fz_drop_image(ctx, mask);
    fz_drop_pixmap(ctx, pixmap);
    return image;
}

// One page's content stream and resources; every placement of an image draws the same object.
inline void AddPage(fz_context* ctx, pdf_document* doc, const Page& page)
{
    pdf_obj* resources = pdf_new_dict(ctx, doc, 1);
    pdf_obj* xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 4);
    fz_buffer* contents = fz_new_buffer(ctx, 256);
    for (const Placement& s : page.redSquares)
        fz_append_printf(ctx, contents, "1 0 0 rg %g %g %g %g re f\n", s.x, page.height - s.y - s.height,
                         s.width, s.height);
    int index = 0;
    for (const PageImage& spec : page.images)
    {
        fz_image* image = MakeImage(ctx, spec);
        pdf_obj* ref = pdf_add_image(ctx, doc, image);
        fz_drop_image(ctx, image);
        const std::string name = "Im" + std::to_string(index++);
        pdf_dict_puts_drop(ctx, xobjects, name.c_str(), ref);
        for (const Placement& p : spec.placements)
            fz_append_printf(ctx, contents, "q %g 0 0 %g %g %g cm /%s Do Q\n", p.width, p.height, p.x,
                             page.height - p.y - p.height, name.c_str());
    }
    pdf_obj* pageObject =
        pdf_add_page(ctx, doc, fz_make_rect(0, 0, page.width, page.height), 0, resources, contents);
    pdf_insert_page(ctx, doc, -1, pageObject);
    pdf_drop_obj(ctx, pageObject);
    pdf_drop_obj(ctx, resources);
    fz_drop_buffer(ctx, contents);
}

// Writes the pages as a PDF; throws std::runtime_error when MuPDF cannot.
inline void WritePdf(const std::filesystem::path& path, const std::vector<Page>& pages)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document* doc = nullptr;
    fz_var(doc);
    bool ok = true;
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        for (const Page& page : pages)
            AddPage(ctx, doc, page);
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        pdf_save_document(ctx, doc, path.string().c_str(), &options);
    }
    fz_always(ctx)
    {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    fz_drop_context(ctx);
    if (!ok)
        throw std::runtime_error("cannot write " + path.string());
}

// A US Letter page with one red square at (x, y), size points wide and high.
inline Page RedSquarePage(float x, float y, float size)
{
    Page page;
    page.redSquares.push_back({x, y, size, size});
    return page;
}
} // namespace testpdf
