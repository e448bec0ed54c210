/*
 * Ties frames and stories to outside files: placing images and text, and checking, updating,
 * relinking and embedding what was placed. A link node joins a content to a resource node, which
 * holds the file's URI and is shared by links to that URI; LinkIndex finds links from either side.
 * MakeLink records a stamp of the file, which later checks compare with the file as it is now.
 * PlaceFile, Relink, UpdateLinks and Embed end their CommandSequence before responders are told,
 * while MakeLink and RemoveLinksOf open none of their own.
 */
#include "host/model/Links.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/kernel/LinkSignals.h"
#include "host/kernel/Session.h"
#include "host/kernel/TextFromBytes.h"
#include "host/model/ImageProbe.h"
#include "host/model/LayoutIds.h"
#include "host/model/LinkIndex.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <cctype>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

std::string PathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// What tells a changed file: its size and modification time.
juce::String StampOf(const juce::File& file)
{
    // A link made while its file is absent keeps this empty stamp, so it counts as out of date
    // once the file appears.
    if (!file.existsAsFile())
        return {};
    return juce::String(file.getSize()) + ":" + juce::String(file.getLastModificationTime().toMilliseconds());
}

// Links to one URI share a resource, so the lookup comes first. RemoveLinksOf and Relink delete
// the resource again when its last link goes.
UID FindOrMakeResource(Document& doc, const std::string& uri)
{
    if (const UID resource = LinkIndex::Of(doc).ResourceOfURI(uri); resource != kInvalidUID)
        return resource;
    const UID resource = doc.CreateObject(Database::kRootUID, L::type::linkResource);
    doc.SetProperty(resource, L::uri, StringFromUtf8(uri));
    doc.SetProperty(resource, L::fileType, static_cast<int>(Links::FileTypeOf(Links::URIToFile(uri))));
    return resource;
}

void StoreImageInfo(Document& doc, UID graphic, const ImageInfo& info, juce::Point<double> topLeft)
{
    doc.SetProperty(graphic, L::imageWidth, info.width);
    doc.SetProperty(graphic, L::imageHeight, info.height);
    doc.SetProperty(graphic, L::xResolution, info.xResolution);
    doc.SetProperty(graphic, L::yResolution, info.yResolution);
    doc.SetProperty(graphic, L::colourKind, info.colourKind);
    doc.SetProperty(graphic, L::channels, info.channels);
    doc.SetProperty(graphic, L::hasIccProfile, info.hasIccProfile);
    // Pixels divided by resolution give inches, at 72 points each, scaled by 65536: 300 pixels at
    // 150 per inch are 144 points, stored as 9437184. Neither resolution may be zero.
    const double w = info.width * 72.0 * 65536.0 / info.xResolution;
    const double h = info.height * 72.0 * 65536.0 / info.yResolution;
    doc.SetBounds(graphic, {topLeft.x, topLeft.y, w, h});
}

ImageInfo ProbeFile(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile())
        throw HostError("Cannot place " + PathOf(file) + ": the file does not exist");
    if (!file.loadFileAsData(bytes))
        throw HostError("Cannot place " + PathOf(file) + ": the file cannot be read");
    // The extension chooses the type to probe for, so a file whose bytes do not fit its extension
    // is refused.
    const auto info = ImageProbe::Probe(bytes, Links::FileTypeOf(file));
    if (!info)
        throw HostError("Cannot place " + PathOf(file) + ": it is not a readable image");
    return *info;
}

void RemoveContent(Document& doc, UID frame)
{
    if (const UID graphic = Links::GetGraphic(doc, frame); graphic != kInvalidUID)
    {
        // The links go while the graphic still exists, so none is left pointing at a deleted
        // object.
        Links::RemoveLinksOf(doc, graphic);
        doc.DeleteObject(graphic);
    }
}

