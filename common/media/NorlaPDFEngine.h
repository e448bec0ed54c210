#pragma once
// One open PDF file for previews: measures its pages and paints the visible part of a page, at
// a chosen scale, into a JUCE graphics context. Each page is interpreted once into a display list
// that later paints replay. A file opened as temporary is removed when the engine closes it.
// Used from one thread: the MuPDF context has no locks.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct fz_context;
struct fz_page;
struct fz_display_list;
struct pdf_document;

class NorlaPDFEngine
{
public:
    NorlaPDFEngine();
    virtual ~NorlaPDFEngine();
    NorlaPDFEngine(const NorlaPDFEngine&) = delete;
    NorlaPDFEngine& operator=(const NorlaPDFEngine&) = delete;

    // The folder a relative file name of Open is resolved against.
    void SetFolder(const std::wstring& folder) { folder_ = folder; }
    // Closes what is open, then opens the file; false when it is missing or no PDF.
    bool Open(const std::wstring& fileName, bool deleteOnClose);
    void Close();

    int32_t GetPageCount() const { return pageCount_; }
    // The prepared page (1-based) and its display list; null when there is no such page.
    fz_page* GetPage(int32_t pageNumber, fz_display_list** list = nullptr);
    // In points; 0 x 0 when the page cannot be had.
    void GetPageSize(int32_t pageNumber, double& width, double& height);
    void SetScale(double sx, double sy);
    void GetScaledPageSize(int32_t pageNumber, double& width, double& height);
    // Paints the part of the page inside clip, the page's top left at (dx, dy), on white.
    // False when the page cannot be had or painted; true, painting nothing, when clip misses it.
    bool RenderPage(juce::Graphics& g, int32_t dx, int32_t dy, juce::Rectangle<int> clip, int32_t pageNumber);

private:
    std::filesystem::path FullPath() const;

    pdf_document* document_ = nullptr;
    std::vector<fz_page*> pages_;
    std::vector<fz_display_list*> displayLists_;
    fz_context* context_ = nullptr;
    int32_t pageCount_ = 0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    std::wstring folder_;
    std::wstring fileName_;
    bool deleteOnClose_ = false;
    bool opened_ = false;
};
