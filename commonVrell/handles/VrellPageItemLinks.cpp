// Links of a page item's placed content (VrellItemLinks), and the last error a relink left.
#include "commonVrell/handles/VrellPageItem.h"

#include "commonVrell/handles/VrellItemLinks.h"

host::UID VrellPageItem::SingleLink() const
{
    return VrellItemLinks(Doc(), uid_).SingleLink();
}

std::wstring VrellPageItem::GetLastError(bool clear)
{
    // The copy is taken before the clearing, so with clear set the text is handed out once and the
    // next call returns an empty one.
    std::wstring text = lastError_;
    if (clear)
        lastError_.clear();
    return text;
}

bool VrellPageItem::RelinkContent(const std::wstring& path, bool pathIsTheFile)
{
    // Cleared first, so that a message from an earlier relink cannot be taken for one from this
    // call.
    lastError_.clear();
    return VrellItemLinks(Doc(), uid_).Relink(path, pathIsTheFile, lastError_);
}

// SingleLink is valid only for exactly one link, so a graphic with two gives false as well.
bool VrellPageItem::HasLinkResource() const
{
    return SingleLink() != host::kInvalidUID;
}

bool VrellPageItem::IsLinkedEPS() const
{
    return VrellItemLinks(Doc(), uid_).IsLinkedEPS();
}

bool VrellPageItem::IsLinkUpToDate() const
{
    return VrellItemLinks(Doc(), uid_).IsUpToDate();
}

// A graphic frame answers for its own link, and a group for the graphic frames at every depth
// below it, where one outdated link is enough for false. Other items, and groups without graphic
// frames, count as up to date.
bool VrellPageItem::AreLinksUpToDate() const
{
    if (IsGraphicFrame())
        return IsLinkUpToDate();
    if (!IsGroup())
        return true;
    std::vector<VrellPageItem> children;
    GetChildren(children, true);
    for (const auto& child : children)
        if (child.IsGraphicFrame() && !child.IsLinkUpToDate())
            return false;
    return true;
}

bool VrellPageItem::IsEmbedded() const
{
    return VrellItemLinks(Doc(), uid_).IsEmbedded();
}

bool VrellPageItem::ExportEmbeddedFile(const std::wstring& path) const
{
    return VrellItemLinks(Doc(), uid_).ExportEmbedded(path);
}

bool VrellPageItem::UpdateLink()
{
    return VrellItemLinks(Doc(), uid_).Update();
}
