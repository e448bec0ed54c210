/*
 * Saves the document, then sends the file on disk in one command together with the character
 * styles read from the open document. A failed save, a missing path or a missing file sets the
 * order's error and ends the run before the server is called.
 */
#include "commonVrell/orders/KivraOImportDocStyles.h"

#include "commonVrell/document/AppendCharacterStyles.h"

#include "soap/Commands/SCImportDocStyles.h"
#include "soap/access/TarvoServerCall.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"

#include <filesystem>

KivraOImportDocStyles::KivraOImportDocStyles(bool signalWhenDone, const KivraDocument& document)
    : KivraOrden(kOrdenImportDocStyles, signalWhenDone), document_(document)
{
}

void KivraOImportDocStyles::Ejecutar()
{
    // The attachment is read from disk, so edits not yet saved would be absent from it.
    if (!document_.Save())
    {
        SetErrorCode(ERR_GUARDARDOC);
        return;
    }
    std::wstring path;
    if (!document_.GetFilePath(path))
    {
        SetError(ERR_ERROR_INTERNO, L"KivraOImportDocStyles::Ejecutar");
        return;
    }
    TarvoServerCall call;
    SCImportDocStyles command;
    AppendCharacterStyles(document_, command, SCImportDocStyles::CharacterStyles);
    command.Set(SCImportDocStyles::FileName, PathToWide(WideToPath(path).filename()));
    if (!std::filesystem::is_regular_file(WideToPath(path)))
    {
        SetError(ERR_FICHERO_NO_EXISTE, path);
        return;
    }
    command.SetFile(SCImportDocStyles::StylesDocument, path, SDDocStyle::kAttachmentType);
    // Closing waits for success, so a failed call leaves the document open.
    if (call.Perform(command, nullptr, true))
        document_.Close();
    else if (command.HasError())
        SetError(command.GetErrorCode(), command.GetErrorText());
}
