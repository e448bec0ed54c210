// The per-kind display strategies as the lists ask them: the registry's rows, each kind's
// columns (titles and initial widths), cells, comparisons, markers, fonts and icons, for items
// made from server records, with the workflow lookups (stage names, advert definitions) from
// the stand-in server's demo fixture. The first table takes its records from the stand-in, as a
// list's stored query finds them; the finer cases build the records they need.
#include "tests/ui/items/ItemRecords.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/displays/JuceIcons.h"
#include "ui/displays/TarvoItemDisplayAd.h"
#include "ui/displays/TarvoItemDisplayBinaries.h"
#include "ui/displays/TarvoItemDisplayDocument.h"
#include "ui/displays/TarvoItemDisplayEI.h"
#include "ui/displays/TarvoItemDisplayInstGroup.h"
#include "ui/displays/TarvoItemDisplayInstPub.h"
#include "ui/displays/TarvoItemDisplayLibrary.h"
#include "ui/displays/TarvoItemDisplayObjFunc.h"
#include "ui/displays/TarvoItemDisplayPage.h"
#include "ui/displays/TarvoItemDisplayPublication.h"
#include "ui/displays/TarvoItemDisplayTask.h"
#include "ui/displays/TarvoItemDisplayUser.h"
#include "ui/displays/TarvoItemSorter.h"

#include "ui/queries/TarvoQueryExecuter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <typeindex>
#include <vector>

namespace
{
// Holds the items the tests make and releases them at the end. The tests ask the strategies
// directly, without a list on screen, so each answer depends only on the item, the column and the
// fixture's workflow data.
class item_displays : public QueriesFixture
{
protected:
    ~item_displays() override { TarvoItem::ReleaseItems(made_); }

    // The item stays owned by made_, so tests may copy, sort and drop the pointers freely but must
    // not release them.
    TarvoItem* Make(const RecordBuilder& record)
    {
        TarvoItem* item = TarvoItem::Create(record.Record(), false);
        made_.push_back(item);
        return item;
    }

    std::vector<TarvoItem*> made_;
};

// Records of each kind, with the fields the columns show.
RecordBuilder Library(int32_t id, const std::wstring& name, int32_t version, int32_t holder = 0)
{
    // Field 7 holds the id of whoever has the library checked out, and 0 means nobody. The cell
    // tests expect holder 5 to show as "Ana Ruiz" and 0 as an empty cell.
    return std::move(RecordBuilder(8, id).Text(5, name).Int(6, version).Int(7, holder));
}
// Here field 7 is a plain yes or no, while in a library record the same number holds a user id.
RecordBuilder Document(int32_t id, const std::wstring& name, int32_t version, bool checkedOut)
{
    return std::move(RecordBuilder(7, id).Text(5, name).Int(6, version).Bool(7, checkedOut));
}
// The colour is a plain RGB number such as 0x00FF00, and an empty created text stands for an
// entity without a creation date.
RecordBuilder Entity(int32_t id, const std::wstring& name, int32_t stage, int32_t colour,
                     const std::string& created)
{
    return std::move(
        RecordBuilder(6, id, 40).Text(8, name).Int(4, stage).Int(11, 1).Int(5, colour).DateTime(19, created));
}
// A receptor of 0 leaves the task unassigned, which changes its font. Of the accepted values, -1
// shows as "Pending" and 2 shows nothing. The date in field 9 is the same for all tasks, so it
// never tells two of them apart.
RecordBuilder Task(int32_t id, const std::wstring& name, int32_t receptor, int32_t accepted, int32_t priority)
{
    return std::move(RecordBuilder(12, id, 30)
                         .Text(7, name)
                         .Int(4, receptor)
                         .Int(26, accepted)
                         .Int(28, priority)
                         .DateTime(9, "2026-03-02 08:30:00"));
}
// Fields 12 and 3 are fixed, so pages made here differ only in id, number, document version and
// colour.
RecordBuilder Page(int32_t id, int32_t number, int32_t documentVersion, int32_t colour)
{
    return std::move(
        RecordBuilder(5, id).Int(16, number).Int(8, documentVersion).Int(12, 1).Int(3, 10).Int(31, colour));
}
// The advertiser is not a field of the advert itself but an entry in its nested list, field 10.
// With an empty advertiser the list is left out altogether, so the tests can tell how a missing
// value is shown and compared.
RecordBuilder Advert(int32_t id, const std::wstring& code, int32_t workflow, const std::wstring& advertiser)
{
    RecordBuilder field = Entry(4);
    field.Int(0, 11).Text(1, L"Anunciante").Text(2, advertiser).Int(3, 1);
    RecordBuilder advert(9, id, 17);
    advert.Text(4, code).Int(6, 120).Text(14, L"B 2").Int(15, workflow);
    if (!advertiser.empty())
        advert.List(10, {&field});
    return advert;
}

// Reduces a comparison to -1, 0 or 1, so the tests rely on its direction and not on its size: 5
// gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

// Walks the columns the strategy reports for this sub-type. The count must be asked for with the
// same sub-type as the titles, since an advert's columns depend on its workflow.
std::vector<std::string> Titles(const TarvoItemDisplay& display, int32_t subType)
{
    std::vector<std::string> titles;
    for (int column = 0; column < display.GetColumnCount(subType); ++column)
        titles.push_back(display.GetColumnTitle(column, subType).toStdString());
    return titles;
}

// Uses the same column count as Titles, so the two lists line up index by index.
std::vector<int> Widths(const TarvoItemDisplay& display, int32_t subType)
{
    std::vector<int> widths;
    for (int column = 0; column < display.GetColumnCount(subType); ++column)
        widths.push_back(display.GetColumnWidth(column, subType));
    return widths;
}
} // namespace

