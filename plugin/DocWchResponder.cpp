#include "plugin/DocWchResponder.h"

#include "commonVrell/document/KivraBoxSets.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/TarvoDocumentFileOnly.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "plugin/NorlaFactoryList.h"
#include "plugin/SubsystemSeams.h"
#include "session/api/ITarvoSessionData.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/session/TarvoLoginData.h"

#include "host/kernel/Application.h"
#include "host/kernel/HostErrorCode.h"
#include "host/kernel/ObjectInterfaces.h"
#include "host/kernel/Session.h"
#include "host/model/Document.h"

#include "common/Logger.h"
#include "common/MoveKeepingExisting.h"
#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace
{
namespace fs = std::filesystem;
using host::DocumentSignal;

void SetObserversSuspended(bool suspended)
{
    auto* session = host::GetExecutionContextSession();
    if (auto* data = session != nullptr
                         ? session->GetWorkspace().Query<ITarvoSessionData>(tarvo::session::kSessionDataIID)
                         : nullptr)
        data->SetObserverSuspended(suspended);
}

std::wstring FileURL(const juce::File& file)
{
    return file == juce::File() ? std::wstring() : juce::URL(file).toString(false).toWideCharPointer();
}

bool IsLocalMode()
{
    return TarvoLoginData::Instance().IsLocalLogin();
}

// The document saved under the first free name of the target's series (once the open has
// returned, as the host's own steps are done), or in its own file when that is the one there. The
// empty file that takes the name is held until the save stands: left empty by a host that ended
// meanwhile, the next keep takes the name again.
void SaveUnderFreeName(host::Document* document, const fs::path& target, const fs::path& own)
{
    host::Session* session = host::GetExecutionContextSession();
    if (session == nullptr || !session->GetApplication().IsOpen(document))
        return;
    const std::optional<FreeFile> free = CreateFreeFile(target, own);
    if (!free)
    {
        Logger::Instance().LogFormat(Logger::Error, "Cannot keep the document in the repository as {}: {}",
                                     target.string(), std::strerror(errno));
        return;
    }
    KivraDocument kivra(document, host::Database::kRootUID);
    bool saved = false;
    {
        const TarvoDocumentFileOnly fileOnly;
        saved = kivra.SaveAs(PathToWide(free->path), false);
    }
    if (!saved)
    {
        Logger::Instance().LogFormat(Logger::Error, "Cannot keep the document in the repository as {}: {}",
                                     free->path.string(), host::GetGlobalErrorMessage());
        // The empty file that held the name goes again.
        std::error_code ignored;
        if (free->created && fs::is_regular_file(free->path, ignored) &&
            fs::file_size(free->path, ignored) == 0)
            fs::remove(free->path, ignored);
        return;
    }
    if (free->path != target)
        Logger::Instance().LogFormat(Logger::Warn,
                                     "The document is kept in the repository as {}: {} holds another file",
                                     free->path.string(), target.string());
    else
        Logger::Instance().LogFormat(Logger::Info, "The document is kept in the repository as {}",
                                     free->path.string());
}

// A server document opened for the user is kept in the repository, under its pages folder
// with the file's name and the layout extension; its later saves go there. What that name
// holds already (a checked-out page, an earlier copy with the work saved into it) is never
// replaced: the document goes beside it under a free name, which the log gives.
void KeepInRepository(host::Document& document, KivraDocument& kivra, const juce::File& file)
{
    if (kivra.GetSecondStateFlag() || document.IsOpenedWithoutWindow() || kivra.GetDocId() == 0)
        return;
    try
    {
        const auto repository = KivraRepositorioLocal::ForUser(TarvoLoginData::Instance().GetUserName());
        fs::path target = WideToPath(repository.GetPaginasPath(kivra.GetDocId())) /
                          WideToPath(file.getFileName().toWideCharPointer());
        target.replace_extension(".indd");
        fs::create_directories(target.parent_path());
        juce::MessageManager::callAsync(
            [document = &document, target,
             own = WideToPath(document.GetFile().getFullPathName().toWideCharPointer())]
            { SaveUnderFreeName(document, target, own); });
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Cannot keep the document in the repository: {}",
                                     e.what());
    }
}

