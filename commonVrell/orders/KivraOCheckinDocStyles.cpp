/*
 * Sends an open styles document back to the server or has the server drop its check-out. The run
 * binds the document by its id first, and both branches work on that one member. A check-in saves,
 * reads the character styles, copies the file aside and sends it; a final one then closes the
 * document and purges versions. Failures of the save, the file or the server end the run with the
 * document still open.
 */
#include "commonVrell/orders/KivraOCheckinDocStyles.h"

#include "commonVrell/document/AppendCharacterStyles.h"
#include "commonVrell/orders/NorlaControlVersionUtil.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/Commands/SCCheckinDocStyles.h"
#include "soap/access/TarvoServerCall.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"

#include <filesystem>

#include <fmt/format.h>
#include <fmt/xchar.h>

KivraOCheckinDocStyles::KivraOCheckinDocStyles(bool signalWhenDone)
    : KivraOrden(kOrdenCheckinDocStyles, signalWhenDone)
{
}

void KivraOCheckinDocStyles::Ejecutar()
{
    document_ = KivraDocument(documentId_, kKivraDocStyles);
    if (!document_.IsValid())
    {
        SetError(ERR_NODOC, fmt::format(L"Document Id {:d}", documentId_));
        return;
    }
    if (undo_)
        UndoCheckout(documentId_);
    else
        Checkin(documentId_);
}

void KivraOCheckinDocStyles::UndoCheckout(int32_t documentId)
{
    TarvoServerCall call;
    SCCheckinDocStyles command;
    SDDocStyle style;
    style.Set(SDDocStyle::StylesDocumentId, documentId);
    command.Append(SCCheckinDocStyles::StylesDocuments, style);
    command.Set(SCCheckinDocStyles::UndoCheckOut, true);
    // The document is closed after the server has accepted the undo. A refusal leaves it open and
    // hands the command's error to the order.
    if (call.Perform(command, nullptr, true))
        document_.CloseMarkedB();
    else if (command.HasError())
        SetError(command.GetErrorCode(), command.GetErrorText());
}

void KivraOCheckinDocStyles::Checkin(int32_t documentId)
{
    // The server receives the file from disk, so edits still in memory must be written there
    // before the path is used.
    if (!document_.Save())
    {
        SetErrorCode(ERR_GUARDARDOC);
        return;
    }
    std::wstring path;
    if (!document_.GetFilePath(path))
    {
        SetError(ERR_ERROR_INTERNO, L"KivraOCheckinDocStyles::Ejecutar");
        return;
    }
    TarvoServerCall call;
    SCCheckinDocStyles command;
    AppendCharacterStyles(document_, command, SCCheckinDocStyles::CharacterStyles);

    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    try
    {
        // The backup copy is a convenience: the check-in goes on without it.
        CopyRegularFile(WideToUtf8(path),
                        (std::filesystem::path(WideToUtf8(repository.GetCopiasDocStylesPath(documentId))) /
                         std::filesystem::path(WideToUtf8(path)).filename())
                            .string(),
                        true);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "{}", e.what());
    }

    // Tested right before the file is attached: a missing file is reported with its path and no
    // server call is made.
    if (!std::filesystem::is_regular_file(WideToPath(path)))
    {
        SetError(ERR_FICHERO_NO_EXISTE, path);
        return;
    }
    SDDocStyle style;
    style.Set(SDDocStyle::StylesDocumentId, documentId);
    style.SetFile(SDDocStyle::File, path, SDDocStyle::kAttachmentType);
    command.Append(SCCheckinDocStyles::StylesDocuments, style);
    command.Set(SCCheckinDocStyles::Item2, revision_);
    if (!call.Perform(command, nullptr, true))
    {
        if (command.HasError())
            SetError(command.GetErrorCode(), command.GetErrorText());
        return;
    }
    // A revision ends here, before the close and the purge, so the user can go on working in the
    // same document.
    if (revision_)
        return;
    document_.CloseMarkedB();
    NorlaControlVersionUtil::PurgeDocStylesVersions(documentId);
}
