/*
 * Answers questions about how page items, stories and tables contain one another, and edits text,
 * swatches and undo levels on the way. The collecting functions call each other: page items lead
 * to their stories, stories to anchored items and tables, and table cells back to items and
 * stories, all adding to one shared list that is checked for duplicates. The same flags are handed
 * down through the whole walk. The upward searches repeat a single parent step until it finds no
 * parent. The only state kept between calls is the depth counter of LayoutUtilsGuard.
 */
#include "commonVrell/handles/VrellDocumentUtils.h"

#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/CommandSequence.h"
#include "host/text/Composer.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "host/output/Renderer.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include "common/TextConversions.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
using host::ObjectType;
using host::TextStories;

constexpr uint32_t kStyleValueAttribute = 0x1A418;

bool Contains(const host::UIDList& list, host::UID uid)
{
    return std::find(list.uids.begin(), list.uids.end(), uid) != list.uids.end();
}

// The list is both the result and the record of what has been seen, so the order of first
// discovery is the order of the result.
void AppendOnce(host::UIDList& list, host::UID uid)
{
    if (!Contains(list, uid))
        list.uids.push_back(uid);
}

bool IsFrame(const host::Document& doc, host::UID uid)
{
    return doc.GetType(uid) == ObjectType::Frame;
}

bool IsGroup(const host::Document& doc, host::UID uid)
{
    return doc.GetType(uid) == ObjectType::Group;
}

// Other kinds of children are dropped, so the walks only ever meet frames and groups.
std::vector<host::UID> ItemChildren(const host::Document& doc, host::UID parent)
{
    std::vector<host::UID> children;
    for (host::UID child : doc.GetChildren(parent))
        if (IsFrame(doc, child) || IsGroup(doc, child))
            children.push_back(child);
    return children;
}

// One step upwards, across text as well as layout. An item anchored in text belongs to the cell or
// note owning that text, or else to the frame showing its position; other items use their layout
// parent. kInvalidUID ends the climb.
host::UID ParentOf(const host::Document& doc, host::UID uid)
{
    const host::UID story = TextStories::GetAnchorStory(doc, uid);
    // Items in the text of a table cell or a footnote lie in that cell or note.
    if (const host::UID owner = TextStories::GetOwner(doc, story); owner != host::kInvalidUID)
        return owner;
    if (story != host::kInvalidUID)
        return host::Composer::FrameOfPosition(doc, story, TextStories::GetAnchorPosition(doc, uid));
    const host::UID parent = doc.GetParent(uid);
    // The document root counts as no parent, which lets the loops that climb with this function
    // stop.
    return parent == host::Database::kRootUID ? host::kInvalidUID : parent;
}

// The cells of a table in order: graphic cells (only when entering them) with their frames and
// what lies inside, text cells with the items anchored in their text.
void CollectTableItems(const host::Document& doc, const host::UIDRef& table, host::UIDList& list, bool e,
                       bool f, bool p, bool k)
{
    for (host::UID cell : host::Tables::GetCells(doc, table.uid))
    {
        if (host::Tables::GetCellKind(doc, cell) == host::CellKind::Graphic)
        {
            const host::UID item = host::Tables::GetCellItem(doc, cell);
            // Without k a graphic cell is left out together with everything inside it; text cells
            // are walked either way.
            if (!k || item == host::kInvalidUID)
                continue;
            const host::UIDRef ref{table.database, item};
            // An item already listed is not added again and its text is not walked again, but its
            // children are still visited below.
            if (!Contains(list, item))
            {
                list.uids.push_back(item);
                if (const auto story = GetStoryOfFrame(ref); !story.IsNull())
                    CollectInlineItems(story, list, e, f, p, true);
            }
            const bool group = IsGroup(doc, item);
            // A frame's children are always visited, a group's only when e is set.
            if (!group || e)
                CollectPageItems(ref, list, group || e, f, p, true);
            continue;
        }
        const host::UID text = host::Tables::GetCellText(doc, cell);
        // The end is one short of the length, which leaves out the end-of-story character of the
        // cell's text.
        CollectStoryItems({table.database, text}, 0, TextStories::GetLength(doc, text) - 1, list, e, f, p, k);
    }
}

