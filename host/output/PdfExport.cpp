/*
 * Exports one page as a PDF through MuPDF. ExportPage gathers the page's drawing operations, image
 * bytes and hook paths in C++ containers, then describes them in plain structs that only borrow
 * pointers, so the containers have to live until the MuPDF calls are over. WritePdf draws the page
 * into a temporary file, WriteInfo then appends the document information, and only after both
 * succeed does that file replace the target. MuPDF errors are caught inside these two functions
 * and come back as text in a buffer, which ExportPage turns into a HostError.
 */
#include "host/output/PdfExport.h"

#include "host/kernel/HostError.h"
#include "host/model/Links.h"
#include "host/model/PageContent.h"
#include "host/output/LayoutDrawing.h"
#include "host/text/PinnedFont.h"

#include <cmath>
#include <string>
#include <vector>

extern "C"
{
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace host
{
namespace
{
// Everything the MuPDF calls need, prepared before them: inside fz_try no C++ object with a
// destructor may live, since MuPDF's errors unwind with longjmp.
struct PlainOp
{
    // Says which of the fields below are read: fills and strokes use the rectangle and colour,
    // text uses baseline, size and utf8, images use clip and the image fields.
    DrawOp::Kind kind;
    float x0, y0, x1, y1;
    float clip[4];
    float colour[3];
    float strokeWeight;
    float baseline;
    float size;
    // Borrowed from the DrawOp this was made from.
    const char* utf8;
    // Borrowed from a memory block in ExportPage; null when there are no bytes, and then the image
    // is left out.
    const unsigned char* imageData;
    size_t imageSize;
    // The pixel size to scale down to; 0 keeps the image as it is.
    int targetWidth;
    int targetHeight;
};

// A path painted by a drawing hook: verbs 'm' (move), 'l' (line), 'c' (close), each with its
// point (none for close).
struct PlainPath
{
    const char* verbs;
    // Two floats for each 'm' or 'l' and none for 'c': the verbs "mllc" go with six floats.
    const float* points;
    size_t verbCount;
    float colour[3];
    float lineWidth;
    int fill;
};

// Document information entries: names and texts, both UTF-8.
struct PlainInfo
{
    const char* const* names;
    const char* const* texts;
    size_t count;
};

// Coordinates in this struct's operations and paths start at the page's top left corner, in
// points, with y growing downwards.
struct PlainPage
{
    float width, height;
    const char* fontPath;
    const char* path;
    const char* options;
    const PlainOp* ops;
    size_t count;
    const PlainPath* paths;
    size_t pathCount;
};

// The caller owns the returned image and drops it. On failure nothing is left to drop and the
// error goes on to the caller's fz_catch.
fz_image* LoadImage(fz_context* ctx, const PlainOp& op)
{
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, op.imageData, op.imageSize);
    fz_image* image = nullptr;
    // A local changed inside fz_try and read after a longjmp has no certain value unless fz_var
    // marks it.
    fz_var(image);
    fz_try(ctx) image = fz_new_image_from_buffer(ctx, buffer);
    fz_always(ctx) fz_drop_buffer(ctx, buffer);
    fz_catch(ctx) fz_rethrow(ctx);
    // Kept at full size when no target is set or the target reaches the image's size in both
    // directions. An image of 3000 by 2000 pixels with a target of 600 by 400 goes on to be
    // scaled.
    if (op.targetWidth <= 0 || (op.targetWidth >= image->w && op.targetHeight >= image->h))
        return image;
    // Scaled down to the preset's resolution.
    fz_pixmap* pixmap = nullptr;
    fz_pixmap* scaled = nullptr;
    fz_var(pixmap);
    fz_var(scaled);
    fz_try(ctx)
    {
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        // The four corners of the whole pixmap, clockwise from the top left, so the warp is a
        // plain resize without cropping.
        const fz_point corners[4] = {{0, 0},
                                     {static_cast<float>(pixmap->w), 0},
                                     {static_cast<float>(pixmap->w), static_cast<float>(pixmap->h)},
                                     {0, static_cast<float>(pixmap->h)}};
        scaled = fz_warp_pixmap(ctx, pixmap, corners, op.targetWidth, op.targetHeight);
        fz_drop_image(ctx, image);
        // Cleared before the next call, which may throw: fz_catch would otherwise drop the same
        // image a second time.
        image = nullptr;
        image = fz_new_image_from_pixmap(ctx, scaled, nullptr);
    }
    fz_always(ctx)
    {
        // Either may still be null here when an earlier call threw; MuPDF's drop functions accept
        // that.
        fz_drop_pixmap(ctx, scaled);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx)
    {
        fz_drop_image(ctx, image);
        fz_rethrow(ctx);
    }
    return image;
}

// Fills the path, or strokes it with the line width.
void PaintPath(fz_context* ctx, fz_device* dev, fz_path* path, bool fill, const float* colour,
               float lineWidth)
{
    if (fill)
    {
        // The 0 selects the nonzero winding rule rather than even-odd.
        fz_fill_path(ctx, dev, path, 0, fz_identity, fz_device_rgb(ctx), colour, 1.0f,
                     fz_default_color_params);
        return;
    }
    fz_stroke_state* stroke = fz_new_stroke_state(ctx);
    fz_try(ctx)
    {
        stroke->linewidth = lineWidth;
        fz_stroke_path(ctx, dev, path, stroke, fz_identity, fz_device_rgb(ctx), colour, 1.0f,
                       fz_default_color_params);
    }
    fz_always(ctx) fz_drop_stroke_state(ctx, stroke);
    fz_catch(ctx) fz_rethrow(ctx);
}

// Each branch frees what it made in fz_always and rethrows, so an error anywhere ends in
// WritePdf's fz_catch. The font belongs to WritePdf and is not dropped here.
void DrawOne(fz_context* ctx, fz_device* dev, fz_font* font, const PlainOp& op)
{
    {
        if (op.kind == DrawOp::Kind::Fill || op.kind == DrawOp::Kind::Stroke)
        {
            fz_path* path = fz_new_path(ctx);
            fz_try(ctx)
            {
                fz_rectto(ctx, path, op.x0, op.y0, op.x1, op.y1);
                PaintPath(ctx, dev, path, op.kind == DrawOp::Kind::Fill, op.colour, op.strokeWeight);
            }
            fz_always(ctx) fz_drop_path(ctx, path);
            fz_catch(ctx) fz_rethrow(ctx);
        }
        else if (op.kind == DrawOp::Kind::Text)
        {
            fz_text* text = fz_new_text(ctx);
            fz_try(ctx)
            {
                // Glyph outlines have y growing upwards and the page has it growing downwards,
                // hence the negative scale. At size 12 on baseline 100, a point 0.7 em above the
                // baseline lands at 100 - 12 * 0.7 = 91.6.
                const fz_matrix trm = {op.size, 0, 0, -op.size, op.x0, op.baseline};
                fz_show_string(ctx, text, font, trm, op.utf8, 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET);
                // Text is painted black; op.colour is not read in this branch.
                const float black[3] = {0, 0, 0};
                fz_fill_text(ctx, dev, text, fz_identity, fz_device_rgb(ctx), black, 1.0f,
                             fz_default_color_params);
            }
            fz_always(ctx) fz_drop_text(ctx, text);
            fz_catch(ctx) fz_rethrow(ctx);
        }
        else if (op.imageData != nullptr)
        {
            fz_image* image = LoadImage(ctx, op);
            fz_path* clip = nullptr;
            fz_var(clip);
            fz_try(ctx)
            {
                clip = fz_new_path(ctx);
                fz_rectto(ctx, clip, op.clip[0], op.clip[1], op.clip[2], op.clip[3]);
                // Pushes a clip on the device that fz_pop_clip below has to match, or later
                // operations would be clipped to this image's frame.
                fz_clip_path(ctx, dev, clip, 0, fz_identity, fz_infinite_rect);
                // MuPDF draws an image in the unit square, and this matrix stretches that square
                // over the rectangle. For corners (10, 20) and (110, 70) it is {100, 0, 0, 50, 10,
                // 20}, which takes (1, 1) to (110, 70).
                const fz_matrix ctm = {op.x1 - op.x0, 0, 0, op.y1 - op.y0, op.x0, op.y0};
                fz_fill_image(ctx, dev, image, ctm, 1.0f, fz_default_color_params);
                fz_pop_clip(ctx, dev);
            }
            fz_always(ctx)
            {
                fz_drop_path(ctx, clip);
                fz_drop_image(ctx, image);
            }
            fz_catch(ctx) fz_rethrow(ctx);
        }
    }
}

void DrawPath(fz_context* ctx, fz_device* dev, const PlainPath& plain)
{
    fz_path* path = fz_new_path(ctx);
    fz_try(ctx)
    {
        // Moves on by two floats for each verb that has a point. A close skips that step, or all
        // later points would be read from the wrong place.
        const float* point = plain.points;
        for (size_t i = 0; i < plain.verbCount; ++i)
        {
            if (plain.verbs[i] == 'c')
            {
                fz_closepath(ctx, path);
                continue;
            }
            if (plain.verbs[i] == 'm')
                fz_moveto(ctx, path, point[0], point[1]);
            else
                fz_lineto(ctx, path, point[0], point[1]);
            point += 2;
        }
        PaintPath(ctx, dev, path, plain.fill != 0, plain.colour, plain.lineWidth);
    }
    fz_always(ctx) fz_drop_path(ctx, path);
    fz_catch(ctx) fz_rethrow(ctx);
}

void DrawOps(fz_context* ctx, fz_device* dev, fz_font* font, const PlainPage& page)
{
    for (size_t i = 0; i < page.count; ++i)
        DrawOne(ctx, dev, font, page.ops[i]);
    // Hook paths come after all operations, so they lie on top of the page's own content.
    for (size_t i = 0; i < page.pathCount; ++i)
        DrawPath(ctx, dev, page.paths[i]);
}

// Empty text on success, else MuPDF's message.
void WritePdf(const PlainPage& page, char* error, size_t errorSize)
{
    // The caller takes a non-empty buffer as failure, so it has to be cleared before anything can
    // go wrong.
    error[0] = '\0';
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
    {
        snprintf(error, errorSize, "cannot create a PDF context");
        return;
    }
    fz_document_writer* writer = nullptr;
    fz_font* font = nullptr;
    fz_var(writer);
    fz_var(font);
    fz_try(ctx)
    {
        font = fz_new_font_from_file(ctx, nullptr, page.fontPath, 0, 0);
        writer = fz_new_document_writer(ctx, page.path, "pdf", page.options);
        // The device belongs to the writer, which is why it is not dropped here.
        fz_device* dev = fz_begin_page(ctx, writer, fz_make_rect(0, 0, page.width, page.height));
        DrawOps(ctx, dev, font, page);
        fz_end_page(ctx, writer);
        // Closing finishes the file and can itself throw, so it has to stay inside fz_try;
        // dropping the writer alone does not complete the document.
        fz_close_document_writer(ctx, writer);
    }
    fz_always(ctx)
    {
        fz_drop_document_writer(ctx, writer);
        fz_drop_font(ctx, font);
    }
    // The message is kept by the context, so it is copied out before the context is dropped.
    fz_catch(ctx) snprintf(error, errorSize, "%s", fz_caught_message(ctx));
    fz_drop_context(ctx);
}

// Appends the entries to the written file's document information as an incremental update
// (the document writer has no call for them). Empty text on success, else MuPDF's message.
void WriteInfo(const char* path, const PlainInfo& info, char* error, size_t errorSize)
{
    error[0] = '\0';
    if (info.count == 0)
        return;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (ctx == nullptr)
    {
        snprintf(error, errorSize, "cannot create a PDF context");
        return;
    }
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
    {
        // Opens the file as PDF directly, so this context needs no document handlers registered.
        doc = pdf_open_document(ctx, path);
        pdf_obj* dict = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
        if (dict == nullptr)
        {
            // Adding the object opens the update's section with its own trailer, so the trailer
            // is asked for again.
            dict = pdf_add_new_dict(ctx, doc, static_cast<int>(info.count));
            // Gives our reference to the trailer. dict stays usable below because the document now
            // holds it.
            pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), dict);
        }
        // An entry whose name is already in the dictionary is replaced; the others stay.
        for (size_t i = 0; i < info.count; ++i)
            pdf_dict_puts_drop(ctx, dict, info.names[i], pdf_new_text_string(ctx, info.texts[i]));
        pdf_write_options options = pdf_default_write_options;
        // An incremental save adds the changes to the end of the existing bytes, so it has to go
        // to the same path the document was opened from.
        options.do_incremental = 1;
        pdf_save_document(ctx, doc, path, &options);
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    fz_catch(ctx) snprintf(error, errorSize, "%s", fz_caught_message(ctx));
    fz_drop_context(ctx);
}

// The request as document information: the page text as the subject, each setting under its
// number.
struct RequestInfo
{
    std::vector<std::string> names;
    std::vector<std::string> texts;
    std::vector<const char*> namePointers;
    std::vector<const char*> textPointers;

    explicit RequestInfo(const PdfExportRequest& request)
    {
        if (!request.pageText.empty())
        {
            names.emplace_back("Subject");
            texts.push_back(juce::String(request.pageText.c_str()).toStdString());
        }
        // Setting 12 with value 3 becomes the entry "ExportSetting12" with the text "3".
        for (const auto& [number, value] : request.settings)
        {
            names.push_back("ExportSetting" + std::to_string(number));
            texts.push_back(std::to_string(value));
        }
        // Pointers are taken only once both lists are complete: a growing vector moves its strings
        // and would leave earlier c_str() results dangling.
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            namePointers.push_back(names[i].c_str());
            textPointers.push_back(texts[i].c_str());
        }
    }
    // Borrows from this object, which has to outlive the use of the result.
    PlainInfo Plain() const { return {namePointers.data(), textPointers.data(), names.size()}; }
};

