/*
 * Fetches styles documents with one server call and opens them one after another. The files land
 * in the user's temporary folder; the loop then takes the server's records in turn, moves the
 * matching file to the folder of its id, opens it and writes kind and id into it. The first record
 * that fails ends the run with an error, while documents opened before it stay open and bound.
 */
#include "commonVrell/orders/KivraOCheckoutDocStyles.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraServerFiles.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "commonVrell/repository/KivraServerDownload.h"

#include "soap/Commands/SCCheckoutDocStyles.h"
#include "soap/access/KivraSSvrProxyConnect.h"
#include "soap/access/TarvoServerCall.h"

#include "common/FileUtils.h"
#include "common/SCErrorTypes.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

KivraOCheckoutDocStyles::KivraOCheckoutDocStyles(bool signalWhenDone)
    : KivraOrden(kOrdenCheckoutDocStyles, signalWhenDone)
{
}

void KivraOCheckoutDocStyles::Ejecutar()
{
    TarvoServerCall call;
    SCCheckoutDocStyles command;
    for (int32_t id : documentIds_)
        command.Append(SCCheckoutDocStyles::StylesDocumentIds, id);

    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    const std::wstring temp = repository.GetTempPath();
    // The call fills two things the loop below depends on: the records in the command and the
    // files in the temporary folder.
    if (const auto failure = DownloadInto(call, command, temp))
    {
        // The companion application hears of the failure too, not only the user.
        SetError(failure->code, failure->text);
        return;
    }

    // The loop follows the server's records, not the requested ids, so an empty answer opens
    // nothing.
    for (int i = 0; i < command.Count(SCCheckoutDocStyles::StylesDocuments); ++i)
    {
        SDDocStyle record;
        if (!command.GetElement(SCCheckoutDocStyles::StylesDocuments, i, record))
        {
            SetErrorCode(ERR_ERROR_INTERNO);
            return;
        }
        const int32_t id = record.Get(SDDocStyle::StylesDocumentId);
        const std::wstring name = record.Get(SDDocStyle::File);
        // The server's name becomes part of a local path, so it must pass as a single path
        // component. If it is refused, target holds the raw name, which then serves the error text
        // alone.
        const auto safeName = MakeSafePathComponent(name);
        const std::wstring target =
            safeName ? PathToWide(WideToPath(repository.GetDocStylesPath(id)) / WideToPath(*safeName)) : name;
        KivraDocument document;
        bool opened = false;
        if (const auto downloaded = ReceivedServerFile(temp, name); downloaded && safeName)
        {
            MoveFileIfExists(WideToUtf8(*downloaded), WideToUtf8(target), true);
            opened = document.Open(target, true);
        }
        // One exit covers a refused name, a file that was not received and a document that did not
        // open.
        if (!opened)
        {
            SetError(ERR_ABRIRDOC, target);
            return;
        }
        document.SetDocKind(kKivraDocStyles);
        document.SetDocId(id);
        // Written into the document: other handles read the binding from there.
        document.SaveRecord();
    }
}
