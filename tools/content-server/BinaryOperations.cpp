// Binary assets: the stored binary queries (82), importing a binary or a new version of one with
// its files and thumbnails (80), its exchange file (99) and its thumbnail and preview files (83). An import
// inside a transaction (mTransaction 1 starts one and answers its id, 2 adds to it, 3 adds and ends it) keeps
// its binaries aside until the transaction ends; only then do queries find them and the update group announce
// them.
#include "tools/content-server/OperationHandlers.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCDownloadBinThumbnails.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/Commands/SCGetQueriesBinaryData.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include <fmt/xchar.h>

namespace
{
// The values of mTransaction that ImportBinaries tells apart; any other value stores the binaries
// at once.
constexpr int kTransactionStart = 1, kTransactionStep = 2, kTransactionEnd = 3;
// Positions of a stored query file (see QueryOperations.cpp).
constexpr int kQueryRow = 0, kQueryOwner = 2, kQueryFinds = 3;
constexpr int kBinaryItemCount = 16;

// A missing item and one that is not an integer both read as 0, so a query without an owner counts
// as owned by nobody.
int32_t IntAt(const WireItem& record, int position)
{
    const WireItem* item = wire::At(record, position);
    return item != nullptr && item->kind == WireItem::Kind::Int ? item->integer : 0;
}

// Pairs of (query id, name), directly in the data.
void ListBinaryQueries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> pairs;
    for (const auto& [id, query] : content.Store().Collection("queries"))
    {
        const int32_t owner = IntAt(query, kQueryOwner);
        // Owner 0 makes a query visible to every user; any other owner sees it alone. Queries that
        // find another kind of object are left out.
        if (IntAt(query, kQueryFinds) != SOBinaries::kKind || (owner != 0 && owner != request.userId))
            continue;
        const WireItem* row = wire::RecordAt(query, kQueryRow);
        pairs.push_back(WireItem::Int(id));
        // A query without a row still gets an empty name, because the list is flat and read in
        // twos: queries 5 and 7 give 5, name, 7, name.
        pairs.push_back(WireItem::String(row != nullptr ? wire::Get(*row, SDQuery::Name) : std::wstring()));
    }
    reply.data = WireItem::Array(std::move(pairs));
}

// A binary as it stands before its first import is applied. Item4 holds the id of the user who has
// it checked out, 0 for nobody.
WireItem NewBinary(int32_t id)
{
    WireItem binary = wire::NewRecord(kBinaryItemCount);
    wire::Put(binary, SOBase::Kind.kPosition, WireItem::Int(SOBinaries::kKind));
    wire::Put(binary, SOBase::Id.kPosition, WireItem::Int(id));
    wire::Set(binary, SOBinaries::Item4, 0);
    wire::Put(binary, SOBinaries::ExtraProperties.kPosition, WireItem::Array({}));
    wire::Set(binary, SOBinaries::CheckedOutBy, std::wstring());
    return binary;
}

// Keeps an attached file of the request as the binary's version; empty when none was attached.
std::filesystem::path Keep(ContentModel& content, const RecordedRequest& request, const WireFile* file,
                           int32_t id, int32_t version, const char* role)
{
    // An empty path tells Import that this file was not sent, so the one from the earlier version
    // stays.
    if (file == nullptr || file->contentId.empty())
        return {};
    // The role is part of the stored name, which keeps the files of one binary and version apart,
    // for example binary-editable and binary-exchange.
    return content.KeepVersion(fmt::format("binary-{}", role), id, version, content.Receive(request, *file),
                               file->name);
}

// Working copies of a binary's record and files. Neither the store nor Binaries() changes until
// Commit, so a record that fails leaves the binaries before it in the same request uncommitted
// too.
struct ImportedBinary
{
    WireItem object;
    ContentModel::BinaryFiles files;
    bool isNew = false;
};

