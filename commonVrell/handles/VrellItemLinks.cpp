/*
 * Inspects and changes the links between a page item and the files placed in it. A query goes from
 * the item to its content, from there to the content's links, and from a link to the resource that
 * holds the file's URI. Some methods insist on exactly one link, while others take the first link
 * of the graphic or, failing that, of the story. Relinking reports a message through its error
 * argument and resets the host's global error code before it returns. The free functions at the
 * end give the linked file of a frame by a stricter path of their own.
 */
#include "commonVrell/handles/VrellItemLinks.h"

#include "commonVrell/handles/VrellPageItem.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/Links.h"
#include "host/text/TextStories.h"

#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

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

// Gives a link only when the graphic has exactly one and that link has a resource. No link, two
// links or a null document all give the invalid UID, so callers need a single test.
host::UID VrellItemLinks::SingleLink() const
{
    const host::Document* doc = doc_;
    if (doc == nullptr)
        return host::kInvalidUID;
    const auto links = Links::GetLinks(*doc, Links::GetGraphic(*doc, item_));
    return links.size() == 1 && Links::GetResource(*doc, links.front()) != host::kInvalidUID
               ? links.front()
               : host::kInvalidUID;
}

bool VrellItemLinks::Relink(const std::wstring& path, bool pathIsTheFile, std::wstring& error) const
{
    // Each failure goes through here so that the global error code is cleared along with it;
    // otherwise a handled failure could still look like a pending host error to later code.
    auto fail = [&error](const wchar_t* message)
    {
        error = TranslateText(message);
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    };
    host::Document* doc = doc_;
    if (doc == nullptr)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item ref");
    std::vector<host::UID> children;
    for (host::UID child : doc->GetChildren(item_))
        if (doc->GetType(child) == host::ObjectType::Graphic ||
            doc->GetType(child) == host::ObjectType::Frame)
            children.push_back(child);
    if (children.empty())
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item child count");
    // Only the first graphic or frame child is looked at; further children do not affect the
    // result.
    const auto links = Links::GetLinks(*doc, children.front());
    if (links.size() != 1)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item link list");
    const host::UID link = links.front();
    const host::UID resource = Links::GetResource(*doc, link);
    if (resource == host::kInvalidUID)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item link resource");

    const std::string currentURI = Links::GetURI(*doc, resource);
    juce::File newFile(juce::String(path.c_str()));
    // In this mode the path is a folder and the current file name is kept: a link to old/a.tif
    // with the path new becomes new/a.tif. Existence is checked in this mode only.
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
    // Equal URIs skip the relink and keep the present link, which the code below takes as a
    // request to update.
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
    // Reached when the host declines the new URI. No message is set in this case, so the caller
    // gets false with error as it passed it in.
    if (newLink == host::kInvalidUID)
    {
        host::SetGlobalErrorCode(host::kSuccess);
        return false;
    }
    const host::UID newResource = Links::GetResource(*doc, newLink);
    if (newResource == host::kInvalidUID)
        return fail(L"TarvoDev: VrellPageItem::RelinkContent Invalid page item new relink");
    // Pointed at the file it already shows, the item brings that file's links up to date. A new
    // link is up to date as it is made; the file's other links are left as they are, so that a
    // thousand frames of one file relinked in turn do not update each other a thousand times.
    if (newLink == link)
        if (const auto outOfDate = Links::GetOutOfDateLinks(*doc, newResource); !outOfDate.empty())
            Links::UpdateLinks(*doc, outOfDate);
    host::SetGlobalErrorCode(host::kSuccess);
    return true;
}

bool VrellItemLinks::IsLinkedEPS() const
{
    const host::UID link = SingleLink();
    // A valid link proves that the document is not null, as SingleLink gives none without one; the
    // dereference relies on this order.
    return link != host::kInvalidUID &&
           Links::GetFileType(*doc_, Links::GetResource(*doc_, link)) == host::kFileTypeEPS;
}

bool VrellItemLinks::IsUpToDate() const
{
    const host::UID link = SingleLink();
    // An item without a single usable link has nothing that could be stale, so it counts as up to
    // date.
    if (link == host::kInvalidUID)
        return true;
    const host::Document& doc = *doc_;
    // Both sides must agree: the resource's state has to be 0 and the link's own state Normal.
    if (Links::GetResourceState(doc, Links::GetResource(doc, link)) != 0)
        return false;
    return Links::GetLinkState(doc, link) == host::LinkState::Normal;
}

bool VrellItemLinks::IsEmbedded() const
{
    const host::Document* doc = doc_;
    if (doc == nullptr)
        return false;
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, item_));
    // The first link decides for the whole content. Placed text is covered too, through its story.
    return !links.empty() && Links::IsEmbedded(*doc, links.front());
}

bool VrellItemLinks::ExportEmbedded(const std::wstring& path) const
{
    // This test also ensures a document and at least one link, which the unguarded dereference and
    // front() below depend on.
    if (!IsEmbedded())
        return false;
    const host::Document* doc = doc_;
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, item_));
    return Links::ExportEmbedded(*doc, links.front(), juce::File(juce::String(path.c_str())));
}

bool VrellItemLinks::Update() const
{
    host::Document* doc = doc_;
    if (doc == nullptr)
        return false;
    const auto links = Links::GetLinks(*doc, LinkedContent(*doc, item_));
    // Only a link in the OutOfDate state is updated. False therefore covers a link that is already
    // current as well as an update that failed.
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

std::optional<VrellLinkedFile> GetPageItemLinkedFile(const VrellPageItem& frame)
{
    const auto* doc = dynamic_cast<const host::Document*>(frame.GetDatabase());
    if (doc == nullptr || !doc->Contains(frame.GetUID()))
        return std::nullopt;
    // The frame's first child must be a placed graphic.
    const auto children = doc->GetChildren(frame.GetUID());
    if (children.empty() || doc->GetType(children.front()) != host::ObjectType::Graphic)
        return std::nullopt;
    const auto links = Links::GetLinks(*doc, children.front());
    // An embedded link is treated as having no linked file.
    if (links.empty() || Links::IsEmbedded(*doc, links.front()))
        return std::nullopt;
    const host::UID resource = Links::GetResource(*doc, links.front());
    if (resource == host::kInvalidUID)
        return std::nullopt;
    const juce::File file = Links::URIToFile(Links::GetURI(*doc, resource));
    // A URI that does not lead to a named file is rejected here, so a returned value has a
    // non-empty file name.
    if (file.getFileName().isEmpty())
        return std::nullopt;
    // The URI is built again from the file and not passed on as stored, so it has the form that
    // FileToURI gives.
    return VrellLinkedFile{file.getFileName().toWideCharPointer(), file.getFullPathName().toWideCharPointer(),
                           Utf8ToWide(Links::FileToURI(file))};
}

std::wstring GetPageItemLinkURI(const VrellPageItem& frame)
{
    const auto file = GetPageItemLinkedFile(frame);
    // An empty string stands for every case in which there is no linked file.
    return file ? file->uri : std::wstring();
}
