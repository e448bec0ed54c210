/*
 * Carries out the commands of a media tool: rendering PDF pages to PNG, writing an optimised PDF
 * copy, making thumbnails and running one Ghostscript delegate. Each command checks its argument
 * count, parses the numbers, then calls the media library and turns the outcome into an exit
 * status: 0 for success, 1 through Fail, 2 through Usage. Relative paths are made absolute before
 * they reach the PDF engine, the optimiser or the thumbnail maker.
 */
#include "tools/media/MediaCommands.h"

#include "common/TextConversions.h"
#include "common/media/NorlaPDFEngine.h"
#include "common/media/NorlaPDFOptimizer.h"
#include "common/media/NorlaThumbCreator.h"
#include "common/media/gsloader.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace media_tool
{
namespace
{
// Accepts the text only if the number uses all of it: "1.5x" stops after three of four characters
// and gives nothing. Text that is no number, or one out of range, makes stod throw, which gives
// nothing too. Sign and limits are left to the caller.
std::optional<double> Number(const std::string& text)
{
    try
    {
        size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size())
            return value;
    }
    catch (const std::exception&)
    {
    }
    return std::nullopt;
}

// The corner X1,Y1 is exclusive: "10,20,110,70" is 100 by 50 pixels at 10,20. The extra %c catches
// trailing text, since a fifth conversion makes the count differ from 4. Equal corners pass here,
// but RenderOne refuses the empty area.
std::optional<juce::Rectangle<int>> Clip(const std::string& text)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x0, &y0, &x1, &y1, &tail) != 4 || x1 < x0 || y1 < y0)
        return std::nullopt;
    return juce::Rectangle<int>(x0, y0, x1 - x0, y1 - y0);
}

int Fail(const std::string& text)
{
    fmt::print(stderr, "tarvo-media: {}\n", text);
    return 1;
}

// Renders one page into an image of the clip (the whole scaled page without one); writes it
// unless out is "-".
bool RenderOne(NorlaPDFEngine& engine, int page, const std::optional<juce::Rectangle<int>>& clip,
               const std::string& out)
{
    // The size depends on the engine's scale, so Render sets that before the first call.
    double width = 0, height = 0;
    engine.GetScaledPageSize(page, width, height);
    // Rounded up, so that a fraction of a pixel at the right or bottom edge is not cut off.
    const juce::Rectangle<int> area = clip.value_or(
        juce::Rectangle<int>(0, 0, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))));
    if (area.isEmpty())
        return false;
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        // The inner block ends the drawing context before the image is encoded.
        juce::Graphics g(image);
        // The page is shifted by the clip's origin, so a clip at 10,20 draws the page at -10,-20
        // and the clip's corner lands on the image's 0,0.
        if (!engine.RenderPage(g, -area.getX(), -area.getY(), area.withPosition(0, 0), page))
            return false;
    }
    if (out == "-")
        return true;
    const juce::File file(juce::String(Utf8ToWide(fs::absolute(out).string()).c_str()));
    // A JUCE output stream appends to an existing file, so an old image has to go first or the new
    // one would follow its bytes.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

// Every page of a document gets a file of its own: OUT.png becomes OUT-1.png, OUT-2.png, ...
std::string PageFileName(const std::string& out, int page)
{
    if (out == "-")
        return out;
    const fs::path path(out);
    return (path.parent_path() /
            fmt::format("{}-{}{}", path.stem().string(), page, path.extension().string()))
        .string();
}

// Needed before thumbnails or a delegate are made. GraphicsMagick has to be initialised before its
// other functions are used, so that call stays first.
void UseSystemGhostscript()
{
    Magick::InitializeMagick(nullptr);
    MagickLib::SetClientPath(TARVO_GHOSTSCRIPT_FOLDER);
    InitGSDelegates();
}
} // namespace

int Usage()
{
    fmt::print(stderr, "usage: tarvo-media render PDF PAGE|all SCALE OUT.png|- [X0,Y0,X1,Y1]\n"
                       "       tarvo-media optimize IN DPI [QUALITY] OUT\n"
                       "       tarvo-media thumbs SOURCE\n"
                       "       tarvo-media gs [--verbose] DECODER[:ENCODER] IN OUT\n");
    return 2;
}

