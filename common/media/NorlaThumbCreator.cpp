#include "common/media/NorlaThumbCreator.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/media/gsloader.h"

#include <Magick++.h>

#include <array>
#include <fstream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;
using namespace MagickLib;

namespace
{
void InitialiseImageLibrary()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       Magick::InitializeMagick(nullptr);
                       InitGSDelegates();
                   });
}

enum class SourceKind
{
    Raster,
    PostScript,
    Pdf,
};

// Recognised by the first bytes: "%!" PostScript and EPS, the binary EPS header, "%PDF-".
SourceKind KindOf(const fs::path& path)
{
    std::array<char, 5> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), head.size());
    const std::string start(head.data(), static_cast<size_t>(in.gcount()));
    if (start.starts_with("%PDF-"))
        return SourceKind::Pdf;
    if (start.starts_with("%!") || start.starts_with("\xC5\xD0\xD3\xC6"))
        return SourceKind::PostScript;
    return SourceKind::Raster;
}

// The first page at 300 dpi as a PNG with alpha, through the in-process Ghostscript.
void Rasterise(const fs::path& source, SourceKind kind, const fs::path& png)
{
    const GSDelegateRecord* reader = FindGSDelegate("gs-color+alpha");
    if (reader == nullptr)
        throw std::runtime_error("no Ghostscript reader");
    GSCommandValues values;
    values.resolution = "300x300";
    values.pageOptions = {"-dFirstPage=1", "-dLastPage=1"};
    if (kind == SourceKind::PostScript)
        values.pageOptions.push_back("-dEPSCrop");
    values.outputFile = png.string();
    values.inputFile = source.string();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    const int ran = NorlaInvokePostscriptDelegate(0, FillGSCommand(*reader, values), &exception);
    const std::string reason = exception.reason != nullptr ? exception.reason : "";
    DestroyExceptionInfo(&exception);
    std::error_code error;
    if (!ran || !fs::exists(png, error) || fs::file_size(png, error) == 0)
        throw std::runtime_error("Ghostscript could not read " + source.string() +
                                 (reason.empty() ? std::string(" (no interpreter)") : ": " + reason));
}

Magick::Image Thumbnail(const Magick::Image& read, unsigned box)
{
    Magick::Image copy = read;
    copy.quiet(true);
    copy.resize(Magick::Geometry(box, box));
    return copy;
}
} // namespace

NorlaThumbCreator::NorlaThumbCreator(std::wstring temporaryFolder)
    : temporaryFolder_(std::move(temporaryFolder))
{
}

bool NorlaThumbCreator::Create(const std::wstring& sourcePath)
{
    const fs::path source = WideToPath(sourcePath);
    std::error_code error;
    if (!fs::exists(source, error))
        return false;
    InitialiseImageLibrary();
    const fs::path folder = WideToPath(temporaryFolder_);
    fs::create_directories(folder, error);
    const std::wstring stem = PathToWide(source.stem());
    const fs::path small = folder / WideToPath(stem + L"_small.png");
    const fs::path medium = folder / WideToPath(stem + L"_medium.png");
    const fs::path page = folder / WideToPath(stem + L"_page.png");
    try
    {
        Magick::Image image;
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry(300, 300));
        const SourceKind kind = KindOf(source);
        try
        {
            if (kind == SourceKind::Raster)
                image.read(WideToUtf8(sourcePath));
            else
            {
                Rasterise(source, kind, page);
                image.read(page.string());
                fs::remove(page, error);
            }
        }
        catch (const Magick::Warning& warning)
        {
            Logger::Instance().LogFormat(Logger::Warn, "{}", warning.what());
        }
        Thumbnail(image, 200).write(small.string());
        smallPath_ = PathToWide(small);
        Thumbnail(image, 500).write(medium.string());
        mediumPath_ = PathToWide(medium);
        return true;
    }
    catch (const std::exception& e)
    {
        fs::remove(page, error);
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
    return false;
}

void NorlaThumbCreator::RemoveFiles()
{
    std::error_code ignored;
    for (const std::wstring* path : {&smallPath_, &mediumPath_})
        if (!path->empty() && fs::exists(WideToPath(*path), ignored))
            fs::remove(WideToPath(*path), ignored);
}
