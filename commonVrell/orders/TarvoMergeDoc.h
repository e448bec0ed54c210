#pragma once
// Brings other users' work on a layout document into the copy open here without touching what
// this user has checked out: the server's version is opened as a second, hidden document, takes
// the server's page data, and its pages, boxes and annotations are merged into the open copy.
// Main thread only.

#include <cstdint>
#include <map>
#include <string>

class KivraDocument;
class SDInfoDoc;
struct KivraServerDocument;

class TarvoMergeDoc
{
public:
    TarvoMergeDoc() = default;
    virtual ~TarvoMergeDoc() = default;
    TarvoMergeDoc(const TarvoMergeDoc&) = delete;
    TarvoMergeDoc& operator=(const TarvoMergeDoc&) = delete;

    // Merges the server's last version into the open layout document with that server id.
    // Reports nothing itself: false when there is no such document, the download or the opening
    // failed, or the merge was not complete (then the open copy keeps its version).
    bool Merge(int32_t docId);
    // Merges the server document the record names (a layout document or an editor package) into
    // the target; a failed download has been shown. The download is removed afterwards.
    bool MergeFromInfo(const SDInfoDoc& record, KivraDocument& target);

    const std::wstring& GetDownloadedPath() const { return downloadedPath_; }

private:
    // Gives the copy the server's identity, version and page data.
    static void ApplyServerInformation(const KivraServerDocument& server, KivraDocument& copy);
    // Merges the copy into the target and closes the copy, without saving it, whatever happened.
    bool MergeCopy(KivraDocument& copy, KivraDocument& target);
    bool MergeInto(const KivraDocument& copy, KivraDocument& target);
    bool MergeEditorPackage(const std::wstring& package, KivraDocument& target);

    // The merge source and the EI id map keep their initial values; the editor-package merge is
    // given them as they are.
    uint8_t mergeSource_ = 0;
    std::wstring mergeSourcePath_;
    std::wstring downloadedPath_;
    std::wstring downloadFolder_;
    std::map<int32_t, int32_t> eiIdMap_;
};
