/*
 * Removes from a list the objects that do not meet the filter rows in a request's parameters; an
 * object must pass every row to stay. A row's key leads to a value in the object: a fixed column,
 * the name a lookup table gives for an id, or an extra property. That value is wrapped with a
 * comparison suited to its type, and the row's operator number then decides whether it passes. A
 * key unknown for the kind fails the request instead of being ignored. The store is only read, and
 * the column tables are constant, so no state is carried from one call to the next.
 */
#include "tools/content-server/ObjectFilterMatching.h"

#include "common/SCErrorTypes.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/OperationHandlers.h"
#include "tools/content-server/WireRecord.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <functional>
#include <map>

namespace
{
// Decides how the filter's text is read: Text ignores case, Int compares as numbers, Date uses the
// first ten characters, and Flag knows only true and false.
enum class Compared
{
    Text,
    Int,
    Date,
    Flag,
};

// One allowed column: where its value is in the object and how it compares. `lookup` names the
// table whose entry's name stands for the id at the position (type, stage and schema names).
struct Column
{
    int position;
    Compared compared;
    // Null means the object holds the value itself.
    const char* lookup = nullptr;
    // At -1 the lookup is made with an empty key, for tables that are the same for all workflows.
    int lookupKeyPosition = -1; // the lookup's key (the workflow) for per-workflow tables
};

using Columns = std::map<std::string, Column>;

// The keys are matched as exact text, the cast(...) ones included; nothing is evaluated as SQL, so
// a key that differs by one space is unknown. The maps are static, which keeps the returned
// reference valid after the call.
const Columns& ColumnsOf(int32_t kind)
{
    static const Columns entities = {
        {"ei.ID", {SOBase::Id.kPosition, Compared::Int}},
        {"ei.NOMBRE", {SOInfEntity::Name.kPosition, Compared::Text}},
        {"tipo_ei.NOMBRE", {SOInfEntity::ClassId.kPosition, Compared::Text, "EITypes"}},
        {"etapas_ei.NAME", {SOInfEntity::StageId.kPosition, Compared::Text, "EiStages", 11}},
        {"esq.NOMBRE", {SOInfEntity::SchemaId.kPosition, Compared::Text, "Schemas"}},
        {"inst_publicaciones.NOMBRE", {SOInfEntity::PubInstanceName.kPosition, Compared::Text}},
        {"usuarios.NOMBRE", {SOInfEntity::CheckedOutBy.kPosition, Compared::Text}},
        {"cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)",
         {SOInfEntity::LastCheckInDate.kPosition, Compared::Date}},
        {"us2.NOMBRE", {SOInfEntity::Creator.kPosition, Compared::Text}},
        {"cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)",
         {SOInfEntity::CreationDate.kPosition, Compared::Date}},
    };
    static const Columns libraries = {
        {"l.NAME", {SOLibrary::Name.kPosition, Compared::Text}},
        {"l.CHECKEDOUTBY", {SOLibrary::CheckedOutByUserId.kPosition, Compared::Int}},
    };
    static const Columns documents = {
        {"t.NAME", {SODocument::Name.kPosition, Compared::Text}},
        {"CHECKEDOUT", {SODocument::CheckedOut.kPosition, Compared::Flag}},
    };
    // Kinds without columns get an empty map, so that each key for them ends in the unknown column
    // error.
    static const Columns none;
    switch (kind)
    {
    case SOInfEntity::kKind:
        return entities;
    case SOLibrary::kKind:
        return libraries;
    case SODocument::kKind:
        return documents;
    default:
        return none;
    }
}

// The aux-data key prefix and the object's extra-properties position of a kind.
std::pair<std::string, int> AuxDataOf(int32_t kind)
{
    switch (kind)
    {
    case SOInfEntity::kKind:
        return {"ei.AUXDATA_", SOInfEntity::ExtraProperties.kPosition};
    case SOLibrary::kKind:
        return {"l.AUXDATA_", SOLibrary::ExtraProperties.kPosition};
    case SODocument::kKind:
        return {"t.AUXDATA_", SODocument::ExtraProperties.kPosition};
    // An empty prefix marks a kind without extra properties. ValueOf has to test for it, since
    // every key starts with an empty string.
    default:
        return {};
    }
}

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// Accepts only text that is a number from end to end: "12" and "-3" pass, while "", "12a", " 12"
// and "+5" do not, nor does a number too large for 32 bits. The value may have been written even
// when the result is false, as with "12a", so use it only after true.
bool ParseInt(const std::wstring& text, int32_t& value)
{
    const std::string narrow(text.begin(), text.end());
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return !narrow.empty() && error == std::errc() && end == narrow.data() + narrow.size();
}

// The name of the entry with the id in a lookup table (entries: id, name, ...), searched one
// level down for tables that answer a list.
std::wstring LookupName(const FixtureStore& store, const char* table, const std::string& key, int32_t id)
{
    // A table that is missing, or has no entry with the id, gives an empty name, which then
    // compares as empty text.
    const std::optional<WireItem> data = store.Lookup(table, key);
    if (!data)
        return {};
    // It is a std::function because the lambda calls itself. For id 4 in data holding one list
    // with the entries (3, News) and (4, Sport), the first pass meets the list, whose first item
    // is an array and not a number, and goes down into it; the second pass finds Sport.
    std::function<std::wstring(const WireItem&, int)> search = [&](const WireItem& array, int depth)
    {
        for (const WireItem& entry : array.items)
        {
            if (entry.kind != WireItem::Kind::Array || entry.items.empty())
                continue;
            if (entry.items[0].kind == WireItem::Kind::Int && entry.items[0].integer == id &&
                entry.items.size() > 1)
                return entry.items[1].text;
            // The limit stops the search from going ever deeper into arrays nested inside records,
            // where a number could match the id by chance.
            if (depth < 2)
                if (std::wstring found = search(entry, depth + 1); !found.empty())
                    return found;
        }
        return std::wstring();
    };
    return search(*data, 0);
}

// -1, 0 or 1, or nullopt when the object's value cannot be compared with the text.
struct Comparison
{
    // Takes the filter's text and tells how the object's value stands to it: -1 when the object's
    // value is lower, 1 when it is higher.
    std::function<std::optional<int>(const std::wstring&)> compare;
    std::wstring value; // the object's value as text, for the text operators
};

// Needs only operator<. It returns an optional so that it can share a conditional expression with
// nullopt.
template <class T>
std::optional<int> Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Operators 12, 13 and 16 (contains, starts with, ends with) work on the lowercased text; the
// others go through the typed comparison. The second value matters only to operator 10.
bool Passes(int32_t op, const Comparison& object, const std::wstring& first, const std::wstring& second)
{
    const std::wstring value = Lower(object.value);
    const std::wstring wanted = Lower(first);
    auto is = [&](const std::wstring& text, auto test)
    {
        const std::optional<int> order = object.compare(text);
        // A value that cannot be compared fails the row whatever the operator, "not equal"
        // included.
        return order && test(*order);
    };
    switch (op)
    {
    case 6:
        return is(first, [](int o) { return o == 0; });
    case 9:
        return is(first, [](int o) { return o != 0; });
    case 12:
        // An empty wanted text is found in any value, so such a row keeps every object; the same
        // goes for the two operators below.
        return value.find(wanted) != std::wstring::npos;
    case 13:
        return value.starts_with(wanted);
    case 16:
        return value.ends_with(wanted);
    case 10:
        // Both ends belong to the range: with 3 and 5, the values 3, 4 and 5 pass.
        return is(first, [](int o) { return o >= 0; }) && is(second, [](int o) { return o <= 0; });
    case 18:
        return is(first, [](int o) { return o <= 0; });
    case 8:
        return is(first, [](int o) { return o < 0; });
    case 7:
        return is(first, [](int o) { return o > 0; });
    case 17:
        return is(first, [](int o) { return o >= 0; });
    default:
        Fail(ERR_TABLADB, fmt::format(L"Unknown filter operator {}.", op));
    }
}

// Pairs the object's value with a comparison for its type. The text argument is used only for
// Text, and the item only for the other types. The lambdas capture copies because they are called
// after this function has returned.
Comparison Typed(Compared compared, const WireItem* item, std::wstring text)
{
    Comparison comparison;
    switch (compared)
    {
    case Compared::Int:
    {
        // A missing number counts as 0, so it passes "equals 0".
        const int32_t value = item != nullptr ? item->integer : 0;
        comparison.value = std::to_wstring(value);
        comparison.compare = [value](const std::wstring& wanted) -> std::optional<int>
        {
            int32_t number = 0;
            // Filter text that is not a number gives no order, and so no match.
            return ParseInt(wanted, number) ? Order(value, number) : std::nullopt;
        };
        break;
    }
    case Compared::Flag:
    {
        const bool value = item != nullptr && item->flag;
        comparison.value = value ? L"1" : L"0";
        comparison.compare = [value](const std::wstring& wanted) -> std::optional<int>
        { return Order(value, wanted == L"1" || wanted == L"true"); };
        break;
    }
    case Compared::Date:
    {
        // Cutting to ten characters drops the time, so "2024-03-05 10:30" equals "2024-03-05".
        // With the year first, plain text order is also date order.
        const std::string date = item != nullptr ? item->narrow.substr(0, 10) : std::string();
        comparison.value = std::wstring(date.begin(), date.end());
        comparison.compare = [date](const std::wstring& wanted) -> std::optional<int>
        {
            // An object without a date matches no comparison; without this test the empty text
            // would sort before every date and pass "earlier than".
            if (date.empty())
                return std::nullopt;
            return Order(date, std::string(wanted.begin(), wanted.end()).substr(0, 10));
        };
        break;
    }
    case Compared::Text:
        // The value must be filled before the lambda is made, since its capture is lowercased from
        // it and text is empty once moved.
        comparison.value = std::move(text);
        comparison.compare = [value =
                                  Lower(comparison.value)](const std::wstring& wanted) -> std::optional<int>
        { return Order(value, Lower(wanted)); };
        break;
    }
    return comparison;
}

// The object's value under the key, or an error for a key no filter row sends.
Comparison ValueOf(const WireItem& object, int32_t kind, const std::string& key, const FixtureStore& store)
{
    const Columns& columns = ColumnsOf(kind);
    if (const auto found = columns.find(key); found != columns.end())
    {
        const Column& column = found->second;
        const WireItem* item = wire::At(object, column.position);
        if (column.lookup != nullptr)
        {
            // Per-workflow tables take their key from the object itself: with 7 at position 11 and
            // stage 3, the name is that of entry 3 in lookups/EiStages/7.xml. Without that item
            // the key is empty.
            const std::string tableKey =
                column.lookupKeyPosition < 0 || wire::At(object, column.lookupKeyPosition) == nullptr
                    ? std::string()
                    : std::to_string(wire::At(object, column.lookupKeyPosition)->integer);
            return Typed(Compared::Text, nullptr,
                         LookupName(store, column.lookup, tableKey, item != nullptr ? item->integer : 0));
        }
        return Typed(column.compared, item, item != nullptr ? item->text : std::wstring());
    }
    const auto [prefix, extraPosition] = AuxDataOf(kind);
    int32_t fieldId = 0;
    // The length is capped because substr throws when the start lies past the end, as it would for
    // a key shorter than the prefix.
    const std::string rest = key.substr(std::min(key.size(), prefix.size()));
    // For an entity, "ei.AUXDATA_12" asks for the extra property with id 12; a suffix that is not
    // a number falls through to the error.
    if (!prefix.empty() && key.starts_with(prefix) &&
        ParseInt(std::wstring(rest.begin(), rest.end()), fieldId))
    {
        for (const WireItem& record : wire::Entries(object, extraPosition))
            if (record.kind == WireItem::Kind::Array && !record.items.empty() &&
                record.items[0].integer == fieldId)
            {
                // Item 0 of a property record is its field id and item 6 its value. The kind of
                // the stored value, not the key, decides between number, flag and text.
                const WireItem* value = wire::At(record, 6);
                const Compared compared = value == nullptr                         ? Compared::Text
                                          : value->kind == WireItem::Kind::Int     ? Compared::Int
                                          : value->kind == WireItem::Kind::Boolean ? Compared::Flag
                                                                                   : Compared::Text;
                return Typed(compared, value, value != nullptr ? value->text : std::wstring());
            }
        // A property the object lacks is a valid column with empty text, which is what lets the
        // key check on a blank record succeed.
        return Typed(Compared::Text, nullptr, {});
    }
    Fail(ERR_TABLADB, fmt::format(L"Unknown filter column {}.", std::wstring(key.begin(), key.end())));
}
std::string KeyOf(const WireItem& filter)
{
    // A row without a key gives an empty string, which matches no column and so fails as unknown.
    const WireItem* key = wire::At(filter, SDFilterParameter::Key.kPosition);
    return key != nullptr ? key->narrow : std::string();
}
} // namespace

// Edits the caller's list in place and leaves the survivors in their order. Without filter rows
// nothing is removed.
void KeepMatchingObjects(const WireItem& params, int32_t kind, const FixtureStore& store,
                         std::vector<WireItem>& objects)
{
    const std::vector<WireItem>& filters = wire::Entries(params, 0);
    // Every key is checked before any object is, so an unknown key fails also on an empty list.
    for (const WireItem& filter : filters)
        ValueOf(wire::NewRecord(40), kind, KeyOf(filter), store);
    std::erase_if(objects,
                  [&](const WireItem& object)
                  {
                      for (const WireItem& filter : filters)
                      {
                          // The value is worked out anew for each row and object, and the first
                          // row that fails ends the work for that object.
                          const Comparison value = ValueOf(object, kind, KeyOf(filter), store);
                          if (!Passes(wire::Get(filter, SDFilterParameter::Operator), value,
                                      wire::Get(filter, SDFilterParameter::Value),
                                      wire::Get(filter, SDFilterParameter::SecondValue)))
                              return true;
                      }
                      return false;
                  });
}