std::u16string ToUtf16(const std::wstring& text)
{
    const auto converted = WideToUtf16(text.data(), text.size());
    return converted.status == kUtf16Ok ? std::u16string(converted.units, converted.count) : std::u16string();
}
} // namespace

host::Document* DocumentOf(const host::UIDRef& ref)
{
    return dynamic_cast<host::Document*>(ref.database);
}

// Lists the items below the parent, not the parent itself, depth first. Frames are always listed.
// With g groups are entered, with p they are listed themselves, with t the text of frames is
// followed, and k admits graphic table cells.
void CollectPageItems(const host::UIDRef& parent, host::UIDList& list, bool g, bool t, bool p, bool k)
{
    const host::Document* doc = DocumentOf(parent);
    if (doc == nullptr || !doc->Contains(parent.uid))
        return;
    list.database = parent.database;
    for (host::UID child : ItemChildren(*doc, parent.uid))
    {
        const host::UIDRef ref{parent.database, child};
        if (IsFrame(*doc, child))
            AppendOnce(list, child);
        if (IsGroup(*doc, child))
        {
            // Listing and entering are independent: with g but not p the members appear without
            // their group, with p but not g the group appears without its members.
            if (p)
                AppendOnce(list, child);
            if (g)
                CollectPageItems(ref, list, true, t, p, k);
            continue;
        }
        // Items anchored in the frame's text come before the frame's own children in the list.
        if (t)
            if (const auto story = GetStoryOfFrame(ref); !story.IsNull())
                CollectInlineItems(story, list, g, true, p, k);
        // Frames can hold further frames, so this step is taken whatever g says.
        CollectPageItems(ref, list, g, t, p, k);
    }
}

// The whole-story form of CollectStoryItems; a null story reference returns with the list
// unchanged.
void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, bool e, bool f, bool p, bool k)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr)
        return;
    CollectStoryItems(story, 0, TextStories::GetLength(*doc, story.uid), list, e, f, p, k);
}

// Handles the items that the story owns between start and end. Tables pass to the cell walk,
// frames and groups are treated as page items, and other owned objects, such as footnotes, are
// skipped.
void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list, bool e, bool f,
                       bool p, bool k)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return;
    list.database = story.database;
    for (host::UID item : TextStories::GetOwnedItems(*doc, story.uid, start, end))
    {
        const host::UIDRef ref{story.database, item};
        if (doc->GetType(item) == ObjectType::Table)
        {
            CollectTableItems(*doc, ref, list, e, f, p, k);
            continue;
        }
        if (!IsFrame(*doc, item) && !IsGroup(*doc, item))
            continue;
        // An anchored frame that is already listed does not have its text walked a second time.
        if (IsFrame(*doc, item) && !Contains(list, item))
        {
            // f decides only whether the anchored frame itself is listed. Its text is followed
            // either way, so deeper items can appear without it.
            if (f)
                list.uids.push_back(item);
            if (const auto inner = GetStoryOfFrame(ref); !inner.IsNull())
                CollectInlineItems(inner, list, e, f, p, k);
        }
        const bool group = IsGroup(*doc, item);
        // The host anchors a group itself, with no inline object around it through which the
        // page-item walk would list it.
        if (group && p && !Contains(list, item))
            list.uids.push_back(item);
        // Runs for frames already listed too. A group's members are reached only with e.
        if (!group || e)
            CollectPageItems(ref, list, group || e, f, p, k);
    }
}

void AppendItemsToUIDList(const std::vector<VrellPageItem>& items, host::UIDList& list)
{
    for (const auto& item : items)
    {
        // A UID list has room for one database, so the items should all come from the same
        // document. With no items the list keeps its database, and repeated items are added
        // repeatedly.
        list.database = item.GetDatabase();
        list.uids.push_back(item.GetUID());
    }
}