TEST_F(item_displays, ForTypeGivesEachKindItsStrategy)
{
    // Kinds 10, 11, 14 and 15 have no strategy of their own and get the base class. A new kind
    // needs a row here and moves the null check at the end of the test.
    const std::vector<std::pair<int32_t, std::type_index>> rows = {
        {1, typeid(TarvoItemDisplayPublication)}, {2, typeid(TarvoItemDisplayInstGroup)},
        {3, typeid(TarvoItemDisplayInstPub)},     {4, typeid(TarvoItemDisplayObjFunc)},
        {5, typeid(TarvoItemDisplayPage)},        {6, typeid(TarvoItemDisplayEI)},
        {7, typeid(TarvoItemDisplayDocument)},    {8, typeid(TarvoItemDisplayLibrary)},
        {9, typeid(TarvoItemDisplayAd)},          {10, typeid(TarvoItemDisplay)},
        {11, typeid(TarvoItemDisplay)},           {12, typeid(TarvoItemDisplayTask)},
        {13, typeid(TarvoItemDisplayUser)},       {14, typeid(TarvoItemDisplay)},
        {15, typeid(TarvoItemDisplay)},           {16, typeid(TarvoItemDisplayBinaries)},
    };
    for (const auto& [kind, type] : rows)
    {
        TarvoItemDisplay* display = TarvoItemDisplay::ForType(kind);
        // Asserted before the typeid below, which would throw on a null pointer.
        ASSERT_NE(display, nullptr) << "kind " << kind;
        // typeid of the dereferenced pointer gives the object's real class, so a derived strategy
        // returned where the base is expected would fail too.
        EXPECT_EQ(std::type_index(typeid(*display)), type) << "kind " << kind;
    }
    // 17 is the first number past the table, and it must give null rather than fall back to the
    // base strategy.
    EXPECT_EQ(TarvoItemDisplay::ForType(17), nullptr);
}

// The answers no list asks for, as each kind's strategy gives them: the column adjustment of 0,
// 1 and 5, whether it paints a custom cell, the custom cell's query and notice (neither touches
// the code), the key column and the key flag.
struct UnaskedAnswersRow
{
    int32_t kind;
    std::array<int, 3> adjusted;
    bool customCell;
    int keyColumn;
    bool keyFlag;
};

