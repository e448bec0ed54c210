/*
 * Turns a fixed table of queries and a numbered series of made-up entities into wire records, and
 * has FixtureStore write each to an XML file named by its id. The records are positional arrays,
 * so an item's place carries its meaning and must not move. The entities are computed from their
 * index alone, so one can be built again without reading its file.
 */
#include "tools/fixture-files/DemoQueries.h"

#include "tools/content-server/FixtureStore.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <string>
#include <vector>

namespace
{
// Written as the first item of each generated entity, and the same number as the object kind that
// the entity queries in the table return.
constexpr int kEiKind = 6;
constexpr int kFirstGeneratedId = 4001;
constexpr int kEiItemCount = 38;

const wchar_t* const kCreators[] = {L"Eva Martín", L"Luis Gómez", L"Marta Sanz", L"Ana Ruiz",
                                    L"Pablo Ortega"};
// Runs parallel to kStageColours: GeneratedEntity picks from both with the same index, so a stage
// added here needs its colour at the same place there, and the modulus of 3 changed.
const int kStages[] = {40, 41, 42};
// The colour of each of those stages, as the fixture's own entities carry it: grey, amber, blue.
const int kStageColours[] = {11842740, 15909198, 4886745};

WireItem I(int value)
{
    return WireItem::Int(value);
}
WireItem S(const std::wstring& value)
{
    return WireItem::String(value);
}

// One condition line: kind, sub-kind, column and the two value texts.
struct Line
{
    int kind;
    int subKind;
    int column;
    std::wstring first;
    std::wstring second;
};

// One entry of a direct query; Definition numbers the entries from 1 in the order they are listed.
struct Direct
{
    std::wstring label;
    int fieldType;
    int kind;
    int column;
};

struct Query
{
    int id;
    std::wstring name;
    int finds;                        // the object kind the server returns
    std::vector<std::string> filters; // per value after the user id
    std::vector<Line> lines;          // a condition query
    std::vector<Direct> directs = {}; // a direct query when not empty
    int owner = 0;                    // 0: every user's
    std::string scope = {};           // "checkedout": only the entities of the user's checked-out documents
};

// The table is built on the first call and kept for the program's life, so the reference returned
// stays valid.
const std::vector<Query>& Queries()
{
    // A number after "?" is the place of the filter whose value goes there: query 8 lists user,
    // text and since, and its lines use ?1, V?2 and ?3. Ids must be unique because they name the
    // files.
    static const std::vector<Query> queries = {
        {1, L"Mis entidades", 6, {"user"}, {{6, 0, 11, L"?1", L""}}},
        {2, L"Entidades por texto", 6, {"text"}, {{6, 0, 2, L"V?1", L""}}},
        {3, L"Entidades por etapa", 6, {"stage"}, {{6, 0, 3, L"?1", L""}}},
        {4, L"Entidades desde el día", 6, {"since"}, {{6, 0, 12, L"?1", L""}}},
        {5, L"Entidades por sesión", 6, {""}, {{6, 0, 9, L"?1", L""}}},
        {6, L"Páginas modificadas", 5, {""}, {{5, 0, 21, L"?1", L""}}},
        {7, L"Precio y color", 6, {"", ""}, {}, {{L"Precio", 5, 0, 0}, {L"Color", 6, 0, 0}}},
        {8,
         L"Entidades de un usuario con texto desde el día",
         6,
         {"user", "text", "since"},
         {{6, 0, 11, L"?1", L""}, {0, 0, 2, L"V?2", L""}, {0, 0, 12, L"?3", L""}}},
        {9, L"Funciones: Nacional", 4, {"text"}, {{4, 1, 2, L"V?1", L""}}},
        {10, L"Funciones: Internacional", 4, {"text"}, {{4, 2, 2, L"V?1", L""}}},
        {11, L"binarios por nombre", 16, {"text"}, {{16, 0, 2, L"V?1", L""}}},
        {12, L"Páginas por nombre", 5, {"text"}, {{5, 0, 4, L"V?1", L""}}},
        {13, L"Entidades del documento", 6, {}, {{6, 0, 2, L"", L""}}, {}, 0, "checkedout"},
        {14, L"Documentos", 7, {}, {{7, 0, 2, L"", L""}}},
        {15, L"Todas las entidades", 6, {}, {{6, 0, 2, L"", L""}}},
        {16, L"Entidades de la selección", 6, {}, {{6, 0, 1, L"$CS", L""}}},
        {17, L"Consulta de Ana", 6, {}, {{6, 0, 2, L"", L""}}, {}, 5},
        {18, L"Todos los binarios", 16, {}, {{16, 0, 2, L"", L""}}},
        {19, L"Bibliotecas", 8, {}, {{8, 0, 2, L"", L""}}},
        {20, L"Tareas", 12, {}, {{12, 0, 2, L"", L""}}},
        {21, L"Anuncios", 9, {}, {{9, 0, 2, L"", L""}}},
        {22, L"Funciones", 4, {}, {{4, 0, 2, L"", L""}}},
    };
    return queries;
}

WireItem Row(const Query& query)
{
    return WireItem::Array({I(query.id), S(query.name), I(0), I(0), I(0), WireItem::Empty(),
                            WireItem::Empty(), WireItem::Bool(false), WireItem::Bool(false),
                            WireItem::Empty()});
}

// Both lists are written for either sort of query, with the unused one left empty. The leading 1
// or 0 tells a direct query from a condition query, and the object kind is given here for a direct
// query only; WriteDemoQueries puts it in the outer record for both.
WireItem Definition(const Query& query)
{
    std::vector<WireItem> lines;
    for (const Line& line : query.lines)
        lines.push_back(WireItem::Array({I(0), I(0), S(L""), I(line.kind), I(line.subKind), I(line.column),
                                         I(0), S(line.first), S(line.second), S(L"")}));
    std::vector<WireItem> directs;
    for (size_t i = 0; i < query.directs.size(); ++i)
    {
        const Direct& direct = query.directs[i];
        directs.push_back(WireItem::Array({I(static_cast<int>(i) + 1), S(direct.label), I(direct.fieldType),
                                           I(direct.kind), I(direct.column)}));
    }
    const bool isDirect = !query.directs.empty();
    return WireItem::Array({I(isDirect ? 1 : 0), WireItem::Array(std::move(lines)),
                            WireItem::Array(std::move(directs)), I(isDirect ? query.finds : 0), I(0),
                            S(query.name)});
}
} // namespace

