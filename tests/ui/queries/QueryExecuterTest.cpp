// Query execution against the stand-in server's demo queries, checked on its request log.
#include "tests/support/TempFolder.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetQueries.h"
#include "tools/content-server/WireRecord.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/kinds/TarvoItemEi.h"
#include "ui/items/kinds/TarvoItemPage.h"
#include "ui/queries/catalogue/TarvoQuerySorter.h"

#include "common/TextConversions.h"

#include <map>
#include <set>

namespace
{
using query_executer = QueriesFixture;

// Ids of queries stored in the demo fixture. The tests depend on what these take: 15 sends nothing
// beyond the user id, 8 starts with a user, 2 and 12 are run with a text.
constexpr int32_t kAllEntities = 15;
constexpr int32_t kUserTextSince = 8;
constexpr int32_t kByText = 2;
constexpr int32_t kPagesByName = 12;

// The values of one recorded run, in the order sent. The user id comes first, before any value of
// the query's own parameters.
std::vector<std::wstring> SentValues(const RecordedRequest& request)
{
    std::vector<std::wstring> values;
    for (const WireItem& entry : wire::Get(request.params, SCExecuteQuery::Parameters))
        values.push_back(wire::Get(entry, SDQueryParameter::Value));
    return values;
}

std::wstring TextParam(const RecordedRequest& request, int position)
{
    const WireItem* item = wire::At(request.params, position);
    return item != nullptr && item->kind == WireItem::Kind::String ? item->text : std::wstring(L"<none>");
}

// Execute returns the query's full count, 150, while the listener gets just the 50 items of the
// page asked for. The two runs must begin with different items, which shows that the page position
// reaches the server.
TEST_F(query_executer, a_query_is_read_page_by_page_with_its_total)
{
    CollectingListener first, second;
    TarvoQueryExecuter executer(5);
    EXPECT_EQ(executer.Execute(kAllEntities, first, -1, false), 150);
    EXPECT_EQ(first.items.size(), 50u);
    EXPECT_EQ(first.finished, 1);
    TarvoQueryExecuter next(5);
    EXPECT_EQ(next.Execute(kAllEntities, second, 50, false), 150);
    ASSERT_EQ(second.items.size(), 50u);
    EXPECT_NE(first.items.front()->GetId(), second.items.front()->GetId());
    EXPECT_EQ(next.GetResultIds().count(second.items.front()->GetId()), 1u);

    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_EQ(runs.size(), 2u);
    // The page argument goes out as it was given, -1 included, and the page size is the session's
    // 50.
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::ResultPage), -1);
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::PageSize), 50);
    EXPECT_EQ(SentValues(runs[0]), std::vector<std::wstring>{L"5"}) << "the user id alone";
    EXPECT_EQ(TextParam(runs[0], 1), L"0");
    EXPECT_EQ(TextParam(runs[0], 3), L"<none>") << "no selection";
}

// The optional last argument of Execute replaces the selection. Several items are sent as a
// bracketed list, one item as its bare id, and an empty list as no value at all.
TEST_F(query_executer, the_selection_or_its_override_is_sent_as_id_text)
{
    CollectingListener found;
    TarvoQueryExecuter(5).Execute(kAllEntities, found, 0, true);
    ASSERT_GE(found.items.size(), 3u);
    // Drops the run that fetched the items, so the count of three below covers just the runs under
    // test.
    StandInServer().ClearRequests();

    // Deliberately out of order: the ids must be sent in the order given, 2, 0, 1, and not sorted.
    // The pointers stay good because the first listener holds a reference to its items.
    const std::vector<TarvoItem*> three = {found.items[2], found.items[0], found.items[1]};
    const std::vector<TarvoItem*> one = {found.items[0]};
    const std::vector<TarvoItem*> none;
    CollectingListener ignored;
    TarvoQueryExecuter(5).Execute(kAllEntities, ignored, 0, false, three);
    TarvoQueryExecuter(5).Execute(kAllEntities, ignored, 0, false, one);
    TarvoQueryExecuter(5).Execute(kAllEntities, ignored, 0, false, none);
    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_EQ(runs.size(), 3u);
    const auto id = [&](int i) { return std::to_wstring(found.items[static_cast<size_t>(i)]->GetId()); };
    EXPECT_EQ(TextParam(runs[0], 3), L"(" + id(2) + L"," + id(0) + L"," + id(1) + L")");
    // The kind of the selected items goes along with their ids; 6 is the kind under which the
    // store keeps these entities.
    EXPECT_EQ(wire::Get(runs[0].params, SCExecuteQuery::SelectedKind), 6);
    EXPECT_EQ(TextParam(runs[1], 3), id(0));
    EXPECT_EQ(TextParam(runs[2], 3), L"<none>");
}

