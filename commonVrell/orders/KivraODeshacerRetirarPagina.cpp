/*
 * Undoes the check-out of a set of EIs through the open document that holds them. The document is
 * found by the lowest EI id, and one command carries the ids to the server. Local clean-up waits
 * for the server's consent: the content manager is told, the side file is removed, and the
 * document is closed last because the earlier steps still read from it.
 */
#include "commonVrell/orders/KivraODeshacerRetirarPagina.h"

#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "session/api/ITarvoContentManager.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
void TellContentManager(int32_t docId)
{
    if (auto* manager = CurrentContentManager())
    {
        manager->DocumentClosed(docId);
        manager->DropDocumentInfo(docId);
    }
}

void RemoveSideFile(KivraDocument& document)
{
    const std::wstring path = Workflow().annotationSideFile(document);
    if (path.empty())
        return;
    // A side file that cannot be removed is logged and left behind, so the caller still gets to
    // close the document.
    try
    {
        RemoveFileIfExists(WideToUtf8(path));
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
    }
}
} // namespace

KivraODeshacerRetirarPagina::KivraODeshacerRetirarPagina(bool signalWhenDone)
    : KivraOrden(kOrdenDeshacerRetirarPagina, signalWhenDone)
{
}

KivraODeshacerRetirarPagina::~KivraODeshacerRetirarPagina() = default;

void KivraODeshacerRetirarPagina::Ejecutar()
{
    TarvoServerCall call;
    SCUndoCheckOut command;
    command.Set(SCUndoCheckOut::Item3, 1);
    command.Set(SCUndoCheckOut::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());

    // The set is ordered, so ids 42 and 17 make 17 the one searched for. With no ids the search is
    // skipped, and 0 appears in the error text.
    const int32_t first = eiIds_.empty() ? 0 : *eiIds_.begin();
    if (!eiIds_.empty())
        document_ = KivraDocument::FindByEI(first, documentKind_);
    if (!document_.IsValid())
    {
        SetError(ERR_NOEI, fmt::format(L"Id EI: {:d}", first));
        return;
    }

    for (int32_t eiId : eiIds_)
    {
        command.Append(SCUndoCheckOut::EntityIds, eiId);
        command.Set(SCUndoCheckOut::ContentCheckedOut, document_.IsEIFlagB(eiId));
        command.Set(SCUndoCheckOut::LayoutCheckedOut, document_.IsEIFlagA(eiId));
    }
    // A refusal has been shown by the call; the document stays as it was.
    if (!call.Perform(command, nullptr, true))
        return;

    // The document id is read here, while the document is still open.
    TellContentManager(document_.GetDocId());
    RemoveSideFile(document_);
    document_.CloseMarkedB();
}
