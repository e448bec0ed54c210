#pragma once
// One run that sends a document's images to the asset store: the graphic frames whose linked
// file is no binary of the server (or no longer one) are offered per linked file in a dialog,
// the files the user chooses are uploaded as new binaries, and every frame showing a file gets
// the id of its binary (or -1 when the user ignores it, which no later run offers again).

#include "commonVrell/document/KivraDocument.h"
#include "ui/images/TarvoBinariesToDAM.h"

#include <map>
#include <string>
#include <vector>

class NorlaDAMImageProcess
{
public:
    // Frames to upload under the link URI of their file; frames of one file share the key.
    using UriMap = std::multimap<std::wstring, TarvoBinariesToDAM>;

    explicit NorlaDAMImageProcess(const KivraDocument& document);
    virtual ~NorlaDAMImageProcess() = default;

    // False only when the user cancelled the dialog; nothing is written then.
    bool SendImagesToDAM(bool showMessages);

    // A row per distinct link URI of existing files, in the order first met; every frame goes
    // into the map. Frames without a linked file, or whose file is missing, are left out.
    static void CollectExchangeFiles(const KivraDocument& document, const std::vector<KivraPageItem>& frames,
                                     UriMap& uriMap, std::vector<TarvoBinariesToDAM>& rows);
    // Uploads by the rows' choices and writes the ids into the frames.
    bool UploadImages();
    // False, leaving the row as it was made, when the frame has no linked file.
    static bool FillRow(TarvoBinariesToDAM& row, const KivraDocument& document, const KivraPageItem& frame);

    const std::vector<TarvoBinariesToDAM>& GetRows() const { return rows_; }

private:
    // Frames with a positive id that the server no longer has, or all of them when the check
    // failed; the link URI -> id of those it still has.
    std::vector<KivraPageItem> CheckBoundFrames(const std::vector<int32_t>& ids,
                                                std::map<std::wstring, int32_t>& existingByURI);
    void SayNothingToInsert(bool showMessages) const;

    KivraDocument document_;
    std::vector<KivraPageItem> boundFrames_;
    UriMap uriMap_;
    std::vector<TarvoBinariesToDAM> rows_;
};