TEST_F(item_displays, EveryStrategyGivesItsUnaskedAnswers)
{
    // Kind 0 is included, so it must have a strategy as well. Most rows are the base answers. The
    // exceptions are kind 5, which moves column 5 to 4; kinds 3, 4 and 5, which have a custom
    // cell; kinds 2, 4, 6 and 9, whose key column is not 0; and kind 2 alone with the key flag
    // set.
    const UnaskedAnswersRow rows[] = {
        {0, {0, 0, 0}, false, 0, false},  {1, {0, 0, 0}, false, 0, false},  {2, {0, 0, 0}, false, 1, true},
        {3, {0, 0, 0}, true, 0, false},   {4, {0, 0, 0}, true, 3, false},   {5, {0, 0, 4}, true, 0, false},
        {6, {0, 0, 0}, false, 10, false}, {7, {0, 0, 0}, false, 0, false},  {8, {0, 0, 0}, false, 0, false},
        {9, {0, 0, 0}, false, 1, false},  {10, {0, 0, 0}, false, 0, false}, {11, {0, 0, 0}, false, 0, false},
        {12, {0, 0, 0}, false, 0, false}, {13, {0, 0, 0}, false, 0, false}, {14, {0, 0, 0}, false, 0, false},
        {15, {0, 0, 0}, false, 0, false}, {16, {0, 0, 0}, false, 0, false},
    };
    for (const UnaskedAnswersRow& row : rows)
    {
        const TarvoItemDisplay* display = TarvoItemDisplay::ForType(row.kind);
        ASSERT_NE(display, nullptr) << "kind " << row.kind;
        const std::array<int, 3> adjusted = {display->AdjustColumn(0), display->AdjustColumn(1),
                                             display->AdjustColumn(5)};
        EXPECT_EQ(adjusted, row.adjusted) << "kind " << row.kind;
        EXPECT_EQ(display->HasCustomCell(), row.customCell) << "kind " << row.kind;
        // An arbitrary non-zero start value: if either call wrote through the pointer, the check
        // after them would no longer find 7.
        int code = 7;
        EXPECT_EQ(display->CustomCellQuery(3, &code), 0) << "kind " << row.kind;
        display->CustomCellNotify(3, &code);
        EXPECT_EQ(code, 7) << "kind " << row.kind;
        EXPECT_EQ(display->GetKeyColumn(), row.keyColumn) << "kind " << row.kind;
        EXPECT_EQ(display->GetKeyFlag(), row.keyFlag) << "kind " << row.kind;
    }
}

// One expected cell, found by the item's id and not by its place in the result, so the order in
// which the query returns its items does not matter.
struct StandInCell
{
    int32_t id;
    int column;
    std::string text;
};

// One stored query with what it must find: the exact number of items, their kind and a few sample
// cells.
struct StandInTableCase
{
    int32_t kind;
    int32_t query; // the demo's stored query finding the kind
    std::size_t count;
    int columns; // for the items' own sub-type
    std::vector<StandInCell> cells;
};

TEST_F(item_displays, EachKindsTableFromTheStandInsRecords)
{
    // The cells are samples, chosen to include ordinary values, looked-up names such as "Ana
    // Ruiz", and empty ones, such as advert 8002 without a date in column 13.
    const StandInTableCase cases[] = {
        {4, 22, 3, 4, {{7001, 0, "Portada nacional"}, {7003, 2, "EDN 2026-03-02"}, {7002, 3, "2"}}},
        {7, 14, 5, 4, {{100, 0, "EDN 2026-03-02 páginas 1-2"}, {104, 2, "1"}, {101, 3, "No"}}},
        {8, 19, 2, 4, {{1, 0, "Elementos del diario"}, {2, 2, "1"}, {1, 3, ""}}},
        // Workflow 2's three advert definitions: fourteen columns; a missing value shows nothing.
        {9,
         21,
         3,
         14,
         {{8001, 1, "AN-101"},
          {8001, 7, "Contraportada"},
          {8001, 11, "Frutas Sol"},
          {8001, 12, "4"},
          {8001, 13, "2026-03-14"},
          {8002, 13, ""},
          {8003, 11, ""}}},
        {12,
         20,
         4,
         10,
         {{9501, 0, "Revisar la portada"},
          {9501, 2, "40"},
          {9502, 3, "Pending"},
          {9504, 3, "Rejected"},
          {9503, 5, "Ana Ruiz"},
          {9501, 6, "02/03/2026 08:30"},
          {9503, 1, "T-3"}}},
    };
    for (const StandInTableCase& c : cases)
    {
        // Declared inside the loop, so every query starts with an empty collection and the count
        // belongs to that query alone.
        CollectingListener found;
        TarvoQueryExecuter(5).Execute(c.query, found, 0, true);
        ASSERT_EQ(found.items.size(), c.count) << "kind " << c.kind;
        const TarvoItemDisplay& display = *TarvoItemDisplay::ForType(c.kind);
        for (TarvoItem* item : found.items)
        {
            // The kind is asserted before the strategy is used on the item, because a strategy
            // answers nothing for items of another kind and the cell checks would then fail for a
            // misleading reason.
            ASSERT_EQ(item->GetType(), c.kind);
            // The column count is asked for with each item's own sub-type. For the adverts it
            // comes to eleven fixed columns plus three defined by workflow 2, which makes 14.
            EXPECT_EQ(display.GetColumnCount(item->GetSubType()), c.columns) << "kind " << c.kind;
        }
        for (const StandInCell& cell : c.cells)
        {
            const auto item = std::find_if(found.items.begin(), found.items.end(),
                                           [&cell](TarvoItem* i) { return i->GetId() == cell.id; });
            // Without this, an id that is not in the result would leave item at end(), and the
            // next check would dereference it.
            ASSERT_NE(item, found.items.end()) << "kind " << c.kind << " id " << cell.id;
            EXPECT_EQ(display.GetCellText(*item, cell.column).toStdString(), cell.text)
                << "kind " << c.kind << " id " << cell.id << " column " << cell.column;
        }
    }

    // Column 11 of the tasks: priorities 0 and below first, then the largest.
    CollectingListener tasks;
    // Query 20 is the one that found the tasks in the table above. Their table has columns 0 to 9,
    // so 11 is a sort key without a visible column.
    TarvoQueryExecuter(5).Execute(20, tasks, 0, true);
    TarvoItemSorter sorter;
    sorter.SetSortKey(11, 1);
    // Sorting a copy leaves the listener's list in the order the server gave.
    std::vector<TarvoItem*> sorted = tasks.items;
    sorter.Sort(sorted);
    std::vector<int32_t> order;
    for (TarvoItem* task : sorted)
        order.push_back(task->GetId());
    EXPECT_EQ(order, (std::vector<int32_t>{9503, 9502, 9501, 9504}));
}