// Moves an operation from spread to page coordinates: with the page's corner at (612, 0), a
// rectangle starting at x = 648 starts at 36. The image fields are left for ExportPage to fill.
void ToPlain(const DrawOp& op, juce::Point<double> origin, PlainOp& plain)
{
    plain.kind = op.kind;
    plain.x0 = static_cast<float>(op.rect.getX() - origin.x);
    plain.y0 = static_cast<float>(op.rect.getY() - origin.y);
    plain.x1 = static_cast<float>(op.rect.getRight() - origin.x);
    plain.y1 = static_cast<float>(op.rect.getBottom() - origin.y);
    plain.clip[0] = static_cast<float>(op.clip.getX() - origin.x);
    plain.clip[1] = static_cast<float>(op.clip.getY() - origin.y);
    plain.clip[2] = static_cast<float>(op.clip.getRight() - origin.x);
    plain.clip[3] = static_cast<float>(op.clip.getBottom() - origin.y);
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 1.0, about 0.502 and 0.0.
    plain.colour[0] = static_cast<float>((op.rgb >> 16) & 0xFF) / 255.0f;
    plain.colour[1] = static_cast<float>((op.rgb >> 8) & 0xFF) / 255.0f;
    plain.colour[2] = static_cast<float>(op.rgb & 0xFF) / 255.0f;
    plain.strokeWeight = static_cast<float>(op.strokeWeight);
    plain.baseline = static_cast<float>(op.baseline - origin.y);
    plain.size = static_cast<float>(op.pointSize);
    plain.utf8 = op.utf8.c_str();
}
// The paths the drawing hooks painted for output, flattened, in the page's coordinates.
struct HookPaths
{
    // These two lists own the memory that the entries of plain point into, so the object has to
    // outlive the drawing.
    std::vector<std::string> verbs;
    std::vector<std::vector<float>> points;
    std::vector<PlainPath> plain;