host::UIDRef GetParentRef(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return VrellObject::gNull;
    // The result may be a table cell or a footnote, not just a page item, because the parent step
    // also climbs out of text.
    const host::UID parent = ParentOf(*doc, item.uid);
    return parent == host::kInvalidUID ? VrellObject::gNull : host::UIDRef{item.database, parent};
}

// Climbs past groups, cells and notes to the nearest frame above the item. The item itself is
// never the answer, even when it is a frame.
host::UIDRef GetEnclosingGraphicFrame(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return VrellObject::gNull;
    for (host::UID at = ParentOf(*doc, item.uid); at != host::kInvalidUID; at = ParentOf(*doc, at))
        if (IsFrame(*doc, at))
            return {item.database, at};
    return VrellObject::gNull;
}

host::UIDRef GetEnclosingGraphicFrameOf(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    // Differs from the search above only in accepting the item itself when it is a frame.
    if (doc != nullptr && IsFrame(*doc, item.uid))
        return item;
    return GetEnclosingGraphicFrame(item);
}

// The frame argument is written only when an enclosing frame exists, so callers should set it
// beforehand to tell that nothing was found.
void GetEnclosingFrame(const host::UIDRef& item, host::UIDRef& frame, bool outermost)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return;
    for (host::UID at = ParentOf(*doc, item.uid); at != host::kInvalidUID; at = ParentOf(*doc, at))
        if (IsFrame(*doc, at))
        {
            // For a frame A holding B, which holds the item, the first pass stores B and returns
            // unless outermost is set; otherwise the climb goes on and A overwrites it.
            frame = {item.database, at};
            if (!outermost)
                return;
        }
}

// A null result means that the frame has no story, which the walks use as their test for text.
host::UIDRef GetStoryOfFrame(const host::UIDRef& frame)
{
    const host::Document* doc = DocumentOf(frame);
    const host::UID story = doc == nullptr ? host::kInvalidUID : TextStories::GetStory(*doc, frame.uid);
    return story == host::kInvalidUID ? VrellObject::gNull : host::UIDRef{frame.database, story};
}

host::UIDRef GetFirstFrameOfStory(const host::UIDRef& story)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr)
        return VrellObject::gNull;
    const auto frames = TextStories::GetFrames(*doc, story.uid);
    // The host's text frame is turned into the graphic frame around it, or kept when it is a frame
    // already.
    return frames.empty() ? VrellObject::gNull : GetEnclosingGraphicFrameOf({story.database, frames.front()});
}

std::wstring AFileToWString(const juce::File& file)
{
    return file.getFullPathName().toWideCharPointer();
}

host::UID PlaceFileInFrame(host::Database* database, const juce::File& file, host::UID frame)
{
    auto* doc = dynamic_cast<host::Document*>(database);
    if (doc == nullptr || frame == host::kInvalidUID)
        return host::kInvalidUID;
    host::UID placed = host::kInvalidUID;
    {
        host::CommandSequence sequence(*doc, "Place");
        try
        {
            placed = host::Links::PlaceFile(*doc, frame, file);
        }
        catch (const host::HostError& e)
        {
            host::SetGlobalErrorCode(host::kCannotOpen, e.what());
        }
    }
    // Comes after the command sequence has ended, so the sequence still sees the error set in the
    // handler. The returned UID then tells success from failure.
    host::SetGlobalErrorCode(host::kSuccess);
    return placed;
}

