/*
 * Runs the exchange in GetDocuments: the id sets become command parameters, the files are
 * downloaded into one local folder, and the answer's rows and EIs are copied out before the
 * documents are opened and their records rewritten. Each opened handle stays in opened_ under its
 * document id until CloseDocuments erases it or the object is destroyed. GetPage and
 * CloseDocuments look documents up by id among the layout documents, not in opened_. The
 * destructor removes only the files of the delete lists.
 */
#include "commonVrell/document/TarvoDocFromServer.h"

#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/document/TarvoContentManagerAccess.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "commonVrell/repository/KivraServerDownload.h"

#include "session/api/ITarvoContentManager.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/NorlaException.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

namespace
{
constexpr int kSideLeft = 2;
constexpr int kSideRight = 3;

// One document of the answer, copied out of it.
struct ServerRow
{
    KivraServerDocument data;
    std::wstring file;
};

[[noreturn]] void Throw(int32_t code, const std::wstring& message = {})
{
    if (message.empty())
        ThrowWithLocation(NorlaSoapException(static_cast<SCErrorTypes>(code)));
    ThrowWithLocation(NorlaSoapException(static_cast<SCErrorTypes>(code), message));
}

std::vector<ServerRow> Rows(const SCGetDocuments& command)
{
    std::vector<ServerRow> rows;
    for (int i = 0; i < command.Count(SCGetDocuments::Documents); ++i)
    {
        SCGetDocuments::SDGDInfoDoc row;
        // An unreadable row fails the whole call, whereas EIs merely skips an unreadable entity.
        if (!command.GetElement(SCGetDocuments::Documents, i, row))
            Throw(ERR_ERROR_INTERNO);
        ServerRow& read = rows.emplace_back();
        read.file = row.Get(SDGDInfoDoc::File);
        read.data.docId = row.Get(SDGDInfoDoc::DocumentId);
        read.data.version = row.Get(SDGDInfoDoc::Version);
        read.data.checkInValue = row.Get(SDGDInfoDoc::CheckInValue);
        read.data.assetValue = row.Get(SDGDInfoDoc::AssetValue);
        read.data.previewResolution = row.Get(SDGDInfoDoc::PreviewResolution);
        read.data.previewScale = row.Get(SDGDInfoDoc::PreviewScale);
        read.data.previewWidth = row.Get(SDGDInfoDoc::PreviewWidth);
    }
    return rows;
}

std::vector<KivraServerEI> EIs(const SCGetDocuments& command)
{
    std::vector<KivraServerEI> eis;
    SDArrayInfoEI list;
    // An answer without the entity list is no error: the documents then get no EI entries.
    if (!command.GetRecord(SCGetDocuments::Entities, list))
        return eis;
    for (int i = 0; i < list.Count(SDArrayInfoEI::EIs); ++i)
    {
        SDInfoEI ei;
        if (!list.GetElement(SDArrayInfoEI::EIs, i, ei))
            continue;
        eis.push_back(KivraServerEI::From(ei));
    }
    return eis;
}

void TellContentManagerClosed(int32_t docId)
{
    if (auto* manager = CurrentContentManager())
        manager->DocumentClosed(docId);
}

void RemoveQuietly(const std::wstring& path)
{
    // This runs from the destructor, where an escaping exception would terminate the program, so a
    // failed removal is logged and the next path is tried.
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

TarvoDocFromServer::~TarvoDocFromServer()
{
    for (const auto* list : {&deleteList1_, &deleteList2_})
        for (const std::wstring& path : *list)
            RemoveQuietly(path);
}

void TarvoDocFromServer::GetDocuments(bool option3, bool option4, bool option5, bool option8)
{
    // The first non-empty set names the local folder, and a std::set is sorted, so its smallest id
    // is taken: with only 12 and 7 added through AddDocumentId, everything goes into the folder of
    // 7. idSet3_ does not count here, so filling it alone throws.
    const std::set<int32_t>& named = !idSet1_.empty() ? idSet1_ : !idSet2_.empty() ? idSet2_ : idSet4_;
    if (named.empty())
        Throw(ERR_ERROR_INTERNO);
    const int32_t folderId = *named.begin();

    TarvoServerCall call;
    SCGetDocuments command;
    for (int32_t id : idSet1_)
        command.Append(SCGetDocuments::DocumentIds, id);
    for (int32_t id : idSet2_)
        command.Append(SCGetDocuments::Item1, id);
    for (int32_t id : idSet4_)
        command.Append(SCGetDocuments::Item2, id);
    command.Set(SCGetDocuments::Item3, option3);
    command.Set(SCGetDocuments::Item4, option4);
    command.Set(SCGetDocuments::Item5, option5);
    command.Set(SCGetDocuments::Item8, option8);
    command.Set(SCGetDocuments::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
    for (int32_t id : idSet3_)
        command.Append(SCGetDocuments::Item7, id);
    command.SetNonOwnedTransaction(nonOwnedTransaction_);
    // Zero means not set: SetTransactionStep is then not called, and the same holds for the user
    // id below.
    if (transactionId_ != 0)
        command.SetTransactionStep(transactionId_);
    if (userId_ != 0)
        command.SetUserId(userId_);

    const std::wstring folder = KivraRepositorioLocal::ForCurrentUser().GetPaginasPath(folderId);
    if (const auto error = DownloadInto(call, command, folder))
        Throw(error->code, error->text);
    // An unreadable row throws here, after the download but before any document is opened.
    const std::vector<ServerRow> rows = Rows(command);
    const std::vector<KivraServerEI> eis = EIs(command);

    for (const ServerRow& row : rows)
    {
        const auto name = MakeSafePathComponent(row.file);
        const std::wstring path = name ? PathToWide(WideToPath(folder) / WideToPath(*name)) : row.file;
        KivraDocument document;
        // A file name that gives no path component is not opened at all; the raw name serves only
        // as the error text.
        if (!name || !document.Open(path, true))
            Throw(ERR_ABRIRDOC, path);
        // Kept before the record is filled, so a document whose filling throws can still be
        // reached through GetOpenedDocuments.
        opened_.insert_or_assign(row.data.docId, document);

        // The server's files need not carry a record: they are layout documents all the same, and
        // GetPage and CloseDocuments find them as such.
        row.data.WriteDocumentData(document);
        document.ClearEIs();
        // The EI list covers the whole answer, so each document takes only the entries with its
        // own docId.
        for (const KivraServerEI& ei : eis)
            if (ei.docId == row.data.docId)
                ei.WriteEntry(document, false);
        document.UnlockAllItems();
        document.SaveRecord();
    }
}

void TarvoDocFromServer::GetPage(int32_t docId, bool sideFlag, KivraPage& page) const
{
    const KivraDocument document(docId, kKivraDocLayout);
    if (!document.IsValid())
        Throw(ERR_ERROR_INTERNO, TranslateText(L"Document page not found"));
    std::vector<KivraPage> pages;
    document.GetPages(pages);
    if (pages.empty())
        Throw(ERR_ERROR_INTERNO, TranslateText(L"Document page not found"));
    const int side = sideFlag ? kSideLeft : kSideRight;
    for (const KivraPage& candidate : pages)
        if (candidate.GetPageSide() == side)
        {
            page = candidate;
            return;
        }
    // Pages with sides 1 and 3 and sideFlag set give no match for 2, so the first page is
    // returned.
    page = pages.front();
}

void TarvoDocFromServer::CloseDocuments(bool flagB)
{
    for (int32_t id : idSet2_)
    {
        // The handle kept for the id goes first, so the closing handle holds the last reference.
        opened_.erase(id);
        KivraDocument document(id, kKivraDocLayout);
        if (document.IsValid())
        {
            if (flagB)
                document.CloseMarkedB();
            else
                document.CloseMarkedA();
        }
        // The manager is told even when the document was not open and nothing was closed.
        TellContentManagerClosed(id);
    }
}