// Turns each line into a paragraph whose style comes from an optional tag at its start. A
// ParaStyle tag naming Heading in front of the word Title gives the text Title in the style
// Heading, which is made in the root group when it is not found. Lines without a tag get the basic
// style.
void FillStoryFromText(Document& doc, UID story, const juce::String& content)
{
    const auto defaults = TextStyles::EnsureDefaults(doc);
    std::u16string text;
    std::vector<std::pair<int, UID>> paragraphStyles;
    auto lines = juce::StringArray::fromLines(content);
    // Text that ends in a line break splits into one empty line too many. Only that one goes, so
    // further blank lines at the end stay as empty paragraphs.
    if (!lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove(lines.size() - 1);
    for (int i = 0; i < lines.size(); ++i)
    {
        juce::String line = lines[i];
        UID style = defaults.basic;
        if (line.startsWith("<ParaStyle:") && line.containsChar('>'))
        {
            const std::wstring name = line.fromFirstOccurrenceOf(":", false, false)
                                          .upToFirstOccurrenceOf(">", false, false)
                                          .toWideCharPointer();
            style = TextStyles::FindStyle(doc, name);
            if (style == kInvalidUID)
                style = TextStyles::CreateStyle(doc, TextStyles::GetRootGroup(doc), name);
            line = line.fromFirstOccurrenceOf(">", false, false);
        }
        // The start is taken before the line is appended and counts UTF-16 units, as text does.
        // The tag has been cut off by now, so it does not shift the offsets.
        paragraphStyles.emplace_back(static_cast<int>(text.size()), style);
        const auto* utf16 = line.toUTF16().getAddress();
        // JUCE's UTF-16 character type differs between platforms, hence the cast. The pointer
        // leads into the storage of line, so the characters are copied at once.
        text += std::u16string(reinterpret_cast<const char16_t*>(utf16));
        // Paragraph ends stand between paragraphs and not after the last one: three lines give two
        // of them.
        if (i + 1 < lines.size())
            text += TextStories::kParagraphEnd;
    }
    TextStories::SetText(doc, story, text);
    // The basic style goes over the whole story first, so the loop below only has to touch
    // paragraphs with another style.
    TextStories::ApplyStyle(doc, story, 0, TextStories::GetLength(doc, story), defaults.basic);
    for (std::size_t i = 0; i < paragraphStyles.size(); ++i)
    {
        const int start = paragraphStyles[i].first;
        // A paragraph reaches to the start of the next and so includes its own paragraph end. An
        // empty last paragraph has no range and is skipped.
        const int end =
            i + 1 < paragraphStyles.size() ? paragraphStyles[i + 1].first : static_cast<int>(text.size());
        if (end > start && paragraphStyles[i].second != defaults.basic)
            TextStories::ApplyStyle(doc, story, start, end - start, paragraphStyles[i].second);
    }
}
// Responders hear of changed links only for a document the application of the running session
// has open (a document read by a tool alone has no responders).
void SignalLinksChanged(Document& doc, const std::vector<UID>& links)
{
    Session* session = GetExecutionContextSession();
    if (session != nullptr && !links.empty() && session->GetApplication().IsOpen(&doc))
        LinkSignals::Send(session->GetApplication(), LinkSignals::kLinksChanged, doc, links);
}
} // namespace

// Works on the bytes of the UTF-8 path, so a space becomes %20 and é becomes %C3%A9. Resources are
// matched by the exact text of their URI, so changing which characters stay plain would keep new
// links from finding resources already stored.
std::string Links::FileToURI(const juce::File& file)
{
    std::string uri = "file://";
    for (unsigned char c : PathOf(file))
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri;
}