    HookPaths(const std::vector<RecordingGraphicsPort::Painted>& painted, juce::Point<double> origin)
    {
        for (const auto& one : painted)
        {
            std::string v;
            std::vector<float> p;
            for (juce::Path::Iterator it(one.path); it.next();)
            {
                if (it.elementType == juce::Path::Iterator::closePath)
                {
                    // A close adds a verb without a point, which is the layout DrawPath reads.
                    v += 'c';
                    continue;
                }
                // Curves are flattened to their end point: the hooks draw straight lines.
                float x = it.x1, y = it.y1;
                if (it.elementType == juce::Path::Iterator::quadraticTo)
                    x = it.x2, y = it.y2;
                else if (it.elementType == juce::Path::Iterator::cubicTo)
                    x = it.x3, y = it.y3;
                v += it.elementType == juce::Path::Iterator::startNewSubPath ? 'm' : 'l';
                p.push_back(x - static_cast<float>(origin.x));
                p.push_back(y - static_cast<float>(origin.y));
            }
            verbs.push_back(std::move(v));
            points.push_back(std::move(p));
        }
        // A second loop, because verbs and points may move their elements while they still grow.
        // Alpha is not passed on; the port's SetRGBColour makes opaque colours only.
        for (std::size_t i = 0; i < painted.size(); ++i)
            plain.push_back({verbs[i].c_str(),
                             points[i].data(),
                             verbs[i].size(),
                             {painted[i].colour.getFloatRed(), painted[i].colour.getFloatGreen(),
                              painted[i].colour.getFloatBlue()},
                             painted[i].lineWidth,
                             painted[i].fill ? 1 : 0});
    }
};
} // namespace

