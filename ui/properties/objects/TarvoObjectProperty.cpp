/*
 * Builds the property rows of an item and of the filter bar, decides which rows can be edited, and
 * runs filter queries into an item list. The row key ties these together: it starts with
 * PropertyTypeKey() and ends in the field's name, and BaseIsEditable() takes it apart again to
 * find the field. A change to a key's format therefore has to be made on both sides. In a filter
 * run, lines become parameter records on the way out and answered objects become list items on the
 * way back.
 */
#include "ui/properties/objects/TarvoObjectProperty.h"

#include "common/MessageCatalog.h"
#include "soap/access/SoapOperation.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/NorlasItemAccess.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/SOBase.h"
#include "soap/records/WorkflowRecords.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoDisplayStatusManager.h"

#include <charconv>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
constexpr int32_t kEditObjectsPrivilege = 1007;

// The first datum with the field id; false when there is none.
bool FindAuxData(const std::vector<TarvoItem::ExtraProperty>& extra, int32_t fieldId, bool& editable)
{
    // When no datum matches, editable keeps the value the caller gave it.
    for (const TarvoItem::ExtraProperty& datum : extra)
        if (datum.GetId() == fieldId)
        {
            editable = datum.GetFlag5();
            return true;
        }
    return false;
}
} // namespace

// Appends the rows in display order: ID, name, observations where the kind has them, auxiliary
// data, then channels. A null item adds none. Each row asks IsEditable() with its own key, so a
// kind can override the rule for single rows.
void TarvoObjectProperty::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    if (item == nullptr)
        return;
    const std::string type = PropertyTypeKey(*item);
    const std::string idKey = type + ".ItemId";
    rows.push_back(IntRow(L"ID", idKey, IsEditable(idKey, *item), item->GetId()));
    const std::string nameKey = type + ".ItemName";
    rows.push_back(TextRow(L"Name", nameKey, IsEditable(nameKey, *item), item->GetName()));
    if (HasObservations())
    {
        const std::string key = type + ".Observations";
        // The last argument makes this row multi-line instead of inline.
        rows.push_back(TextRow(L"Observations", key, IsEditable(key, *item), item->GetObservations(), false));
    }
    // The empty key makes each row build its own from the field id. The lambda drops the datum's
    // flag because BaseIsEditable() finds it again through that key.
    AppendAuxDataRows(rows, *item, {}, [&](const std::string& key, bool) { return IsEditable(key, *item); });
    for (const auto& [id, channel] : item->GetChannels())
    {
        // Channel 3 of an item of kind 6 gets the key "Ei.Channel3".
        const std::string key = fmt::format("{}.Channel{:d}", type, id);
        rows.push_back(TarvoPropertyRow{.type = TarvoPropertyType::Boolean,
                                        .label = TranslateText(L"Channel ") + channel.GetName(),
                                        .key = key,
                                        .editable = IsEditable(key, *item)}
                           .Bool(channel.IsAssigned()));
    }
}

// The rule comes as a plain function pointer plus an untyped pointer that is handed back to it
// unchanged. It is called during the loop and not stored, so whatever it points to need only
// outlive this call.
void TarvoObjectProperty::AppendAuxDataRowsWith(std::vector<TarvoProperty>& rows, const TarvoItem& item,
                                                const std::string& key,
                                                bool (*editable)(const void*, const std::string&, bool),
                                                const void* rule)
{
    for (const TarvoItem::ExtraProperty& datum : item.GetExtraProperties())
    {
        if (!datum.IsProperty())
            continue;
        // With an empty key, field 12 of a kind 6 item becomes "Ei.AuxData12". A given key is
        // shared by all the rows, and then the field id in AuxData() tells them apart.
        const std::string rowKey =
            key.empty() ? fmt::format("{}.AuxData{:d}", PropertyTypeKey(item), datum.GetId()) : key;
        rows.push_back(TarvoPropertyRow{.type = datum.GetType(),
                                        .label = datum.GetLabel(),
                                        .key = rowKey,
                                        .editable = editable(rule, rowKey, datum.GetFlag5())}
                           .AuxData({.fieldId = datum.GetId(),
                                     .choiceListId = datum.GetInt8(),
                                     .sortChoices = datum.GetFlag3()},
                                    datum.GetValue()));
    }
}

