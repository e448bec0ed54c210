#pragma once
// The links of one page item's placed content: the single link of its graphic, whether it is
// up to date or embedded, exporting and updating it, and relinking the item to another local
// file. Works on the item's document as it was when the handle was made; without a document
// every answer is "no".

#include "commonVrell/handles/VrellObject.h"

#include <optional>
#include <string>

class VrellPageItem;

// The file a frame's placed graphic links to, when it is linked and not embedded.
struct VrellLinkedFile
{
    std::wstring name;
    std::wstring path;
    // The file's URI as the host's link utilities make it.
    std::wstring uri;
};
std::optional<VrellLinkedFile> GetPageItemLinkedFile(const VrellPageItem& frame);
// The URI of that file; empty when the frame has none.
std::wstring GetPageItemLinkURI(const VrellPageItem& frame);

class VrellItemLinks
{
public:
    VrellItemLinks(host::Document* document, host::UID item) : doc_(document), item_(item) {}

    // The single link of the item's graphic; none unless there is exactly one with a resource.
    host::UID SingleLink() const;
    // False with the translated reason in `error`, or with no reason when the host would not
    // relink. pathIsTheFile: the path names the new file, else the folder holding a file of the
    // current file's name.
    bool Relink(const std::wstring& path, bool pathIsTheFile, std::wstring& error) const;
    bool IsLinkedEPS() const;
    bool IsUpToDate() const;
    bool IsEmbedded() const;
    bool ExportEmbedded(const std::wstring& path) const;
    // Updates a link that is out of date; false when there was none or the update failed.
    bool Update() const;

private:
    host::Document* doc_;
    host::UID item_;
};