void PdfExport::ExportPage(const Document& doc, UID page, const PdfPreset& preset, const juce::File& file,
                           const PdfExportRequest& request)
{
    if (doc.GetType(page) != ObjectType::Page)
        throw HostError("only a page can be exported as PDF");
    // Checked early, since the temporary file is created in this same folder.
    if (!file.getParentDirectory().isDirectory())
        throw HostError("Cannot export " + file.getFullPathName().toStdString() +
                        ": the folder does not exist");
    const Bounds bounds = doc.GetBounds(page);
    const std::vector<DrawOp> ops = PageContent::OfArea(doc, doc.GetParent(page), bounds);
    // Sized once and never grown, so the data pointers stored in plain stay valid.
    std::vector<juce::MemoryBlock> images(ops.size());
    // The elements start zeroed: operations other than images keep a null imageData and a target
    // size of 0.
    std::vector<PlainOp> plain(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i)
    {
        ToPlain(ops[i], bounds.getTopLeft(), plain[i]);
        if (ops[i].kind != DrawOp::Kind::Image)
            continue;
        // The first link supplies the bytes. Without a link the block stays empty, imageData
        // becomes null and DrawOne draws nothing for it.
        const auto links = Links::GetLinks(doc, ops[i].graphic);
        if (!links.empty())
            images[i] = Links::ReadBytes(doc, Links::GetResource(doc, links.front()));
        plain[i].imageData =
            images[i].isEmpty() ? nullptr : static_cast<const unsigned char*>(images[i].getData());
        plain[i].imageSize = images[i].getSize();
        if (preset.imageResolution > 0)
        {
            // Pixels the image may keep at the preset's resolution over its placed size.
            plain[i].targetWidth =
                static_cast<int>(std::ceil(ops[i].rect.getWidth() / 72.0 * preset.imageResolution));
            // Points are 1/72 inch: a frame 144 points high at a resolution of 300 may keep 144 /
            // 72 * 300 = 600 pixels. Rounding up keeps at least one pixel for any positive size.
            plain[i].targetHeight =
                static_cast<int>(std::ceil(ops[i].rect.getHeight() / 72.0 * preset.imageResolution));
        }
    }
    // The drawing hooks run as for print: what they draw only on screen stays out.
    const HookPaths hooks(LayoutDrawing::RunOutputHooks(const_cast<Document&>(doc), page,
                                                        LayoutDrawContext::ForOutput(DrawOutput::Pdf)),
                          bounds.getTopLeft());
    const std::string fontPath = PinnedFont::Path();
    // Sits beside the target and is deleted at the end of its scope, so a failed export leaves an
    // existing target file as it was.
    juce::TemporaryFile temporary(file);
    // Held in named strings, as the plain page keeps only their c_str() pointers.
    const std::string path = temporary.getFile().getFullPathName().toStdString();
    const std::string options = preset.compressPages ? "compress" : "";
    const PlainPage plainPage{static_cast<float>(bounds.getWidth()),
                              static_cast<float>(bounds.getHeight()),
                              fontPath.c_str(),
                              path.c_str(),
                              options.c_str(),
                              plain.data(),
                              plain.size(),
                              hooks.plain.data(),
                              hooks.plain.size()};
    char error[512];
    WritePdf(plainPage, error, sizeof(error));
    // The information is added to a finished PDF, so it is tried only when the page was written.
    // info is built out here because it has destructors, which a longjmp would skip.
    if (error[0] == '\0')
    {
        const RequestInfo info(request);
        WriteInfo(path.c_str(), info.Plain(), error, sizeof(error));
    }
    if (error[0] != '\0')
        throw HostError("Cannot export " + file.getFullPathName().toStdString() + " as PDF: " + error);
    if (!temporary.overwriteTargetFileWithTemporary())
        throw HostError("Cannot export " + file.getFullPathName().toStdString() +
                        ": the file cannot be replaced");
}
} // namespace host