bool TarvoObjectProperty::IsEditable(const std::string& key, const TarvoItem& item) const
{
    return BaseIsEditable(key, item);
}

// The checks run from general to specific: the ID is refused to everyone, a missing privilege
// closes all other rows, and only then can an auxiliary field's own flag close a single row. Keys
// that are not auxiliary data are editable once the privilege is there.
bool TarvoObjectProperty::BaseIsEditable(const std::string& key, const TarvoItem& item)
{
    const std::string type = PropertyTypeKey(item);
    if (key == type + ".ItemId")
        return false;
    if (!TarvoPrivileges::Instance().HasPrivilege(kEditObjectsPrivilege, 0, 0))
        return false;
    const std::vector<TarvoItem::ExtraProperty>& extra = item.GetExtraProperties();
    const std::string prefix = type + ".AuxData";
    if (extra.empty() || !key.starts_with(prefix))
        return true;
    const std::string number = key.substr(prefix.size());
    int32_t fieldId = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fieldId);
    // The whole rest of the key must be a number: "Ei.AuxData12" gives 12, while "Ei.AuxData" or
    // "Ei.AuxData12x" names no field and stays editable.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return true;
    bool editable = true;
    // A field the item does not carry has no flag to close it, so the privilege alone decides.
    if (!FindAuxData(extra, fieldId, editable))
        return true;
    return editable;
}

// Adds one filter row per offered definition. A failed call adds none.
void TarvoObjectProperty::LoadAuxDataFilterProperties(SoapOperation& definitions, const std::string& key)
{
    TarvoServerCall call;
    if (!call.Perform(definitions, nullptr, false))
        return;
    // Every definitions command answers its records in result list 0.
    constexpr Result<ListField<0, SDDefAuxData>> kDefinitions{};
    for (int i = 0; i < definitions.Count(kDefinitions); ++i)
    {
        SDDefAuxData definition;
        if (!definitions.GetElement(kDefinitions, i, definition) || !definition.Get(SDDefAuxData::Offered))
            continue;
        // All these rows share one key, so the field id is what distinguishes them;
        // RunFilterQuery() joins the two again.
        AddFilterProperty(TarvoPropertyRow{.type = definition.Get(SDDefAuxData::ValueType),
                                           .label = definition.Get(SDDefAuxData::Name),
                                           .key = key,
                                           .editable = definition.Get(SDDefAuxData::Item7)}
                              .AuxData({.fieldId = definition.Get(SDDefAuxData::DefinitionId),
                                        .choiceListId = definition.Get(SDDefAuxData::ChoiceListId),
                                        .sortChoices = definition.Get(SDDefAuxData::Item4)},
                                       definition.Get(SDDefAuxData::InitialValue)));
    }
}

// Replaces the list's content with the objects the command finds. The caller supplies the command,
// and the filter lines are appended to it here.
void TarvoObjectProperty::RunFilterQuery(SoapOperation& command, const std::vector<TarvoFilterLine>& lines,
                                         NorlaItemsList& list)
{
    TarvoServerCall call;
    const bool keepsStatus = list.GetSaveStatusOnTypeChange();
    // Must come before Clear(), while the items whose status is saved are still in the list. An
    // empty list has nothing to save and is passed over.
    if (keepsStatus && list.GetItemCount() > 0)
        TarvoDisplayStatusManager::Instance().SaveStatus(list);
    // Filter lines go into the parameter list one record each, in editor order.
    constexpr Param<ListField<0, SDFilterParameter>> kFilters{};
    for (const TarvoFilterLine& line : lines)
    {
        SDFilterParameter parameter;
        parameter.Set(SDFilterParameter::Operator, line.op);
        parameter.Set(SDFilterParameter::AuxDataFieldId, line.auxFieldId);
        parameter.Set(SDFilterParameter::AuxDataFlag, line.auxData);
        parameter.Set(SDFilterParameter::PropertyType, line.type);
        parameter.Set(SDFilterParameter::Value, line.value);
        parameter.Set(SDFilterParameter::SecondValue, line.secondValue);
        // An auxiliary line with key "K" and field 12 is sent as "K_12"; other lines send their
        // key as it is.
        parameter.Set(SDFilterParameter::Key,
                      line.auxData ? fmt::format("{}_{:d}", line.key, line.auxFieldId) : line.key);
        command.Append(kFilters, parameter);
    }
    // Cleared before the call, so a failed query leaves an empty list rather than the previous
    // result.
    list.Clear();
    if (call.Perform(command, nullptr, true))
    {
        constexpr Result<ObjectListField<0>> kObjects{};
        for (int i = 0; i < command.Count(kObjects); ++i)
        {
            const std::unique_ptr<SOBase> object = command.GetObject(kObjects, i);
            // Answers that give no object or no item are skipped, so the list can end up shorter
            // than the result count.
            if (object == nullptr)
                continue;
            if (TarvoItem* item = TarvoItem::Create(*object, false))
            {
                list.AddItem(item);
                // Gives up the reference obtained from Create() once the list has the item; the
                // pointer must not be used here afterwards.
                item->Release();
            }
        }
    }
    // Comes after the items are added, so that there is something to apply the status to. It runs
    // after a failed call as well.
    if (keepsStatus)
        TarvoDisplayStatusManager::Instance().LoadStatus(list);
}