juce::File Links::URIToFile(const std::string& uri)
{
    // An empty File stands for a URI that names no local file. It does not exist on disk, so
    // callers end up treating it as a missing file.
    if (uri.rfind("file://", 0) != 0)
        return {};
    // The escapes give the path's bytes back, which may be anything a file name holds.
    std::string bytes;
    for (std::size_t i = 7; i < uri.size(); ++i)
    {
        // A percent sign is an escape only with two hex digits after it: %41 gives A and the loop
        // skips both digits, while %zz or a percent sign at the very end is kept as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
        {
            bytes += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            bytes += uri[i];
    }
    const juce::String path = StringFromUtf8(bytes);
    // juce::File expects an absolute path, so a relative one gives the empty File instead.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

// Goes by the extension alone, in upper or lower case. Whether the bytes fit the type is left to
// ImageProbe.
FileType Links::FileTypeOf(const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".eps")
        return kFileTypeEPS;
    if (ext == ".png")
        return kFileTypePNG;
    if (ext == ".jpg" || ext == ".jpeg")
        return kFileTypeJPEG;
    if (ext == ".gif")
        return kFileTypeGIF;
    if (ext == ".txt")
        return kFileTypeText;
    return kFileTypeUnknown;
}

UID Links::PlaceFile(Document& doc, UID frame, const juce::File& file)
{
    // The placing is one command; responders hear of its link once it has ended.
    const UID placed = [&]
    {
        if (doc.GetType(frame) != ObjectType::Frame)
            throw HostError(fmt::format("UID {} is not a frame", frame));
        const FileType type = FileTypeOf(file);
        if (type == kFileTypeUnknown)
            throw HostError("Cannot place " + PathOf(file) + ": the host cannot import files of this type");

        if (type == kFileTypeText)
        {
            if (!file.existsAsFile())
                throw HostError("Cannot place " + PathOf(file) + ": the file does not exist");
            // The old content is removed only after the checks above, so an unknown type or a
            // missing file leaves the frame as it was.
            CommandSequence sequence(doc, "Place");
            RemoveContent(doc, frame);
            UID story = TextStories::GetStory(doc, frame);
            if (story == kInvalidUID)
                story = TextStories::CreateStory(doc, frame);
            doc.SetProperty(frame, L::frameContent, static_cast<int>(FrameContent::Text));
            FillStoryFromText(doc, story, ReadUsersTextFile(file));
            // A story filled from a file before still has its old link, which must go first so
            // that the story ends up with just the new one.
            RemoveLinksOf(doc, story);
            MakeLink(doc, story, FileToURI(file));
            return story;
        }

        // Probed before the sequence opens, so an unreadable image throws while the frame still
        // has its old content.
        const ImageInfo info = ProbeFile(file);
        CommandSequence sequence(doc, "Place");
        RemoveContent(doc, frame);
        if (const UID story = TextStories::GetStory(doc, frame); story != kInvalidUID)
        {
            // After a successful unlink the frame's story is looked up again, so what is deleted
            // is the story the frame has then, not the UID read before.
            if (!TextStories::UnlinkFrame(doc, frame))
                doc.DeleteObject(story);
            else
                doc.DeleteObject(TextStories::GetStory(doc, frame));
            doc.SetProperty(frame, L::story, L::UIDVar(kInvalidUID));
        }
        doc.SetProperty(frame, L::frameContent, static_cast<int>(FrameContent::Graphic));
        const UID graphic = doc.CreateObject(frame, L::type::graphic);
        StoreImageInfo(doc, graphic, info, doc.GetBounds(frame).getTopLeft());
        // The graphic also carries the UID of its link, which Relink has to renew when it replaces
        // the link.
        doc.SetProperty(graphic, L::link, L::UIDVar(MakeLink(doc, graphic, FileToURI(file))));
        return graphic;
    }();
    SignalLinksChanged(doc, GetLinks(doc, placed));
    return placed;
}

UID Links::GetGraphic(const Document& doc, UID frame)
{
    for (UID child : doc.GetChildren(frame))
        if (doc.GetType(child) == ObjectType::Graphic)
            return child;
    return kInvalidUID;
}

// Makes a new link even if the content has one already, so callers that want a single link remove
// the old ones first.
UID Links::MakeLink(Document& doc, UID content, const std::string& uri)
{
    const UID resource = FindOrMakeResource(doc, uri);
    const UID link = doc.CreateObject(Database::kRootUID, L::type::link);
    doc.SetProperty(link, L::resource, L::UIDVar(resource));
    doc.SetProperty(link, L::content, L::UIDVar(content));
    doc.SetProperty(link, L::stamp, StampOf(URIToFile(uri)));
    return link;
}

std::vector<UID> Links::GetLinks(const Document& doc, UID content)
{
    if (content == kInvalidUID)
        return {};
    return LinkIndex::Of(doc).LinksOfContent(content);
}

UID Links::AddLink(Document& doc, UID content, const juce::File& file)
{
    CommandSequence sequence(doc, "Add Link");
    return MakeLink(doc, content, FileToURI(file));
}

void Links::RemoveLinksOf(Document& doc, UID content)
{
    // GetLinks returns a copy, so deleting links inside the loop does not disturb it.
    for (UID link : GetLinks(doc, content))
    {
        // Read before the link is deleted, since only the link names its resource. The index has
        // dropped the link by the next check, so an empty list means it was the last one.
        const UID resource = GetResource(doc, link);
        doc.DeleteObject(link);
        if (resource != kInvalidUID && GetLinksOfResource(doc, resource).empty())
            doc.DeleteObject(resource);
    }
}

UID Links::GetLinkedContent(const Document& doc, UID link)
{
    return L::VarUID(doc.Find(link).getProperty(L::content, 0));
}

UID Links::GetResource(const Document& doc, UID link)
{
    const auto node = doc.Find(link);
    if (!node.hasType(L::type::link))
        return kInvalidUID;
    const UID resource = L::VarUID(node.getProperty(L::resource, 0));
    // A stored UID that no longer leads to a link resource reads as no resource, so callers have
    // one value to test for.
    return doc.Find(resource).hasType(L::type::linkResource) ? resource : kInvalidUID;
}

std::vector<UID> Links::GetLinksOfResource(const Document& doc, UID resource)
{
    return LinkIndex::Of(doc).LinksOfResource(resource);
}

std::string Links::GetURI(const Document& doc, UID resource)
{
    return doc.Find(resource).getProperty(L::uri).toString().toStdString();
}

FileType Links::GetFileType(const Document& doc, UID resource)
{
    return static_cast<FileType>(static_cast<int>(doc.Find(resource).getProperty(L::fileType, 0)));
}

// Returns 0 when the resource is marked embedded or its file exists, and 1 when the file is
// missing.
int Links::GetResourceState(const Document& doc, UID resource)
{
    const auto node = doc.Find(resource);
    if (static_cast<bool>(node.getProperty(L::embedded, false)))
        return 0;
    return URIToFile(GetURI(doc, resource)).existsAsFile() ? 0 : 1;
}

std::vector<UID> Links::GetOutOfDateLinks(const Document& doc, UID resource)
{
    std::vector<UID> outOfDate;
    if (resource == kInvalidUID || GetResourceState(doc, resource) != 0)
        return outOfDate;
    // One stamp serves the whole loop because the links of a resource share its file. Each link
    // keeps its own stamp, so one can be current while another is out of date.
    const juce::String stamp = StampOf(URIToFile(GetURI(doc, resource)));
    for (UID link : GetLinksOfResource(doc, resource))
        if (!IsEmbedded(doc, link) && doc.Find(link).getProperty(L::stamp).toString() != stamp)
            outOfDate.push_back(link);
    return outOfDate;
}

LinkState Links::GetLinkState(const Document& doc, UID link)
{
    // Missing is settled before stamps are compared. An embedded resource has state 0 even when
    // its file is gone, so it passes this test and comes out as Normal.
    const UID resource = GetResource(doc, link);
    if (resource == kInvalidUID || GetResourceState(doc, resource) != 0)
        return LinkState::Missing;
    if (IsEmbedded(doc, link))
        return LinkState::Normal;
    const juce::String stamp = doc.Find(link).getProperty(L::stamp).toString();
    return stamp == StampOf(URIToFile(GetURI(doc, resource))) ? LinkState::Normal : LinkState::OutOfDate;
}

bool Links::IsEmbedded(const Document& doc, UID link)
{
    const UID resource = GetResource(doc, link);
    return resource != kInvalidUID && static_cast<bool>(doc.Find(resource).getProperty(L::embedded, false));
}

// Embedding is recorded on the resource, so it takes effect for every link that shares it, not
// just the one given.
void Links::Embed(Document& doc, UID link)
{
    const UID resource = GetResource(doc, link);
    juce::MemoryBlock bytes;
    if (resource == kInvalidUID || !URIToFile(GetURI(doc, resource)).loadFileAsData(bytes))
        throw HostError("Cannot embed the link: its file cannot be read");
    {
        // The inner block ends the sequence before the responders are told.
        CommandSequence sequence(doc, "Embed");
        doc.SetProperty(resource, L::embeddedData, bytes);
        doc.SetProperty(resource, L::embedded, true);
    }
    SignalLinksChanged(doc, {link});
}

bool Links::ExportEmbedded(const Document& doc, UID link, const juce::File& file)
{
    if (!IsEmbedded(doc, link))
        return false;
    const juce::MemoryBlock bytes = ReadBytes(doc, GetResource(doc, link));
    // The bytes go to a temporary file that then replaces the target, so a failed write leaves an
    // existing target file intact.
    juce::TemporaryFile temporary(file);
    return temporary.getFile().replaceWithData(bytes.getData(), bytes.getSize()) &&
           temporary.overwriteTargetFileWithTemporary();
}

bool Links::CanRelink(const Document& doc, UID link, const std::string& uri)
{
    return RelinkRefusal(doc, link, uri).empty();
}

// An empty string means that nothing stands in the way, which is what CanRelink tests. Relink puts
// a refusal into the message it throws.
std::string Links::RelinkRefusal(const Document& doc, UID link, const std::string& uri)
{
    const juce::File file = URIToFile(uri);
    if (GetResource(doc, link) == kInvalidUID)
        return "The link has no file.";
    if (!file.existsAsFile())
        return "The file does not exist.";
    const FileType type = FileTypeOf(file);
    if (type == kFileTypeText)
        return {};
    if (type == kFileTypeUnknown)
        return "The host cannot import files of this type.";
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || !ImageProbe::Probe(bytes, type).has_value())
        return "The file cannot be read as an image of its type.";
    return {};
}

