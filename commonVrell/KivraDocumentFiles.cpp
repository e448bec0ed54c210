// Files, previews and server data of a server document.

#include "KivraDocument.h"

#include "KivraServerFiles.h"

#include "KivraDocRecord.h"
#include "SCDownloadVirtualPath.h"
#include "SCGetBinaryInterchange.h"
#include "SoapUserContext.h"
#include "TarvoServerCall.h"

#include "ITarvoContentManager.h"
#include "Session.h"
#include "SessionInterfaceIDs.h"
#include "TextStyles.h"

#include <Logger.h>
#include <NorlaException.h>
#include <SafePathComponent.h>
#include <TarvoObjectKind.h>
#include <TextConversions.h>

#include <filesystem>

namespace
{
// Null when there is no current session, so callers must test the result.
ITarvoContentManager* ContentManager()
{
    host::Session* session = host::GetExecutionContextSession();
    return session == nullptr
               ? nullptr
               : session->GetWorkspace().Query<ITarvoContentManager>(tarvo::session::kContentManagerIID);
}

// The EI a preview box belongs to: its tag's object, else the EI of the box or its container.
int32_t PreviewEI(const KivraDocument& document, const KivraPageItem& box)
{
    // Both the type and the id must be set; a tag with only one of them counts as no tag and the
    // owning EI is used instead.
    if (box.GetTagObjectType() != 0 && box.GetTagObjectId() != 0)
        return box.GetTagObjectId();
    return document.EIIdFromLinkedId(box.GetOwningEIId());
}

// Compares the hash kept on the box with the one the base class gives; the qualified call is
// needed to reach the base version rather than the stored value. The second condition catches a
// preview made while links were stale: it is made again once they are up to date, even with equal
// hashes. While the links remain stale, that condition does not ask for a new preview.
bool IsOutOfDate(const KivraPageItem& box)
{
    return box.GetSnapshotHash() != box.VrellPageItem::GetSnapshotHash() ||
           (!box.GetPreviewLinksOk() && box.AreLinksUpToDate());
}

// Shared by the preview methods below, so that making previews, storing hashes and clearing hashes
// all work on the same set of boxes.
std::vector<KivraPageItem> PreviewBoxes(const KivraDocument& document)
{
    std::vector<KivraPageItem> items, boxes;
    document.GetPageItems(items, true, false, true, true);
    for (const KivraPageItem& item : items)
        if (item.GetHasPreview())
            boxes.push_back(item);
    return boxes;
}
// The folder of the document's file; empty for a document never saved.
std::wstring DocumentFolder(const KivraDocument& document)
{
    std::wstring path;
    if (!document.GetFilePath(path))
        return {};
    return PathToWide(WideToPath(path).parent_path());
}
} // namespace

// The same folder goes to the context as the download target and to ReceivedServerFile to resolve
// the name in the answer; the two must agree. Both a failed call and an unresolved file give an
// empty string, so callers cannot tell them apart.
std::wstring KivraDocument::GetBinaryFile(int32_t binaryId)
{
    const std::wstring folder = DocumentFolder(*this);
    SoapUserContext context;
    context.SetTargetFolder(folder);
    TarvoServerCall call;
    SCGetBinaryInterchange command;
    command.Set(SCGetBinaryInterchange::BinaryId, binaryId);
    if (!call.Perform(command, &context, true))
        return {};
    return ReceivedServerFile(folder, command.Get(SCGetBinaryInterchange::File)).value_or(std::wstring());
}

bool KivraDocument::DownloadVirtualPathFile(int32_t pathId, const std::wstring& relativePath,
                                            std::wstring& localPath, bool report)
{
    // Unlike GetBinaryFile, a document without a file path is an error here and throws before any
    // call is made.
    std::wstring path;
    if (!GetFilePath(path))
        ThrowWithLocation(NorlaSoapException(ERR_ERROR_INTERNO, std::string("Invalid doc path")));
    const std::wstring folder = DocumentFolder(*this);
    SoapUserContext context;
    context.SetTargetFolder(folder);
    TarvoServerCall call;
    SCDownloadVirtualPath command;
    command.Set(SCDownloadVirtualPath::VirtualPathId, pathId);
    command.Set(SCDownloadVirtualPath::RelativePath, relativePath);
    if (!call.Perform(command, &context, report))
        return false;
    // localPath is written only on success; on a false result it still holds what the caller
    // passed in.
    const auto file = ReceivedServerFile(folder, command.Get(SCDownloadVirtualPath::File));
    if (!file)
        return false;
    localPath = *file;
    return true;
}