// The preset text "4,Nota 1,0" is split into three values, and the session user's 5 is put in
// front of them, so four are sent.
TEST_F(query_executer, preset_values_follow_the_user_id_and_narrow_the_results)
{
    CollectingListener found;
    TarvoQueryExecuter executer(5);
    executer.SetParameterText(L"4,Nota 1,0");
    const int32_t total = executer.Execute(kUserTextSince, found, 0, true);
    const auto runs = RequestsOf(SCExecuteQuery::kCode);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(SentValues(runs[0]), (std::vector<std::wstring>{L"5", L"4", L"Nota 1", L"0"}));
    ASSERT_GT(total, 0);
    // The second preset value has to act as a filter, not just be sent: the found names must
    // contain it.
    for (TarvoItem* item : found.items)
        EXPECT_NE(item->GetName().find(L"Nota 1"), std::wstring::npos) << WideToUtf8(item->GetName());
    // This is the user chosen as the query's parameter, 4, and not the session's user, 5.
    EXPECT_EQ(executer.GetParameterUserId(), 4);
    EXPECT_EQ(executer.GetParameters().size(), 3u);
    // Running the query and reading its parameters afterwards share one fetched definition.
    EXPECT_EQ(RequestsOf(SCGetQueryDef::kCode).size(), 1u);
}

TEST_F(query_executer, the_parameter_user_id_reads_the_first_piece_of_a_user_query_only)
{
    // A first piece that is empty or not a number gives 0, not an error.
    const std::pair<std::wstring, int32_t> cases[] = {{L"23,5", 23}, {L",x", 0}, {L"x,5", 0}};
    for (const auto& [text, expected] : cases)
    {
        CollectingListener ignored;
        TarvoQueryExecuter executer(5);
        executer.SetParameterText(text);
        executer.Execute(kUserTextSince, ignored, 0, true);
        EXPECT_EQ(executer.GetParameterUserId(), expected) << WideToUtf8(text);
    }
    CollectingListener ignored;
    // The text 23 is a number here too, but this query's first condition is not a user, so the id
    // stays 0.
    TarvoQueryExecuter byText(5);
    byText.SetParameterText(L"23");
    byText.Execute(kByText, ignored, 0, true);
    EXPECT_EQ(byText.GetParameterUserId(), 0) << "not a user query";
}

TEST_F(query_executer, cancelling_the_dialog_sends_nothing_and_calls_no_listener)
{
    // The queued 0 is the answer that cancels the parameter dialog.
    ui_->QueueDialogAnswer(0);
    CollectingListener listener;
    TarvoQueryExecuter executer(5);
    EXPECT_EQ(executer.Execute(kByText, listener, 0, true), 0);
    EXPECT_TRUE(RequestsOf(SCExecuteQuery::kCode).empty());
    EXPECT_TRUE(listener.items.empty());
    // OnQueryFinished is not called after a cancel, so a caller cannot rely on it to learn that
    // Execute has returned.
    EXPECT_EQ(listener.finished, 0);
}

// Scripts an answer with one record that has no item class and one entity that is already cached.
TEST_F(query_executer, records_without_an_item_class_are_skipped_and_cached_items_come_back)
{
    CollectingListener first;
    TarvoQueryExecuter(5).Execute(kAllEntities, first, 0, true);
    ASSERT_GE(first.items.size(), 2u);
    // A genuine record from the store, so the scripted answer can be read like a real one.
    const auto entity = StandInServer().Store().Find(6, first.items[1]->GetId());
    ASSERT_TRUE(entity.has_value());
    ScriptedReply reply;
    const WireItem folder =
        WireItem::Array({WireItem::Int(10), WireItem::Int(77), WireItem::String(L"Carpeta")});
    // The answer's second element is the total and its third the records. The total, 250, is made
    // different from the number of records to show that Execute passes it on without counting
    // items.
    reply.data =
        WireItem::Array({WireItem::Array({}), WireItem::Int(250), WireItem::Array({folder, *entity})});
    StandInServer().ScriptReply(SCExecuteQuery::kCode, reply);
    CollectingListener second;
    EXPECT_EQ(TarvoQueryExecuter(5).Execute(kAllEntities, second, 0, false), 250);
    StandInServer().ClearScript(SCExecuteQuery::kCode);
    ASSERT_EQ(second.items.size(), 1u);
    // Compares pointers, not ids. The first listener still holds its reference, so the cached item
    // is alive when the second answer names it again.
    EXPECT_EQ(second.items[0], first.items[1]) << "the cache gives the same item back";
    EXPECT_EQ(second.finished, 1);
}