// The index must not be negative, as it selects from the tables by remainder. Months are counted
// as 28 days, so each date is valid: index 27 is 2026-02-28 and index 28 is 2026-03-01. Index 30
// gives id 4031, "Nota 31", the first stage and creator, and 2026-03-03. From index 308 the month
// would be 13.
std::pair<int, WireItem> GeneratedEntity(int index)
{
    const int id = kFirstGeneratedId + index;
    // The record has its full length from the start, so items not set below stay empty and the
    // others keep their positions.
    std::vector<WireItem> items(kEiItemCount, WireItem::Empty());
    items[0] = I(kEiKind);
    items[1] = I(id);
    items[3] = I(5);
    items[4] = I(kStages[index % 3]);
    items[5] = I(kStageColours[index % 3]);
    items[8] = S(fmt::format(L"Nota {}", index + 1));
    // The workflow of the instance, by which the lists name the stage.
    items[11] = I(1);
    items[14] = S(L"EDN 2026-03-02");
    items[16] = S(L"");
    items[17] = S(kCreators[index % 5]);
    // One a day from the first of February 2026.
    items[19] =
        WireItem::DateTime(fmt::format("2026-{:02d}-{:02d}T09:00:00Z", 2 + index / 28, 1 + index % 28));
    return {id, WireItem::Array(std::move(items))};
}

void WriteGeneratedEntities(const std::filesystem::path& out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const auto [id, record] = GeneratedEntity(i);
        FixtureStore::WriteRecordFile(out / "objects" / "EI" / (std::to_string(id) + ".xml"), record);
    }
}

void WriteDemoQueries(const std::filesystem::path& out)
{
    for (const Query& query : Queries())
    {
        std::vector<WireItem> filters;
        for (const std::string& filter : query.filters)
            filters.push_back(WireItem::CString(filter));
        // The order is row, definition, owner, kind found, filters; readers find them by position.
        std::vector<WireItem> record = {Row(query), Definition(query), I(query.owner), I(query.finds),
                                        WireItem::Array(std::move(filters))};
        // Without a scope the item is left out, not written empty, so a record has five items or
        // six.
        if (!query.scope.empty())
            record.push_back(WireItem::CString(query.scope));
        FixtureStore::WriteRecordFile(out / "queries" / (std::to_string(query.id) + ".xml"),
                                      WireItem::Array(std::move(record)));
    }
}
