#pragma once
// Makes a low-resolution copy of a PDF: every image placed at a higher effective resolution than
// the target is downsampled to it and re-encoded as JPEG 2000. The pages are run once to measure
// where each image is placed; an image is judged by its lowest-resolution placement. Owns its
// MuPDF context: one optimiser per thread. Images are re-encoded on threads of their own, each
// working through its image a strip at a time, within one bound on the memory they hold together.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct fz_colorspace;
struct fz_context;
struct fz_image;
struct pdf_document;
struct pdf_obj;

namespace media
{
class MemoryBudget;
class MuPdfLocks;
class StreamSpill;
} // namespace media

class NorlaPDFOptimizer
{
public:
    // target resolution in pixels per inch (0 re-encodes nothing); quality 2..100 for JPEG 2000.
    NorlaPDFOptimizer(int32_t targetResolution, int32_t quality);
    virtual ~NorlaPDFOptimizer();
    NorlaPDFOptimizer(const NorlaPDFOptimizer&) = delete;
    NorlaPDFOptimizer& operator=(const NorlaPDFOptimizer&) = delete;

    // For the images re-encoded from now on.
    void SetQuality(int32_t quality) { quality_ = quality; }

    // False when the file is missing or no PDF.
    bool Open(const std::wstring& sourcePath);
    // Writes the copy; false, leaving no output, on any failure. The source is never written.
    bool Optimize(const std::wstring& outputPath);

    struct Resolution
    {
        int32_t x = 0;
        int32_t y = 0;
    };
    // Records one placement of the image: a, b, c, d of the matrix it is drawn with.
    void RecordImageResolution(fz_image* image, float a, float b, float c, float d);

private:
    // An image being re-encoded on a thread of its own, then its new stream until it is written.
    struct PendingImage;
    // The images re-encoded so far, in the order they were started: those being encoded, and
    // those done, whose streams are written once every image has been read (an image read after
    // its soft mask's stream was replaced would read the new one).
    struct Batch
    {
        std::deque<std::unique_ptr<PendingImage>> running;
        std::deque<std::unique_ptr<PendingImage>> done;
    };

    // The image objects the pages drew, by number, with the resolutions their placements give.
    // Numbers rather than MuPDF's images, which would hold their compressed data meanwhile.
    using PlacedImages = std::map<int, Resolution>;
    PlacedImages RecordPlacements();
    void ClearPlacements();
    void RecompressImages(const PlacedImages& placed);
    void RecompressImageObject(int number, const Resolution& placed, Batch& batch);
    // placed: the resolution that decides (a mask follows the image it masks); samples: the
    // colour space its samples are taken to be in.
    void ReencodeImage(pdf_obj* ref, fz_image* image, fz_colorspace* samples, const Resolution& placed,
                       Batch& batch);
    // Waits for the oldest image being encoded and keeps its new stream.
    void FinishOldest(Batch& batch);
    void WriteImage(PendingImage& done);
    void Save(const std::string& utf8Path);

    // Before the context, which takes them until it goes.
    std::unique_ptr<media::MuPdfLocks> locks_;
    std::unique_ptr<media::MemoryBudget> budget_;
    pdf_document* document_ = nullptr;
    fz_context* context_ = nullptr;
    // The document's new streams; outlives the document, which reads them until it goes.
    std::unique_ptr<media::StreamSpill> spill_;
    std::wstring sourcePath_;
    // While the pages run: the document's image objects, the placements recorded for them, and
    // the image last found among them.
    std::vector<std::pair<int, pdf_obj*>> imageObjects_;
    PlacedImages placed_;
    fz_image* lastImage_ = nullptr; // kept
    int lastNumber_ = 0;
    int32_t targetResolution_ = 0;
    int32_t quality_ = 0;
};

// The check-in's default: the optimised copy of source written to target; false when none was.
bool OptimizePdfCopy(const std::wstring& source, const std::wstring& target, int resolution, int quality);
