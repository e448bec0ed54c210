/*
 * Works out local paths for a check-out and swaps a downloaded file into the document's folder.
 * MoveIntoPlace sets the previous copy aside and moves the download in; once the file has been
 * opened or has failed to open, KeepMoved or DropMoved finishes the swap with the path that
 * MoveIntoPlace returned. The aside name is derived from that path alone, so the two need no
 * stored state.
 */
#include "commonVrell/orders/KivraCheckoutFiles.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/repository/KivraOrderAlerts.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
fs::path AsidePath(const fs::path& path)
{
    // The suffix goes after the extension, so a.indd is kept as a.indd.previous in the same
    // folder.
    fs::path aside = path;
    aside += ".previous";
    return aside;
}

std::wstring Refused(const std::wstring& name)
{
    Logger::Instance().LogFormat(Logger::Error, "Refused the server's file name \"{}\"", WideToUtf8(name));
    return fmt::format(
        fmt::runtime(TranslateText(L"The server's file name \"{}\" cannot name a local file.")), name);
}
} // namespace

KivraCheckoutFiles::KivraCheckoutFiles(const KivraRepositorioLocal& repository, bool readOnly)
    : repository_(repository), readOnly_(readOnly), temp_(repository.GetTempPath())
{
}

std::wstring KivraCheckoutFiles::ExpectedLocalPath(const KivraServerDocument& document) const
{
    // Without a stem, document 12 at handed version 7 gives p12(00007).indd.
    const std::wstring name = !document.fileStem.empty() ? document.fileStem + L".indd"
                                                         : fmt::format(L"p{:d}({:05d}).indd", document.docId,
                                                                       document.handedVersion);
    const auto safe = MakeSafePathComponent(name);
    if (!safe)
        return {};
    return PathToWide(WideToPath(repository_.GetPaginasPath(document.docId)) / WideToPath(*safe));
}

std::wstring KivraCheckoutFiles::DownloadedPath(const std::wstring& reference) const
{
    const auto safe = MakeSafePathComponent(reference);
    return safe ? PathToWide(WideToPath(temp_) / WideToPath(*safe)) : std::wstring();
}

std::wstring KivraCheckoutFiles::MoveIntoPlace(const KivraServerDocument& document,
                                               std::wstring& problem) const
{
    // The alert comes first because the move into problem leaves text unusable. The empty path
    // returned here is the failure sign for the caller.
    const auto fail = [&problem](std::wstring text, KivraAlertIcon icon)
    {
        ShowOrderAlert(icon, text);
        problem = std::move(text);
        return std::wstring();
    };

    const std::wstring source = DownloadedPath(document.fileReference);
    if (source.empty())
        return fail(Refused(document.fileReference), kAlertWarning);
    // The document's name gets the download's extension: name Front with reference 88.indd gives
    // Front.indd. Without a name the reference itself is used.
    const std::wstring extension = PathToWide(WideToPath(source).extension());
    const std::wstring wanted = document.name.empty() ? document.fileReference : document.name + extension;
    const auto name = MakeSafePathComponent(wanted);
    if (!name)
        return fail(Refused(wanted), kAlertWarning);

    const std::wstring folder = readOnly_ ? repository_.GetSoloLecturaDocPath(document.docId)
                                          : repository_.GetPaginasPath(document.docId);
    fs::path target = WideToPath(folder) / WideToPath(*name);
    // Front.indd becomes Front-SL.indd here, before the open-document test, so that test sees the
    // final name.
    if (readOnly_)
        target.replace_filename(
            WideToPath(PathToWide(target.stem()) + L"-SL" + PathToWide(target.extension())));

    // Tested before any file is touched; otherwise the file of an open document would be renamed
    // under it.
    if (KivraDocument(PathToWide(target)).IsValid())
        return fail(fmt::format(fmt::runtime(TranslateText(L"The document {} is already open.")),
                                PathToWide(target.filename())),
                    kAlertInformation);
    try
    {
        // The previous copy stays aside until the new one has opened.
        if (fs::exists(target))
            fs::rename(target, AsidePath(target));
        // A rename moves the file in one step: the folder never holds a partial copy.
        fs::rename(WideToPath(source), target);
    }
    catch (const fs::filesystem_error& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        return fail(Utf8ToWide(e.what()), kAlertWarning);
    }
    return PathToWide(target);
}

void KivraCheckoutFiles::KeepMoved(const std::wstring& path)
{
    // A failure here is ignored: often there is no copy aside, and one that stays behind is
    // replaced by the rename of the next move.
    std::error_code ignored;
    fs::remove(AsidePath(WideToPath(path)), ignored);
}

void KivraCheckoutFiles::DropMoved(const std::wstring& path)
{
    const fs::path moved = WideToPath(path);
    std::error_code error;
    // Removing a file that is not there is no error, so the copy kept aside still goes back. If
    // the removal fails, the restore is skipped and the error is logged.
    fs::remove(moved, error);
    if (!error && fs::exists(AsidePath(moved)))
        fs::rename(AsidePath(moved), moved, error);
    if (error)
        Logger::Instance().LogFormat(Logger::Error, "Cannot put back the previous copy of {}: {}",
                                     moved.string(), error.message());
}