int Render(const Arguments& args)
{
    if (args.size() != 4 && args.size() != 5)
        return Usage();
    const std::optional<double> scale = Number(args[2]);
    const bool all = args[1] == "all";
    // For "all", 1 stands in as the first page so the checks below hold; the last page is known
    // only once the document is open.
    const std::optional<double> page = all ? std::optional<double>(1) : Number(args[1]);
    std::optional<juce::Rectangle<int>> clip;
    // The clip is parsed only when a fifth argument is there; otherwise it stays unset and the
    // whole page is rendered.
    if (args.size() == 5 && !(clip = Clip(args[4])))
        return Fail("the clip is X0,Y0,X1,Y1 in pixels");
    if (!scale || *scale <= 0 || !page)
        return Usage();
    // Number lets fractions through, so "2.5" is turned away here.
    if (*page < 1 || *page != std::floor(*page))
        return Fail("pages are numbered from 1: " + args[1] + " names none");
    NorlaPDFEngine engine;
    if (!engine.Open(PathToWide(fs::absolute(args[0])), false))
        return Fail("cannot open " + args[0]);
    const int first = static_cast<int>(*page);
    const int last = all ? engine.GetPageCount() : first;
    if (last > engine.GetPageCount())
        return Fail(fmt::format("{} has {} page(s), no page {}", args[0], engine.GetPageCount(), first));
    engine.SetScale(*scale, *scale);
    for (int n = first; n <= last; ++n)
    {
        const std::string out = all ? PageFileName(args[3], n) : args[3];
        // The first page that fails ends the command; files of earlier pages stay.
        if (!RenderOne(engine, n, clip, out))
            return Fail(fmt::format("cannot render page {} of {}", n, args[0]));
        if (out != "-")
            fmt::print("{}\n", out);
    }
    fmt::print("{}: {} page(s) rendered at {}\n", args[0], last - first + 1, *scale);
    return 0;
}

int Optimize(const Arguments& args)
{
    if (args.size() != 3 && args.size() != 4)
        return Usage();
    const std::optional<double> dpi = Number(args[1]);
    // An omitted quality is passed on as 0. The casts below drop fractions, so 150.9 dpi becomes
    // 150.
    const std::optional<double> quality = args.size() == 4 ? Number(args[2]) : std::optional<double>(0);
    if (!dpi || !quality)
        return Usage();
    // OUT comes last with or without a quality, so it is taken from the end.
    const std::string& out = args.back();
    if (!OptimizePdfCopy(PathToWide(fs::absolute(args[0])), PathToWide(fs::absolute(out)),
                         static_cast<int>(*dpi), static_cast<int>(*quality)))
        return Fail("no optimised copy of " + args[0]);
    fmt::print("{} ({} bytes) -> {} ({} bytes)\n", args[0], fs::file_size(args[0]), out, fs::file_size(out));
    return 0;
}

int Thumbs(const Arguments& args)
{
    if (args.size() != 1)
        return Usage();
    UseSystemGhostscript();
    NorlaThumbCreator creator(PathToWide(fs::current_path()));
    if (!creator.Create(PathToWide(fs::absolute(args[0]))))
        return Fail("no thumbnails of " + args[0]);
    fmt::print("{}\n{}\n", WideToUtf8(creator.GetSmallPath()), WideToUtf8(creator.GetMediumPath()));
    return 0;
}

int Ghostscript(const Arguments& args)
{
    // The option moves the operands along by one, so four arguments are then required instead of
    // three.
    const bool verbose = !args.empty() && args[0] == "--verbose";
    const size_t at = verbose ? 1 : 0;
    if (args.size() != at + 3)
        return Usage();
    UseSystemGhostscript();
    const std::string& name = args[at];
    // Split at the first colon into decoder and encoder; without a colon the whole name goes to
    // the one-argument lookup.
    const size_t colon = name.find(':');
    const GSDelegateRecord* record = colon == std::string::npos
                                         ? FindGSDelegate(name)
                                         : FindGSDelegate(name.substr(0, colon), name.substr(colon + 1));
    if (record == nullptr)
        return Fail("no delegate " + name);
    GSCommandValues values;
    values.inputFile = args[at + 1];
    values.outputFile = args[at + 2];
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    const int ran =
        NorlaInvokePostscriptDelegate(verbose ? 1 : 0, FillGSCommand(*record, values), &exception);
    if (verbose)
        std::fputc('\n', stderr);
    // Copied before the exception record is destroyed, since that frees the text it points to.
    const std::string reason = exception.reason != nullptr ? exception.reason : "";
    MagickLib::DestroyExceptionInfo(&exception);
    if (!ran)
        return Fail("Ghostscript failed" + (reason.empty() ? std::string() : ": " + reason));
    fmt::print("{}\n", values.outputFile);
    return 0;
}
} // namespace media_tool