// Titles and widths are parallel: entry n of each describes column n.
struct ColumnsCase
{
    int32_t kind;
    int32_t subType;
    std::vector<std::string> titles;
    std::vector<int> widths;
};

TEST_F(item_displays, EachKindHasItsColumnsTitlesAndWidths)
{
    // The round brackets in std::vector<int>(12, 0) matter: they make twelve zeros, while braces
    // would make the two values 12 and 0. For adverts the sub-type is the workflow number, so the
    // row for 2 also covers the columns that workflow defines.
    const ColumnsCase cases[] = {
        {1, 0, {"Name", "ID"}, {0, 0}},
        {2, 0, {"Name", "Date Init", "Date End", "Stage", "Template", "ID"}, {0, 0, 0, 0, 0, 0}},
        {3, 0, {"Name", "ID", "Stage", "Identity code"}, {200, 0, 0, 0}},
        {4, 0, {"Name", "ID", "Publication instance", "ContentsSequence"}, {200, 0, 200, 0}},
        {5,
         0,
         {"Tarvo number", "Folio", "InDesign number", "Parent", "PDF Valid", "Publication instance",
          "Document Name", "Layout checked out by", "Content checked out by", "Stage", "Document version",
          "ID Template", "Date of last check in", "ID"},
         {50, 50, 80, 200, 60, 250, 200, 150, 150, 150, 100, 50, 160, 50}},
        {6,
         0,
         {"Name", "Type", "Stage", "Publication Instance", "Checked out layout by", "Checked out content by",
          "Last check in date", "Created by", "Creation date", "ID", "Contents sequence", "Page Indesign"},
         std::vector<int>(12, 0)},
        {7, 0, {"Name", "ID", "Version", "Checked Out"}, {165, 60, 60, 185}},
        {8, 0, {"Name", "ID", "Version", "Checked Out By"}, {165, 60, 60, 185}},
        // Workflow 2 defines three advert fields: three more columns after the eleven fixed ones.
        {9,
         2,
         {"ID", "Code", "Horizontal Unit", "Width", "Vertical Unit", "Height", "File", "Observations",
          "Folio", "Color", "Odd Even", "Anunciante", "Módulos", "Fecha de inserción"},
         {60, 80, 60, 60, 60, 60, 160, 300, 60, 60, 60, 60, 60, 60}},
        {12,
         0,
         {"Name", "Identity code", "Realization (%)", "Accepted", "Assigner", "Receptor",
          "Wanted initial date/time", "End date/time", "Is obsolete", "ID"},
         std::vector<int>(10, 0)},
        {13, 0, {"Name", "ID"}, {0, 0}},
        {16, 0, {"Name", "ID", "Checked out by", "File name", "File type", "Stage"}, std::vector<int>(6, 0)},
    };
    for (const ColumnsCase& c : cases)
    {
        const TarvoItemDisplay& display = *TarvoItemDisplay::ForType(c.kind);
        EXPECT_EQ(Titles(display, c.subType), c.titles) << "kind " << c.kind;
        EXPECT_EQ(Widths(display, c.subType), c.widths) << "kind " << c.kind;
        // Asks for the column just past the last one, for instance column 2 of kind 1, which has
        // two columns. It must give an empty title and not read outside the table.
        EXPECT_EQ(display.GetColumnTitle(display.GetColumnCount(c.subType), c.subType), "")
            << "kind " << c.kind;
    }
    // Workflow 1 defines two; the document list's columns outside its table are 60 wide.
    EXPECT_EQ(TarvoItemDisplay::ForType(9)->GetColumnCount(1), 13);
    EXPECT_EQ(TarvoItemDisplay::ForType(7)->GetColumnWidth(9, 0), 60);
}

