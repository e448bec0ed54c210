/*
 * Puts a copy of each requested version into its document's version-control folder, opens it and
 * strips the server's data from it. Ejecutar takes the entries in the order they were added and
 * sends each down the local or the server path. Both paths turn an outside name into one path
 * component, leave a target that is already open alone, and end in OpenDetached, which hands the
 * opened copy to DetachVersionCopy. Exceptions are caught per entry and kept as the order's error,
 * so later entries still run.
 */
#include "commonVrell/orders/KivraOShowVersionDoc.h"

#include "commonVrell/annotations/NorlaAnnotDoc.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "commonVrell/repository/KivraServerDownload.h"

#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoContentManager.h"
#include "soap/Commands/SCDownloadDocVersion.h"
#include "soap/access/TarvoServerCall.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SCErrorTypes.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/NorlaProgressManager.h"

#include <filesystem>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kTagAttribute = 0xC1A09;

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return PathToWide(WideToPath(folder) / WideToPath(name));
}

// Both paths ask this before they write to the target, so a copy the user is looking at is not
// replaced underneath.
bool IsOpen(const std::wstring& path)
{
    return KivraDocument(path).IsValid();
}

void AskToDropLocalInformation(const std::wstring& path)
{
    const std::wstring question =
        fmt::format(fmt::runtime(TranslateText(
                        L"Can not find document:\n{}\nDo you want to remove local document information?")),
                    path);
    // Any answer but 1 leaves the local information as it is, and so does a session without a
    // current content manager.
    if (AskYesNo(1, "Tarvo", juce::String(question.c_str())) != 1)
        return;
    if (auto* contentManager = CurrentContentManager())
        contentManager->DropLocalDocumentInfo();
}

// Clearing away a download must not fail the entry: the exception is logged as a warning and goes
// no further, so an error already set on the order keeps its text.
void RemoveQuietly(const std::wstring& path)
{
    try
    {
        RemoveFileIfExists(WideToUtf8(path));
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", e.what());
    }
}
} // namespace

// Works in two passes with a save after each: first the page data, the document record, the EIs
// and the annotations, then the item data, the text tags and the pages' own data. The page list
// read at the start serves both passes.
void DetachVersionCopy(KivraDocument& document)
{
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    for (KivraPage& page : pages)
        page.ClearPageData();
    document.ResetRecord();
    document.ClearEIs();
    // The copy is no server document any more: its annotations go with the server's records.
    if (auto* host = dynamic_cast<host::Document*>(document.GetDatabase()))
        NorlaAnnotDoc(*host).ClearAll();
    document.Save();

    std::vector<KivraPageItem> items;
    document.GetPageItems(items, kivra_boxes::kAllOutsideTexts);
    for (KivraPageItem& item : items)
    {
        item.SetLocked(false);
        item.SetContentFlag(false);
        item.ResetItemData();
    }
    auto* doc = dynamic_cast<host::Document*>(document.GetDatabase());
    host::UIDList stories;
    document.CollectStories(stories);
    // The range from 0 to the story's length covers all of its text, so no tagged stretch is left
    // at either end.
    for (auto story = stories.uids.rbegin(); story != stories.uids.rend(); ++story)
        host::CustomTextAttributes::Clear(*doc, *story, 0, host::TextStories::GetLength(*doc, *story),
                                          kTagAttribute);
    for (KivraPage& page : pages)
        NorlaVrellPageData(page).Clear();
    document.Save();
}

KivraOShowVersionDoc::KivraOShowVersionDoc(bool signalWhenDone)
    : KivraOrden(kOrdenShowVersionDoc, signalWhenDone)
{
}

// Nothing is checked here: the file name is turned into a path component when the order runs, and
// the server path does not use it at all.
void KivraOShowVersionDoc::AddVersion(int32_t documentId, int32_t version, bool local,
                                      const std::wstring& fileName)
{
    versions_.push_back({documentId, version, local, fileName});
}

