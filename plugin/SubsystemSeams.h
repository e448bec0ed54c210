#pragma once
// Entry points of subsystems that the plug-in's life calls. Each one defaults to the subsystem
// where it is built and otherwise to what the plug-in does while it is absent (nothing, or the
// neutral answer); tests replace them to watch the order and inject failures.

#include "plugin/LocalService.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class KivraDocument;
struct KivraTagInfo;
namespace host
{
class Document;
}
namespace juce
{
class Graphics;
class LookAndFeel;
} // namespace juce

struct SubsystemSeams
{
    // Load and unload
    std::function<void()> initTranscoder;                                // NorlaXMLChConv::InitTranscoder
    std::function<void()> releaseTranscoder;                             // NorlaXMLChConv::ReleaseTranscoder
    std::function<std::unique_ptr<juce::LookAndFeel>()> makeLookAndFeel; // TarvoLookAndFeel with the fixed scheme

    // Start-up and shutdown
    std::function<void(bool)> setDisplayStatusDisabled; // TarvoDisplayStatusManager::SetDisabled
    std::function<void(const std::wstring& userName)> clearRepositoryFolders; // KivraRepositorioLocal
    std::function<void()> attachSelectionObserver; // ActiveSelectionObserver::AutoAttach
    std::function<std::unique_ptr<LocalService>(const std::string& host, int port, int backlog)>
        makeLocalService;                        // KivraMiniSSvrImpl
    std::function<void()> mathInit;              // TarvoMathManager::Init
    std::function<void()> mathShutdown;          // TarvoMathManager::Shutdown
    std::function<void()> makeAIClient;          // AIImageDescription::GetInstance
    std::function<void()> stopThumbnailWorker;   // ThumbnailDownloader::Stop
    std::function<void()> releasePrivileges;     // TarvoPrivileges::Release
    std::function<void()> clearCurrentSelection; // TarvoCurrentSelection::Clear

    // Idle task
    std::function<void()> followHostBrightness;                    // TarvoLookAndFeel::FollowHostBrightness
    std::function<bool(host::Document&)> isWritableServerDocument; // KivraDocument GetDocId != 0, !IsReadOnly
    std::function<void(host::Document&)> saveDocument;             // VrellDocument::Save
    std::function<void()> runTagTasks;                             // TarvoTagTaskManager::RunTasks
    std::function<void(int32_t docId)> handleCheckinNotice; // document info, version check, merge offer
    std::function<void()> checkPendingLocalLogin;           // NorlaLocalLoginUtils::CheckPendingLogin
    std::function<std::chrono::steady_clock::time_point()> steadyNow; // the idle task's clock

    // Selection: the palettes that follow it (content, template box, Text Info, import) and the
    // math manager, with the front document (none) and the tag under the selection; the local
    // login's check of a document that comes to the front.
    std::function<void(host::Document*, const KivraTagInfo&)> followSelection;
    std::function<void(host::Document&)> checkDocumentPassword; // NorlaLocalLoginUtils::CheckDocumentPassword

    // Menu actions of subsystems built later
    std::function<int(KivraDocument&)> commitTagChecker;      // KivraTagChecker::Commit: 1 on failure
    std::function<void(KivraDocument&)> verifyTags;           // KivraTagChecker::Verify
    std::function<void(KivraDocument&)> updatePlacedImages;   // TarvoDAMImageUpdater::Run
    std::function<void()> runPresetsDialog;                   // NorlaPresetsDialog "Tarvo Presets"
    std::function<void()> runLocalLogin;                      // NorlaLocalLoginUtils login dialog
    std::function<void()> localLogout;                        // NorlaLocalLoginUtils::Logout
    std::function<bool()> isLocalUserLoggedIn;                // NorlaLocalLoginUtils
    std::function<bool()> aiDescriptionsEnabled;              // AIImageDescription::GetInstance enabled
    std::function<void(KivraDocument&)> describeImages;       // TarvoImageDescription::DescribeImages
    std::function<void(KivraDocument&)> runDocumentUtility;   // the host's document utility, operation 6

    // Drawing in the layout view: the annotations of one spread, drawn over its pages. The
    // graphics context maps the spread's coordinates (points) to the view.
    std::function<void(juce::Graphics&, host::Document&, int spreadIndex)> drawAnnotations; // NorlaAnnotShapeList::Draw

    // Document watch: the local users kept in documents in local mode, and the annotation
    // palette, which a closed document's shapes leave.
    std::function<void(host::Document&)> storeLocalUsers; // NorlaLocalLoginUtils::StoreUsersInDocument
    std::function<void(host::Document&)> mergeLocalUsers; // NorlaLocalLoginUtils::MergeDocumentUsers
    std::function<void()> clearAnnotationPalette;         // TarvoAnnotPanel::SetShapes, none

    // Alerts: icon 1 question, 2 warning, 3 information; the first button answers 1.
    std::function<int(const std::wstring& title, const std::wstring& text, int icon)>
        showMessage; // ShowMessage
};

SubsystemSeams& Seams();
// Puts every seam back to its default (tests).
void ResetSeams();
