#pragma once
// Applies server content to the layout: the text of a content node inserted into a story as
// formatted text, the preview of a graphic node loaded into a frame with its placement, and
// copies of frames that will receive content. Lives for one placing, inside the caller's
// command sequence, so the whole placing is one undo step.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <optional>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

// Downloads the named preview into the user's temporary folder; its path there, or nothing
// when the name is not a plain file name or the call failed (the call reports its error).
std::optional<std::wstring> DownloadContentPreview(const std::wstring& previewName);

class TarvoBaseContentUpdater
{
public:
    explicit TarvoBaseContentUpdater(host::Database* document) : document_(document) {}
    virtual ~TarvoBaseContentUpdater() = default;
    TarvoBaseContentUpdater(const TarvoBaseContentUpdater&) = delete;
    TarvoBaseContentUpdater& operator=(const TarvoBaseContentUpdater&) = delete;

    virtual void UpdateStoryText(const xercesc::DOMElement& content, const host::UIDRef& story) = 0;
    virtual void UpdateGraphics(const host::UIDRef& frame, const xercesc::DOMElement& content,
                                int32_t tagIndex, int32_t tagObjectType, int32_t tagObjectId) = 0;
    virtual host::UIDRef DuplicateItem(const host::UIDRef& item) = 0;
    virtual host::UIDRef DuplicateTextChain(const host::UIDRef& story) = 0;

protected:
    host::Database* document_;
};

class KivraContentUpdater : public TarvoBaseContentUpdater
{
public:
    explicit KivraContentUpdater(host::Database* document) : TarvoBaseContentUpdater(document) {}

    // Inserts the element's text runs at the index of the story; 0 when every run went in, 1 at
    // the first that did not (the runs before stay). The count, when given, gets the number of
    // characters inserted. A malformed numeric instruction throws std::bad_cast.
    int InsertNodeText(const xercesc::DOMElement& content, const host::UIDRef& story, int index,
                       int* inserted = nullptr);

    // Inserts in front of the story's last character.
    void UpdateStoryText(const xercesc::DOMElement& content, const host::UIDRef& story) override;
    // The frame's record takes the tag; the node's GRAPHIC preview is downloaded, placed into the
    // frame and given the node's image matrix.
    void UpdateGraphics(const host::UIDRef& frame, const xercesc::DOMElement& content, int32_t tagIndex,
                        int32_t tagObjectType, int32_t tagObjectId) override;
    // A copy 20 points right and down carrying the item's EI; the null reference on failure.
    host::UIDRef DuplicateItem(const host::UIDRef& item) override;
    // The story of an emptied copy of the story's frame chain, each copy carrying the chain's
    // EI; the null reference on failure.
    host::UIDRef DuplicateTextChain(const host::UIDRef& story) override;
};