// The server's error takes the place of a result: Execute returns 0, and OnQueryFinished is left
// out as it is after a cancel.
TEST_F(query_executer, a_failed_run_calls_no_listener)
{
    ScriptedReply failure;
    failure.error = std::make_pair(36, std::wstring(L"Broken"));
    StandInServer().ScriptReply(SCExecuteQuery::kCode, failure);
    ui_->QueueAlertAnswer(1);
    CollectingListener listener;
    EXPECT_EQ(TarvoQueryExecuter(5).Execute(kAllEntities, listener, 0, true), 0);
    StandInServer().ClearScript(SCExecuteQuery::kCode);
    EXPECT_EQ(listener.finished, 0);
}

// The records become items while the answer is read: an answer that then ends in an error leaves
// none of them behind.
TEST_F(query_executer, records_of_a_failed_answer_reach_no_listener_and_leave_no_item)
{
    // An id used by no other test here, so an item found under it can only come from this answer.
    constexpr int32_t kUnseenId = 987654;
    ScriptedReply failure;
    failure.data = WireItem::Array(
        {WireItem::Array({}), WireItem::Int(1),
         WireItem::Array(
             {WireItem::Array({WireItem::Int(6), WireItem::Int(kUnseenId), WireItem::String(L"")})})});
    // Data and error travel in the same answer, so the record is there to be read before the error
    // is known.
    failure.error = std::make_pair(36, std::wstring(L"Broken"));
    StandInServer().ScriptReply(SCExecuteQuery::kCode, failure);
    ui_->QueueAlertAnswer(1);
    CollectingListener listener;
    EXPECT_EQ(TarvoQueryExecuter(5).Execute(kAllEntities, listener, 0, true), 0);
    StandInServer().ClearScript(SCExecuteQuery::kCode);
    EXPECT_TRUE(listener.items.empty());
    EXPECT_EQ(listener.finished, 0);
    // Find gives the caller a reference of its own when it finds an item, hence the Release below.
    // That branch runs only when the check has failed, and keeps the test itself from holding on
    // to the item.
    TarvoItem* left = TarvoCacheItems::Instance().Find(kUnseenId, 6);
    EXPECT_EQ(left, nullptr);
    if (left != nullptr)
        left->Release();
}

// However a run fails after its records have become items (the server's error in the answer, an
// attachment the answer cannot place), the items are let go before the failure is told: when the
// error shows, no item of the answer is left.
TEST_F(query_executer, what_a_failed_answer_made_is_let_go_before_the_failure_is_told)
{
    constexpr int32_t kUnseenId = 987655;
    // Declared before the replies that refer to its file, so the folder outlives them.
    TempFolder folder;
    const auto file = folder / "preview.jpg";
    WriteWholeFile(file, std::string(4096, 'j'));
    const WireItem records = WireItem::Array(
        {WireItem::Array({WireItem::Int(6), WireItem::Int(kUnseenId), WireItem::String(L"")})});
    // One way for a run to fail, with the beginning of the text its dialog must show. Only the
    // beginning is compared, as the rest of the text is not the point here.
    struct Case
    {
        const char* what;
        ScriptedReply reply;
        std::wstring shown; // how the dialog's text begins
    };
    std::vector<Case> cases(2);
    cases[0].what = "the server's error";
    cases[0].reply.data = WireItem::Array({WireItem::Array({}), WireItem::Int(1), records});
    cases[0].reply.error = std::make_pair(36, std::wstring(L"Broken"));
    cases[0].shown = L"36 ";
    cases[1].what = "an attachment with nowhere to go";
    // A fourth element holds the file, in a place where the reader expects none. No error is
    // scripted, so this failure arises on the client while it reads the answer.
    cases[1].reply.data = WireItem::Array({WireItem::Array({}), WireItem::Int(1), records,
                                           WireItem::AttachedFile(file, L"preview.jpg", "Imagen")});
    cases[1].shown = L"7 SOAP connection failure\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The count of one dialog below is meant per case, so what the case before recorded has to
        // go.
        ui_->ClearRecorded();
        StandInServer().ScriptReply(SCExecuteQuery::kCode, c.reply);
        // Three states are needed: empty means the dialog never opened, which must not pass for
        // "no item left".
        std::optional<bool> itemLeft;
        // The callback runs while the error dialog is up, which is the moment that matters.
        // Looking after Execute has returned could not tell whether the items went before or after
        // the message.
        ui_->QueueDialogAnswer(
            [&itemLeft](juce::Component&)
            {
                TarvoItem* left = TarvoCacheItems::Instance().Find(kUnseenId, 6);
                itemLeft = left != nullptr;
                if (left != nullptr)
                    left->Release();
                return 0;
            });
        CollectingListener listener;
        EXPECT_EQ(TarvoQueryExecuter(5).Execute(kAllEntities, listener, 0, true), 0);
        StandInServer().ClearScript(SCExecuteQuery::kCode);
        const auto dialogs = ui_->GetRecorded("dialog");
        ASSERT_EQ(dialogs.size(), 1u);
        // rfind with position 0 tests whether the text starts with the expected piece.
        EXPECT_EQ(dialogs[0].text.rfind(c.shown, 0), 0u) << WideToUtf8(dialogs[0].text);
        ASSERT_TRUE(itemLeft.has_value());
        EXPECT_FALSE(*itemLeft);
        EXPECT_EQ(listener.finished, 0);
    }
}

