// The object-property palette's operations: object lists filtered by their column allowlist,
// property changes of fixture objects and the saved filters of each user and kind (in memory).

#include "tools/content-server/ObjectFilterMatching.h"
#include "tools/content-server/OperationHandlers.h"
#include "tools/content-server/WireRecord.h"

#include "common/SCErrorTypes.h"
#include "soap/Commands/SCDeleteFilter.h"
#include "soap/Commands/SCGetEIs.h"
#include "soap/Commands/SCGetTemplates.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/Commands/SCSetProperty.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/records/StyleRecords.h"
#include "soap/records/TarvoObjectKind.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <map>
#include <mutex>

namespace
{
// The fixture objects of a kind, filtered.
void AnswerObjects(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content, int32_t kind)
{
    std::vector<WireItem> objects;
    // An id whose record is not found is skipped. Find yields a record of our own, so it can be
    // moved into the list.
    for (int id : content.Store().Ids(kind))
        if (std::optional<WireItem> object = content.Store().Find(kind, id))
            objects.push_back(std::move(*object));
    // Narrows the list in place, so it has to run before the objects are moved into the reply.
    KeepMatchingObjects(request.params, kind, content.Store(), objects);
    // The answer is a list of result lists with one entry, which stays in place, empty, when no
    // object matches.
    reply.data = WireItem::Array({WireItem::Array(std::move(objects))});
}

// Where a kind's object keeps its name and extra properties.
struct ObjectLayout
{
    // Both members are item positions within the object's record, not values.
    int name;
    int extraProperties;
};

// The positions differ by kind, so callers go through this instead of a constant. A kind without a
// layout yields nothing, and ApplyProperty then leaves the object unchanged.
std::optional<ObjectLayout> LayoutOf(int32_t kind)
{
    switch (kind)
    {
    case SOInfEntity::kKind:
        return ObjectLayout{SOInfEntity::Name.kPosition, SOInfEntity::ExtraProperties.kPosition};
    case SODocument::kKind:
        return ObjectLayout{SODocument::Name.kPosition, SODocument::ExtraProperties.kPosition};
    case SOLibrary::kKind:
        return ObjectLayout{SOLibrary::Name.kPosition, SOLibrary::ExtraProperties.kPosition};
    default:
        return std::nullopt;
    }
}

// Keys whose value stands at one position of the object.
const std::map<std::string, int>& PlainKeys()
{
    // Built on the first call and kept for the life of the process, so the returned reference and
    // iterators into it stay valid. The lookup is by the whole key alone; the kind plays no part
    // in it.
    static const std::map<std::string, int> keys = {
        {"Binary.ID_BINFILETYPE", SOBinaries::FileTypeId.kPosition},
        {"Binary.Stage", SOBinaries::StageId.kPosition},
        {"Binary.ItemName", SOBinaries::Name.kPosition},
        {"Ei.Stage", SOInfEntity::StageId.kPosition},
        {"Ei.Type", SOInfEntity::ClassId.kPosition},
        {"Ei.Schema", SOInfEntity::SchemaId.kPosition},
        {"Ei.Observations", SOInfEntity::Observations.kPosition},
    };
    return keys;
}

// Applies one property value to an object record: a plain column, its name, or the value of one
// of its aux data (SDPropAuxData: field id, value); other keys leave the record as it is.
void ApplyProperty(WireItem& object, int32_t kind, const std::string& key, const WireItem& value)
{
    // The exact keys come first because LayoutOf knows no binaries: "Binary.ItemName" is settled
    // here and would be dropped by the layout check below.
    if (const auto plain = PlainKeys().find(key); plain != PlainKeys().end())
    {
        // The value is stored as it came, whatever its type, unlike a name, which must be a string
        // below.
        wire::Put(object, plain->second, value);
        return;
    }
    const std::optional<ObjectLayout> layout = LayoutOf(kind);
    if (!layout)
        return;
    // The name is recognised by its suffix, so one test serves each kind with a layout. For aux
    // data the value is a pair: {12, "x"} puts "x" at item 6 of every extra-property record whose
    // item 0 is 12. When none has that id, nothing is added.
    if (key.ends_with(".ItemName") && value.kind == WireItem::Kind::String)
        wire::Put(object, layout->name, value);
    else if (key.find(".AuxData") != std::string::npos && value.kind == WireItem::Kind::Array &&
             value.items.size() >= 2)
        for (WireItem& record : wire::Slot(object, layout->extraProperties).items)
            if (record.kind == WireItem::Kind::Array && !record.items.empty() &&
                record.items[0].integer == value.items[0].integer)
                wire::Put(record, 6, value.items[1]);
}

// Applies one key and value to each id in turn and answers with the objects as they stand
// afterwards. The changes are stored one by one, so when a later id is unknown, the objects before
// it keep theirs.
void SetProperty(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const int32_t kind = wire::Get(request.params, SCSetProperty::ObjectKind);
    const std::vector<int32_t> ids = wire::Get(request.params, SCSetProperty::ObjectIds);
    // Read by position because the item may be absent; an absent key becomes an empty one, which
    // the check below rejects.
    const WireItem* keyItem = wire::At(request.params, SCSetProperty::Key.kPosition);
    const std::string key = keyItem != nullptr ? keyItem->narrow : std::string();
    // Taken as a raw item, since its type depends on the key: a string for a name, an array for
    // aux data.
    const WireItem* valueItem = wire::At(request.params, 3);
    const WireItem value = valueItem != nullptr ? *valueItem : WireItem::Missing();
    // Fail throws, so the request ends here before any object is touched.
    if (key.empty() || ids.empty())
        Fail(ERR_UPDATEDB, L"No property or no object to change.");
    std::vector<WireItem> changed;
    for (int32_t id : ids)
    {
        // Libraries live in the model and not in the fixture store. FindLibrary points at the live
        // one, so the change needs no Put afterwards.
        if (kind == SOLibrary::kKind)
        {
            ContentModel::Library* library = content.FindLibrary(id);
            if (library == nullptr)
                Fail(ERR_UPDATEDB, fmt::format(L"There is no library {}.", id));
            // The name is the only library property changed; with another key the library is still
            // answered, as it was.
            if (key == "Library.ItemName" && value.kind == WireItem::Kind::String)
                wire::Set(library->record, SDLibrary::Name, value.text);
            // Built after the change, so that the answer carries the new name.
            changed.push_back(LibraryObject(id, *library));
            continue;
        }
        // This is a copy of the stored record; without the Put below the change would be lost.
        std::optional<WireItem> object = content.Store().Find(kind, id);
        if (!object)
            Fail(ERR_UPDATEDB, fmt::format(L"There is no object {} of kind {}.", id, kind));
        ApplyProperty(*object, kind, key, value);
        // Stored before the move on the next line, which empties the local record.
        content.Store().Put(kind, id, *object);
        changed.push_back(std::move(*object));
    }
    // The changed objects go in the first of the three lists; the other two are sent empty.
    reply.updateGroup =
        WireItem::Array({WireItem::Array(std::move(changed)), WireItem::Array({}), WireItem::Array({})});
}

// The saved filters of each user and kind, by id; ids are unique over all of them.
class FilterStore
{
public:
    // Returns copies in ascending id order. The lookup creates an empty entry for a user and kind
    // not seen before, so the result is then an empty list and the method cannot be const.
    std::vector<WireItem> Load(int32_t user, int32_t kind)
    {
        std::vector<WireItem> filters;
        for (const auto& [id, filter] : filters_[{user, kind}])
            filters.push_back(filter);
        return filters;
    }