// Applies one record of the request. Id 0 creates a binary; any other id must already be in the
// store, so a binary still held in an open transaction is not found here.
ImportedBinary Import(const RecordedRequest& request, const WireItem& record, ContentModel& content)
{
    ImportedBinary imported;
    int32_t id = wire::Get(record, SDInfoBinaries::BinaryId);
    if (id == 0)
    {
        id = content.NewId(SOBinaries::kKind);
        imported.object = NewBinary(id);
        imported.isNew = true;
    }
    else
    {
        const auto found = content.Store().Find(SOBinaries::kKind, id);
        if (!found)
            Fail(ERR_ERROR_INTERNO, fmt::format(L"Binary {} does not exist.", id));
        imported.object = *found;
        const int32_t holder = wire::Get(imported.object, SOBinaries::Item4);
        // Importing is allowed when nobody holds the binary or when the requesting user does.
        if (holder != 0 && holder != request.userId)
            Fail(ERR_CHECKOUTDOC,
                 fmt::format(L"Binary {} is checked out by {}.", id, content.UserName(holder)));
        // Starts from the files of the last import, so that whatever this request leaves out
        // carries over.
        if (const auto known = content.Binaries().find(id); known != content.Binaries().end())
            imported.files = known->second;
    }
    ContentModel::BinaryFiles& files = imported.files;
    // Raised once before any file is kept, so all files of this import share one version number:
    // after version 3 they are all stored as 4.
    const int32_t version = ++files.version;
    const auto editable =
        Keep(content, request, wire::Get(record, SDInfoBinaries::File), id, version, "editable");
    const auto exchange =
        Keep(content, request, wire::Get(record, SDInfoBinaries::File9), id, version, "exchange");
    files.sameFile = wire::Get(record, SDInfoBinaries::Item18);
    if (!editable.empty())
        files.editable = editable;
    if (!exchange.empty())
        files.exchange = exchange;
    // One file serves both roles here. An editable file that was sent also becomes the exchange
    // file, even if a separate one came with it; without any editable file, the exchange file
    // fills both.
    if (files.sameFile && !editable.empty())
        files.exchange = editable;
    else if (files.sameFile && files.editable.empty())
        files.editable = files.exchange;
    // Applies to new binaries only; an existing one may be imported without files, just to change
    // its name, type or stage.
    if (imported.isNew && files.editable.empty() && files.exchange.empty())
        Fail(ERR_ERROR_INTERNO, L"A new binary needs an editable or an exchange file.");
    WireItem& object = imported.object;
    // The thumbnails sent with the import are the binary's thumbnail and preview from then on
    // (items 9 and 10), named after the binary so that equal file names keep theirs apart.
    if (auto small = Keep(content, request, wire::Get(record, SDInfoBinaries::File14), id, version, "small");
        !small.empty())
    {
        files.smallThumbnail = small;
        // For binary 12 and a kept file small.png the record says 12-small.png.
        // DownloadBinThumbnails attaches the file under this name but finds it through the path
        // kept in files.
        wire::Set(object, SOBinaries::ThumbnailPath, fmt::format(L"{}-{}", id, PathToWide(small.filename())));
    }
    if (auto medium =
            Keep(content, request, wire::Get(record, SDInfoBinaries::File15), id, version, "medium");
        !medium.empty())
    {
        files.mediumThumbnail = medium;
        wire::Set(object, SOBinaries::Item10, fmt::format(L"{}-{}", id, PathToWide(medium.filename())));
    }

    // An empty name, and a type or stage of 0 below, mean not sent: the binary keeps its present
    // value.
    if (const std::wstring name = wire::Get(record, SDInfoBinaries::Item2); !name.empty())
        wire::Set(object, SOBinaries::Name, name);
    // The record shows the editable file's name, or the exchange file's when there is no editable
    // one, and is updated only when this import brought one of them.
    const std::filesystem::path& shown = !files.editable.empty() ? files.editable : files.exchange;
    if (!editable.empty() || !exchange.empty())
        wire::Set(object, SOBinaries::FileName, PathToWide(shown.filename()));
    if (const int32_t type = wire::Get(record, SDInfoBinaries::FileType); type != 0)
        wire::Set(object, SOBinaries::FileTypeId, type);
    if (const int32_t stage = wire::Get(record, SDInfoBinaries::Item19); stage != 0)
        wire::Set(object, SOBinaries::StageId, stage);
    // A new version ends the check-out.
    wire::Set(object, SOBinaries::Item4, 0);
    wire::Set(object, SOBinaries::CheckedOutBy, std::wstring());
    return imported;
}

