/*
 * Reads the first page of a source through Magick++ and writes two scaled PNG copies of it. Create
 * prepares the image library, reads the source once and scales both thumbnails from that one
 * image. Each path is stored after its file is written, so RemoveFiles can also clear the small
 * one when the medium one failed.
 */
#include "common/media/NorlaThumbCreator.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/media/gsloader.h"

#include <Magick++.h>

#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
void InitialiseImageLibrary()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // The order matters: InitGSDelegates edits the delegate list of a library
                       // that must already be initialised.
                       Magick::InitializeMagick(nullptr);
                       InitGSDelegates();
                   });
}

Magick::Image Thumbnail(const Magick::Image& read, unsigned box)
{
    Magick::Image copy = read;
    copy.quiet(true);
    // Keeps the proportions and also enlarges: in a box of 200, 1000 x 500 becomes 200 x 100, and
    // so does 100 x 50.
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
    try
    {
        Magick::Image image;
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        // Set before the read, since page formats are turned into pixels while they are read.
        image.density(Magick::Geometry(300, 300));
        // A document's first page is enough for its thumbnails.
        image.subImage(0);
        image.subRange(1);
        try
        {
            image.read(WideToUtf8(sourcePath));
        }
        catch (const Magick::Warning& warning)
        {
            // A warning does not stop the thumbnails; an error goes to the outer handler.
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