// Writes a PNG for each preview box that is checked out and out of date, then registers its name
// with the content manager. A box that fails makes the result false but does not stop the others.
// The stored hashes are not touched here: until UpdateItemSnapshotHashes runs, a box whose content
// changed still counts as out of date.
bool KivraDocument::MakeItemPreviews(const std::wstring& previewsFolder)
{
    PrepareForDrawing();
    ITarvoContentManager* contentManager = ContentManager();
    bool result = true;
    for (KivraPageItem& box : PreviewBoxes(*this))
    {
        const int32_t eiId = PreviewEI(*this, box);
        if (!IsEICheckedOut(eiId) || !IsOutOfDate(box))
            continue;

        double width = 0.0, height = 0.0;
        box.GetDimensions(width, height);
        // Zero means not set for both settings. The scale is held in thousandths, so 500 gives
        // 0.5.
        double resolution = GetPreviewResolution() == 0 ? 72.0 : GetPreviewResolution();
        double scale = GetPreviewScale() == 0 ? 1.0 : GetPreviewScale() / 1000.0;
        // A fixed preview width replaces both settings: the resolution is chosen so that the box
        // comes out that many pixels wide. A box 150 points wide with a preview width of 300 gives
        // 300 * 72 / 150 = 144 dpi. The scale must then be 1, or it would change the width again.
        // The width test also avoids dividing by zero.
        if (GetPreviewWidth() != 0 && !box.GetNoFixedImageWidth() && width > 0.0)
        {
            resolution = GetPreviewWidth() * 72.0 / width;
            scale = 1.0;
        }
        // The name comes from a stored record: it must stay one file inside the folder.
        const std::wstring stored = box.GetPreviewName();
        const auto name = MakeSafePathComponent(stored);
        if (!name)
        {
            Logger::Instance().LogFormat(Logger::Error, "Refused preview name \"{}\"", WideToUtf8(stored));
            result = false;
            continue;
        }
        const std::filesystem::path file =
            std::filesystem::path(WideToUtf8(previewsFolder)) / WideToUtf8(*name);
        if (!box.WriteSnapshotPNG(Utf8ToWide(file.string()), false, scale, scale, resolution, resolution))
        {
            result = false;
            continue;
        }
        // Without a content manager the PNG is still written and the box still counts as done;
        // only the registration is left out.
        if (contentManager != nullptr)
        {
            const auto tagType = static_cast<int32_t>(box.GetTagObjectType());
            const int32_t tagId = box.GetTagObjectId();
            // Registers under the tag's object when the tag is complete, else under the EI, the
            // same choice that PreviewEI makes.
            if (tagType != 0 && tagId != 0)
                contentManager->RegisterPreview(tagType, tagId, *name);
            else
                contentManager->RegisterPreview(kObjectKindEI, eiId, *name);
        }
        // Records whether the links were good when this preview was made, which IsOutOfDate reads
        // on the next run.
        box.SetPreviewLinksOk(box.AreLinksUpToDate());
    }
    return result;
}

// Marks the present content of the preview boxes as the content their previews show. Call it after
// MakeItemPreviews: called before, it makes changed boxes compare as equal, and they would be
// skipped.
void KivraDocument::UpdateItemSnapshotHashes()
{
    PrepareForDrawing();
    for (KivraPageItem& box : PreviewBoxes(*this))
        box.SetSnapshotHash(box.VrellPageItem::GetSnapshotHash());
}

// Clears the stored hash so that IsOutOfDate no longer compares against the content last recorded.
// Boxes that are not checked out keep theirs, as MakeItemPreviews would pass over them anyway.
void KivraDocument::ResetPreviewHashes()
{
    for (KivraPageItem& box : PreviewBoxes(*this))
    {
        const int32_t eiId = PreviewEI(*this, box);
        if (IsEICheckedOut(eiId))
            box.SetSnapshotHash({});
    }
}

// Walks the character style groups depth first and appends one entry per style to paths, which is
// not cleared first. Groups add no entry of their own, so an empty group leaves no trace.
void KivraDocument::GetStylePaths(std::vector<KivraStylePath>& paths) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    using host::TextStyles;
    const host::UID rootStyle = TextStyles::GetDefaults(*doc, host::StyleKind::Character).root;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    const auto walk = [&](const auto& self, host::UID group, const KivraStylePath& prefix) -> void
    {
        for (host::UID child : TextStyles::GetChildren(*doc, group))
        {
            // The root character style is the default the others start from, not one to list.
            if (child == rootStyle)
                continue;
            const std::wstring name = TextStyles::GetName(*doc, child);
            // Builds the same path twice, with "/" in path and kStylePathSeparator in keyPath.
            // Style Bold in group Body gives the path "Body/Bold"; at the top level both are just
            // the name, with no leading separator.
            const KivraStylePath path =
                prefix.path.empty()
                    ? KivraStylePath{name, name}
                    : KivraStylePath{prefix.path + L"/" + name, prefix.keyPath + kStylePathSeparator + name};
            if (TextStyles::IsGroup(*doc, child))
                self(self, child, path);
            else
                paths.push_back(path);
        }
    };
    if (const host::UID root = TextStyles::GetRootGroup(*doc, host::StyleKind::Character);
        root != host::kInvalidUID)
        walk(walk, root, {});
}

// Removes the server's data from items, pages and the document record, and also unlocks the items
// and drops their content flag.
void KivraDocument::ClearServerData()
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, true);
    for (KivraPageItem& item : items)
    {
        item.ResetItemData();
        item.SetLocked(false);
        item.SetContentFlag(false);
    }
    std::vector<KivraPage> pages;
    GetPages(pages);
    for (KivraPage& page : pages)
        page.ClearPageData();
    ResetRecord();
}

// The narrower form of ClearServerData: page items keep their data, locks and content flags.
void KivraDocument::ResetRecordAndPages()
{
    ResetRecord();
    std::vector<KivraPage> pages;
    GetPages(pages);
    for (KivraPage& page : pages)
        page.ClearPageData();
}
