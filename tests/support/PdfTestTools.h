/*
 * Runs a shell command and collects its standard output, and separately opens a PDF in MuPDF for
 * its page count and the size and text of its first page. The MuPDF reading makes and drops its
 * own context on each call, so calls share no state. A document that cannot be read comes back as
 * a page count of -1, not as an exception.
 */
#pragma once
// What the tests read of an exported PDF: with MuPDF directly, and with pdfinfo run as its own
// process.

extern "C"
{
#include <mupdf/fitz.h>
}

#include <cstdio>
#include <string>

// A fixed command line of the test, never outside input.
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

struct PdfFacts
{
    int pages = -1;
    float width = 0, height = 0;
    std::string text;
};

inline PdfFacts ReadWithMuPdf(const std::string& path)
{
    PdfFacts facts;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_stext_page* text = nullptr;
    fz_buffer* buffer = nullptr;
    // fz_try rests on setjmp and longjmp: without fz_var, pointers assigned inside the block could
    // hold stale values when the drops run.
    fz_var(doc);
    fz_var(page);
    fz_var(text);
    fz_var(buffer);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.c_str());
        facts.pages = fz_count_pages(ctx, doc);
        page = fz_load_page(ctx, doc, 0);
        const fz_rect bounds = fz_bound_page(ctx, page);
        facts.width = bounds.x1 - bounds.x0;
        facts.height = bounds.y1 - bounds.y0;
        text = fz_new_stext_page_from_page(ctx, page, nullptr);
        buffer = fz_new_buffer_from_stext_page(ctx, text);
    }
    fz_always(ctx)
    {
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    // This also replaces a count already taken, for instance when page 0 cannot be loaded.
    fz_catch(ctx) facts.pages = -1;
    if (buffer != nullptr)
    {
        facts.text = fz_string_from_buffer(ctx, buffer);
        fz_drop_buffer(ctx, buffer);
    }
    fz_drop_context(ctx);
    return facts;
}

// pdfinfo's report of the file.
inline std::string PdfInfo(const std::string& path)
{
    return RunCommand("pdfinfo '" + path + "' 2>&1");
}