// The record is a function, so each row builds its own when its turn comes and no two rows share a
// builder.
struct CellCase
{
    std::function<RecordBuilder()> record;
    int column;
    std::string text;
};

TEST_F(item_displays, CellsShowTheItemsFields)
{
    // The expected texts differ between kinds on purpose and must not be made uniform: documents
    // say "Yes" and "No", a group's template flag "True" and "false", a task's obsolete flag
    // "False". Dates differ as well, "31/12/2023" for an entity and "31-01-2024" for a group. An
    // unknown stage such as 99 and an aux field the advert lacks both give an empty cell.
    const CellCase cases[] = {
        {[] { return Library(7, L"Logos", 3, 5); }, 0, "Logos"},
        {[] { return Library(7, L"Logos", 3, 5); }, 2, "3"},
        {[] { return Library(7, L"Logos", 3, 5); }, 3, "Ana Ruiz"},
        {[] { return Library(7, L"Logos", 3, 0); }, 3, ""},
        {[] { return Document(100, L"Portada", 4, true); }, 3, "Yes"},
        {[] { return Document(100, L"Portada", 4, false); }, 3, "No"},
        {[] { return Entity(2001, L"Apertura", 41, 0x00FF00, "2023-12-31 10:00:00"); }, 2, "En redacción"},
        {[] { return Entity(2001, L"Apertura", 41, 0x00FF00, "2023-12-31 10:00:00"); }, 8, "31/12/2023"},
        {[] { return Entity(2001, L"Apertura", 99, 0x00FF00, ""); }, 2, ""},
        {[] { return Task(1, L"Revisar", 0, -1, 0); }, 3, "Pending"},
        {[] { return Task(1, L"Revisar", 0, 2, 0); }, 3, ""},
        {[] { return Task(1, L"Revisar", 0, 1, 0); }, 6, "02/03/2026 08:30"},
        {[] { return Task(1, L"Revisar", 0, 1, 0); }, 8, "False"},
        {[] { return Page(1001, 6, 10, 0); }, 0, "6"},
        {[] { return Page(1001, 6, 10, 0); }, 4, "false"},
        {[] { return Page(1001, 6, 10, 0); }, 9, "Maquetación"},
        {[] { return Page(1001, 6, 10, 0); }, 10, "10"},
        {[] { return Advert(41, L"AD-1", 2, L"Frutas Sol"); }, 1, "AD-1"},
        {[] { return Advert(41, L"AD-1", 2, L"Frutas Sol"); }, 7, "B 2"},
        {[] { return Advert(41, L"AD-1", 2, L"Frutas Sol"); }, 11, "Frutas Sol"},
        {[] { return Advert(41, L"AD-1", 2, L""); }, 11, ""},
        {[] { return Advert(41, L"AD-1", 2, L"Frutas Sol"); }, 12, ""},
        {[] { return std::move(RecordBuilder(2, 3).Text(5, L"Marzo").Date(8, "2024-01-31").Bool(9, true)); },
         1, "31-01-2024"},
        {[] { return std::move(RecordBuilder(2, 3).Text(5, L"Marzo").Bool(9, true)); }, 4, "True"},
        {[] { return std::move(RecordBuilder(2, 3).Text(5, L"Marzo").Bool(9, false)); }, 4, "false"},
    };
    for (const CellCase& c : cases)
    {
        TarvoItem* item = Make(c.record());
        // Asserted because GetType is called on the item in the next statement.
        ASSERT_NE(item, nullptr);
        const TarvoItemDisplay& display = *TarvoItemDisplay::ForType(item->GetType());
        EXPECT_EQ(display.GetCellText(item, c.column).toStdString(), c.text)
            << "kind " << item->GetType() << " column " << c.column;
        // Another kind's strategy answers nothing for the item.
        EXPECT_EQ(TarvoItemDisplay::ForType(item->GetType() == 13 ? 1 : 13)->GetCellText(item, 0), "");
    }
}

// Two records, the column to compare them by and the expected direction: -1 when a comes first, 0
// when they are equal, 1 when b comes first.
struct CompareCase
{
    // Printed when a check fails, as the rows have no other label.
    const char* name;
    std::function<RecordBuilder()> a;
    std::function<RecordBuilder()> b;
    int column;
    int sign;
};