UID Links::Relink(Document& doc, UID link, const std::string& uri)
{
    if (const std::string refusal = RelinkRefusal(doc, link, uri); !refusal.empty())
        throw HostError("Cannot relink to " + uri + ": " + refusal);
    UID newLink = kInvalidUID;
    {
        CommandSequence sequence(doc, "Relink");
        // Content and resource are read now because the link that names them is deleted next.
        const UID content = GetLinkedContent(doc, link);
        const UID oldResource = GetResource(doc, link);
        doc.DeleteObject(link);
        // This also holds when the new URI equals the old one: a resource with no other link is
        // deleted and MakeLink creates it afresh, without embedded data.
        if (GetLinksOfResource(doc, oldResource).empty())
            doc.DeleteObject(oldResource);
        // The link is replaced rather than edited, so callers must go on with the returned UID.
        newLink = MakeLink(doc, content, uri);
        if (doc.GetType(content) == ObjectType::Graphic)
        {
            doc.SetProperty(content, L::link, L::UIDVar(newLink));
            // The top left corner stays where it is, while the size follows the new image's pixels
            // and resolution.
            StoreImageInfo(doc, content, ProbeFile(URIToFile(uri)), doc.GetBounds(content).getTopLeft());
        }
    }
    SignalLinksChanged(doc, {newLink});
    return newLink;
}

