// What the item lists' menus and drops ask: renaming an entity, moving it or an object function
// in its contents sequence, assigning a task, and the binary assets' holder, check-out, undo and
// deletion. Each change comes back as an update
// group (changed, added and removed objects) so the client's lists follow.
#include "tools/content-server/OperationHandlers.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCAssignTask.h"
#include "soap/Commands/SCCheckOutBinaries.h"
#include "soap/Commands/SCDeleteBinaries.h"
#include "soap/Commands/SCGetBinaryInfo.h"
#include "soap/Commands/SCModifyContentSequence.h"
#include "soap/Commands/SCUndoCheckoutBinaries.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include <fmt/xchar.h>

namespace
{
// The answer relies on the order changed, added, removed, so an empty list still keeps its place.
// The middle list stays empty because no operation here creates an object.
WireItem UpdateGroup(std::vector<WireItem> changed, std::vector<WireItem> removed = {})
{
    return WireItem::Array(
        {WireItem::Array(std::move(changed)), WireItem::Array({}), WireItem::Array(std::move(removed))});
}

// Hands out a copy of the stored record, so a handler's edits have no effect until it puts the
// record back. A missing object ends the request here, which lets callers use the result without a
// check of their own.
WireItem ExpectObject(ContentModel& content, int32_t kind, int32_t id)
{
    const auto found = content.Store().Find(kind, id);
    if (!found)
        Fail(ERR_ERROR_INTERNO, fmt::format(L"Object {} of kind {} does not exist.", id, kind));
    return *found;
}

// A task's item 3 names the document whose pages are its elements: while one of them is
// checked out the task keeps its receptor, and the answer's boolean says so.
void AssignTask(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t id = wire::Get(request.params, SCAssignTask::TaskId);
    WireItem task = ExpectObject(content, SOTask::kKind, id);
    // FindDocument gives null when item 3 names no known document; the task then counts as free
    // and can be assigned.
    const ContentModel::Document* document = content.FindDocument(wire::Get(task, SOTask::Item3));
    const bool pagesCheckedOut = document != nullptr && document->lockedBy != 0;
    // When the pages are held, neither the store nor the update group is touched, and the boolean
    // below is the only sign that the assignment was refused.
    if (!pagesCheckedOut)
    {
        const int32_t user = wire::Get(request.params, SCAssignTask::UserId);
        wire::Set(task, SOTask::Item4, user);
        // The user's name is kept beside the id in item 4, so both have to be written together or
        // the task would show the wrong receptor.
        wire::Set(task, SOTask::Item18, content.UserName(user));
        content.Store().Put(SOTask::kKind, id, task);
        reply.updateGroup = UpdateGroup({task});
    }
    // True means the task was not reassigned.
    reply.data = WireItem::Array({WireItem::Bool(pagesCheckedOut)});
}

// The moved entity or object function takes the reference's place in the contents sequence
// (one sequence per kind here) and those between close up.
void ModifyContentSequence(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t kind = wire::Get(request.params, SCModifyContentSequence::ObjectKind);
    // This check has to come before the position is chosen: the conditional below treats every
    // kind other than SOInfEntity as SOObjFuncReal and would read an unrelated item.
    if (kind != SOInfEntity::kKind && kind != SOObjFuncReal::kKind)
        Fail(ERR_ERROR_INTERNO, fmt::format(L"Objects of kind {} have no contents sequence.", kind));
    const int position = kind == SOInfEntity::kKind ? SOInfEntity::ContentsSequence.kPosition
                                                    : SOObjFuncReal::ContentsSequence.kPosition;
    // The two kinds keep their sequence at different positions, so it is read by position instead
    // of through a typed field. An object without the item counts as sequence 0.
    const auto sequenceOf = [position](const WireItem& object)
    {
        const WireItem* item = wire::At(object, position);
        return item != nullptr ? item->integer : 0;
    };
    const int32_t id = wire::Get(request.params, SCModifyContentSequence::ObjectId);
    // Both ends are read before the loop because the loop rewrites the stored sequences, the
    // reference's included. A missing object or reference fails here, before anything has changed.
    const int32_t from = sequenceOf(ExpectObject(content, kind, id));
    const int32_t to = sequenceOf(
        ExpectObject(content, kind, wire::Get(request.params, SCModifyContentSequence::NeighbourId)));
    std::vector<WireItem> changed;
    // Ids returns its own vector, so the Put calls inside the loop do not disturb the iteration.
    for (int32_t other : content.Store().Ids(kind))
    {
        WireItem object = *content.Store().Find(kind, other);
        const int32_t sequence = sequenceOf(object);
        // With sequences 1, 2, 3, 4, moving the first onto the third (from 1, to 3) gives the
        // moved object 3, turns 2 into 1 and 3 into 2, and leaves 4 alone. Moving the fourth onto
        // the second (from 4, to 2) gives it 2 and turns 2 into 3 and 3 into 4. The bounds include
        // the reference but not the moved object's old place.
        int32_t moved = sequence;
        if (other == id)
            moved = to;
        else if (from < to && sequence > from && sequence <= to)
            moved = sequence - 1;
        else if (from > to && sequence >= to && sequence < from)
            moved = sequence + 1;
        // Only objects whose number really changes are stored and reported; a move onto an equal
        // sequence therefore answers with an empty changed list.
        if (moved == sequence)
            continue;
        wire::Put(object, position, WireItem::Int(moved));
        // The store takes a copy first and the record is then moved into the answer; the other way
        // round, an emptied record would be stored.
        content.Store().Put(kind, other, object);
        changed.push_back(std::move(object));
    }
    reply.updateGroup = UpdateGroup(std::move(changed));
}

// A binary's item 4 is the id of the user who has it checked out (0: nobody).
int32_t HolderOf(const WireItem& binary)
{
    return wire::Get(binary, SOBinaries::Item4);
}

// Sets or clears the holder: user 0 releases the binary and blanks the name, any other id records
// both the id and the user's name. The caller's record is edited as well as stored, so the caller
// can send that same record in its update group.
void Hold(ContentModel& content, WireItem& binary, int32_t user)
{
    wire::Set(binary, SOBinaries::Item4, user);
    wire::Set(binary, SOBinaries::CheckedOutBy, user != 0 ? content.UserName(user) : std::wstring());
    content.Store().Put(SOBinaries::kKind, wire::Get(binary, SOBase::Id), binary);
}

// Passes when nobody holds the binary or when the asking user does, so a user may check out again,
// or delete, what they already hold. The error text names the holder for the client to show.
void ExpectNotHeldByOther(ContentModel& content, const WireItem& binary, int32_t user)
{
    if (const int32_t holder = HolderOf(binary); holder != 0 && holder != user)
        Fail(ERR_CHECKOUTDOC, fmt::format(L"Binary {} is checked out by {}.", wire::Get(binary, SOBase::Id),
                                          content.UserName(holder)));
}

void GetBinaryInfo(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem binary =
        ExpectObject(content, SOBinaries::kKind, wire::Get(request.params, SCGetBinaryInfo::BinaryId));
    // Items 2 to 7: name, editable and exchange file names, file type, same-file flag, stage.
    const int32_t id = wire::Get(binary, SOBase::Id);
    // Binaries known to the model have an editable and an exchange file. For the others the answer
    // falls back to the file name in the record, an empty exchange name and a same-file flag of
    // true.
    const auto known = content.Binaries().find(id);
    const bool hasFiles = known != content.Binaries().end();
    const auto nameOf = [](const std::filesystem::path& path) { return PathToWide(path.filename()); };
    std::wstring editable =
        hasFiles ? nameOf(known->second.editable) : wire::Get(binary, SOBinaries::FileName);
    std::wstring exchange = hasFiles ? nameOf(known->second.exchange) : std::wstring();
    const bool sameFile = hasFiles ? known->second.sameFile : true;
    // The client reads these by position: the holder's id is item 0, item 1 is left empty, and the
    // rest follow as listed above. Adding or dropping an entry would shift all that come after it.
    reply.data =
        WireItem::Array({WireItem::Int(HolderOf(binary)), WireItem::Empty(),
                         WireItem::String(wire::Get(binary, SOBinaries::Name)), WireItem::String(editable),
                         WireItem::String(exchange), WireItem::Int(wire::Get(binary, SOBinaries::FileTypeId)),
                         WireItem::Bool(sameFile), WireItem::Int(wire::Get(binary, SOBinaries::StageId))});
}

// Each binary's file (from files/) comes attached to its row.
void CheckOutBinaries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> rows;
    std::vector<WireItem> changed;
    for (int32_t id : wire::Get(request.params, SCCheckOutBinaries::BinaryIds))
    {
        WireItem binary = ExpectObject(content, SOBinaries::kKind, id);
        // Both the holder and the file are checked before Hold, so a binary that fails either test
        // is not marked as checked out.
        ExpectNotHeldByOther(content, binary, request.userId);
        const auto file = BinaryFileOf(content, binary, BinaryFileRole::Editable);
        if (!file)
            Fail(ERR_FICHERO_NO_EXISTE, fmt::format(L"The file of binary {} does not exist.", id));
        // Hold also updates the local record, which is why the copy moved into the changed list
        // below already carries the new holder.
        Hold(content, binary, request.userId);
        WireItem row = wire::New<SDInfoBinaries>();
        wire::Set(row, SDInfoBinaries::BinaryId, id);
        wire::Put(row, SDInfoBinaries::File.kPosition, WireItem::AttachedFile(file->first, file->second, ""));
        rows.push_back(std::move(row));
        changed.push_back(std::move(binary));
    }
    // The rows form a list at position 0 of the data, hence the second array around them. An empty
    // id list gives an empty list, not missing data.
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
    reply.updateGroup = UpdateGroup(std::move(changed));
}