// The channel prefix is tested first and wins over an entry in the rules: with the prefix
// "Ei.Channel", the key "Ei.Channel3" gives 1093. An empty prefix would match every key. No value
// means that no rule covers the key, and the caller decides what follows from that.
std::optional<int32_t> KeyedPrivilege(const std::map<std::string, int32_t>& rules, const std::string& key,
                                      const std::string& channelPrefix)
{
    if (key.starts_with(channelPrefix))
        return 1093;
    if (const auto found = rules.find(key); found != rules.end())
        return found->second;
    return std::nullopt;
}

std::string PropertyTypeKey(const TarvoItem& item)
{
    // The object-kind table names kind 6 "EI"; the server's property keys spell it "Ei".
    return item.GetType() == 6 ? std::string("Ei") : item.GetTypeKey();
}

// Translates the label and leaves the value open, so each helper below finishes the row with the
// setter that fits its type.
TarvoPropertyRow ItemRow(int32_t type, const wchar_t* label, const std::string& key, bool editable)
{
    return {.type = type, .label = TranslateText(label), .key = key, .editable = editable};
}

TarvoProperty TextRow(const wchar_t* label, const std::string& key, bool editable, const std::wstring& value,
                      bool isInline)
{
    TarvoPropertyRow row = ItemRow(TarvoPropertyType::Text, label, key, editable);
    row.isInline = isInline;
    return row.Text(value);
}

TarvoProperty IntRow(const wchar_t* label, const std::string& key, bool editable, int32_t value)
{
    return ItemRow(TarvoPropertyType::Integer, label, key, editable).Int(value);
}

TarvoProperty BoolRow(const wchar_t* label, const std::string& key, bool editable, bool value)
{
    return ItemRow(TarvoPropertyType::Boolean, label, key, editable).Bool(value);
}

TarvoProperty DateRow(const wchar_t* label, const std::string& key, bool editable, const std::string& value)
{
    return ItemRow(TarvoPropertyType::Date, label, key, editable).Narrow(value);
}

// The value is the id of the chosen entry, not its position in the choices.
TarvoProperty ListRow(const TarvoProperty::Choices& choices, const wchar_t* label, const std::string& key,
                      bool editable, int32_t value, bool reload)
{
    TarvoPropertyRow row = ItemRow(TarvoPropertyType::List, label, key, editable);
    row.reload = reload;
    return row.Choice(choices, value);
}

TarvoProperty FilterRow(int32_t type, const wchar_t* label, const std::string& key)
{
    // Filter rows are editable without asking for a privilege, since they hold search criteria
    // rather than an item's data.
    const TarvoPropertyRow row = ItemRow(type, label, key, true);
    // Each type starts from its neutral value: 0, false or an empty date. Types not named here,
    // lists and decimals among them, start from an empty text.
    switch (type)
    {
    case TarvoPropertyType::Integer:
        return row.Int(0);
    case TarvoPropertyType::Boolean:
        return row.Bool(false);
    case TarvoPropertyType::Date:
        return row.Narrow({});
    default:
        return row.Text({});
    }
}