// Makes the binaries visible to queries and builds the update group from three lists: changed,
// added and an empty third. isNew runs parallel to binaries and must be as long. Binary 4 already
// stored and 9 new give [[4], [9], []].
WireItem Commit(ContentModel& content, std::vector<std::pair<WireItem, ContentModel::BinaryFiles>>& binaries,
                const std::vector<bool>& isNew)
{
    std::vector<WireItem> changed, added;
    for (size_t i = 0; i < binaries.size(); ++i)
    {
        auto& [object, files] = binaries[i];
        const int32_t id = wire::Get(object, SOBase::Id);
        content.Store().Put(SOBinaries::kKind, id, object);
        content.Binaries()[id] = files;
        (isNew[i] ? added : changed).push_back(object);
    }
    return WireItem::Array(
        {WireItem::Array(std::move(changed)), WireItem::Array(std::move(added)), WireItem::Array({})});
}

// A transaction can be continued only by the user who started it; for anyone else it counts as not
// open. The returned reference points into the map and is valid until the entry is erased.
ContentModel::BinaryTransaction& OpenTransaction(const RecordedRequest& request, ContentModel& content)
{
    auto found = content.BinaryTransactions().find(request.transactionId);
    if (found == content.BinaryTransactions().end() || found->second.user != request.userId)
        Fail(ERR_ERROR_INTERNO, fmt::format(L"Transaction {} is not open.", request.transactionId));
    return found->second;
}

// Imports every record first and only then looks at the transaction. The reply lists each binary's
// id and name in request order, so the client learns new ids even while the binaries are still
// kept aside.
void ImportBinaries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<std::pair<WireItem, ContentModel::BinaryFiles>> binaries;
    std::vector<bool> isNew;
    std::vector<WireItem> rows;
    for (const WireItem& record : wire::Get(request.params, SCImportBinaries::Binaries))
    {
        ImportedBinary imported = Import(request, record, content);
        WireItem row = wire::New<SDInfoBinaries>();
        wire::Set(row, SDInfoBinaries::BinaryId, wire::Get(imported.object, SOBase::Id));
        wire::Set(row, SDInfoBinaries::Item2, wire::Get(imported.object, SOBinaries::Name));
        rows.push_back(std::move(row));
        // The row above has to be filled first, as this moves the record and files out of
        // imported.
        binaries.emplace_back(std::move(imported.object), std::move(imported.files));
        isNew.push_back(imported.isNew);
    }
    reply.data = WireItem::Array({WireItem::Array({}), WireItem::Array(std::move(rows))});

    switch (request.transaction)
    {
    case kTransactionStart:
    {
        // Drawn under the negated kind, so that transactions are not numbered as binaries.
        const int32_t id = content.NewId(-SOBinaries::kKind);
        // The binaries wait here with no update group set, so nothing is announced yet.
        content.BinaryTransactions()[id] = {request.userId, std::move(binaries)};
        reply.transactionId = id;
        return;
    }
    case kTransactionStep:
    case kTransactionEnd:
    {
        // Ending a transaction first adds the binaries of its own request: a start with two, a
        // step with one and an end with one commit four, in that order.
        ContentModel::BinaryTransaction& open = OpenTransaction(request, content);
        for (auto& binary : binaries)
            open.binaries.push_back(std::move(binary));
        reply.transactionId = request.transactionId;
        if (request.transaction == kTransactionStep)
            return;
        // The transaction does not record which binaries are new, so this is worked out from the
        // store. It has to happen before Commit, which puts them all there and would make each
        // look like a changed one.
        std::vector<bool> allNew;
        for (auto& [object, files] : open.binaries)
            allNew.push_back(!content.Store().Find(SOBinaries::kKind, wire::Get(object, SOBase::Id)));
        reply.updateGroup = Commit(content, open.binaries, allNew);
        // Comes last because open refers to this entry.
        content.BinaryTransactions().erase(request.transactionId);
        return;
    }
    default:
        reply.updateGroup = Commit(content, binaries, isNew);
    }
}