// The items reach the listener in the answer's order, also where the reader keeps records whole
// (those that share a value, written once with an id and referred to), which become items once the
// answer is read.
TEST_F(query_executer, items_come_in_the_answers_order)
{
    using Place = std::vector<int>;
    // A place is a path of indexes into the answer, and each pair names two places that share one
    // value. {2, 3, 2} is the third element of the answer (the records), its fourth record, and
    // that record's third field, the name.
    const std::vector<std::pair<Place, Place>> none;
    const std::vector<std::pair<Place, Place>> secondAndFourthShareAName = {{{2, 3, 2}, {2, 1, 2}}};
    const std::vector<std::pair<Place, Place>> allShareAName = {
        {{2, 1, 2}, {2, 0, 2}}, {{2, 2, 2}, {2, 0, 2}}, {{2, 3, 2}, {2, 0, 2}}};
    for (const auto& shared : {none, secondAndFourthShareAName, allShareAName})
    {
        // The number of pairs, 0, 1 or 3, tells the variants apart in a failure message.
        SCOPED_TRACE(shared.size());
        std::vector<WireItem> records;
        // Neither ascending nor descending, so sorting by id, or putting the records that were
        // kept whole at the end, would show up in the comparison.
        for (int32_t id : {905, 901, 903, 902})
            records.push_back(
                WireItem::Array({WireItem::Int(6), WireItem::Int(id), WireItem::String(L"compartido")}));
        ScriptedReply reply;
        reply.data =
            WireItem::Array({WireItem::Array({}), WireItem::Int(4), WireItem::Array(std::move(records))});
        reply.sharedItems = shared;
        StandInServer().ScriptReply(SCExecuteQuery::kCode, reply);
        CollectingListener listener;
        EXPECT_EQ(TarvoQueryExecuter(5).Execute(kAllEntities, listener, 0, true), 4);
        StandInServer().ClearScript(SCExecuteQuery::kCode);
        std::vector<int32_t> ids;
        for (const TarvoItem* item : listener.items)
            ids.push_back(item->GetId());
        EXPECT_EQ(ids, (std::vector<int32_t>{905, 901, 903, 902}));
        EXPECT_EQ(listener.finished, 1);
    }
}