TEST_F(item_displays, ComparisonsFollowTheConventions)
{
    // Many rows are chosen so that a simpler rule would give the opposite answer. With the ids,
    // -2147483647 - 5 does not fit in 32 bits and would wrap to 2147483644, a positive number.
    // With the group dates, the shown texts "31-01-2024" and "01-02-2024" would sort the other way
    // round as text. With versions, "10" comes before "9" as text.
    const CompareCase cases[] = {
        {"natural names", [] { return Library(1, L"A2", 1); }, [] { return Library(2, L"a10", 1); }, 0, -1},
        {"case-insensitive", [] { return Library(1, L"abc", 1); }, [] { return Library(2, L"ABC", 1); }, 0,
         0},
        {"version 9 before 10", [] { return Library(1, L"x", 9); }, [] { return Library(2, L"x", 10); }, 2,
         -1},
        {"nobody before a holder", [] { return Library(1, L"x", 1, 0); },
         [] { return Library(2, L"x", 1, 5); }, 3, -1},
        {"No before Yes", [] { return Document(1, L"x", 1, false); },
         [] { return Document(2, L"x", 1, true); }, 3, -1},
        {"ids do not overflow", [] { return Library(-2147483647, L"x", 1); },
         [] { return Library(5, L"x", 1); }, 1, -1},
        {"creation dates by time", [] { return Entity(9, L"x", 40, 0, "2024-01-02 00:00:00"); },
         [] { return Entity(1, L"x", 40, 0, "2023-12-31 00:00:00"); }, 8, 1},
        {"stages by name", [] { return Entity(1, L"x", 40, 0, ""); },
         [] { return Entity(2, L"x", 42, 0, ""); }, 2, -1},
        {"unnamed stage first", [] { return Entity(1, L"x", 99, 0, ""); },
         [] { return Entity(2, L"x", 40, 0, ""); }, 2, -1},
        {"document version 9 before 10", [] { return Page(1, 1, 9, 0); }, [] { return Page(2, 2, 10, 0); },
         10, -1},
        {"observations B 2 before b 10", [] { return Advert(1, L"a", 2, L""); },
         [] { return std::move(Advert(2, L"a", 2, L"").Text(14, L"b 10")); }, 7, -1},
        {"missing aux value equal", [] { return Advert(1, L"a", 2, L""); },
         [] { return Advert(2, L"a", 2, L"Z"); }, 11, 0},
        {"aux texts", [] { return Advert(1, L"a", 2, L"Zeta"); }, [] { return Advert(2, L"a", 2, L"alfa"); },
         11, 1},
        {"other workflows equal in aux", [] { return Advert(1, L"a", 2, L"Zeta"); },
         [] { return Advert(2, L"b", 1, L"alfa"); }, 11, 0},
        {"group dates", [] { return std::move(RecordBuilder(2, 9).Date(8, "2024-01-31")); },
         [] { return std::move(RecordBuilder(2, 1).Date(8, "2024-02-01")); }, 1, -1},
        {"column outside", [] { return Library(1, L"a", 1); }, [] { return Library(2, L"b", 2); }, 4, 0},
        {"other kind", [] { return Library(1, L"a", 1); }, [] { return Document(2, L"b", 2, false); }, 0, 0},
    };
    for (const CompareCase& c : cases)
    {
        TarvoItem* a = Make(c.a());
        TarvoItem* b = Make(c.b());
        // The strategy is chosen by a's kind and used for both directions below, so in the "other
        // kind" row it is also handed a document as the first item.
        const TarvoItemDisplay& display = *TarvoItemDisplay::ForType(a->GetType());
        EXPECT_EQ(Sign(display.Compare(a, b, c.column)), c.sign) << c.name;
        // Swapping the items must turn the sign round, which sorting depends on. For two different
        // kinds both directions must give 0.
        EXPECT_EQ(Sign(display.Compare(b, a, c.column)), a->GetType() == b->GetType() ? -c.sign : 0)
            << c.name;
    }
}

TEST_F(item_displays, TaskSortKeyColumnElevenPutsNonPositiveFirstThenLargest)
{
    std::vector<TarvoItem*> tasks;
    // Each task's id is its priority plus 100, so the id alone tells which task it is: priority -3
    // becomes 97 and 7 becomes 107.
    for (int32_t priority : {7, -3, 2, 0})
        tasks.push_back(Make(Task(100 + priority, L"t", 1, 1, priority)));
    TarvoItemSorter sorter;
    sorter.SetSortKey(11, 1);
    // Uses Precedes directly as the comparison of a standard sort, which needs a strict order: it
    // must never put two tasks each before the other.
    std::sort(tasks.begin(), tasks.end(),
              [&sorter](TarvoItem* a, TarvoItem* b) { return sorter.Precedes(a, b); });
    std::vector<int32_t> order;
    // Taking 100 off again turns the ids back into priorities, so a failure prints the priorities
    // themselves.
    for (TarvoItem* task : tasks)
        order.push_back(task->GetId() - 100);
    EXPECT_EQ(order, (std::vector<int32_t>{-3, 0, 7, 2}));
}