// Three kinds of result: 1 when the arguments are refused before any change, 0 when the copy is
// done, and the host's failure code when the host throws. Source and target may lie in different
// documents.
int CopyTextRange(const host::UIDRef& source, int start, int length, const host::UIDRef& target,
                  int targetStart, int targetLength)
{
    const host::Document* from = DocumentOf(source);
    host::Document* to = DocumentOf(target);
    if (from == nullptr || to == nullptr || from->GetType(source.uid) != ObjectType::Story ||
        to->GetType(target.uid) != ObjectType::Story)
        return 1;
    // Neither range may reach the end-of-story character.
    const int sourceText = TextStories::GetLength(*from, source.uid) - 1;
    const int targetText = TextStories::GetLength(*to, target.uid) - 1;
    // An empty source range is refused, while an empty target range is a valid place to insert: in
    // a target of length 6 it may start anywhere from 0 to 5.
    if (length <= 0 || start < 0 || start + length > sourceText || targetStart < 0 || targetLength < 0 ||
        targetStart + targetLength > targetText)
        return 1;
    try
    {
        TextStories::CopyRange(*from, source.uid, start, length, *to, target.uid, targetStart, targetLength);
        return 0;
    }
    catch (const host::HostError&)
    {
        return host::kFailure;
    }
}

int ReplaceTagInStory(const std::wstring& tag, const std::wstring& text, const host::UIDRef& story)
{
    host::Document* doc = DocumentOf(story);
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return 0;
    TextStories::ReplaceAll(*doc, story.uid, ToUtf16(tag), ToUtf16(text));
    return 0;
}

std::string GetStoryTextUtf8(const host::UIDRef& story, std::pair<int, int> range)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return {};
    const std::u16string text = TextStories::GetText(*doc, story.uid);
    const int start = std::clamp(range.first, 0, static_cast<int>(text.size()));
    // Using the clamped start as the lower bound keeps the difference below from going negative,
    // which the conversion to std::size_t needs. For 6 units, (-2, 3) reads the first three.
    const int end = std::clamp(range.second, start, static_cast<int>(text.size()));
    return WideToUtf8(Utf16ToWide(text.data() + start, static_cast<std::size_t>(end - start)));
}

std::wstring GetPlacedFileURI(const VrellPageItem& item)
{
    const host::Document* doc = DocumentOf(item.GetUIDRef());
    if (doc == nullptr || !doc->Contains(item.GetUID()))
        return {};
    const host::UID graphic = host::Links::GetGraphic(*doc, item.GetUID());
    const auto links = host::Links::GetLinks(*doc, graphic);
    // An item without a graphic, without a link or with an embedded first link gives an empty
    // address.
    if (graphic == host::kInvalidUID || links.empty() || host::Links::IsEmbedded(*doc, links.front()))
        return {};
    const std::string uri = host::Links::GetURI(*doc, host::Links::GetResource(*doc, links.front()));
    // An address that leads to no file name is treated like a missing one.
    if (host::Links::URIToFile(uri).getFileName().isEmpty())
        return {};
    return Utf8ToWide(uri.data(), uri.size());
}

bool ExportTableSnapshot(const host::UIDRef& table, const std::string& utf8Path, double scaleX, double scaleY,
                         double resolutionX, double resolutionY)
{
    const host::Document* doc = DocumentOf(table);
    if (doc == nullptr || doc->GetType(table.uid) != ObjectType::Table)
        return false;
    const auto parts = host::Composer::GetTableParts(*doc, table.uid);
    if (parts.empty())
        return false;
    const host::UID spread = host::Pages::GetSpreadOf(*doc, parts.front().frame);
    // Dividing by 72 turns a resolution per inch into a factor per point: scale 2 at 36 gives 1.0.
    // Width and height are worked out separately, so the picture may be stretched.
    const juce::Image image = host::Renderer::RenderArea(
        *doc, spread, parts.front().bounds, scaleX * resolutionX / 72.0, scaleY * resolutionY / 72.0, 72.0);
    // The path's bytes have to be read as UTF-8 explicitly, since the plain char constructor of
    // juce::String is meant for ASCII.
    return image.isValid() &&
           host::Renderer::WritePng(image, juce::File(juce::String::fromUTF8(utf8Path.c_str())));
}

