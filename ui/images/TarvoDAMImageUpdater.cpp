/*
 * Relinks frames to the local files of their binaries in two passes. The first filters the frames
 * of the scope, clears bindings that no longer apply and obtains one file per binary id; the
 * second relinks and records which files were really used. Files created on the way but used by no
 * frame are deleted at the end, so that step must stay after all relinking. Run puts the dialog in
 * front and keeps the session's observer switch on around the update.
 */
#include "ui/images/TarvoDAMImageUpdater.h"

#include "common/TextConversions.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellItemLinks.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "ui/images/TarvoDAMUpdateDlg.h"

#include "host/kernel/LinksPanel.h"
#include "host/kernel/Session.h"
#include "host/model/Links.h"

#include "common/MessageCatalog.h"
#include "common/ui/NorlaModalDialogs.h"

#include <map>
#include <set>

namespace
{
constexpr int kWarningIcon = 2;

// The session's observer switch is on while frames are relinked, and off again however the
// work ends.
class ObserverSwitchOn
{
public:
    ObserverSwitchOn() : data_(QuerySessionInterface<ITarvoSessionData>(tarvo::session::kSessionDataIID))
    {
        // Without session data both the constructor and the destructor do nothing.
        if (data_ != nullptr)
            data_->SetObserverSuspended(true);
    }
    ~ObserverSwitchOn()
    {
        if (data_ != nullptr)
            data_->SetObserverSuspended(false);
    }
    // A copy would switch the observer off when it is destroyed, while the first object still
    // needs it on.
    ObserverSwitchOn(const ObserverSwitchOn&) = delete;
    ObserverSwitchOn& operator=(const ObserverSwitchOn&) = delete;

private:
    ITarvoSessionData* data_;
};

// The host's own words for a relink it refuses without giving a reason.
std::wstring HostRelinkRefusal(const KivraPageItem& frame, const std::wstring& path)
{
    auto* doc = dynamic_cast<host::Document*>(frame.GetDatabase());
    if (doc == nullptr)
        return {};
    const host::UID link = VrellItemLinks(doc, frame.GetUID()).SingleLink();
    // Without a single link there is nothing to ask the host about, and the message goes out with
    // no reason.
    if (link == host::kInvalidUID)
        return {};
    const std::string uri = host::Links::FileToURI(juce::File(juce::String(path.c_str())));
    return Utf8ToWide(host::Links::RelinkRefusal(*doc, link, uri));
}
} // namespace

TarvoDAMImageUpdater::TarvoDAMImageUpdater(const host::UIDRef& document)
    : document_(document.database, document.uid),
      binaryFiles_([](KivraDocument& doc, int32_t binaryId) { return DownloadBinaryFile(doc, binaryId); })
{
}

void TarvoDAMImageUpdater::Run()
{
    TarvoDAMUpdateDlg dialog;
    // The dialog's Ok button reports 1 and Cancel reports 0.
    if (RunDialog(dialog, L"") != 1)
        return;
    const ObserverSwitchOn observerSwitch;
    Update(dialog.GetScope(), dialog.GetImageType());
}

void TarvoDAMImageUpdater::Update(int32_t scope, int32_t imageType)
{
    std::set<int32_t> edited;
    document_.GetEditedEIIds(edited);
    std::map<int32_t, KivraBinaryFile> files;
    std::vector<KivraPageItem> relink;
    for (KivraPageItem& frame : CollectFrames(scope))
    {
        // Comes before any change, so a frame out of reach keeps its binding even when its image
        // is embedded.
        if (IsOutOfReach(frame, edited))
            continue;
        const int32_t binaryId = frame.GetBinaryId();
        if (binaryId <= 0)
            continue;
        if (frame.IsEmbedded() || !frame.HasLinkResource())
        {
            frame.SetBinaryId(0);
            continue;
        }
        if (imageType == TarvoDAMUpdateDlg::kEPSImages && !frame.IsLinkedEPS())
            continue;
        // A failed fetch is stored as well, with an empty path: three frames of binary 7 cause one
        // request whether or not it succeeds.
        if (!files.contains(binaryId))
            files[binaryId] = binaryFiles_(document_, binaryId);
        relink.push_back(frame);
    }
    std::set<int32_t> used;
    for (KivraPageItem& frame : relink)
    {
        const int32_t binaryId = frame.GetBinaryId();
        const std::wstring& path = files[binaryId].path;
        if (path.empty())
            continue;
        // One successful frame is enough to keep the file, even if other frames of the same binary
        // fail.
        if (frame.RelinkContent(path, true))
            used.insert(binaryId);
        else
            ReportRelinkFailure(frame, path);
    }
    for (const auto& [binaryId, file] : files)
        if (file.created && !used.contains(binaryId))
            juce::File(juce::String(file.path.c_str())).deleteFile();
}

std::vector<KivraPageItem> TarvoDAMImageUpdater::CollectFrames(int32_t scope) const
{
    std::vector<KivraPageItem> frames;
    // An unknown scope gives an empty list, and the update then touches no frame.
    if (scope == TarvoDAMUpdateDlg::kSelection)
        document_.GetSelectedPageItems(frames, true, false);
    else if (scope == TarvoDAMUpdateDlg::kAllItems)
        document_.GetPageItems(frames, kivra_boxes::kAllWithCells);
    else if (scope == TarvoDAMUpdateDlg::kLinksPanel)
        CollectLinksPanelSelection(frames);
    return frames;
}

bool TarvoDAMImageUpdater::IsOutOfReach(const KivraPageItem& frame, const std::set<int32_t>& edited) const
{
    const int32_t eiId = frame.GetEIId();
    const bool serverWritable = document_.GetDocId() != 0 && !document_.IsReadOnly();
    // In a document without an id, or a read-only one, no frame is out of reach. In a writable
    // server document, a frame of entity 12 is skipped unless 12 is among the edited ones, while a
    // frame with neither entity nor content flag passes.
    return (eiId != 0 || frame.GetContentFlag()) && serverWritable && !edited.contains(eiId);
}

void TarvoDAMImageUpdater::ReportRelinkFailure(KivraPageItem& frame, const std::wstring& path)
{
    // The frame's own error comes first; the host is asked only when that is empty.
    std::wstring reason = frame.GetLastError(true);
    if (reason.empty())
        reason = HostRelinkRefusal(frame, path);
    const std::wstring text = TranslateText(L"Error placing: ") + path + L"\n" + reason;
    ShowMessage(kWarningIcon, juce::String(TranslateText(L"Tarvo").c_str()), juce::String(text.c_str()));
}

void TarvoDAMImageUpdater::CollectLinksPanelSelection(std::vector<KivraPageItem>& frames) const
{
    host::Session* session = host::GetExecutionContextSession();
    if (session == nullptr)
        return;
    const host::UIDList links = host::LinksPanel::GetSelection(session->GetApplication());
    auto* doc = dynamic_cast<host::Document*>(links.database);
    if (doc == nullptr)
        return;
    for (host::UID link : links.uids)
    {
        const host::UID content = host::Links::GetLinkedContent(*doc, link);
        // A link leads to its content, and the content's parent is the frame. The frames are built
        // on the panel's own database, not on document_.
        const host::UID frame = content == host::kInvalidUID ? host::kInvalidUID : doc->GetParent(content);
        if (frame != host::kInvalidUID)
            frames.emplace_back(doc, frame);
    }
}