TEST_F(item_displays, MarkersFontsAndIcons)
{
    // The entity has the colour 0x00FF00 and the page has 0, which covers both a set colour and
    // none.
    TarvoItem* entity = Make(Entity(2001, L"Apertura", 41, 0x00FF00, ""));
    TarvoItem* page = Make(Page(1001, 6, 10, 0));
    // The two tasks differ in what counts here by their receptor: 0 for nobody and 5 for a user.
    TarvoItem* unassigned = Make(Task(1, L"Libre", 0, 1, 0));
    TarvoItem* assigned = Make(Task(2, L"Dada", 5, 1, 0));
    const TarvoItemDisplay& entities = *TarvoItemDisplay::ForType(6);
    const TarvoItemDisplay& pages = *TarvoItemDisplay::ForType(5);
    const TarvoItemDisplay& tasks = *TarvoItemDisplay::ForType(12);

    // The record's colour has no alpha, so the marker must add it: 0x00FF00 becomes the opaque
    // 0xFF00FF00. Only the stage column, 2 for entities, has a marker; the others return the
    // default colour, which is fully transparent.
    EXPECT_EQ(entities.GetMarkerColour(entity, 2), juce::Colour(0xFF00FF00));
    EXPECT_EQ(entities.GetMarkerColour(entity, 0), juce::Colour());
    // For pages the stage is column 9. A colour of 0 gives white there and not black.
    EXPECT_EQ(pages.GetMarkerColour(page, 9), juce::Colours::white);
    EXPECT_EQ(pages.GetMarkerColour(page, 8), juce::Colour());

    // Three columns are tried because the font depends on the task and not on the column: bold at
    // 12 when unassigned, plain at 14 when assigned.
    for (int column : {0, 5, 9})
    {
        EXPECT_TRUE(tasks.GetFont(unassigned, column).isBold());
        EXPECT_FLOAT_EQ(tasks.GetFont(unassigned, column).getHeight(), 12.0f);
        EXPECT_FALSE(tasks.GetFont(assigned, column).isBold());
        EXPECT_FLOAT_EQ(tasks.GetFont(assigned, column).getHeight(), 14.0f);
    }

    // Icons are compared by address below, so a strategy must return the shared path itself and
    // not an equal copy. Keeping a reference here is what makes that possible.
    const juce::Path& defaultIcon = JuceIcons::Instance().GetIconForType(0);
    // These kinds fall back to the icon for type 0 and not to one of their own. The null item
    // shows that the icon must be available without any item.
    for (int32_t kind : {7, 8, 9})
        EXPECT_EQ(&TarvoItemDisplay::ForType(kind)->GetIcon(nullptr), &defaultIcon) << "kind " << kind;
    // For these kinds the icon comes from the kind number alone, again with no item given.
    for (int32_t kind : {1, 2, 3, 4, 5, 6, 12, 13, 16})
        EXPECT_EQ(&TarvoItemDisplay::ForType(kind)->GetIcon(nullptr),
                  &JuceIcons::Instance().GetIconForType(kind))
            << "kind " << kind;
    // Field 33 set to 1 is what switches this kind to the alternate icon; the loop above covers
    // the ordinary one.
    TarvoItem* linked = Make(std::move(RecordBuilder(4, 70, 40).Text(8, L"Deportes").Int(33, 1)));
    EXPECT_EQ(&TarvoItemDisplay::ForType(4)->GetIcon(linked),
              &JuceIcons::Instance().GetObjFuncAlternateIcon());
}

TEST_F(item_displays, TheUnusedPaintersDrawNothingWithoutPages)
{
    // The last argument clears the image, so every pixel starts transparent and any drawing would
    // show as a non-zero alpha.
    juce::Image image(juce::Image::ARGB, 200, 20, true);
    {
        // Lives only in this inner block, so the drawing context is gone and its output is in the
        // image before the pixels are read.
        juce::Graphics g(image);
        // A record of kind 3, one of those that report a custom cell, with no pages given to it,
        // so the painter has nothing to show.
        TarvoItem* instance = Make(std::move(RecordBuilder(3, 1, 40).Int(9, 1)));
        TarvoItemDisplay::ForType(3)->PaintCustomCell(instance, g, 0, 0, 200, 20);
    }
    // Reads one line of pixels halfway down, y 10 of 20, across the full width.
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(image.getPixelAt(x, 10).getAlpha(), 0) << "x " << x;
}

