/*
 * Turns a content element's text into story text, loads a graphic node's preview into a frame, and
 * makes offset copies of boxes or whole frame chains. Text passes through one ContentTextState,
 * where processing instructions collect until the next text run uses them up. An image goes from
 * the server to the user's temporary folder, then into the frame, and is sized by the node's
 * matrix last, because the matrix needs a placed image to act on. Both copying methods go through
 * Duplicate and then write the source's EI onto the new boxes.
 */
#include "commonVrell/ContentManager/KivraContentUpdater.h"

#include "commonVrell/ContentManager/ContentTextState.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "common/NorlaXMLChConv.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "host/kernel/HostError.h"
#include "host/model/Document.h"
#include "host/model/Links.h"
#include "host/model/ObjectCopier.h"
#include "host/model/Pages.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCGetObjectPreview.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

using namespace xercesc;

namespace
{
// Used on both axes: a box at (100, 50) gets its copy at (120, 70).
constexpr double kDuplicateOffset = 20.0;

// Searches all descendants in document order, so a nested GRAPHIC is found too. The element
// belongs to its DOM document and must not be released by the caller.
const DOMElement* FirstGraphic(const DOMElement& content)
{
    DOMNodeList* graphics = content.getElementsByTagName(u"GRAPHIC");
    return graphics->getLength() == 0 ? nullptr : static_cast<const DOMElement*>(graphics->item(0));
}

// A matrix entry in the "C" locale; the identity's entry when missing.
float MatrixEntry(const DOMElement& graphic, const char16_t* name, float identity)
{
    const std::string text = WideToUtf8(NorlaXMLChConv(graphic.getAttribute(name)).GetWide());
    if (text.empty())
        return identity;
    double value = 0.0;
    // from_chars ignores the process locale. The whole text has to be a number: "1.5" is taken,
    // while "1.5pt" or an out-of-range value falls back to the identity's entry.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? static_cast<float>(value) : identity;
}
} // namespace

std::optional<std::wstring> DownloadContentPreview(const std::wstring& previewName)
{
    // The name becomes part of a file path, so it is accepted only when the conversion leaves it
    // unchanged. Using a changed name would look for a different file from the one asked of the
    // server.
    const auto safe = MakeSafePathComponent(previewName);
    if (!safe || *safe != previewName)
        return std::nullopt;
    const std::wstring folder = KivraRepositorioLocal::ForCurrentUser().GetTempPath();
    TarvoServerCall call;
    SCGetObjectPreview command;
    command.Set(SCGetObjectPreview::Preview, previewName);
    SoapUserContext context;
    context.SetTargetFolder(folder);
    if (!call.Perform(command, &context, true))
        return std::nullopt;
    // The path is built here and not read from the reply, so it relies on the call storing the
    // file under the preview's own name.
    return (std::filesystem::path(folder) / *safe).wstring();
}

namespace
{

// The item that carries the placed image: the frame itself or its only child.
host::UID ImageItem(const host::Document& doc, host::UID frame)
{
    if (doc.GetType(frame) == host::ObjectType::Graphic)
        return frame;
    // A frame with no child or with several has no single image to transform, and TransformImage
    // then leaves it alone.
    const auto children = doc.GetChildren(frame);
    return children.size() == 1 && doc.GetType(children[0]) == host::ObjectType::Graphic ? children[0]
                                                                                         : host::kInvalidUID;
}

void TransformImage(host::Document& doc, host::UID frame, const DOMElement& graphic)
{
    const host::UID image = ImageItem(doc, frame);
    if (image == host::kInvalidUID)
        return;
    // Row by row: mat02 and mat12 are the shifts, the other four scale and skew. Missing entries
    // together give the identity.
    const juce::AffineTransform matrix(
        MatrixEntry(graphic, u"mat00", 1.0f), MatrixEntry(graphic, u"mat01", 0.0f),
        MatrixEntry(graphic, u"mat02", 0.0f), MatrixEntry(graphic, u"mat10", 0.0f),
        MatrixEntry(graphic, u"mat11", 1.0f), MatrixEntry(graphic, u"mat12", 0.0f));
    if (matrix.isIdentity())
        return;
    // The image's natural size in points, placed by the matrix from the frame's top left.
    const host::ImageInfo info = host::Links::GetImageInfo(doc, image);
    // The resolution is scaled by 65536, which the factor cancels: 600 pixels at 300 * 65536 give
    // 600 * 72 / 300 = 144 points. The max keeps a zero resolution from dividing by zero.
    const double width = info.width * 72.0 * 65536.0 / std::max(info.xResolution, 1);
    const double height = info.height * 72.0 * 65536.0 / std::max(info.yResolution, 1);
    // When the frame passed in is itself the image, its parent supplies the origin.
    const host::Bounds frameBounds = doc.GetBounds(frame == image ? doc.GetParent(image) : frame);
    // The shift to the frame comes after the matrix, so it is not scaled. With width 144, mat00
    // 0.5, mat02 10 and a frame left of 100, the image spans 110 to 182. A rotation or skew
    // contributes only its bounding rectangle.
    const auto placed = juce::Rectangle<double>(0.0, 0.0, width, height)
                            .transformedBy(matrix.translated(static_cast<float>(frameBounds.getX()),
                                                             static_cast<float>(frameBounds.getY())));
    host::Pages::Resize(doc, image, placed);
}

// Pastes the copies under the first item's parent and returns the first one. After a host error
// the list may already hold copies, so callers test the returned reference and not the list.
host::UIDRef Duplicate(host::Document& doc, const std::vector<host::UID>& items,
                       std::vector<host::UID>& copies)
{
    if (items.empty())
        return {};
    try
    {
        // The items are captured as one set; DuplicateTextChain depends on this, since it empties
        // only the story of the first copy.
        const juce::ValueTree scrap = host::ObjectCopier::Capture(doc, items);
        copies = host::ObjectCopier::Paste(doc, scrap, doc.GetParent(items.front()));
        for (host::UID copy : copies)
            host::Pages::Move(doc, copy, kDuplicateOffset, kDuplicateOffset);
    }
    catch (const host::HostError&)
    {
        return {};
    }
    return copies.empty() ? host::UIDRef{} : host::UIDRef{&doc, copies.front()};
}

void CopyEI(const KivraPageItem& source, host::Document& doc, host::UID copy)
{
    KivraPageItem target(&doc, copy);
    target.SetEIType(source.GetEIType());
    target.SetEIId(source.GetEIId());
}
} // namespace

