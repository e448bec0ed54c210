/*
 * Fetches the list of stored queries for a combo box and runs one query on the server.
 * PrepareParameters loads the definition, takes the values from the preset text or the dialog, and
 * keeps clones of the parameters. Execute adds the front document's ids, the selected items and
 * the page ids, then turns the answer's records into items. The listener is called after the
 * exchange has succeeded, so a failed run delivers nothing. The parameter text outlives the run:
 * it spares a second dialog and lets GetParameterUserId read the first value afterwards.
 */
#include "ui/queries/TarvoQueryExecuter.h"

#include "ui/items/TarvoCurrentSelection.h"
#include "ui/items/TarvoFrontDocumentIds.h"
#include "ui/items/TarvoItem.h"
#include "ui/queries/catalogue/TarvoQuerySorter.h"

#include "common/TextConversions.h"
#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetQueries.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
constexpr int32_t kPageKind = 5;

// The checked-out pages of the front server document, and all its pages when it is read-only.
std::vector<int32_t> FrontDocumentPageIds()
{
    // Empty when no document can be attached or it yields no pages; Execute then sends no page
    // ids. The two page lists are joined without looking for ids present in both.
    std::vector<int32_t> ids;
    KivraDocument document;
    if (!document.AttachToFrontDocument())
        return ids;
    std::vector<KivraPage> pages;
    document.GetCheckedOutPages(pages);
    if (document.IsReadOnly())
    {
        std::vector<KivraPage> all;
        document.GetPages(all);
        pages.insert(pages.end(), all.begin(), all.end());
    }
    for (const KivraPage& page : pages)
        ids.push_back(page.GetPageId());
    return ids;
}
} // namespace

// The clones made by PrepareParameters belong to this object, so pointers from GetParameters end
// with it.
TarvoQueryExecuter::~TarvoQueryExecuter()
{
    for (TarvoQueryParameter* parameter : parameters_)
        delete parameter;
}

std::wstring TarvoQueryExecuter::IdText(const std::vector<int32_t>& ids)
{
    // An empty list would give "()", so Execute calls this with non-empty lists. For 12 and 15 the
    // loop appends "12", then ",15" between the parentheses.
    if (ids.size() == 1)
        return fmt::format(L"{:d}", ids.front());
    std::wstring text = L"(";
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i > 0 ? L"," : L"") + fmt::format(L"{:d}", ids[i]);
    return text + L")";
}

void TarvoQueryExecuter::FillQueryCombo(juce::ComboBox& box, const std::vector<int32_t>& filterValues,
                                        std::map<int32_t, TarvoQueryDefinition>* definitions)
{
    SCGetQueries command;
    TarvoQuerySorter sorter;
    // Read before clear(), which drops the selection. The refill and the restore send no
    // notification, so listeners do not take them for a choice by the user.
    const int previous = box.getSelectedId();
    box.clear(juce::dontSendNotification);
    command.Set(SCGetQueries::Item1, false);
    command.Set(SCGetQueries::UserId, userId_);
    for (int32_t value : filterValues)
        command.Append(SCGetQueries::QueryIds, value);
    TarvoServerCall call;
    if (call.Perform(command, nullptr, true))
        for (int i = 0; i < command.Count(SCGetQueries::Queries); ++i)
        {
            SDQuery record;
            if (!command.GetElement(SCGetQueries::Queries, i, record))
                continue;
            sorter.Add(record.Get(SDQuery::Name), record.Get(SDQuery::QueryId));
            // The map is added to, not cleared, and also receives queries that the box leaves out
            // below.
            if (definitions != nullptr)
                (*definitions)[record.Get(SDQuery::QueryId)] = TarvoQueryDefinition(record);
        }
    sorter.Sort();
    // In a JUCE combo box the id 0 means "nothing selected" and empty texts are not accepted, so
    // such entries are skipped. After a failed call there are no entries and the box stays empty.
    for (const auto& [name, id] : sorter.GetEntries())
        if (id != 0 && !name.empty())
            box.addItem(juce::String(name.c_str()), id);
    if (previous != 0)
        box.setSelectedId(previous, juce::dontSendNotification);
}

bool TarvoQueryExecuter::PrepareParameters(int32_t queryId, std::vector<std::wstring>& values)
{
    TarvoQuery query(queryId);
    firstConditionIsUserParameter_ = query.FirstConditionIsUserParameter();
    objectKind_ = query.GetObjectKind();
    usesCurrentSelection_ = query.UsesCurrentSelection();
    // The logged-in user's id goes first, ahead of the query's own values; the server receives
    // them in this order.
    values.push_back(IntToWide(TarvoLoginData::Instance().GetUserId(), "C"));
    bool confirmed = true;
    if (query.HasParameters())
    {
        // A preset text skips the dialog. A confirmed dialog is stored as such a text, so fetching
        // a further result page with this object does not ask again.
        if (!parameterText_.empty())
            query.SetParameterValues(parameterText_);
        else if (query.AskParameters())
            parameterText_ = query.JoinParameterValues();
        else
            confirmed = false;
    }
    query.AppendParameterValues(values);
    // The local query owns its parameters and deletes them on return, hence the clones. They are
    // made even after a cancel.
    for (const TarvoQueryParameter* parameter : query.GetParameters())
        parameters_.push_back(parameter->Clone());
    return confirmed;
}