void UndoCheckoutBinaries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    std::vector<WireItem> changed;
    for (int32_t id : wire::Get(request.params, SCUndoCheckoutBinaries::BinaryIds))
    {
        WireItem binary = ExpectObject(content, SOBinaries::kKind, id);
        // User 0 clears both the holder's id and the name. A binary nobody held is still stored
        // and reported as changed.
        Hold(content, binary, 0);
        changed.push_back(std::move(binary));
    }
    reply.updateGroup = UpdateGroup(std::move(changed));
}

void DeleteBinaries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t id = wire::Get(request.params, SCDeleteBinaries::BinaryId);
    WireItem binary = ExpectObject(content, SOBinaries::kKind, id);
    ExpectNotHeldByOther(content, binary, request.userId);
    // The record was copied out before this call, so it is still at hand for the removed list,
    // which carries the whole record and not just its id.
    content.Store().Remove(SOBinaries::kKind, id);
    reply.updateGroup = UpdateGroup({}, {binary});
}
} // namespace

// Ties each command code to its handler. The handlers keep no state of their own; what they change
// lives in the shared model, so a later request sees the result of an earlier one.
void InstallItemActionOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCModifyContentSequence::kCode, ModifyContentSequence);
    Handle(server, model, SCAssignTask::kCode, AssignTask);
    Handle(server, model, SCGetBinaryInfo::kCode, GetBinaryInfo);
    Handle(server, model, SCCheckOutBinaries::kCode, CheckOutBinaries);
    Handle(server, model, SCUndoCheckoutBinaries::kCode, UndoCheckoutBinaries);
    Handle(server, model, SCDeleteBinaries::kCode, DeleteBinaries);
}
