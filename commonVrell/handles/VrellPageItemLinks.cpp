// Links of a page item's placed content, and relinking it to another local file.
#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"
#include "host/text/TextStories.h"

#include "common/MessageCatalog.h"

namespace
{
using host::Links;

// The placed content whose links the item has: its graphic, or the story of placed text.
host::UID LinkedContent(const host::Document& doc, host::UID item)
{
    const host::UID graphic = Links::GetGraphic(doc, item);
    return graphic != host::kInvalidUID ? graphic : host::TextStories::GetStory(doc, item);
}
} // namespace

host::UID VrellPageItem::SingleLink() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return host::kInvalidUID;
    const auto links = Links::GetLinks(*doc, Links::GetGraphic(*doc, uid_));
    return links.size() == 1 && Links::GetResource(*doc, links.front()) != host::kInvalidUID
               ? links.front()
               : host::kInvalidUID;
}

std::wstring VrellPageItem::GetLastError(bool clear)
{
    std::wstring text = lastError_;
    if (clear)
        lastError_.clear();
    return text;
}

bool VrellPageItem::RelinkContent(const std::wstring& path, bool pathIsTheFile)
{
    lastError_.clear();
    auto fail = [this](const wchar_t* message)
    {
        lastError_ = TranslateText(message);
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    };
    host::Document* doc = Doc();
    if (doc == nullptr)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item ref");
    std::vector<host::UID> children;
    for (host::UID child : doc->GetChildren(uid_))
        if (doc->GetType(child) == host::ObjectType::Graphic ||
            doc->GetType(child) == host::ObjectType::Frame)
            children.push_back(child);
    if (children.empty())
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item child count");
    const auto links = Links::GetLinks(*doc, children.front());
    if (links.size() != 1)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item link list");
    const host::UID link = links.front();
    const host::UID resource = Links::GetResource(*doc, link);
    if (resource == host::kInvalidUID)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item link resource");

    const std::string currentURI = Links::GetURI(*doc, resource);
    juce::File newFile(juce::String(path.c_str()));
    if (!pathIsTheFile)
    {
        newFile = newFile.getChildFile(Links::URIToFile(currentURI).getFileName());
        if (!newFile.exists())
            return fail(L"File not found");
    }
    const std::string newURI = Links::FileToURI(newFile);
    if (newURI.empty())
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid file to resource id");

    host::UID newLink = host::kInvalidUID;
    if (newURI != currentURI)
    {
        if (Links::CanRelink(*doc, link, newURI))
        {
            try
            {
                newLink = Links::Relink(*doc, link, newURI);
            }
            catch (const host::HostError&)
            {
                return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item relink");
            }
        }
    }
    else
        newLink = link;
    if (newLink == host::kInvalidUID)
    {
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    }
    const host::UID newResource = Links::GetResource(*doc, newLink);
    if (newResource == host::kInvalidUID)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item new relink");
    if (const auto resourceLinks = Links::GetLinksOfResource(*doc, newResource); !resourceLinks.empty())
        Links::UpdateLinks(*doc, resourceLinks);
    host::SetGlobalErrorCode(host::kSuccess);
    return true;
}

bool VrellPageItem::HasLinkResource() const
{
    return SingleLink() != host::kInvalidUID;
}

bool VrellPageItem::IsLinkedEPS() const
{
    const host::UID link = SingleLink();
    return link != host::kInvalidUID &&
           Links::GetFileType(*Doc(), Links::GetResource(*Doc(), link)) == host::kFileTypeEPS;
}

bool VrellPageItem::IsLinkUpToDate() const
{
    const host::UID link = SingleLink();
    if (link == host::kInvalidUID)
        return true;
    const host::Document& doc = *Doc();
    if (Links::GetResourceState(doc, Links::GetResource(doc, link)) != 0)
        return false;
    return Links::GetLinkState(doc, link) == host::LinkState::Normal;
}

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
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, uid_));
    return !links.empty() && Links::IsEmbedded(*doc, links.front());
}

bool VrellPageItem::ExportEmbeddedFile(const std::wstring& path) const
{
    if (!IsEmbedded())
        return false;
    const host::Document* doc = Doc();
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, uid_));
    return Links::ExportEmbedded(*doc, links.front(), juce::File(juce::String(path.c_str())));
}

bool VrellPageItem::UpdateLink()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, uid_));
    if (links.empty() || Links::GetLinkState(*doc, links.front()) != host::LinkState::OutOfDate)
        return false;
    try
    {
        return Links::UpdateLinks(*doc, {links.front()}) == host::kSuccess;
    }
    catch (const host::HostError&)
    {
        return false;
    }
}
