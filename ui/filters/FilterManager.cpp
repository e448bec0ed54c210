/*
 * Keeps a local copy of one user's saved filters for one object kind, in step with the server.
 * Load fills the map, and Save and Delete change it only after their server call succeeds. Records
 * from Load and from Save's answer both pass through AddFromServer, so the map holds what the
 * server returned, not what was sent. Editors and filter lines are matched by the property's
 * filter key.
 */
#include "ui/filters/TarvoObjectFilterComponent.h"

#include "soap/Commands/SCDeleteFilter.h"
#include "soap/Commands/SCLoadFilter.h"
#include "soap/Commands/SCSaveFilter.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/QueryRecords.h"

namespace
{
// Operator value of an editor that takes no part in the filter. The filter component declares the
// same number for itself, so the two must stay equal.
constexpr int kUnused = 19;
}

int32_t TarvoObjectFilterComponent::FilterManager::Load(int32_t userId, int32_t kind)
{
    int32_t currentId = 0;
    // Emptied before the call, so a failed load leaves no filters of the previous kind behind.
    filters_.clear();
    SCLoadFilter command;
    command.Set(SCLoadFilter::UserId, userId);
    command.Set(SCLoadFilter::ObjectKind, kind);
    command.Set(SCLoadFilter::Item2, false);
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return 0;
    for (int i = 0; i < command.Count(SCLoadFilter::Filters); ++i)
    {
        SDFilter filter;
        if (!command.GetElement(SCLoadFilter::Filters, i, filter))
            continue;
        AddFromServer(filter.GetArray());
        // This is the flag that Save sets on each filter it sends. When several records carry it,
        // the last one wins.
        if (filter.Get(SDFilter::Saving))
            currentId = filter.Get(SDFilter::FilterId);
    }
    return currentId;
}

void TarvoObjectFilterComponent::FilterManager::FillCombo(juce::ComboBox& combo) const
{
    combo.clear(juce::sendNotificationAsync);
    // The filter's id doubles as the combo's item id, where 0 means no selection. Default filters
    // stay in the map, so LoadIntoEditors can still find them by id although they cannot be picked
    // here.
    for (const auto& [id, filter] : filters_)
        if (!filter.isDefault)
            combo.addItem(filter.name.c_str(), id);
}

int32_t TarvoObjectFilterComponent::FilterManager::Save(bool asDefault, const std::wstring& name,
                                                        int32_t userId, int32_t kind, const Editors& editors)
{
    SDFilter filter;
    filter.Set(SDFilter::Name, name);
    filter.Set(SDFilter::UserId, userId);
    filter.Set(SDFilter::ObjectKind, kind);
    filter.Set(SDFilter::Saving, true);
    filter.Set(SDFilter::IsDefault, asDefault);
    filter.GetOrCreate(SDFilter::Lines);
    for (TarvoPropertyComponent* editor : editors)
    {
        // An unused editor sends no line; LoadIntoEditors later reads the missing line as unused,
        // so the state survives a save and a load.
        if (editor->GetOperator() == kUnused)
            continue;
        const TarvoProperty& property = editor->GetProperty();
        SDDefFilter line;
        line.Set(SDDefFilter::Operator, editor->GetOperator());
        line.Set(SDDefFilter::Key, property.GetFilterKey());
        line.Set(SDDefFilter::Value, property.GetValueText());
        line.Set(SDDefFilter::SecondValue, property.GetSecondValueText());
        filter.Append(SDFilter::Lines, line);
    }
    SCSaveFilter command;
    command.Append(SCSaveFilter::Filters, filter);
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return 0;
    int32_t storedId = 0;
    for (int i = 0; i < command.Count(SCSaveFilter::Stored); ++i)
    {
        SDFilter stored;
        if (!command.GetElement(SCSaveFilter::Stored, i, stored))
            continue;
        AddFromServer(stored.GetArray());
        // One filter is sent, so one stored record is expected; with more, the id of the last is
        // returned.
        storedId = stored.Get(SDFilter::FilterId);
    }
    return storedId;
}

void TarvoObjectFilterComponent::FilterManager::Delete(int32_t filterId)
{
    if (!filters_.contains(filterId))
        return;
    SCDeleteFilter command;
    command.Set(SCDeleteFilter::FilterId, filterId);
    TarvoServerCall call;
    // After a failed call the filter stays in the map, and so in the next FillCombo.
    if (call.Perform(command, nullptr, true))
        filters_.erase(filterId);
}

void TarvoObjectFilterComponent::FilterManager::LoadIntoEditors(int32_t filterId,
                                                                const Editors& editors) const
{
    // An unknown id leaves the editors untouched instead of resetting them.
    const auto found = filters_.find(filterId);
    if (found == filters_.end())
        return;
    for (TarvoPropertyComponent* editor : editors)
    {
        const std::string key = editor->GetProperty().GetFilterKey();
        const auto& lines = found->second.lines;
        // The first line with the editor's key is used; further lines with that key are ignored.
        const auto line =
            std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.key == key; });
        if (line != lines.end())
        {
            editor->SetOperator(line->op);
            editor->SetValueText(line->value, line->secondValue);
        }
        else
        {
            editor->SetOperator(kUnused);
            editor->SetValueText({}, {});
        }
    }
}

void TarvoObjectFilterComponent::FilterManager::AddFromServer(const norlas__array* record)
{
    // The record class wants a non-const array, but it is only read here.
    const SDFilter filter(const_cast<norlas__array*>(record));
    FilterData data;
    data.id = filter.Get(SDFilter::FilterId);
    data.name = filter.Get(SDFilter::Name);
    data.current = filter.Get(SDFilter::Saving);
    data.isDefault = filter.Get(SDFilter::IsDefault);
    for (int i = 0; i < filter.Count(SDFilter::Lines); ++i)
    {
        SDDefFilter line;
        if (!filter.GetElement(SDFilter::Lines, i, line))
            continue;
        data.lines.push_back({line.Get(SDDefFilter::LineId), line.Get(SDDefFilter::Key),
                              line.Get(SDDefFilter::Value), line.Get(SDDefFilter::SecondValue),
                              line.Get(SDDefFilter::Operator)});
    }
    // emplace keeps an existing entry, so the old one must go first for a filter saved again under
    // the same id to be replaced.
    filters_.erase(data.id);
    filters_.emplace(data.id, std::move(data));
}
