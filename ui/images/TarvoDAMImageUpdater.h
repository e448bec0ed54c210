#pragma once
// Brings frames bound to server binaries up to date: the frames of the scope the user chooses
// are relinked to the current local file of their binary, which the document fetches from the
// server when needed (once per binary). A frame whose image was embedded loses its binding. A
// file the update fetched that no frame could be relinked to does not stay behind.

#include "commonVrell/document/KivraBinaryFile.h"
#include "commonVrell/document/KivraDocument.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TarvoDAMImageUpdater
{
public:
    // The local file of a binary; an empty path when it cannot be had.
    using BinaryFileSource = std::function<KivraBinaryFile(KivraDocument& document, int32_t binaryId)>;

    explicit TarvoDAMImageUpdater(const host::UIDRef& document);
    virtual ~TarvoDAMImageUpdater() = default;

    // Asks the scope and image type, then updates; nothing when the dialog is not confirmed.
    void Run();
    // The frames of the links selected in the host's Links panel.
    void CollectLinksPanelSelection(std::vector<KivraPageItem>& frames) const;

    // Where the binaries' files come from (the document's server download unless replaced).
    void SetBinaryFileSource(BinaryFileSource source) { binaryFiles_ = std::move(source); }

private:
    void Update(int32_t scope, int32_t imageType);
    std::vector<KivraPageItem> CollectFrames(int32_t scope) const;
    // The frame is left alone: an entity's frame (or a content frame) of a writable server
    // document whose entity is not edited here.
    bool IsOutOfReach(const KivraPageItem& frame, const std::set<int32_t>& edited) const;
    static void ReportRelinkFailure(KivraPageItem& frame, const std::wstring& path);

    KivraDocument document_;
    BinaryFileSource binaryFiles_;
};
