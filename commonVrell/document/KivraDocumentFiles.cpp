// Files, previews and server data of a server document.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"

#include "commonVrell/document/KivraBinaryFile.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/KivraServerFiles.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/TarvoInsPointIterator.h"
#include "commonVrell/handles/VrellItemCollections.h"

#include "session/api/KivraDocRecord.h"
#include "soap/Commands/SCDownloadVirtualPath.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

#include "host/kernel/HostError.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"
#include "host/text/TrackChanges.h"
#include "session/api/ITarvoAnnotationList.h"
#include "session/api/ITarvoContentManager.h"
#include "session/api/SessionInterfaceIDs.h"

#include "common/Logger.h"
#include "common/NorlaException.h"
#include "common/NorlaMemSerializer.h"
#include "common/NorlaXMLChConv.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "soap/records/TarvoObjectKind.h"

#include <filesystem>

#include <fmt/xchar.h>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

namespace
{
// The EI a preview box belongs to: its tag's object, else the EI of the box or its container.
int32_t PreviewEI(const KivraDocument& document, const KivraPageItem& box)
{
    // Both halves of the tag must be set; with only a type or only an id the box's own EI is used.
    if (box.GetTagObjectType() != 0 && box.GetTagObjectId() != 0)
        return box.GetTagObjectId();
    return document.EIIdFromLinkedId(box.GetOwningEIId());
}

// Two things make a preview stale: the item no longer hashes to the stored value, or the preview
// was drawn while links were not up to date and they are now. Links that go stale after a good
// preview do not count by themselves.
bool IsOutOfDate(const KivraPageItem& box)
{
    // The qualified call reaches the base class's hash, the value UpdateItemSnapshotHashes stores.
    // Unqualified, it would compare the stored hash with itself and find no change.
    return box.GetSnapshotHash() != box.VrellPageItem::GetSnapshotHash() ||
           (!box.GetPreviewLinksOk() && box.AreLinksUpToDate());
}

std::vector<KivraPageItem> PreviewBoxes(const KivraDocument& document)
{
    std::vector<KivraPageItem> items, boxes;
    document.GetPageItems(items, kivra_boxes::kAllWithCells);
    for (const KivraPageItem& item : items)
        if (item.GetHasPreview())
            boxes.push_back(item);
    return boxes;
}
// Whether the inline object holds boxes of another EI than the frame that holds it.
bool HoldsForeignBoxes(const KivraPageItem& inlineItem, const KivraPageItem& holder)
{
    const NorlaVrellItemData held(holder);
    // For a single box, the EI must be set, differ from the holder's and not be of type 1. A
    // holder without EI has id 0, so such a box with an EI set is foreign to it.
    if (!inlineItem.IsGroup())
    {
        const NorlaVrellItemData data(inlineItem);
        return data.GetEIId() != 0 && data.GetEIId() != held.GetEIId() && data.GetEIType() != 1;
    }
    // In a group one foreign descendant is enough: in a holder of EI 5, boxes of 5 and 7 give
    // true, boxes of 5 and 0 give false. Unlike the single box above, a holder of type 1 makes a
    // descendant foreign even when the ids are equal.
    std::vector<VrellPageItem> descendants;
    inlineItem.GetChildren(descendants, true);
    for (const VrellPageItem& descendant : descendants)
    {
        const NorlaVrellItemData data(descendant);
        if (data.GetEIType() != 1 && data.GetEIId() != 0 &&
            (held.GetEIType() == 1 || held.GetEIId() == 0 || held.GetEIId() != data.GetEIId()))
            return true;
    }
    return false;
}

// Sets or removes the inline object's mark on the first CONTENT element; true when it was set.
bool MarkInlineObject(ContentRecord& entity, bool foreign, const std::wstring& inlineUID)
{
    xercesc::DOMDocument* xml = entity.GetDocument();
    // The node list belongs to the DOM document and must not be deleted here.
    xercesc::DOMNodeList* contents =
        xml == nullptr ? nullptr : xml->getElementsByTagName(NorlaXMLChConv(L"CONTENT").GetXMLCh());
    if (contents == nullptr || contents->getLength() == 0)
        return false;
    auto* content = static_cast<xercesc::DOMElement*>(contents->item(0));
    const NorlaXMLChConv attribute(L"inlineUID");
    // The old mark goes first, so an object that is no longer foreign, or has no UID, does not
    // keep one from an earlier run.
    content->removeAttribute(attribute.GetXMLCh());
    if (!foreign || inlineUID.empty())
        return false;
    content->setAttribute(attribute.GetXMLCh(), NorlaXMLChConv(inlineUID).GetXMLCh());
    entity.SetModified(true);
    return true;
}

// Null when the spread offers no such interface; callers test for it before using the list.
std::unique_ptr<ITarvoAnnotationList> AnnotationList(const host::UIDRef& spread)
{
    return host::QueryObjectInterface<ITarvoAnnotationList>(spread, tarvo::session::kSpreadAnnotationListIID);
}

// Walks the group depth first and lists styles only; a group shows up just as part of its
// children's paths. Style Bold in group Body gives "Body/Bold" and "Body#\#Bold". A style named
// "a/b" looks like b inside group a in the first form, but not in the second.
void CollectStylePaths(const host::Document& doc, host::UID group, host::UID leftOut,
                       const std::wstring& path, const std::wstring& hashPath,
                       std::vector<KivraStylePath>& paths)
{
    for (host::UID child : host::TextStyles::GetChildren(doc, group))
    {
        // Skipped before the group test, so a group passed as leftOut would lose its whole
        // subtree.
        if (child == leftOut)
            continue;
        const std::wstring name = host::TextStyles::GetName(doc, child);
        // Both paths are empty only on the first level, where a separator would otherwise lead the
        // name.
        const bool top = path.empty() && hashPath.empty();
        const std::wstring childPath = top ? name : path + L"/" + name;
        const std::wstring childHashPath = top ? name : hashPath + L"#\\#" + name;
        if (host::TextStyles::IsStyle(doc, child))
            paths.push_back({childPath, childHashPath});
        else if (host::TextStyles::IsGroup(doc, child))
            CollectStylePaths(doc, child, leftOut, childPath, childHashPath, paths);
    }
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

std::wstring KivraDocument::GetBinaryFile(int32_t binaryId)
{
    return DownloadBinaryFile(*this, binaryId).path;
}

// Returns false when the call fails or the reply yields no file, and localPath is then left as it
// was.
bool KivraDocument::DownloadVirtualPathFile(int32_t pathId, const std::wstring& relativePath,
                                            std::wstring& localPath, bool report)
{
    std::wstring path;
    // Tested before the server call, because the document's folder is the download target.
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
    // The name in the reply is resolved against the folder the call was told to use; without a
    // usable file the download counts as failed even though the call succeeded.
    const auto file = ReceivedServerFile(folder, command.Get(SCDownloadVirtualPath::File));
    if (!file)
        return false;
    localPath = *file;
    return true;
}

// Draws the stale previews of checked-out EIs. A box that fails makes the result false but does
// not stop the others, and boxes that need no drawing do not count as failures. Without a content
// manager the pictures are still written, just not registered.
bool KivraDocument::MakeItemPreviews(const std::wstring& previewsFolder)
{
    PrepareForDrawing();
    ITarvoContentManager* contentManager = CurrentContentManager();
    bool result = true;
    for (KivraPageItem& box : PreviewBoxes(*this))
    {
        const int32_t eiId = PreviewEI(*this, box);
        if (!IsEICheckedOut(eiId) || !IsOutOfDate(box))
            continue;

        double width = 0.0, height = 0.0;
        box.GetDimensions(width, height);
        // Zero means not set for both settings: 72 for the resolution and 1.0 for the scale. The
        // scale is kept in thousandths, so 500 gives 0.5.
        double resolution = GetPreviewResolution() == 0 ? 72.0 : GetPreviewResolution();
        double scale = GetPreviewScale() == 0 ? 1.0 : GetPreviewScale() / 1000.0;
        // A fixed width replaces both settings: 300 for a box 150 wide gives a resolution of 300 *
        // 72 / 150 = 144. The scale goes back to 1 so that it does not change the width a second
        // time, and the test on width keeps zero out of the division.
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
        if (contentManager != nullptr)
        {
            // The same choice as in PreviewEI: the tagged object when both halves of the tag are
            // set, otherwise the EI.
            const auto tagType = static_cast<int32_t>(box.GetTagObjectType());
            const int32_t tagId = box.GetTagObjectId();
            if (tagType != 0 && tagId != 0)
                contentManager->RegisterPreview(tagType, tagId, *name);
            else
                contentManager->RegisterPreview(kObjectKindEI, eiId, *name);
        }
        // Reached only after the picture was written. If links are stale now, false is stored, and
        // IsOutOfDate asks for a new picture once they are up to date. The stored hash is not
        // touched here; until UpdateItemSnapshotHashes runs, a box with a changed hash still
        // counts as stale.
        box.SetPreviewLinksOk(box.AreLinksUpToDate());
    }
    return result;
}

// Takes the present state of every preview box as the drawn one, whether its EI is checked out or
// not. Run before MakeItemPreviews, it would hide changes that still need a picture.
void KivraDocument::UpdateItemSnapshotHashes()
{
    PrepareForDrawing();
    for (KivraPageItem& box : PreviewBoxes(*this))
        box.SetSnapshotHash(box.VrellPageItem::GetSnapshotHash());
}

// Drops the stored hash so that it no longer matches a computed one and MakeItemPreviews draws the
// box again. Boxes of EIs that are not checked out keep theirs, as they would not be redrawn
// anyway.
void KivraDocument::ResetPreviewHashes()
{
    for (KivraPageItem& box : PreviewBoxes(*this))
    {
        const int32_t eiId = PreviewEI(*this, box);
        if (IsEICheckedOut(eiId))
            box.SetSnapshotHash({});
    }
}

// Resets items, pages and record, but leaves the content tags and insertion points in the stories;
// DetachFromServer removes those too.
void KivraDocument::ClearServerData()
{
    std::vector<KivraPageItem> items;
    // The list is complete before the first item is reset, so clearing an item's data cannot
    // change which items are visited.
    GetPageItems(items, kivra_boxes::kAllWithCells);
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

// Unlike ClearServerData this leaves the items alone: their data, locks and content flags stay as
// they are.
void KivraDocument::ResetRecordAndPages()
{
    ResetRecord();
    std::vector<KivraPage> pages;
    GetPages(pages);
    for (KivraPage& page : pages)
        page.ClearPageData();
}

void KivraDocument::DetachFromServer()
{
    ClearServerData();
    RemoveTagsAndInsPoints();
}

void KivraDocument::RemoveTagsAndInsPoints()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    host::UIDList texts;
    CollectStories(texts);
    // A story whose tags cannot be cleared is skipped together with its insertion points, and the
    // remaining stories are still done.
    for (auto text = texts.uids.rbegin(); text != texts.uids.rend(); ++text)
    {
        try
        {
            host::CustomTextAttributes::Clear(*doc, *text, 0, host::TextStories::GetLength(*doc, *text),
                                              tarvo::session::kTagAttributeClass);
        }
        catch (const host::HostError&)
        {
            continue;
        }
        // Built after the tags are cleared and limited to this one story; each point is deleted as
        // soon as the iterator has stopped on it.
        TarvoInsPointIterator points(VrellTextRange::WholeText({database_, *text}));
        while (points.Next(false))
            points.DeleteCurrent();
    }
}

// Looks at the anchored objects of each story and sets or removes the mark in the content record
// of the object's EI. Nothing happens without a content manager, since the records come from it.
void KivraDocument::WriteInlineUIDs()
{
    const host::Document* doc = Doc();
    ITarvoContentManager* contentManager = CurrentContentManager();
    if (doc == nullptr || contentManager == nullptr)
        return;
    const int32_t docId = GetDocId();
    std::set<int32_t> marked;
    for (host::UID story : host::TextStories::GetStories(*doc))
    {
        host::UIDList anchored;
        CollectStoryItems({database_, story}, 0, host::TextStories::GetLength(*doc, story) - 1, anchored,
                          vrell_walk::kAnchoredOuter);
        for (host::UID uid : anchored.uids)
        {
            const KivraPageItem inlineItem(anchored.database, uid);
            const int32_t eiId = inlineItem.GetStoredEIId();
            // An EI that has its mark is left alone from then on: MarkInlineObject removes the old
            // mark first, so a second inline object of the same EI without foreign boxes would
            // wipe it out. An EI still without a mark stays open for its later objects.
            if (!inlineItem.IsInline() || marked.contains(eiId) ||
                !KivraItemUtils::IsContentEditable(inlineItem.GetUIDRef(), false))
                continue;
            const KivraPageItem holder(inlineItem.GetAnchorFrame());
            if (!holder.IsValid())
                continue;
            const bool foreign = HoldsForeignBoxes(inlineItem, holder);
            ContentRecord* entity = contentManager->GetContentRecord(kObjectKindEI, eiId, 1, 0);
            if (entity == nullptr)
                continue;
            const host::UID inlineUID = inlineItem.GetInlineUID();
            // Document 120 and inline UID 345 give "120_345". An invalid UID gives an empty mark,
            // which MarkInlineObject treats as removal only.
            const std::wstring mark =
                inlineUID == host::kInvalidUID ? std::wstring() : fmt::format(L"{:d}_{:d}", docId, inlineUID);
            if (MarkInlineObject(*entity, foreign, mark))
                marked.insert(eiId);
            // Each record obtained above is given back here, whether it was marked or not; an
            // early exit added between the two would have to release it as well.
            ReleaseContentRecord(entity);
        }
    }
}

void KivraDocument::GetStylePaths(std::vector<KivraStylePath>& paths) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    const host::UID root = host::TextStyles::GetRootGroup(*doc, host::StyleKind::Character);
    if (root == host::kInvalidUID)
        return;
    // The root style stands for no style at all.
    const host::UID leftOut = host::TextStyles::GetDefaults(*doc, host::StyleKind::Character).root;
    // The walk starts with empty paths, so the root group's own name does not appear in the
    // results.
    CollectStylePaths(*doc, root, leftOut, {}, {}, paths);
}

// Works in two passes, first removing other users' shapes here and then copying the source's. With
// the removal first, a repeated call replaces the copies instead of piling them up.
void KivraDocument::CopyAnnotationsFrom(const KivraDocument& source, int32_t userId)
{
    const host::Document* doc = Doc();
    const host::Document* from = source.Doc();
    if (doc == nullptr || from == nullptr)
        return;

    for (host::UID spread : doc->GetSpreads())
        if (const auto list = AnnotationList({database_, spread}))
            list->GetList().RemoveForeignShapes(userId);

    for (host::UID spread : from->GetSpreads())
    {
        const auto list = AnnotationList({source.database_, spread});
        if (list == nullptr)
            continue;
        std::vector<NorlaAnnotShape*> shapes;
        list->GetList().AppendAll(shapes);
        for (const NorlaAnnotShape* shape : shapes)
        {
            // Anonymous shapes and the user's own were kept in this document by the first pass;
            // copying the source's as well would double them.
            if (shape->GetAuthorId() == 0 || shape->GetAuthorId() == userId)
                continue;
            // The target is found by the spread UID stored in the shape, not by the spread being
            // walked. A shape whose UID leads to no annotation list in this document is left out.
            const auto target = AnnotationList({database_, static_cast<host::UID>(shape->GetSpreadUID())});
            if (target == nullptr)
                continue;
            // The copy is made through the shared record, as any other reader of it would.
            NorlaMemSerializer record(nullptr, 0, 1);
            if (!shape->Write(record))
                continue;
            // Writing leaves the position at the end of the record, so reading has to start over
            // from the beginning.
            record.Rewind();
            // release() hands the new shape over to the list; this function keeps no ownership of
            // it.
            target->GetList().Add(NorlaAnnotShape::ReadFromStream(record).release());
        }
    }
}

void KivraDocument::SetAllStoriesFlag(bool flag)
{
    if (host::Document* doc = Doc())
        host::TrackChanges::SetTracking(*doc, host::TextStories::GetStories(*doc), flag);
}

// Accepting makes the tracked changes final in the text, story by story; it does not switch
// tracking off, which is what SetAllStoriesFlag is for.
void KivraDocument::RunStoriesCommand()
{
    if (host::Document* doc = Doc())
        for (host::UID story : host::TextStories::GetStories(*doc))
            host::TrackChanges::AcceptAll(*doc, story);
}
