// Stored queries (6, 154, 267) from the fixture's queries/<id>.xml: each file holds the query's
// list row, its definition as 154 answers it, its owner (0: every user), the object kind it
// finds and, per value after the first of a run (the first is the user id, which the server
// does not take as an identity: it answers for the request's user), the filter the value
// feeds: "text" (name contains), "user" (created or checked out by), "stage", "since" (created
// on or after the day). A value "-2147483648" or empty leaves its filter out. An optional sixth
// item, the scope "checkedout", keeps only the entities of the documents the request's user has
// checked out. A query over libraries finds the libraries as 159 lists them.
#include "tools/content-server/OperationHandlers.h"

#include "common/SCErrorTypes.h"
#include "common/TextConversions.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetQueries.h"
#include "soap/Commands/SCGetQueryDef.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>

namespace
{
// The positions of a stored query's items, in the order its file lists them. They are read by
// position alone, so moving an item in the files means changing its number here. kScope is the one
// a file may leave out.
constexpr int kRow = 0, kDefinition = 1, kOwner = 2, kFinds = 3, kFilters = 4, kScope = 5;
constexpr const char* kQueries = "queries";

// A missing item and one that is no integer both read as 0. For a query's owner that means every
// user, so a query without a usable owner is listed for all.
int32_t IntAt(const WireItem& record, int position)
{
    const WireItem* item = wire::At(record, position);
    return item != nullptr && item->kind == WireItem::Kind::Int ? item->integer : 0;
}

// Sees only items of kind String. The creation date, the filter names and the scope are taken from
// an item's narrow text instead and never pass through here.
std::wstring TextAt(const WireItem& record, int position)
{
    const WireItem* item = wire::At(record, position);
    return item != nullptr && item->kind == WireItem::Kind::String ? item->text : std::wstring();
}

// The position of an object's name by kind.
int NamePosition(int kind)
{
    // Object kinds keep their name at different positions, and the "text" filter finds it through
    // this table. A kind that is to be searched by name needs its entry here; any other kind gets
    // -1.
    static const std::map<int, int> positions = {
        {SOPublication::kKind, 4}, {SOInstanceGroup::kKind, 5}, {SOPubInstance::kKind, 4},
        {SOObjFuncReal::kKind, 8}, {SOPage::kKind, 18},         {SOInfEntity::kKind, 8},
        {SODocument::kKind, 5},    {SOLibrary::kKind, 5},       {SOTask::kKind, 7},
        {SOUser::kKind, 4},        {SODepartment::kKind, 3},    {SOBinaries::kKind, 3}};
    const auto found = positions.find(kind);
    return found != positions.end() ? found->second : -1;
}

// Works on its own copy, so the caller's text keeps its case. Letters outside ASCII are folded as
// the C locale of the process says.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// Numbers as the client sends them: "12", "12.000000".
std::optional<int64_t> Number(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // The whole text must be a number: "12 a" stops the parse early and gives none. "12.7" is
    // accepted and cut to 12 by the cast below.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// Seconds of a wire dateTime ("2026-02-27T09:00:00Z", UTC).
int64_t SecondsOf(const std::string& dateTime)
{
    tm parts{};
    // Three parts are enough, so a day without a time counts as its midnight. A text with fewer
    // gives 0, which falls before any later "since" day.
    if (sscanf(dateTime.c_str(), "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
               &parts.tm_hour, &parts.tm_min, &parts.tm_sec) < 3)
        return 0;
    // tm counts years from 1900 and months from 0, so 2026-02 becomes 126 and 1.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm takes the parts as UTC; mktime would shift them by the machine's time zone. The
    // example above gives 1772182800.
    return static_cast<int64_t>(timegm(&parts));
}

using Filter = std::function<bool(const WireItem& object, int64_t number, const std::wstring& text)>;

// The filters by the names the query files use. Each is given the value both as a number and as
// text and reads the one it needs. The "user" filter holds a reference to the store, so the map
// must not outlive it.
std::map<std::string, Filter> Filters(const FixtureStore& store, int kind)
{
    return {
        {"text", [kind](const WireItem& object, int64_t, const std::wstring& text)
         { return Lower(TextAt(object, NamePosition(kind))).find(Lower(text)) != std::wstring::npos; }},
        {"user",
         [&store](const WireItem& object, int64_t user, const std::wstring&)
         {
             // Objects carry user names, not ids, so the id is first turned into the user's name.
             // An unknown or nameless user matches nothing; without the empty test it would match
             // every object whose own name items are empty.
             const auto record = store.Find(SOUser::kKind, static_cast<int>(user));
             const std::wstring name = record ? TextAt(*record, 4) : std::wstring();
             return !name.empty() && (TextAt(object, 17) == name || TextAt(object, 16) == name);
         }},
        {"stage", [](const WireItem& object, int64_t stage, const std::wstring&)
         { return IntAt(object, 4) == stage; }},
        {"since",
         [](const WireItem& object, int64_t seconds, const std::wstring&)
         {
             // The value is in seconds and the limit itself counts. An object without a creation
             // item never passes.
             const WireItem* created = wire::At(object, 19);
             return created != nullptr && SecondsOf(created->narrow) >= seconds;
         }},
    };
}

WireItem QueryOf(ContentModel& content, int32_t id)
{
    // This is a copy of the collection, so moving the query out of it below leaves the store as it
    // was.
    auto queries = content.Store().Collection(kQueries);
    const auto found = queries.find(id);
    if (found == queries.end())
        Fail(ERR_ERROR_INTERNO, L"No such query.");
    return std::move(found->second);
}

void ListQueries(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    // The numbers are compared with the object kind each query finds, not with the ids of queries.
    // An empty list asks for every kind.
    const std::vector<int32_t> kinds = wire::Get(request.params, SCGetQueries::QueryIds);
    std::vector<WireItem> rows;
    for (const auto& [id, query] : content.Store().Collection(kQueries))
    {
        const int32_t owner = IntAt(query, kOwner);
        if (owner != 0 && owner != request.userId)
            continue;
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), IntAt(query, kFinds)) == kinds.end())
            continue;
        // A stored query without a list row stays out of the list, though it can still be run by
        // its id.
        if (const WireItem* row = wire::RecordAt(query, kRow))
            rows.push_back(*row);
    }
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
}