void KivraOShowVersionDoc::Ejecutar()
{
    // One step for the analysis and one for each entry: three versions make four steps, one taken
    // before the loop and three inside it.
    NorlaProgressTaskScope progress(L"Mostrando Versiones", static_cast<int>(versions_.size()) + 1);
    NorlaProgressManager::SetTaskStatus(L"Analizando versiones");
    NorlaProgressManager::StepTask();
    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    for (const Version& version : versions_)
    {
        // A file-system failure belongs to its entry: it is reported for it and the others run.
        try
        {
            if (version.local)
                ShowLocalVersion(repository, version);
            else
                ShowServerVersion(repository, version);
        }
        catch (const std::exception& e)
        {
            Logger::Instance().LogFormat(Logger::Error, "Version {} of document {}: {}", version.version,
                                         version.documentId, e.what());
            // Every entry that failed so is named, not only the last one.
            const std::wstring earlier = HasError() ? GetMessage() + L"\n" : std::wstring();
            // SetError replaces the message, so the earlier text is put in front first: two
            // entries that throw leave two lines.
            SetError(ERR_ABRIRDOC, earlier + fmt::format(L"Version {} of document {}: {}", version.version,
                                                         version.documentId, Utf8ToWide(e.what())));
        }
        NorlaProgressManager::StepTask();
    }
}

void KivraOShowVersionDoc::ShowLocalVersion(const KivraRepositorioLocal& repository, const Version& version)
{
    // An entry without a file name names no backup and is passed over without an error.
    if (version.fileName.empty())
        return;
    const auto name = MakeSafePathComponent(version.fileName);
    if (!name)
    {
        SetError(ERR_ABRIRDOC,
                 fmt::format(L"The file name \"{}\" cannot name a local copy.", version.fileName));
        return;
    }
    const std::wstring target = Join(repository.GetVersionControlPath(version.documentId), *name);
    if (IsOpen(target))
        return;
    // The backup may be listed without its extension: p3(00012)-2 is looked up as
    // p3(00012)-2.indd.
    fs::path source = WideToPath(Join(repository.GetCopiasPaginasPath(version.documentId), *name));
    if (!source.has_extension())
        source.replace_extension(".indd");
    // Pruning of the page copies may have deleted the backup since it was listed; the entry then
    // ends without an error.
    if (!fs::is_regular_file(source))
        return;
    // Copied rather than moved: detaching saves into the opened file, and the backup must keep its
    // server data and stay available.
    CopyRegularFile(source.string(), WideToUtf8(target), true);
    OpenDetached(target);
}

void KivraOShowVersionDoc::ShowServerVersion(const KivraRepositorioLocal& repository, const Version& version)
{
    TarvoServerCall call;
    SCDownloadDocVersion command;
    command.Set(SCDownloadDocVersion::DocumentId, version.documentId);
    command.Set(SCDownloadDocVersion::Version, version.version);
    command.Set(SCDownloadDocVersion::Item2, false);
    const std::wstring temp = repository.GetTempPath();
    if (const auto failure = DownloadInto(call, command, temp))
    {
        SetError(failure->code, failure->text);
        return;
    }
    const std::wstring fileName = command.Get(SCDownloadDocVersion::File);
    const std::wstring shownName = command.Get(SCDownloadDocVersion::Item2Text);
    const auto downloadedName = MakeSafePathComponent(fileName);
    // The name shown to the user wins but takes its extension from the downloaded file: a download
    // x81.indd shown as Portada becomes Portada.indd. Without a shown name the downloaded name is
    // kept. An unusable downloaded name leaves no name at all, since the file could not be located
    // either.
    const auto name =
        !downloadedName || shownName.empty()
            ? downloadedName
            : MakeSafePathComponent(shownName + PathToWide(WideToPath(*downloadedName).extension()));
    if (!name)
    {
        SetError(ERR_ABRIRDOC, fmt::format(L"The server's name \"{}\" cannot name a local copy.",
                                           shownName.empty() ? fileName : shownName));
        // The file can be located only when the downloaded name itself was usable; it is then
        // removed, as nothing will move it out of the temporary folder.
        if (downloadedName)
            RemoveQuietly(Join(temp, *downloadedName));
        return;
    }
    const std::wstring downloaded = Join(temp, *downloadedName);
    const std::wstring target = Join(repository.GetVersionControlPath(version.documentId), *name);
    if (IsOpen(target))
    {
        // The open copy stays as it is, so the fresh download has no further use.
        RemoveQuietly(downloaded);
        return;
    }
    // A download that did not arrive must not leave an older copy to be opened in its place.
    if (!fs::is_regular_file(WideToPath(downloaded)))
    {
        AskToDropLocalInformation(target);
        return;
    }
    MoveFileIfExists(WideToUtf8(downloaded), WideToUtf8(target), true);
    OpenDetached(target);
}

void KivraOShowVersionDoc::OpenDetached(const std::wstring& path)
{
    KivraDocument document;
    // Only a copy that opened is detached. One that did not sets no error on the order; the user
    // is asked instead.
    if (document.Open(path, true))
        DetachVersionCopy(document);
    else
        AskToDropLocalInformation(path);
}