void GetBinaryInterchange(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t id = wire::Get(request.params, SCGetBinaryInterchange::BinaryId);
    const auto binary = content.Store().Find(SOBinaries::kKind, id);
    if (!binary)
        Fail(ERR_ERROR_INTERNO, fmt::format(L"Binary {} does not exist.", id));
    // Only a binary with no file at all fails below: BinaryFileOf falls back to the editable file
    // when there is no exchange file.
    const auto file = BinaryFileOf(content, *binary, BinaryFileRole::Exchange);
    if (!file)
        Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"The exchange file of binary {} does not exist.", id));
    reply.data = WireItem::Array({WireItem::AttachedFile(file->first, file->second, "")});
}

// The file of a binary's thumbnail (or preview) of that name: the one its last import sent, else
// the file of that name in files/.
std::optional<std::filesystem::path> ThumbnailFile(ContentModel& content, int32_t id,
                                                   const std::wstring& name, bool small)
{
    // Without a name in the record there is nothing to attach the file under, so a kept file is
    // not looked for either.
    if (name.empty())
        return std::nullopt;
    if (const auto known = content.Binaries().find(id); known != content.Binaries().end())
        if (const auto& kept = small ? known->second.smallThumbnail : known->second.mediumThumbnail;
            !kept.empty())
            return kept;
    return content.Store().File(WideToUtf8(name));
}

// For each binary asked for, the files its record names as its thumbnail (item 9) and its
// preview (item 10), attached under those names; nothing for an unknown binary or a name there
// is no file of.
void DownloadBinThumbnails(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> files;
    for (const WireItem& record : wire::Get(request.params, SCDownloadBinThumbnails::Binaries))
    {
        const int32_t id = wire::Get(record, SDInfoBinaries::BinaryId);
        const auto binary = content.Store().Find(SOBinaries::kKind, id);
        if (!binary)
            continue;
        // The flag tells ThumbnailFile which kept file to use: true for the thumbnail, false for
        // the preview. A binary that has both gets them attached in that order.
        const std::pair<std::wstring, bool> named[] = {{wire::Get(*binary, SOBinaries::ThumbnailPath), true},
                                                       {wire::Get(*binary, SOBinaries::Item10), false}};
        for (const auto& [name, small] : named)
            if (const auto file = ThumbnailFile(content, id, name, small))
                files.push_back(WireItem::AttachedFile(*file, name, ""));
    }
    reply.data = WireItem::Array(std::move(files));
}
} // namespace

// Finds the file for a role together with the name to send it under. It tries the role's own file
// from the last import, then the other role's, then the file in the store that the record names;
// empty when none of them exists.
std::optional<std::pair<std::filesystem::path, std::wstring>>
BinaryFileOf(ContentModel& content, const WireItem& binary, BinaryFileRole role)
{
    const int32_t id = wire::Get(binary, SOBase::Id);
    if (const auto known = content.Binaries().find(id); known != content.Binaries().end())
    {
        const auto& files = known->second;
        std::filesystem::path path = role == BinaryFileRole::Exchange ? files.exchange : files.editable;
        if (path.empty())
            path = role == BinaryFileRole::Exchange ? files.editable : files.exchange;
        if (!path.empty())
            return std::make_pair(path, PathToWide(path.filename()));
    }
    // Reached for binaries without a kept file, such as those that have not been imported through
    // this server. The record's own name is then both the key to look up and the name to send.
    const std::wstring name = wire::Get(binary, SOBinaries::FileName);
    if (const auto file = content.Store().File(WideToUtf8(name)))
        return std::make_pair(*file, name);
    return std::nullopt;
}

// All four handlers share one model, which is how a transaction started by one request is found by
// the next, and how imported files reach the download handlers.
void InstallBinaryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCGetQueriesBinaryData::kCode, ListBinaryQueries);
    Handle(server, model, SCImportBinaries::kCode, ImportBinaries);
    Handle(server, model, SCGetBinaryInterchange::kCode, GetBinaryInterchange);
    Handle(server, model, SCDownloadBinThumbnails::kCode, DownloadBinThumbnails);
}