int32_t TarvoQueryExecuter::Execute(int32_t queryId, TarvoQueryExecuterListener& listener, int32_t firstIndex,
                                    bool newQuery,
                                    const std::optional<std::vector<TarvoItem*>>& selectionOverride)
{
    SCExecuteQuery command;
    command.Set(SCExecuteQuery::QueryId, queryId);
    command.Set(SCExecuteQuery::Item9, false);
    command.Set(SCExecuteQuery::ResultPage, firstIndex);
    command.Set(SCExecuteQuery::PageSize, TarvoLoginData::Instance().GetPageSize());
    command.Set(SCExecuteQuery::NewQuery, newQuery);
    // Cleared before the parameters are asked for, so a cancelled or failed run leaves no ids from
    // an earlier one.
    resultIds_.clear();

    std::vector<std::wstring> values;
    if (!PrepareParameters(queryId, values))
        return 0;
    for (const std::wstring& value : values)
    {
        SDQueryParameter parameter;
        parameter.Set(SDQueryParameter::Value, value);
        command.Append(SCExecuteQuery::Parameters, parameter);
    }
    command.Set(SCExecuteQuery::FirstValue, IntToWide(TarvoFrontDocumentIds::GetDocumentId(), "C"));
    command.Set(SCExecuteQuery::SecondValue, IntToWide(TarvoFrontDocumentIds::GetPubInstanceId(), "C"));

    // An override that holds an empty list still replaces the current selection; the query then
    // runs without selected ids.
    const std::vector<TarvoItem*>& items =
        selectionOverride ? *selectionOverride : TarvoCurrentSelection::Instance().GetSelection();
    std::vector<int32_t> ids;
    for (const TarvoItem* item : items)
        ids.push_back(item->GetId());
    if (!ids.empty())
    {
        command.Set(SCExecuteQuery::SelectedIds, IdText(ids));
        // The first item's type is sent for the whole selection.
        command.Set(SCExecuteQuery::SelectedKind, items.front()->GetType());
    }
    // Must follow the selection block: with page ids present the kind becomes kPageKind, even if
    // selected ids were set above.
    if (const std::vector<int32_t> pageIds = FrontDocumentPageIds(); !pageIds.empty())
    {
        command.Set(SCExecuteQuery::DocumentPageIds, IdText(pageIds));
        command.Set(SCExecuteQuery::SelectedKind, kPageKind);
    }

    // Each record becomes its item as it arrives and is freed, so a large answer is never held
    // whole beside its items; a record the answer could not stream (one holding a value named
    // elsewhere in it) becomes its item once the answer is read, within the exchange's bounds. The
    // listener hears of them once the answer has proved whole, in the answer's order.
    std::vector<std::pair<int, TarvoItem*>> made;
    // Registered before Perform, which delivers the records. Each item in the list carries a
    // reference that release() gives back on both the failure and the success path.
    command.Stream(
        SCExecuteQuery::Items,
        [&made](int index, const SOBase& record)
        {
            // Kinds without an item class (folders) are skipped.
            if (TarvoItem* item = TarvoItem::Create(record, false))
                made.emplace_back(index, item);
        },
        KeptEntries::ToTheConsumer);
    TarvoServerCall call;
    const bool answered = call.Perform(command, nullptr, false);
    const auto release = [&made]
    {
        for (const auto& [index, item] : made)
            item->Release();
    };
    if (!answered)
    {
        // What the records became goes before the failure is told.
        release();
        call.TellFailure(command);
        return 0;
    }
    const int32_t total = command.Get(SCExecuteQuery::Total);
    for (int i = 0; i < command.Count(SCExecuteQuery::Objects); ++i)
    {
        SDObject object;
        if (command.GetElement(SCExecuteQuery::Objects, i, object))
            resultIds_.insert(object.Get(SDObject::ObjectId));
    }
    // The records kept whole came after the streamed ones.
    const auto byIndex = [](const auto& a, const auto& b) { return a.first < b.first; };
    // If records 0, 1 and 3 were streamed and 2 was kept, the list reads 0, 1, 3, 2 and is sorted
    // to 0, 1, 2, 3. An answer already in order skips the sort.
    if (!std::is_sorted(made.begin(), made.end(), byIndex))
        std::stable_sort(made.begin(), made.end(), byIndex);
    for (const auto& [index, item] : made)
        listener.OnQueryItem(item);
    // The listener has seen each item by now; those it did not retain lose this reference before
    // it hears that the query has finished.
    release();
    listener.OnQueryFinished();
    return total;
}

int32_t TarvoQueryExecuter::GetParameterUserId() const
{
    // The flag is set by PrepareParameters, so the result is 0 before a run.
    if (!firstConditionIsUserParameter_ || parameterText_.empty())
        return 0;
    const std::vector<std::wstring> pieces = TarvoQuery::SplitValues(parameterText_);
    if (pieces.empty())
        return 0;
    try
    {
        // The stored text starts with the query's first own value, not with the logged-in user's
        // id: "17,abc" gives 17. A first piece that is no number throws and gives 0.
        return WideToInt(pieces.front(), "C");
    }
    catch (const std::exception&)
    {
        return 0;
    }
}