void RelinkToReimportFolder(KivraDocument& kivra)
{
    const std::wstring folder = DocWchResponder::ReimportFolder(TarvoClientConfig::Instance());
    if (folder.empty())
        return;
    std::vector<KivraPageItem> items;
    kivra.GetPageItems(items, kivra_boxes::kAllWithCells);
    for (KivraPageItem& item : items)
        if (item.IsGraphicFrame())
            item.RelinkContent(folder, false);
}
} // namespace

std::wstring DocWchResponder::ReimportFolder(const TarvoClientConfig& config)
{
    return config.GetReimportImages() ? config.GetReimportPath() : std::wstring();
}

DocWchResponder::NotedFiles& DocWchResponder::Noted()
{
    static NotedFiles noted;
    return noted;
}

void DocWchResponder::Respond(const host::SignalData& signal)
{
    host::Document* document = signal.document;
    switch (signal.signal)
    {
    case DocumentSignal::BeforeOpen:
        SetObserversSuspended(true);
        break;
    case DocumentSignal::AfterOpen:
        SetObserversSuspended(false);
        if (document != nullptr)
            AfterOpen(*document, signal.file);
        break;
    case DocumentSignal::BeforeSave:
    case DocumentSignal::BeforeSaveAs:
        if (document != nullptr && IsLocalMode())
            Seams().storeLocalUsers(*document);
        break;
    case DocumentSignal::BeforeSaveACopy:
        if (document != nullptr && IsLocalMode())
            Seams().storeLocalUsers(*document);
        NoteFile(document, signal.file);
        break;
    case DocumentSignal::AfterSaveACopy:
        Noted() = {};
        break;
    case DocumentSignal::AfterClose:
        // The closed document is gone: whatever the palette shows of it goes too.
        Seams().clearAnnotationPalette();
        break;
    default:
        break;
    }
}

void DocWchResponder::AfterOpen(host::Document& document, const juce::File& file)
{
    host::Session* session = host::GetExecutionContextSession();
    if (session == nullptr || session->GetApplication().IsConvertingDocuments())
        return;
    KivraDocument kivra(&document, host::Database::kRootUID);
    KeepInRepository(document, kivra, file);

    const std::wstring url = FileURL(document.GetFile());
    const NotedFiles& noted = Noted();
    if (!noted.fullDetach.empty() && noted.fullDetach == url)
        kivra.RemoveServerBinding();
    if (!noted.recordOnlyDetach.empty() && noted.recordOnlyDetach == url)
        kivra.DetachRecord();
    if (TarvoLoginData::Instance().GetSessionOptionFlag() && IsLocalMode())
        Seams().mergeLocalUsers(document);
    RelinkToReimportFolder(kivra);
}

void DocWchResponder::NoteFile(host::Document* document, const juce::File& file)
{
    const std::wstring url = FileURL(file);
    auto data = document != nullptr
                    ? host::QueryObjectInterface<KivraDocData>({document, host::Database::kRootUID},
                                                               tarvo::session::kDocumentDataIID)
                    : nullptr;
    if (data != nullptr && data->CopiesKeepItemData())
        Noted().recordOnlyDetach = url;
    else
        Noted().fullDetach = url;
}

DocWchServiceProvider::DocWchServiceProvider(host::HostObject* boss)
    : CPMUnknown(boss), serviceIDs_{0xE0D, 0xE0F, 0xE10, 0xE12, 0xE14, 0xE16, 0xE19}
{
}

NORLA_REGISTER_IMPLEMENTATION(DocWchResponder, 0x186203)
NORLA_REGISTER_IMPLEMENTATION(DocWchServiceProvider, 0x186204)