    // A filter named as a stored one of the user and kind (or the default, when saving the
    // default) replaces it and keeps its id; the saved one is the kind's only current filter.
    WireItem Save(int32_t user, WireItem filter)
    {
        // The kind is read from the filter itself, while the user is the caller's.
        const int32_t kind = wire::Get(filter, SDFilter::ObjectKind);
        const bool isDefault = wire::Get(filter, SDFilter::IsDefault);
        const std::wstring name = wire::Get(filter, SDFilter::Name);
        auto& filters = filters_[{user, kind}];
        // 0 means that no stored filter matched; real ids start at 1.
        int32_t id = 0;
        for (auto& [storedId, stored] : filters)
        {
            // A default matches the stored default whatever its name, and a plain filter matches
            // plain ones by name. Saving a plain "A" therefore leaves a default called "A" alone.
            const bool same = isDefault ? wire::Get(stored, SDFilter::IsDefault)
                                        : !wire::Get(stored, SDFilter::IsDefault) &&
                                              wire::Get(stored, SDFilter::Name) == name;
            // The loop must not stop at a match, because every stored filter has to lose its
            // current flag.
            if (same)
                id = storedId;
            wire::Set(stored, SDFilter::Saving, false);
        }
        // Two new filters get ids 1 and 2 even when they belong to different users; saving the
        // first again keeps 1. Ids of deleted filters are not used again.
        if (id == 0)
            id = ++lastId_;
        // Id, user and current flag are overwritten, whatever the incoming filter held.
        wire::Set(filter, SDFilter::FilterId, id);
        wire::Set(filter, SDFilter::UserId, user);
        wire::Set(filter, SDFilter::Saving, true);
        // Lines are numbered afresh from 1 in their order at each save, so three lines become 1, 2
        // and 3.
        int32_t lineId = 0;
        for (WireItem& line : wire::Slot(filter, SDFilter::Lines.kPosition).items)
            wire::Set(line, SDDefFilter::LineId, ++lineId);
        // Stored after all fields are set, so the stored and the returned filter agree.
        filters[id] = filter;
        return filter;
    }

