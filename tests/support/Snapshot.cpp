/*
 * Saves images and component snapshots as PNG files, by default in a gallery folder under the
 * build folder or, without one, the working folder. SnapshotToGallery renders and passes on to
 * WriteToGallery, which settles the path and leaves the writing to WritePngFile. Failures are
 * recorded as test failures and the path is returned all the same, so a returned path does not
 * prove that the file was written.
 */
#include "tests/support/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

std::filesystem::path WritePngFile(const juce::Image& image, const std::filesystem::path& file)
{
    if (!image.isValid())
    {
        ADD_FAILURE() << "No picture to write to " << file.string();
        return file;
    }
    // Written beside the file and moved over it whole, so that a reader (or a second run writing
    // the same picture) never sees half a file.
    juce::TemporaryFile temporary{juce::File(file.string())};
    bool written = false;
    {
        // The block closes the stream before the temporary file is moved over the target.
        juce::FileOutputStream out{temporary.getFile()};
        if (!out.openedOk())
        {
            ADD_FAILURE() << "Cannot write " << file.string() << ": " << out.getStatus().getErrorMessage();
            return file;
        }
        written = juce::PNGImageFormat().writeImageToStream(image, out);
        // Flushing first lets an error in writing the last buffered bytes show in the status.
        out.flush();
        if (out.getStatus().failed())
            written = false;
    }
    if (!written || !temporary.overwriteTargetFileWithTemporary())
        ADD_FAILURE() << "Cannot write " << file.string();
    return file;
}

std::filesystem::path GalleryFolder()
{
    const char* build = std::getenv("TARVO_BUILD_DIR");
    const std::filesystem::path folder =
        (build != nullptr ? std::filesystem::path(build) : std::filesystem::current_path()) / "gallery";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        ADD_FAILURE() << "Cannot make the gallery " << folder.string() << ": " << error.message();
    return folder;
}

std::filesystem::path WriteToGallery(const juce::Image& image, const std::string& name)
{
    std::filesystem::path file = GalleryFolder() / name;
    // Appends and does not replace: "a.b" becomes "a.b.png".
    if (file.extension() != ".png")
        file += ".png";
    std::error_code error;
    // The name may hold subfolders. An error here is not reported at once; it shows when
    // WritePngFile cannot open its file.
    std::filesystem::create_directories(file.parent_path(), error);
    return WritePngFile(image, file);
}

std::filesystem::path SnapshotToGallery(juce::Component& component, const std::string& name)
{
    return WriteToGallery(component.createComponentSnapshot(component.getLocalBounds()), name);
}
