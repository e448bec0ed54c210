#pragma once
// The plug-in's handle on one page item (a frame, a group, an inline or anchored object) of an
// open document, and the last error an item operation reported. Its kinds, places, hierarchy,
// locks and links; its content (text, graphics, placed files); snapshots and pixels.
//
// Why one class of about 800 lines: it is a handle, not an object with a life of its own. Its
// only state is the item's reference and the last error; every member is a short question or
// change of that one item in the host's model, named as the orders and the documents' handles
// call it. The members are grouped by concern over source files (VrellPageItem.cpp: kinds,
// places, hierarchy; ...Content.cpp: text, graphics and placed files; ...Links.cpp;
// ...Snapshot.cpp; VrellItemImages.cpp), and the work that needs state of its own lives
// elsewhere (the box passes, the page merge, the image updater).

#include "commonVrell/handles/VrellObject.h"

#include <map>
#include <string>
#include <vector>

class VrellPage;

class VrellPageItem : public VrellObject
{
public:
    VrellPageItem() = default;
    VrellPageItem(host::Database* database, host::UID item) : VrellObject(database, item) {}
    explicit VrellPageItem(const host::UIDRef& ref) : VrellObject(ref) {}
    // Copies the reference; the copy's last error starts empty.
    VrellPageItem(const VrellPageItem& other) : VrellObject(other) {}
    VrellPageItem& operator=(const VrellPageItem& other)
    {
        VrellObject::operator=(other);
        return *this;
    }
    virtual ~VrellPageItem();

    // The first frame of the thread the frame belongs to; the frame itself otherwise.
    static VrellPageItem FromFirstFrameOfThread(const VrellPageItem& frame);

    friend bool operator==(const VrellPageItem& a, const VrellPageItem& b)
    {
        return a.database_ == b.database_ && a.uid_ == b.uid_;
    }

    // Kinds and tests.
    bool IsSkipped() const;
    bool IsGroup() const;
    bool IsTextFrame() const;
    bool IsGraphicFrame() const;
    bool IsInline() const;
    bool IsAnchored() const;
    bool IsInTable() const;
    bool IsOnMasterPage() const;
    bool IsNested() const;
    bool IsInlineGraphic() const;

    // Places and sizes.
    bool GetPage(VrellPage* page) const;
    host::UID GetPageUID() const;
    void GetDimensions(double& width, double& height) const;
    PMRect GetInnerBounds() const;
    bool GetBoundsOnPage(double& x, double& y, double& width, double& height) const;
    bool GetZOrder(int& count) const;

    // Hierarchy.
    void GetChildren(std::vector<VrellPageItem>& children, bool recurse) const;
    host::UIDRef GetFirstChild() const;
    bool GetParentFrame(VrellPageItem* frame, bool outermost) const;
    bool GetAnchor(VrellPageItem* anchor) const;
    bool IsInsideInline() const;
    host::UIDRef GetAnchorFrame() const;
    host::UID GetInlineUID() const;
    void GetThreadedFrames(host::UIDList& frames) const;

    // Other.
    void SetLocked(bool lock);
    void SetAltText(const std::string& utf8);
    std::wstring GetHyperlinkURL() const;
    void ApplyColourSwatch(uint32_t rgb);
    void ReplaceTexts(const std::map<std::wstring, std::wstring>& texts);
    int QueryContentInfo() const;

    // Content.
    bool GetContentFlag() const;
    void SetContentFlag(bool lock);
    bool ThreadTo(const VrellPageItem& other);
    bool Unthread();
    bool ClearStory(bool flag);
    bool CopyStoryFrom(const VrellPageItem& other, bool flag);
    bool CopyAttachedTextFrom(const VrellPageItem& other, bool flag);
    bool CopyContentFrom(const VrellPageItem& other, bool flag);
    bool CopyGraphicFrom(const VrellPageItem& other);
    void AlignContentOffset(const VrellPageItem& other);
    bool PlaceContentFile(const std::wstring& path, bool keepStyle, bool updateLink);
    // Places an image file into the frame; with embed the document keeps the file's bytes, so the
    // file may go afterwards; keep keeps the frame's text style as placing a text file would.
    // False for a frame whose content is locked.
    bool PlaceImage(const std::wstring& path, bool keep, bool embed);
    host::UID GetStoryStartStyle() const;
    void ApplyStyleToDefaultRuns(host::UID style);

    // Links.
    std::wstring GetLastError(bool clear);
    bool RelinkContent(const std::wstring& path, bool pathIsTheFile);
    bool HasLinkResource() const;
    bool IsLinkedEPS() const;
    bool IsLinkUpToDate() const;
    bool AreLinksUpToDate() const;
    bool IsEmbedded() const;
    bool ExportEmbeddedFile(const std::wstring& path) const;
    bool UpdateLink();

    // Snapshots and pixels.
    bool WriteSnapshotPNG(const std::wstring& path, bool fitToBounds, double scaleX, double scaleY,
                          double resolution, double minimumResolution) const;
    std::string GetSnapshotHash() const;
    bool ExportImagePixels(const std::wstring& path, int& width, int& height, double& xResolution,
                           double& yResolution) const;

protected:
    host::Document* Doc() const { return LiveDocument(); }
    // The single link of the item's graphic; none unless there is exactly one.
    host::UID SingleLink() const;
    // The story that holds the frame's text, for a frame with one.
    host::UID FrameStory() const;

private:
    std::wstring lastError_;
};
