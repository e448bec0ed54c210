#pragma once
// Pictures the tests write: images as PNG files (a test's own input files among them), and what
// the tests render, in the build folder's "gallery" folder, where a person looks at it by name.

#include <juce_graphics/juce_graphics.h>

#include <filesystem>
#include <string>

namespace juce
{
class Component;
}

// Writes the image as a PNG file, replacing one that is there; the file. When it cannot (no
// picture, a folder that is missing or not writable), the test fails, naming the file and why.
std::filesystem::path WritePngFile(const juce::Image& image, const std::filesystem::path& file);

// The build folder's "gallery" folder (the build folder from TARVO_BUILD_DIR, which the test
// registration sets; else the working folder), made when missing.
std::filesystem::path GalleryFolder();

// Writes the image into the gallery as NAME.png (a name may hold a subfolder: "properties/panel");
// the file.
std::filesystem::path WriteToGallery(const juce::Image& image, const std::string& name);

// The component's snapshot (its bounds, at scale 1) written into the gallery as NAME.png; the file.
std::filesystem::path SnapshotToGallery(juce::Component& component, const std::string& name);