// Pages and entities keep the object functions their records list (page item 30, entity item
// 25): ascending, a repeat kept once; a record without the list has none.
TEST_F(query_executer, pages_and_entities_keep_the_object_functions_of_the_answer)
{
    // A query, the text to run it with, and the functions expected for each item it finds, by item
    // id.
    struct Case
    {
        int32_t query;
        const wchar_t* text;
        std::map<int32_t, std::set<int32_t>> functions;
    };
    // An empty set stands for an item that is found but has no functions. It must be listed too,
    // because the maps are compared whole: a missing or extra item fails just as a wrong function
    // does.
    const Case cases[] = {
        {kPagesByName, L"1", {{1001, {7001, 7002}}, {1007, {}}, {1009, {}}}},
        {kByText, L"portada", {{3001, {7001}}, {3002, {7001, 7002}}, {3008, {}}}},
    };
    for (const Case& c : cases)
    {
        CollectingListener found;
        TarvoQueryExecuter executer(5);
        executer.SetParameterText(c.text);
        executer.Execute(c.query, found, 0, true);
        std::map<int32_t, std::set<int32_t>> functions;
        for (const TarvoItem* item : found.items)
        {
            // The page conversion gives null for an item that is not a page, and the entity cast
            // is tried next. Anything else is reported with its id and kind, since neither query
            // should find it.
            if (const TarvoItemPage* page = TarvoItemPage::FromItem(item))
                functions[item->GetId()] = page->GetObjectFunctions();
            else if (const auto* entity = dynamic_cast<const TarvoItemEi*>(item))
                functions[item->GetId()] = entity->GetObjectFunctions();
            else
                ADD_FAILURE() << "item " << item->GetId() << " of kind " << item->GetType();
        }
        EXPECT_EQ(functions, c.functions) << "query " << c.query;
    }
}

// Fills the same combo box three times: over an entry that no longer exists, over a valid choice,
// and after a failed request.
TEST_F(query_executer, the_combo_lists_the_users_queries_sorted_and_keeps_the_choice)
{
    juce::ComboBox box;
    // An entry the server does not list. It has to disappear when the box is filled, and the
    // selection goes back to 0, which in JUCE means nothing is selected.
    box.addItem("Gone", 999);
    box.setSelectedId(999, juce::dontSendNotification);
    std::map<int32_t, TarvoQueryDefinition> definitions;
    TarvoQueryExecuter executer(5);
    executer.FillQueryCombo(box, {6, 4}, &definitions);
    ASSERT_GT(box.getNumItems(), 3);
    EXPECT_EQ(box.getSelectedId(), 0) << "a query no longer listed";
    // Asks that no entry sort before its predecessor, and not that it sort after it, so two equal
    // names next to each other are allowed.
    for (int i = 1; i < box.getNumItems(); ++i)
        EXPECT_FALSE(TarvoQuerySorter::Less(box.getItemText(i).toWideCharPointer(),
                                            box.getItemText(i - 1).toWideCharPointer()))
            << box.getItemText(i);
    EXPECT_EQ(definitions.count(17), 1u) << "Ana's own query";
    EXPECT_EQ(definitions.count(11), 0u) << "binaries are not asked for";
    const auto lists = RequestsOf(SCGetQueries::kCode);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(wire::Get(lists[0].params, SCGetQueries::UserId), 5);
    // The two numbers passed to FillQueryCombo are sent unchanged and in the same order.
    EXPECT_EQ(wire::Get(lists[0].params, SCGetQueries::QueryIds), (std::vector<int32_t>{6, 4}));

    // This query is in the new list as well, so refilling the box must bring the selection back.
    box.setSelectedId(kByText, juce::dontSendNotification);
    executer.FillQueryCombo(box, {6, 4});
    EXPECT_EQ(box.getSelectedId(), kByText);

    // When the list cannot be fetched the box ends up empty; the entries from the fill before are
    // not kept.
    ScriptedReply failure;
    failure.error = std::make_pair(36, std::wstring(L"Broken"));
    StandInServer().ScriptReply(SCGetQueries::kCode, failure);
    ui_->QueueAlertAnswer(1);
    executer.FillQueryCombo(box, {6, 4});
    StandInServer().ClearScript(SCGetQueries::kCode);
    EXPECT_EQ(box.getNumItems(), 0);
}

TEST(query_sorter, sorts_case_insensitively_by_name)
{
    TarvoQuerySorter sorter;
    for (const wchar_t* name : {L"beta", L"Alpha", L"alpha2", L"ALPHA"})
        sorter.Add(name, 1);
    sorter.Sort();
    const auto& entries = sorter.GetEntries();
    // "Alpha" and "ALPHA" compare as equal, so either may come first; lowering the case accepts
    // both orders. "alpha2" follows them because it is the longer name with the same beginning.
    EXPECT_EQ(juce::String(entries[0].first.c_str()).toLowerCase(), "alpha");
    EXPECT_EQ(juce::String(entries[1].first.c_str()).toLowerCase(), "alpha");
    EXPECT_EQ(entries[2].first, L"alpha2");
    EXPECT_EQ(entries[3].first, L"beta");
}
} // namespace