int KivraContentUpdater::InsertNodeText(const DOMElement& content, const host::UIDRef& story, int index,
                                        int* inserted)
{
    // Zeroed before the first return, so the caller reads a defined count even on failure.
    if (inserted != nullptr)
        *inserted = 0;
    auto* doc = dynamic_cast<host::Document*>(story.database);
    if (doc == nullptr)
        return 1;
    ContentTextState state(*doc);
    // Only direct children are visited: text inside a nested element is not inserted.
    for (const DOMNode* node = content.getFirstChild(); node != nullptr; node = node->getNextSibling())
    {
        if (node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE)
        {
            ContentTextApplyInstruction(state, *static_cast<const DOMProcessingInstruction*>(node));
            continue;
        }
        if (node->getNodeType() != DOMNode::TEXT_NODE)
            continue;
        std::u16string text = node->getNodeValue();
        // One character replaces one, so the length counted below stays right.
        std::replace(text.begin(), text.end(), u'\n', u'\r');
        if (text.empty())
            continue;
        // Counted before the reset, because the pending characters go in with the run: 2 pending
        // and 5 of text move the index by 7.
        const int length = static_cast<int>(state.pendingCharacters.size() + text.size());
        if (ContentTextInsertRun(story, index, text, state) != 0)
            return 1;
        state.Reset();
        index += length;
        if (inserted != nullptr)
            *inserted += length;
    }
    return 0;
}

void KivraContentUpdater::UpdateStoryText(const DOMElement& content, const host::UIDRef& story)
{
    const auto* doc = dynamic_cast<const host::Document*>(story.database);
    // A length of 12 gives index 11; lengths 1 and 0 both give index 0.
    if (doc != nullptr && doc->Contains(story.uid))
        InsertNodeText(content, story, std::max(host::TextStories::GetLength(*doc, story.uid) - 1, 0));
}

void KivraContentUpdater::UpdateGraphics(const host::UIDRef& frame, const DOMElement& content,
                                         int32_t tagIndex, int32_t tagObjectType, int32_t tagObjectId)
{
    // The tag is written before the image is looked for, so the frame keeps it even when there is
    // no graphic, no preview name or no download.
    KivraPageItem item(frame.database, frame.uid);
    item.SetTagObjectType(static_cast<uint32_t>(tagObjectType));
    item.SetTagObjectId(tagObjectId);
    item.SetTagIndex(tagIndex);
    item.SetTagName(NorlaXMLChConv(content.getNodeName()).GetWide());
    item.SetEIId(tagObjectId);

    const DOMElement* graphic = FirstGraphic(content);
    if (graphic == nullptr)
        return;
    const std::wstring preview = NorlaXMLChConv(graphic->getAttribute(u"preview")).GetWide();
    if (preview.empty())
        return;
    const auto file = DownloadContentPreview(preview);
    if (!file || !item.PlaceContentFile(*file, false, false))
        return;
    if (auto* doc = dynamic_cast<host::Document*>(frame.database))
        TransformImage(*doc, frame.uid, *graphic);
}

host::UIDRef KivraContentUpdater::DuplicateItem(const host::UIDRef& item)
{
    auto* doc = dynamic_cast<host::Document*>(item.database);
    if (doc == nullptr || !doc->Contains(item.uid))
        return {};
    std::vector<host::UID> copies;
    const host::UIDRef copy = Duplicate(*doc, {item.uid}, copies);
    if (copy.uid != host::kInvalidUID)
        CopyEI(KivraPageItem(item.database, item.uid), *doc, copy.uid);
    return copy;
}

host::UIDRef KivraContentUpdater::DuplicateTextChain(const host::UIDRef& story)
{
    auto* doc = dynamic_cast<host::Document*>(story.database);
    if (doc == nullptr || !doc->Contains(story.uid))
        return {};
    const std::vector<host::UID> frames = host::TextStories::GetFrames(*doc, story.uid);
    std::vector<host::UID> copies;
    // A story without frames ends here too, so the front() calls below have an element to return.
    if (Duplicate(*doc, frames, copies).uid == host::kInvalidUID)
        return {};
    const host::UID copiedStory = host::TextStories::GetStory(*doc, copies.front());
    const int length = host::TextStories::GetLength(*doc, copiedStory);
    // The last character stays: a length of 12 replaces positions 0 to 11.
    if (length > 1)
        host::TextStories::ReplaceText(*doc, copiedStory, 0, length - 1, u"");
    // Each copy takes the EI of the chain's first frame, not that of its own source frame.
    const KivraPageItem first(doc, frames.front());
    for (host::UID copy : copies)
        CopyEI(first, *doc, copy);
    return {doc, copiedStory};
}