int32_t Links::UpdateLinks(Document& doc, const std::vector<UID>& links)
{
    int32_t result = 0;
    std::vector<UID> updated;
    {
        CommandSequence sequence(doc, "Update Links");
        for (UID link : links)
        {
            const UID resource = GetResource(doc, link);
            const juce::File file = URIToFile(GetURI(doc, resource));
            if (resource == kInvalidUID || !file.existsAsFile())
            {
                // One missing file decides the result of the whole call, but the links after it
                // are still updated.
                result = kFileNotFound;
                continue;
            }
            if (IsEmbedded(doc, link))
                continue;
            // The new stamp is what makes GetLinkState report Normal again. The content is then
            // refreshed from the same file: a graphic is measured anew, a story refilled.
            doc.SetProperty(link, L::stamp, StampOf(file));
            const UID content = GetLinkedContent(doc, link);
            if (doc.GetType(content) == ObjectType::Graphic)
                StoreImageInfo(doc, content, ProbeFile(file), doc.GetBounds(content).getTopLeft());
            else if (doc.GetType(content) == ObjectType::Story)
                FillStoryFromText(doc, content, ReadUsersTextFile(file));
            updated.push_back(link);
        }
    }
    if (!updated.empty())
        SignalLinksChanged(doc, updated);
    return result;
}