std::wstring FormatSwatchColor(uint32_t rgb)
{
    // Each component becomes two upper-case digits, and bits above the lowest 24 are ignored:
    // 0x0A1BFF gives #0A1BFF, with the leading zero kept.
    return fmt::format(L"#{:02X}{:02X}{:02X}", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

host::UID FindSwatchByColor(const host::UIDRef& document, const std::wstring& colour)
{
    const host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return host::kInvalidUID;
    // Compares formatted text exactly, so the colour must be given with the # and upper-case
    // digits. The swatch's own name plays no part.
    for (host::UID swatch : host::Swatches::GetSwatches(*doc))
        if (FormatSwatchColor(host::Swatches::GetColour(*doc, swatch)) == colour)
            return swatch;
    return host::kInvalidUID;
}

host::UID FindOrMakeColourSwatch(const host::UIDRef& document, uint32_t rgb)
{
    host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return host::kInvalidUID;
    const std::wstring name = FormatSwatchColor(rgb);
    // Looks up by name and not by colour: a swatch of the same colour under another name is not
    // reused, and a second call for the same colour finds the one created here.
    if (host::UID found = host::Swatches::FindByName(*doc, name); found != host::kInvalidUID)
        return found;
    return host::Swatches::CreateSwatch(*doc, name, rgb);
}

// Searches the group depth first, entering subgroups in the order of the children, and returns the
// first style that fits both name and value. A root that is not a group gives kInvalidUID, which
// also ends the descent.
host::UID FindStyleByName(const host::UIDRef& styleRoot, const std::wstring& name, int value)
{
    const host::Document* doc = DocumentOf(styleRoot);
    if (doc == nullptr || !host::TextStyles::IsGroup(*doc, styleRoot.uid))
        return host::kInvalidUID;
    for (host::UID child : host::TextStyles::GetChildren(*doc, styleRoot.uid))
    {
        if (host::TextStyles::IsStyle(*doc, child))
        {
            // Matches the beginning of the name: Body accepts both Body and Body Text, and an
            // empty name accepts every style.
            if (host::TextStyles::GetName(*doc, child).rfind(name, 0) != 0)
                continue;
            const auto attribute = host::TextStyles::GetIntAttribute(*doc, child, kStyleValueAttribute);
            // A style without the attribute counts as having the value 1, so it is found for 1 and
            // passed over for anything else.
            if (attribute ? *attribute == value : value == 1)
                return child;
        }
        else if (host::UID found = FindStyleByName({styleRoot.database, child}, name, value);
                 found != host::kInvalidUID)
            return found;
    }
    return host::kInvalidUID;
}

namespace
{
// Shared by all guards in the program. It is a plain integer, so guards must not be created or
// destroyed on several threads at once.
int layoutGuardDepth = 0;
}

// The depth rises for as long as the guard lives, and nested guards add up: two alive at once give
// 2, and the count returns to 0 when both have ended.
LayoutUtilsGuard::LayoutUtilsGuard()
{
    ++layoutGuardDepth;
}

LayoutUtilsGuard::~LayoutUtilsGuard()
{
    --layoutGuardDepth;
}

int LayoutUtilsGuard::Depth()
{
    return layoutGuardDepth;
}

// The number is the document's count of undo levels. Callers can record it before a change and
// later hand it to RevertToWorkspaceLevel.
int GetWorkspaceIntValue(const host::UIDRef& document)
{
    host::Document* doc = DocumentOf(document);
    return doc == nullptr ? 0 : doc->CountUndoLevels();
}

void RevertToWorkspaceLevel(const host::UIDRef& document, int recordedLevel)
{
    host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return;
    const int difference = GetWorkspaceIntValue(document) - recordedLevel;
    // At least one level is undone, even when the count has not grown: recorded 3 and now 7 undoes
    // four, while recorded 3 and now 3 or 4 undoes one.
    doc->Undo(difference < 2 ? 1 : difference);
}
