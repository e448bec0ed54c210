// Information entities, departments and folders.

#include "ui/properties/objects/TarvoObjectPropertyKinds.h"

#include "common/MessageCatalog.h"
#include "soap/Commands/SCGetDefAuxDataEI.h"
#include "soap/Commands/SCGetEIs.h"
#include "soap/lookups/TarvoCEManager.h"
#include "soap/lookups/TarvoGlobalData.h"
#include "soap/session/TarvoPrivileges.h"
#include "ui/items/kinds/TarvoItemEi.h"

#include <set>

namespace
{
// The second context id of an entity's privilege tests.
int32_t SecondContext(const TarvoItemEi& entity)
{
    // Taken from the raw record. Both privilege tests in IsEditable pass it as their last
    // argument.
    return entity.GetRecord().Get(SOInfEntity::Item10);
}

// The CE's stages that some transition record of the CE allows from the current stage.
TarvoProperty::Choices ReachableStages(int32_t ceId, int32_t currentStage)
{
    TarvoProperty::Choices choices;
    auto& workflows = TarvoCEManager::Instance();
    const auto& transitions = workflows.GetValidNextEiStages(ceId);
    // Tries each stage of the CE as the target, so the choices keep the order of GetEiStages. The
    // current stage gets no special handling: it is listed only if a record accepts the pair from
    // it to itself.
    for (const auto& stage : workflows.GetEiStages(ceId))
        for (const auto& record : transitions)
            if (record.IsValidTransition({currentStage, stage.id}))
            {
                TarvoProperty::AddChoice(choices, stage.id, stage.name);
                // One accepting record is enough. From stage 2, if one record allows 3 and another
                // allows both 3 and 4, the result is 3, 4; without the break stage 3 would appear
                // twice.
                break;
            }
    return choices;
}
} // namespace

TarvoObjectPropertyEI::TarvoObjectPropertyEI()
{
    // Loading includes a server request for the aux-data definitions, so constructing this object
    // already needs the session. If the request gets no answer, the fixed columns remain and the
    // aux-data rows are missing.
    LoadFilterProperties();
}

