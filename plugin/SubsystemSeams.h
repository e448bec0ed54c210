#pragma once
// Entry points of subsystems that the plug-in's life calls where a test watches the order or
// injects a failure; what no test replaces the plug-in calls directly. The implementations are
// installed by the start-up registration (plugin/SubsystemRegistration.cpp): the subsystem where
// it is built, otherwise what the plug-in does while it is absent (nothing, or the neutral
// answer). A test replaces entry points for its own lifetime with a ScopedSubsystemSeams.

#include "common/SeamTable.h"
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
} // namespace juce

struct SubsystemSeams
{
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

    // Menu actions whose failures tests inject
    std::function<int(KivraDocument&)> commitTagChecker; // KivraTagChecker::Commit: 1 on failure
    std::function<void(KivraDocument&)> verifyTags;      // KivraTagChecker::Verify

    // Drawing in the layout view: the annotations of one spread, drawn over its pages. The
    // graphics context maps the spread's coordinates (points) to the view.
    std::function<void(juce::Graphics&, host::Document&, int spreadIndex)>
        drawAnnotations; // NorlaAnnotShapeList::Draw

    // Document watch: the local users kept in documents in local mode, and the annotation
    // palette, which a closed document's shapes leave.
    std::function<void(host::Document&)> storeLocalUsers; // NorlaLocalLoginUtils::StoreUsersInDocument
    std::function<void(host::Document&)> mergeLocalUsers; // NorlaLocalLoginUtils::MergeDocumentUsers
    std::function<void()> clearAnnotationPalette;         // TarvoAnnotPanel::SetShapes, none
};

// The entry points installed now.
const SubsystemSeams& Seams();
// Installs the entry points (the start-up registration). A scope open now keeps its own.
void InstallSubsystemSeams(SubsystemSeams seams);

// Replaces the entry points while it lives (tests): see SeamTable.
class ScopedSubsystemSeams : public ScopedSeamTable<SubsystemSeams>
{
public:
    ScopedSubsystemSeams();
};