ImageInfo Links::GetImageInfo(const Document& doc, UID graphic)
{
    const auto node = doc.Find(graphic);
    // Where a property was not stored, resolution, colour kind and channels keep the defaults of
    // ImageInfo, while the pixel size becomes 0.
    ImageInfo info;
    info.width = node.getProperty(L::imageWidth, 0);
    info.height = node.getProperty(L::imageHeight, 0);
    info.xResolution = node.getProperty(L::xResolution, info.xResolution);
    info.yResolution = node.getProperty(L::yResolution, info.yResolution);
    info.colourKind = node.getProperty(L::colourKind, info.colourKind);
    info.channels = node.getProperty(L::channels, info.channels);
    info.hasIccProfile = node.getProperty(L::hasIccProfile, false);
    return info;
}

juce::MemoryBlock Links::ReadBytes(const Document& doc, UID resource)
{
    const auto node = doc.Find(resource);
    // A resource marked embedded but without binary data falls through to its file.
    if (static_cast<bool>(node.getProperty(L::embedded, false)))
        if (const auto* block = node.getProperty(L::embeddedData).getBinaryData())
            return *block;
    juce::MemoryBlock bytes;
    URIToFile(GetURI(doc, resource)).loadFileAsData(bytes);
    return bytes;
}

juce::Image Links::LoadImage(const Document& doc, UID graphic)
{
    const auto links = GetLinks(doc, graphic);
    if (links.empty())
        return {};
    // With several links on one graphic, the one with the lowest UID supplies the image.
    const juce::MemoryBlock bytes = ReadBytes(doc, GetResource(doc, links.front()));
    if (bytes.isEmpty())
        return {};
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}

// Gives the pixels row by row from the top, without padding, as red, green, blue and, for 4
// channels, alpha: a 2 by 1 image takes 6 bytes with 3 channels and 8 with 4. The result is empty
// for other channel counts or when no image can be loaded.
std::vector<uint8_t> Links::ReadPixels(const Document& doc, UID graphic, int channels)
{
    const juce::Image image = LoadImage(doc, graphic);
    if (!image.isValid() || (channels != 3 && channels != 4))
        return {};
    // Casting the width first makes the whole product std::size_t. As int, 30000 by 20000 pixels
    // with 4 channels would overflow at 2400000000.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(image.getWidth()) * image.getHeight() * channels);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    auto* out = pixels.data();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = data.getPixelColour(x, y);
            *out++ = c.getRed();
            *out++ = c.getGreen();
            *out++ = c.getBlue();
            if (channels == 4)
                *out++ = c.getAlpha();
        }
    return pixels;
}
} // namespace host