TEST_F(item_displays, SortingEntitiesKeepsTheOrderOfTheirComparisons)
{
    // Mixes what natural ordering has to cope with: upper and lower case, numbers of different
    // length, a leading space, punctuation, an empty name, and "A2" beside "a2", which differ only
    // in case.
    const std::wstring names[] = {L"a10", L"A2", L"b 2", L"", L"B 10", L"a2", L" a3", L"x-1"};
    // Besides two times one second apart, the list has a time without seconds, an empty text, one
    // that is no date, and 30 February. Creation dates like these must still sort consistently.
    const std::string dates[] = {"2024-01-02 00:00:00", "2023-12-31 23:59", "",
                                 "2024-01-02 00:00:01", "not a date",       "2024-02-30 00:00:00"};
    std::vector<TarvoItem*> entities;
    // The names repeat every 8 entities, the dates every 6 and the stages every 3, so 24 entities
    // use them all in varied pairs. The ids step by 7 within 23 values: 100, 93, 86, 79, then 95.
    // Only the first and the last share one, 100, since 23 * 7 is a multiple of 23.
    for (int32_t i = 0; i < 24; ++i)
        entities.push_back(Make(Entity(100 - i * 7 % 23, names[i % 8], 40 + i % 3, 0, dates[i % 6])));
    const TarvoItemDisplay& display = *TarvoItemDisplay::ForType(6);
    // Every column is sorted twice: forwards by itself, then backwards with the ID column, 9,
    // going forwards as the second key.
    for (int column = 0; column < display.GetColumnCount(0); ++column)
        for (const TarvoSortKeys& keys : {TarvoSortKeys{{column, 1}}, TarvoSortKeys{{column, 0}, {9, 1}}})
        {
            TarvoItemSorter sorter;
            sorter.SetSortKeys(keys);
            // Each round starts from the same unsorted list, so a result cannot depend on the
            // column sorted before it.
            std::vector<TarvoItem*> sorted = entities;
            sorter.Sort(sorted);
            // Compares pointers: the sort must neither lose an entity nor repeat one, which an
            // inconsistent comparison could cause.
            EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), entities.begin())) << column;
            // The sorter serves as the comparison here, so the list is judged by the same rule
            // that sorted it: no entity may precede the one before it.
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), sorter)) << column;
        }
}

// Without a sort column (the header's column 0 gives key -1), or by a column in which every
// entity is equal, the list keeps the order the server gave; so do equal entities under a column
// that sorts the others.
TEST_F(item_displays, EntitiesThatCompareEqualKeepTheServersOrder)
{
    std::vector<TarvoItem*> entities;
    // 13 and 40 have no common factor, so the forty ids are all different but not in order: 3900,
    // 3913, 3926, 3939, then 3912. A hidden sort by id would therefore show. The names count
    // upwards, while stage and date are the same for all.
    for (int32_t i = 0; i < 40; ++i)
        entities.push_back(Make(
            Entity(3900 + i * 13 % 40, L"Nota " + std::to_wstring(i + 1), 41, 0, "2026-02-01 09:00:00")));
    // The keys are given as a list, as SetSortKeys takes them, with the column first and then the
    // direction, 1 for forwards.
    struct Case
    {
        const char* name;
        TarvoSortKeys keys;
    };
    // Column 2 is the stage and column 8 the creation date, the two values these entities share.
    // The -1 rows try both directions, since neither may reverse the list.
    const Case cases[] = {
        {"no sort column", {{-1, 0}}},
        {"no sort column, forwards", {{-1, 1}}},
        {"every stage the same", {{2, 1}}},
        {"every date the same, descending", {{8, 0}}},
    };
    for (const Case& c : cases)
    {
        TarvoItemSorter sorter;
        sorter.SetSortKeys(c.keys);
        std::vector<TarvoItem*> sorted = entities;
        sorter.Sort(sorted);
        // The ids are all different, so equal id lists prove an equal order, and a failure prints
        // numbers instead of pointers.
        std::vector<int32_t> ids, sentIds;
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            ids.push_back(sorted[i]->GetId());
            sentIds.push_back(entities[i]->GetId());
        }
        EXPECT_EQ(ids, sentIds) << c.name;
    }
}