void DefineQuery(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem query = QueryOf(content, wire::Get(request.params, SCGetQueryDef::QueryId));
    const WireItem* definition = wire::RecordAt(query, kDefinition);
    // A query without a definition is answered with an empty array, while an unknown id has
    // already failed in QueryOf.
    reply.data = definition != nullptr ? *definition : WireItem::Array({});
}

void ExecuteQuery(const RecordedRequest& request, ScriptedReply& reply, ContentModel& content)
{
    const WireItem query = QueryOf(content, wire::Get(request.params, SCExecuteQuery::QueryId));
    const int kind = IntAt(query, kFinds);
    const auto filters = Filters(content.Store(), kind);
    const std::vector<WireItem>& values = wire::Get(request.params, SCExecuteQuery::Parameters);
    const std::vector<WireItem>& names = wire::Entries(query, kFilters);

    const WireItem* scope = wire::At(query, kScope);
    // Any other scope text leaves the query unrestricted.
    const bool checkedOutOnly = scope != nullptr && scope->narrow == "checkedout";
    // Libraries live in the model (their holder and version change); other kinds in the store.
    const auto objectOf = [&content, kind](int32_t id) -> std::optional<WireItem>
    {
        // Gives nothing for an id that has no object. A library's object is built at the call, so
        // it shows the lock and version of that moment.
        if (kind != SOLibrary::kKind)
            return content.Store().Find(kind, id);
        const ContentModel::Library* library = content.FindLibrary(id);
        return library != nullptr ? std::optional<WireItem>(LibraryObject(id, *library)) : std::nullopt;
    };
    std::vector<int> candidates;
    if (kind == SOLibrary::kKind)
        for (const auto& [id, library] : content.Libraries())
            candidates.push_back(id);
    else
        candidates = content.Store().Ids(kind);
    // Holds every match, in the order of the candidates, before the page is cut from it. That
    // order is what makes successive pages fit together.
    std::vector<int> found;
    for (int id : candidates)
    {
        const auto object = objectOf(id);
        bool matches = object.has_value();
        if (matches && checkedOutOnly)
        {
            // An entity that belongs to no document is dropped here, as is one whose document is
            // held by somebody else or by nobody.
            const ContentModel::Document* document = content.DocumentOfEntity(id);
            matches = document != nullptr && document->lockedBy == request.userId;
        }
        // Value i goes with filter i - 1, since value 0 is the user id. With the values 7,
        // "report", 3 and the filters "text", "stage", the name is searched for "report" and the
        // stage must be 3. Values or filters without a partner are ignored, and the first filter
        // that fails ends the loop.
        for (size_t i = 1; matches && i < values.size() && i - 1 < names.size(); ++i)
        {
            const std::wstring text = wire::Get(values[i], SDQueryParameter::Value);
            const auto number = Number(text);
            const auto filter = filters.find(names[i - 1].narrow);
            // The left-out value is recognised as a number, so "-2147483648.000000" counts too. A
            // filter name that is not in the map is passed over rather than refused.
            if (filter == filters.end() || text.empty() || (number && *number == -2147483648LL))
                continue;
            matches = filter->second(*object, number.value_or(0), text);
        }
        if (matches)
            found.push_back(id);
    }

    // ResultPage is used as the index of the first object, not as a page number: 20 with a page
    // size of 10 gives the objects 20 to 29. A negative one starts at 0.
    const int32_t first = std::max(0, wire::Get(request.params, SCExecuteQuery::ResultPage));
    const int32_t pageSize = wire::Get(request.params, SCExecuteQuery::PageSize);
    // The last page may be short: with 25 matches, a start of 20 and a size of 10, the end is 25.
    // A page size of 0 or less gives all the rest, and a start beyond the end gives empty lists.
    const size_t end =
        pageSize > 0 ? std::min(found.size(), static_cast<size_t>(first) + static_cast<size_t>(pageSize))
                     : found.size();
    std::vector<WireItem> ids, records;
    for (size_t i = static_cast<size_t>(first); i < end; ++i)
    {
        ids.push_back(WireItem::Array(
            {WireItem::Int(found[i]), WireItem::Int(kind), WireItem::Empty(), WireItem::Int(14)}));
        // Every id in found had an object in the loop above, so the result is dereferenced without
        // a test.
        records.push_back(*objectOf(found[i]));
    }
    // The count in the middle is that of all matches, not of the page. The ids before it and the
    // records after it belong to the page and run in the same order.
    reply.data =
        WireItem::Array({WireItem::Array(std::move(ids)), WireItem::Int(static_cast<int32_t>(found.size())),
                         WireItem::Array(std::move(records))});
}
} // namespace

void InstallQueryOperations(ContentServer& server, const std::shared_ptr<ContentModel>& model)
{
    // The three handlers share one model, so a query run here sees the locks and libraries that
    // other operations using that model have changed.
    Handle(server, model, SCGetQueries::kCode, ListQueries);
    Handle(server, model, SCGetQueryDef::kCode, DefineQuery);
    Handle(server, model, SCExecuteQuery::kCode, ExecuteQuery);
}