void TarvoObjectPropertyEI::LoadFilterProperties()
{
    SCGetDefAuxDataEI definitions;
    // Filter keys are column expressions with their table or alias in front, not property keys
    // like "Ei.Stage". They have to fit the names used by the query that SCGetEIs runs.
    AddFilterProperty(FilterRow(TarvoPropertyType::Integer, L"ID", "ei.ID"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Name", "ei.NOMBRE"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Type", "tipo_ei.NOMBRE"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Stage", "etapas_ei.NAME"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Schema", "esq.NOMBRE"));
    AddFilterProperty(
        FilterRow(TarvoPropertyType::Text, L"Publication instance", "inst_publicaciones.NOMBRE"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Checked out by", "usuarios.NOMBRE"));
    // The column holds Unix seconds, and the cast reduces them to a calendar day so that a filter
    // date compares with whole days. 1700000000 becomes 2023-11-14 when the database session runs
    // in UTC.
    AddFilterProperty(FilterRow(TarvoPropertyType::Date, L"Last check in date",
                                "cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Text, L"Created by", "us2.NOMBRE"));
    AddFilterProperty(FilterRow(TarvoPropertyType::Date, L"Creation date",
                                "cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)"));
    LoadAuxDataFilterProperties(definitions, "ei.AUXDATA");
}

void TarvoObjectPropertyEI::ApplyFilter(const std::vector<TarvoFilterLine>& lines, NorlaItemsList& list) const
{
    // The command alone decides which query runs; clearing and filling the list is the shared part
    // in RunFilterQuery.
    SCGetEIs command;
    RunFilterQuery(command, lines, list);
}

void TarvoObjectPropertyEI::GetProperties(std::vector<TarvoProperty>& rows, const TarvoItem* item) const
{
    const auto* entity = ItemOfKind<TarvoItemEi>(item, GetKind());
    if (entity == nullptr)
        return;
    TarvoObjectProperty::GetProperties(rows, item);
    // Goes through the virtual IsEditable, so the flag on a row always matches the rule below. The
    // item is known to be non-null here.
    auto editable = [&](const char* key) { return IsEditable(key, *item); };
    // A CE id of 0 means there is no workflow to take stages from. The entity then gets only a
    // Stage row, without Class and Schema.
    const int32_t ceId = entity->GetCEId();
    if (ceId != 0)
    {
        TarvoProperty::Choices types;
        for (const auto& [id, type] : TarvoGlobalData::Instance().GetEITypes(false))
            TarvoProperty::AddChoice(types, id, type.name);
        rows.push_back(ListRow(types, L"Class", "Ei.Type", editable("Ei.Type"), entity->GetEntityTypeId()));
        // The current stage is used twice: to work out which stages can be reached, and as the
        // row's value.
        rows.push_back(ListRow(ReachableStages(ceId, entity->GetStageId()), L"Stage", "Ei.Stage",
                               editable("Ei.Stage"), entity->GetStageId()));
        TarvoProperty::Choices schemas;
        for (const auto& [id, schema] : TarvoGlobalData::Instance().GetSchemas(false))
            TarvoProperty::AddChoice(schemas, id, schema.name);
        rows.push_back(
            ListRow(schemas, L"Schema", "Ei.Schema", editable("Ei.Schema"), entity->GetSchemaId()));
    }
    else
    {
        // Gives the list one empty entry with id 0, so that the row has something to show.
        TarvoProperty::Choices blank;
        TarvoProperty::AddChoice(blank, 0, L" ");
        rows.push_back(ListRow(blank, L"Stage", "Ei.Stage", editable("Ei.Stage"), entity->GetStageId()));
    }
    rows.push_back(TextRow(L"Publication instance", "Ei.InstancePub", editable("Ei.InstancePub"),
                           entity->GetPublicationInstanceName()));
    rows.push_back(TextRow(L"Checked out by", "Ei.CheckedoutBy", editable("Ei.CheckedoutBy"),
                           entity->GetLayoutCheckedOutBy()));
    rows.push_back(DateRow(L"Last check in date", "Ei.LastCheckinDate", editable("Ei.LastCheckinDate"),
                           entity->GetLastCheckInDate()));
    rows.push_back(TextRow(L"Created by", "Ei.CreatedBy", editable("Ei.CreatedBy"), entity->GetCreatedBy()));
    rows.push_back(
        DateRow(L"Creation date", "Ei.CreationDate", editable("Ei.CreationDate"), entity->GetCreationDate()));
    rows.push_back(IntRow(L"Contents sequence", "Ei.ContentsSequence", editable("Ei.ContentsSequence"),
                          entity->GetContentsSequence()));
    // The last argument turns inline off; the other text rows here keep the default.
    rows.push_back(TextRow(L"Observations", "Ei.Observations", editable("Ei.Observations"),
                           entity->GetObservations(), false));
    rows.push_back(BoolRow(L"Is template", "Ei.IsTemplate", editable("Ei.IsTemplate"), entity->IsTemplate()));
}

bool TarvoObjectPropertyEI::IsEditable(const std::string& key, const TarvoItem& item) const
{
    // Tests only the class, not the kind code as ItemOfKind does, so these rules cover an entity
    // object whatever GetType returns.
    const auto* entity = dynamic_cast<const TarvoItemEi*>(&item);
    if (entity == nullptr)
        return BaseIsEditable(key, item);
    static const std::set<std::string> readOnly = {
        "Ei.CheckedoutBy", "Ei.LastCheckinDate",  "Ei.InstancePub", "Ei.CreatedBy",
        "Ei.CreationDate", "Ei.ContentsSequence", "Ei.IsTemplate"};
    // Comes first, so no privilege can open these rows.
    if (readOnly.contains(key))
        return false;
    // The privilege tests decide alone here, whatever the base rule says.
    if (key.starts_with("Ei.Channel"))
        return TarvoPrivileges::Instance().HasPrivilege(1093, entity->GetCEId(), SecondContext(*entity));
    // The current stage is part of the test, so the answer for the same user and entity can change
    // once the entity moves to another stage.
    if (key == "Ei.Stage")
        return TarvoPrivileges::Instance().HasStagePrivilege(1100, entity->GetStageId(), entity->GetCEId(),
                                                             SecondContext(*entity));
    // Reached by the remaining keys, such as "Ei.Type", "Ei.Schema" and "Ei.Observations".
    return BaseIsEditable(key, item);
}