    // The request gives no kind, so all kinds of the user are searched. As ids are unique, the
    // first erase ends the search; an id held by another user is not touched and ends in the
    // error.
    void Delete(int32_t user, int32_t id)
    {
        for (auto& [owner, filters] : filters_)
            if (owner.first == user && filters.erase(id) > 0)
                return;
        Fail(ERR_UPDATEDB, fmt::format(L"There is no filter {}.", id));
    }

private:
    // Keyed by user and kind, then by filter id. There is no lock here: the handlers that use it
    // are registered through Handle and run under the model's lock.
    std::map<std::pair<int32_t, int32_t>, std::map<int32_t, WireItem>> filters_;
    // The last id given out, shared by all users and kinds, which is what keeps ids unique.
    int32_t lastId_ = 0;
};
} // namespace

void InstallObjectPropertyOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    Handle(server, model, SCGetEIs::kCode,
           [](const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
           { AnswerObjects(request, reply, content, SOInfEntity::kKind); });
    Handle(server, model, SCGetTemplates::kCode,
           [](const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
           { AnswerObjects(request, reply, content, SODocument::kKind); });
    Handle(server, model, SCSetProperty::kCode, SetProperty);
    // One store shared by the three handlers below, which keep it alive. Each install starts with
    // an empty one.
    auto filters = std::make_shared<FilterStore>();
    Handle(server, model, SCLoadFilter::kCode,
           [filters](const RecordedRequest& request, ScriptedReply& reply, ContentModel&)
           {
               const int32_t kind = wire::Get(request.params, SCLoadFilter::ObjectKind);
               // The filters are the request user's, whoever the parameter names.
               reply.data = WireItem::Array({WireItem::Array(filters->Load(request.userId, kind))});
           });
    Handle(server, model, SCSaveFilter::kCode,
           [filters](const RecordedRequest& request, ScriptedReply& reply, ContentModel&)
           {
               // Answers in the order sent, with the assigned ids. Two plain filters of one name
               // and kind in the same request come back with the same id, and the later one stays
               // stored.
               std::vector<WireItem> stored;
               for (const WireItem& filter : wire::Get(request.params, SCSaveFilter::Filters))
                   stored.push_back(filters->Save(request.userId, filter));
               reply.data = WireItem::Array({WireItem::Array(std::move(stored))});
           });
    // Success leaves the reply as it was; an unknown id is reported by the throw in Delete.
    Handle(server, model, SCDeleteFilter::kCode,
           [filters](const RecordedRequest& request, ScriptedReply&, ContentModel&)
           { filters->Delete(request.userId, wire::Get(request.params, SCDeleteFilter::FilterId)); });
}
