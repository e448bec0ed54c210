// The tests' pictures: PNG files that read back as they were written, or a failed test naming the
// file; the gallery in the build folder, under the names given.
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
TEST(Snapshot, APngReadsBackAsWrittenAndAFileThatCannotBeWrittenFailsTheTest)
{
    TempFolder folder;
    juce::Image image(juce::Image::RGB, 8, 6, true);
    image.setPixelAt(3, 2, juce::Colours::red);
    const auto file = WritePngFile(image, folder / "picture.png");
    const juce::Image read = juce::ImageFileFormat::loadFrom(juce::File(file.string()));
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read.getWidth(), 8);
    EXPECT_EQ(read.getPixelAt(3, 2), juce::Colours::red);

    const auto missing = folder / "no-such-folder" / "picture.png";
    EXPECT_NONFATAL_FAILURE(WritePngFile(image, missing), "Cannot write " + missing.string());
    EXPECT_NONFATAL_FAILURE(WritePngFile(juce::Image(), folder / "nothing.png"), "No picture to write");
}

TEST(Snapshot, TheGalleryIsTheBuildFoldersAndKeepsTheNameGiven)
{
    TempFolder build;
    ScopedEnv buildEnv("TARVO_BUILD_DIR", build.Path().string());
    juce::Component component;
    component.setSize(10, 10);
    EXPECT_EQ(SnapshotToGallery(component, "sub/name"), build / "gallery" / "sub" / "name.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(build / "gallery" / "sub" / "name.png"));
    EXPECT_EQ(WriteToGallery(juce::Image(juce::Image::RGB, 2, 2, true), "shot.png"),
              build / "gallery" / "shot.png");
}
} // namespace
