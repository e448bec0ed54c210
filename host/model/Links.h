#pragma once
// Placed files and their links. A placed image is a graphic inside its frame; its link points
// to a link resource, the file as a file URI. The link remembers the file's size and time when
// it was last brought up to date, so a changed file makes it out of date and a removed one
// missing. An embedded link keeps the file's bytes in the document.

#include "host/model/Document.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace host
{
// The host's file type numbers of placeable files.
enum FileType : int32_t
{
    kFileTypeUnknown = 0,
    kFileTypeEPS = 286,
    kFileTypePNG = 300,
    kFileTypeJPEG = 301,
    kFileTypeGIF = 302,
    kFileTypeText = 310,
};

enum class LinkState
{
    Normal = 1,
    OutOfDate = 2,
    Missing = 3,
};

// What the host knows of a placed image. Resolutions are 16.16 fixed-point pixels per inch.
struct ImageInfo
{
    int width = 0;
    int height = 0;
    int32_t xResolution = 72 << 16;
    int32_t yResolution = 72 << 16;
    // 1 grey, 2 RGB.
    int colourKind = 2;
    int channels = 3;
    bool hasIccProfile = false;
};

class TARVO_HOST_API Links
{
public:
    static std::string FileToURI(const juce::File& file);
    // None for a URI that is not a local file.
    static juce::File URIToFile(const std::string& uri);
    static FileType FileTypeOf(const juce::File& file);

    // Replaces the frame's content with the file and keeps the frame's bounds. An image or EPS
    // file becomes a graphic at the frame's top-left corner at its own size; a text file
    // (UTF-8; "<ParaStyle:name>" at a line's start applies a style) fills the frame's story.
    // Returns the placed graphic or story. Throws HostError when the file cannot be placed.
    static UID PlaceFile(Document& doc, UID frame, const juce::File& file);

    // The placed graphic of a frame (its only child of that type); none when empty.
    static UID GetGraphic(const Document& doc, UID frame);
    // Links of a graphic or story, in creation order.
    static std::vector<UID> GetLinks(const Document& doc, UID content);
    // An additional link of the content (a graphic made of several files).
    static UID AddLink(Document& doc, UID content, const juce::File& file);
    static void RemoveLinksOf(Document& doc, UID content);
    static UID GetLinkedContent(const Document& doc, UID link);

    static UID GetResource(const Document& doc, UID link);
    static std::vector<UID> GetLinksOfResource(const Document& doc, UID resource);
    static std::string GetURI(const Document& doc, UID resource);
    static FileType GetFileType(const Document& doc, UID resource);
    // 0 when the file (or the embedded copy) is there, 1 when it is missing.
    static int GetResourceState(const Document& doc, UID resource);
    static LinkState GetLinkState(const Document& doc, UID link);
    // The resource's links that are out of date with its file (the file looked at once).
    static std::vector<UID> GetOutOfDateLinks(const Document& doc, UID resource);

    static bool IsEmbedded(const Document& doc, UID link);
    static void Embed(Document& doc, UID link);
    // False for a link that is not embedded or a file that cannot be written.
    static bool ExportEmbedded(const Document& doc, UID link, const juce::File& file);

    // A link can be pointed at a file that exists and can be placed.
    static bool CanRelink(const Document& doc, UID link, const std::string& uri);
    // Why the link cannot be pointed at the URI, as the host says it; empty when it can.
    static std::string RelinkRefusal(const Document& doc, UID link, const std::string& uri);
    // Replaces the link by a new one to the URI; returns the new link. Throws HostError.
    static UID Relink(Document& doc, UID link, const std::string& uri);
    // Brings the links up to date with their files; a missing file leaves its link alone.
    // Returns 0, or kFileNotFound when a link's file is missing.
    static int32_t UpdateLinks(Document& doc, const std::vector<UID>& links);

    static ImageInfo GetImageInfo(const Document& doc, UID graphic);
    // The image decoded from its file or embedded copy; invalid when it cannot be read.
    static juce::Image LoadImage(const Document& doc, UID graphic);
    // Rows of 8-bit RGB (3 channels) or RGBA (4); empty when the image cannot be read.
    static std::vector<uint8_t> ReadPixels(const Document& doc, UID graphic, int channels);

    // The bytes of the resource's file or embedded copy; empty when there are none.
    static juce::MemoryBlock ReadBytes(const Document& doc, UID resource);

private:
    static UID MakeLink(Document& doc, UID content, const std::string& uri);
};
} // namespace host
